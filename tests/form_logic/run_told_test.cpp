// What the window tells of a run: its failures, once, with the choice to stop.

#include <string>

#include "form/application_title.h"
#include "form_logic/form_logic_fixture.h"

namespace halyard::test {
namespace {

using Kind = AnsweringDialogs::Kind;

class RunToldTest : public FormLogicTest {
 protected:
  void SetUp() override {
    Start();
    Click("OUT_DOSPORT");
  }
  // A run of `batches` batches of one document into a port that is not there: every batch fails.
  void FailingRun(int batches) {
    form_->SetText(Control::OUTPRINTER, port_);
    form_->SetText(Control::OFDOCS, std::to_string(batches));
    Click("ButtonCreate");
  }
  const std::string port_ = Folder("missing") + "/port";
};

TEST_F(RunToldTest, TheFirstFailedBatchAsksWhetherToGoOnAndTheLaterOnesAreCountedNotBoxed) {
  struct Case {
    bool goOn;
    const char* made;  // the count on the status line at the end
  };
  for (const Case c : {Case{true, "5"}, Case{false, "1"}}) {
    SCOPED_TRACE(c.goOn ? "go on" : "stop");
    dialogs_.Clear();
    dialogs_.AnswerGoOn(c.goOn);
    FailingRun(5);
    const auto asked = dialogs_.RequestsOf(Kind::kGoOnOrStop);
    ASSERT_EQ(asked.size(), 1u) << Said();
    EXPECT_EQ(asked[0].caption, kApplicationTitle);
    EXPECT_TRUE(asked[0].text.starts_with("No such port \"" + port_ + "\": ")) << asked[0].text;
    EXPECT_NE(asked[0].text.find("Stop (or Esc) ends the run after the batch under way"),
              std::string::npos)
        << asked[0].text;
    EXPECT_TRUE(dialogs_.Messages().empty()) << Said();
    EXPECT_TRUE(face_.Messages().empty()) << Said();
    EXPECT_EQ(form_->Text(Control::LabelStatus), c.made);
    EXPECT_FALSE(form_->Running());
  }
  // Each run asks again at its own first failure.
  dialogs_.Clear();
  FailingRun(2);
  EXPECT_EQ(dialogs_.RequestsOf(Kind::kGoOnOrStop).size(), 1u);
}

}  // namespace
}  // namespace halyard::test

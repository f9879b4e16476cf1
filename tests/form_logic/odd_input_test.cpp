// What the window says of input that makes nothing or cannot be used: a count or a batch size
// that makes no documents, a folder that cannot be made, a damaged settings file.

#include <cerrno>
#include <filesystem>
#include <string>

#include "form/application_title.h"
#include "support/errors.h"
#include "form_logic/form_logic_fixture.h"

namespace halyard::test {
namespace {

using Kind = AnsweringDialogs::Kind;

class OddInputTest : public FormLogicTest {
 protected:
  void SetUp() override { Start(); }
};

TEST_F(OddInputTest, ValuesThatMakeNoDocumentsAreSaidOnceOnTheStatusLineNamingTheField) {
  struct Case {
    const char* count;
    const char* batch;
    std::string said;  // "" when documents are made
  };
  const Case cases[] = {
      {"abc", "1", "Count \"abc\" makes no documents"},
      {"-3", "1", "Count \"-3\" makes no documents"},
      {"0", "1", "Count \"0\" makes no documents"},
      {"1", "abc", "Batch \"abc\" makes no documents"},
      {"2", "0", "Batch \"0\" makes no documents"},
      {"1", "1", ""},
  };
  form_->SetText(Control::OUTPRINTER, Folder("out"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.count) + " / " + c.batch);
    form_->SetText(Control::OFDOCS, c.count);
    form_->SetText(Control::OFBATCH, c.batch);
    Click("ButtonCreate");
    const std::string& report = form_->RunReport();
    if (c.said.empty()) {
      EXPECT_EQ(form_->Text(Control::LabelStatus), "1");
      EXPECT_EQ(report.find("makes no documents"), std::string::npos) << report;
    } else {
      EXPECT_EQ(form_->Text(Control::LabelStatus), c.said);
      // Whole in the report, which the status line may shorten.
      EXPECT_TRUE(report.starts_with("Finished: 0 documents made; ")) << report;
      EXPECT_NE(report.find("\r\n" + c.said + ".\r\n"), std::string::npos) << report;
    }
    EXPECT_EQ(Said(), "");  // no box, in any case
    EXPECT_EQ(form_->Text(Control::OFDOCS), "1") << "the auto reset still follows";
  }
}

TEST_F(OddInputTest, AFolderThatCannotBeMadeIsToldWithItsPathAndReasonAndIsNotRemembered) {
  const std::string remembered = Folder("remembered");
  form_->SetText(Control::OUTPRINTER, remembered);
  Click("ButtonCreate");
  ASSERT_EQ(Said(), "");

  WriteBytes(OnDisk(Folder("plain")), "a file, not a folder");
  const std::string below = Folder("plain") + "/sub";
  form_->SetText(Control::OUTPRINTER, below);
  Click("ButtonCreate");
  EXPECT_EQ(Said(), "Could not create " + below + ": " + SystemErrorText(kFolderBelowAFile));

  // Back to the folder channel: the last folder that could be made, alone in the list.
  Click("OUT_DOSPORT");
  Click("OUT_ASCII");
  EXPECT_EQ(form_->Text(Control::OUTPRINTER), remembered);
  EXPECT_EQ(form_->Items(Control::OUTPRINTER), std::vector<std::string>{remembered});
}

#ifndef _WIN32
// The registry cannot be damaged so; the settings file can.
TEST_F(OddInputTest, ADamagedSettingsFileIsToldOnceAtStartWithTheFileAndItsKeptCopy) {
  form_.reset();
  const std::string damaged = "{\"SOFTWARE\\\\Orvane\\\\Halyard\": {\"OutPrinter\": ";
  storePlace_.Write(damaged);
  dialogs_.Clear();
  Start();
  const std::string file = storePlace_.File().string();
  ASSERT_EQ(dialogs_.Messages().size(), 1u) << Said();
  EXPECT_EQ(dialogs_.Messages()[0], "The settings file " + file +
                                        " could not be read: it is damaged. It was kept as " +
                                        file +
                                        ".corrupt-1, and the remembered choices start "
                                        "afresh.");
  EXPECT_EQ(ReadBytes(storePlace_.File().string() + ".corrupt-1"), damaged);

  form_->SetText(Control::OUTPRINTER, Folder("out"));
  Click("ButtonCreate");
  EXPECT_EQ(dialogs_.Messages().size(), 1u) << "told once: " << Said();
}
#endif

}  // namespace
}  // namespace halyard::test

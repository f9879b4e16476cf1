#include "form_logic/form_logic_fixture.h"

#include "form/form_description.h"
#include "support/cp1253.h"

namespace halyard::test {

void FormLogicTest::Build() {
  form_ = std::make_unique<TForm5>(face_, window_,
                                   FormServices{.dialogs = dialogs_,
                                                .random = random_,
                                                .clock = clock_,
                                                .settings = settings_,
                                                .printer = printerChannel_,
                                                .printerNames = [this] { return printers_; },
                                                .seed = kSeed,
                                                .showRuns =
                                                    [this](RunsView& view) {
                                                      if (onRuns_) onRuns_(view);
                                                    }});
}

void FormLogicTest::Start() {
  Build();
  if (!form_->TerminateRequested()) form_->WindowShown();
}

void FormLogicTest::Click(std::string_view name) {
  const ControlDescription* described = DescribedControl(name);
  ASSERT_NE(described, nullptr) << name;
  const auto control = ControlNamed(name);
  if (control && !form_->Enabled(*control)) return;
  if (described->kind == WidgetKind::kRadio) {
    if (form_->Checked(*control)) return;
    form_->SetChecked(*control, true);
  }
  if (const TForm5::Handler handler = TForm5::ClickHandler(name)) form_->Handle(handler);
}

std::string FormLogicTest::Folder(std::string_view utf8Name) const {
  const std::u8string name(utf8Name.begin(), utf8Name.end());
  const std::u8string full = (home_.Path() / std::filesystem::path(name)).u8string();
  return Utf8ToCp1253(std::string(full.begin(), full.end()));
}

std::string FormLogicTest::Said() const {
  std::string said;
  auto add = [&](const std::string& message) { said += (said.empty() ? "" : " | ") + message; };
  for (const AnsweringDialogs::Request& r : dialogs_.Requests())
    if (r.kind == AnsweringDialogs::Kind::kMessage || r.kind == AnsweringDialogs::Kind::kGoOnOrStop)
      add(r.text);
  for (const std::string& message : face_.Messages()) add(message);
  return said;
}

}  // namespace halyard::test

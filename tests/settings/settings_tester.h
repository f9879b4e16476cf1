#pragma once
// A tester at the main form: the form over plain values with its lists filled, the user's
// settings store, and the channel choices as the form's click handlers make them.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "generation/channel_defaults.h"
#include "generation/generator.h"
#include "generation/memory_form.h"
#include "form/form_settings.h"
#include "platform/settings/stored_text.h"
#include "support/clock.h"
#include "support/random.h"
#include "temp_store.h"

namespace halyard::test {

class SettingsTester {
 public:
  explicit SettingsTester(std::vector<std::string> printers = {"Lab", "Office"})
      : printers_(std::move(printers)) {}

  MemoryForm form;
  std::unique_ptr<SettingsStore> userStore = MakeTestStore();
  SettingsStore& store = *userStore;

  // The form's handlers of the channel radios.
  void OUT_ASCIIClick() {
    LoadSettings(form, store);
    form.SetEnabled(Control::ButtonFind, true);
  }
  void OUT_WINPRINTClick() {
    form.ClearItems(Control::OUTPRINTER);
    for (const auto& printer : printers_) form.AddItem(Control::OUTPRINTER, printer);
    if (!form.Items(Control::OUTPRINTER).empty()) form.SetItemIndex(Control::OUTPRINTER, 0);
    form.SetEnabled(Control::ButtonFind, false);
  }
  void OUT_VIRTUALClick() {
    form.ClearItems(Control::OUTPRINTER);
    form.SetText(Control::OUTPRINTER, channel_defaults::kVirtualPrinter);
    form.SetEnabled(Control::ButtonFind, false);
  }
  void OUT_DOSPORTClick() {
    form.ClearItems(Control::OUTPRINTER);
    form.SetText(Control::OUTPRINTER, channel_defaults::kPort);
    form.SetEnabled(Control::ButtonFind, false);
  }

  // What the tester does.
  void Start() {
    RestoreChannel(form, store,
                   {[this] { OUT_ASCIIClick(); }, [this] { OUT_WINPRINTClick(); },
                    [this] { OUT_VIRTUALClick(); }, [this] { OUT_DOSPORTClick(); }});
  }
  void Choose(Control radio) {
    form.SetChecked(radio, true);
    switch (radio) {
      case Control::OUT_WINPRINT:
        OUT_WINPRINTClick();
        break;
      case Control::OUT_VIRTUAL:
        OUT_VIRTUALClick();
        break;
      case Control::OUT_DOSPORT:
        OUT_DOSPORTClick();
        break;
      default:
        OUT_ASCIIClick();
        break;
    }
  }
  void Type(Control control, const std::string& text) { form.SetText(control, text); }
  // What a run saves as it starts; what became of it in `saved`.
  void Run() { saved = SaveSettings(form, store); }
  Outcome saved;

  Generator& Gen() { return generator_; }

 private:
  std::vector<std::string> printers_;
  Random random_{7};
  FixedClock clock_{LocalTime{2024, 5, 6, 10, 0, 0}};
  Generator generator_{form, random_, clock_};
};

// The values of the form's key as the file holds them: name -> the value's JSON text, so that
// 0 is an integer and "0" a text. Empty when there is no such key.
inline std::map<std::string, std::string> StoredValues(const std::string& fileText) {
  std::map<std::string, std::string> values;
  const auto document = nlohmann::ordered_json::parse(fileText, nullptr, false);
  if (!document.is_object()) return values;
  for (const auto& [key, members] : document.items()) {
    if (key != kRegistryKeyPath || !members.is_object()) continue;
    for (const auto& [name, value] : members.items()) {
      values[TextFromStore(name)] = value.dump(-1, ' ', /*ensure_ascii=*/false);
    }
  }
  return values;
}

}  // namespace halyard::test

#include "form/form_settings.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "generation/channel_defaults.h"
#include "support/errors.h"
#include "support/integers.h"
#include "support/text_compare.h"

namespace halyard {
namespace {

// The channels in the order of their "Protocol" index; "SAP" has none.
constexpr std::array kIndexedChannels = {Control::OUT_ASCII, Control::OUT_WINPRINT,
                                         Control::OUT_VIRTUAL, Control::OUT_DOSPORT};

const std::string kProtocol = "Protocol";
const std::string kOutPrinter = "OutPrinter";
const std::string kWinPrinter = "WinPrinter";
const std::string kEsLocation = "ESLOCATION";
const std::string kSeparator = "SEPARAT";
const std::string kOrganosis = "ORGANOSIS";
const std::string kIssuerVat = "ISSUERVATNR";

bool IsFolderValue(const std::string& name) {
  return TextStartsWithNoCase(name, kFolderValuePrefix);
}

// The number of a remembered-folder value: the leading integer after the prefix.
std::int32_t FolderNumber(const std::string& name) {
  return LeadingInteger(std::string_view(name).substr(std::string_view(kFolderValuePrefix).size()));
}

bool ContainsNoCase(const std::vector<std::string>& texts, const std::string& text) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return TextEqualNoCase(t, text); });
}

// Sets a combo box's index from an integer value; a value of another type leaves it as it is.
void LoadIndex(FormView& form, const SettingsKey& key, const std::string& name, Control control) {
  if (!key.ValueExists(name)) return;
  try {
    form.SetItemIndex(control, key.ReadInteger(name));
  } catch (const HalyardError&) {}
}

void LoadText(FormView& form, const SettingsKey& key, const std::string& name, Control control) {
  if (key.ValueExists(name)) form.SetText(control, key.ReadString(name));
}

void SaveFolder(FormView& form, SettingsKey& key) {
  std::vector<std::string> folders;
  std::int32_t largest = 0;
  for (const std::string& name : key.ValueNames()) {
    if (!IsFolderValue(name)) continue;
    folders.push_back(key.ReadString(name));
    largest = std::max(largest, FolderNumber(name));
  }
  const std::string folder = form.Text(Control::OUTPRINTER);
  if (!ContainsNoCase(folders, folder)) {
    // Two's complement, as the 32-bit counter it is.
    const auto next = NextCounter(largest);
    key.WriteString(kFolderValuePrefix + std::to_string(next), folder);
  }
  key.WriteString(kOutPrinter, form.Text(Control::OUTPRINTER));
}

}  // namespace

void LoadSettings(FormView& form, SettingsStore& store) {
  form.ClearItems(Control::OUTPRINTER);
  // The text is a folder whatever the channel shown before left in it (a port, a printer's
  // address): the last saved folder, else the default one, also when the load fails on the way.
  form.SetText(Control::OUTPRINTER, channel_defaults::kFolder);
  if (auto key = store.OpenReadOnly(kRegistryKeyPath)) {
    for (const std::string& name : key->ValueNames()) {
      if (IsFolderValue(name)) form.AddItem(Control::OUTPRINTER, key->ReadString(name));
    }
    if (const std::string last = key->ReadString(kOutPrinter); !last.empty()) {
      form.SetText(Control::OUTPRINTER, last);
    }
    LoadIndex(form, *key, kEsLocation, Control::ESLOCATION);
    LoadText(form, *key, kSeparator, Control::SEPARAT);
    LoadIndex(form, *key, kOrganosis, Control::ORGANOSIS);
    LoadText(form, *key, kIssuerVat, Control::ISSUERVATNR);
  }
  const std::string folder = form.Text(Control::OUTPRINTER);
  if (!ContainsNoCase(form.Items(Control::OUTPRINTER), folder))
    form.AddItem(Control::OUTPRINTER, folder);
}

Outcome SaveSettings(FormView& form, SettingsStore& store, bool rememberFolder) {
  std::unique_ptr<SettingsKey> key;
  try {
    key = store.OpenForWriting(kRegistryKeyPath);
  } catch (const HalyardError& error) {
    return Failure{error.what()};
  }

  for (std::size_t index = 0; index < kIndexedChannels.size(); ++index) {
    if (!form.Checked(kIndexedChannels[index])) continue;
    try {
      key->WriteInteger(kProtocol, static_cast<std::int32_t>(index));
    } catch (const HalyardError&) {}
    break;
  }

  if (form.Checked(Control::OUT_ASCII)) {
    if (rememberFolder) SaveFolder(form, *key);
  } else if (form.Checked(Control::OUT_WINPRINT)) {
    key->WriteString(kWinPrinter, form.Text(Control::OUTPRINTER));
  }

  key->WriteInteger(kEsLocation, form.ItemIndex(Control::ESLOCATION));
  key->WriteString(kSeparator, form.Text(Control::SEPARAT));
  key->WriteInteger(kOrganosis, form.ItemIndex(Control::ORGANOSIS));
  key->WriteString(kIssuerVat, form.Text(Control::ISSUERVATNR));
  return {};
}

std::string ManifestSetting(SettingsStore& store) {
  const auto key = store.OpenReadOnly(kRegistryKeyPath);
  return key ? key->ReadString(kManifestValue) : std::string();
}

std::int32_t ReadProtocol(SettingsStore& store) {
  auto key = store.OpenReadOnly(kRegistryKeyPath);
  if (!key) return 0;
  try {
    return key->ReadInteger(kProtocol);
  } catch (const HalyardError&) {
    return 0;
  }
}

namespace {

// The remembered printer, or "" when there is none that can be read as a text.
std::string RememberedPrinter(SettingsStore& store) {
  auto key = store.OpenReadOnly(kRegistryKeyPath);
  if (!key) return {};
  try {
    return key->ReadString(kWinPrinter);
  } catch (const HalyardError&) {
    return {};
  }
}

}  // namespace

void RestoreChannel(FormView& form, SettingsStore& store, const ChannelHandlers& handlers) {
  const std::int32_t index = ReadProtocol(store);
  if (index < 1 || index > 3) {
    handlers.asciiClick();
    return;
  }
  // The ESEND values and the folders come back whatever the channel, so that the next run does
  // not save the form's defaults over them.
  LoadSettings(form, store);
  form.SetChecked(kIndexedChannels[static_cast<std::size_t>(index)], true);
  switch (index) {
    case 1: {
      handlers.winPrintClick();
      const std::string printer = RememberedPrinter(store);
      if (printer.empty()) break;
      for (const std::string& installed : form.Items(Control::OUTPRINTER)) {
        if (TextEqualNoCase(installed, printer)) {
          form.SetText(Control::OUTPRINTER, installed);
          break;
        }
      }
      break;
    }
    case 2:
      handlers.virtualClick();
      break;
    default:
      handlers.dosPortClick();
      break;
  }
}

WindowLayout ReadWindowLayout(SettingsStore& store) {
  WindowLayout layout;
  const auto key = store.OpenReadOnly(kRegistryKeyPath);
  if (!key) return layout;
  try {
    if (key->ValueExists(kWindowLeftValue) && key->ValueExists(kWindowTopValue))
      layout.position.emplace(key->ReadInteger(kWindowLeftValue),
                              key->ReadInteger(kWindowTopValue));
  } catch (const HalyardError&) {
    layout.position.reset();  // written by hand as something else: the design's place serves
  }
  try {
    const std::string boxes = key->ReadString(kOpenBoxesValue);
    for (std::size_t at = 0; at < boxes.size();) {
      const std::size_t comma = std::min(boxes.find(',', at), boxes.size());
      if (comma > at) layout.openBoxes.push_back(boxes.substr(at, comma - at));
      at = comma + 1;
    }
  } catch (const HalyardError&) {
    layout.openBoxes.clear();
  }
  return layout;
}

void SaveWindowLayout(SettingsStore& store, const WindowLayout& layout) {
  const auto key = store.OpenForWriting(kRegistryKeyPath);
  if (layout.position) {
    key->WriteInteger(kWindowLeftValue, layout.position->first);
    key->WriteInteger(kWindowTopValue, layout.position->second);
  }
  std::string boxes;
  for (const std::string& box : layout.openBoxes) boxes += (boxes.empty() ? "" : ",") + box;
  key->WriteString(kOpenBoxesValue, boxes);
}

}  // namespace halyard

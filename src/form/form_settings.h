#pragma once
// The settings the main form remembers between runs: the output channel, the ASCII folders
// used so far, the printer and the four ESEND values, read into and taken from the form's
// controls through the form seam.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generation/form_view.h"
#include "platform/settings/settings_store.h"
#include "support/outcome.h"

namespace halyard {

inline constexpr const char* kRegistryKeyPath = "SOFTWARE\\Orvane\\Halyard";
inline constexpr const char* kFolderValuePrefix = "AsciiFolder";

// Puts the remembered folders into OUTPRINTER's items and the last folder (the default folder
// when none is remembered) into its text, and the four ESEND values into their controls. A
// remembered folder, "OutPrinter", "SEPARAT" or "ISSUERVATNR" stored as another type throws
// HalyardError and ends the load there; an item index stored as another type is ignored.
void LoadSettings(FormView& form, SettingsStore& store);

// Writes the form's channel, its target and the four ESEND values. When the key cannot be
// opened for writing nothing is saved and the result is failed, with the store's reason for the
// caller to report (the run goes on); a failing "Protocol" is ignored; any other failure throws
// HalyardError. Without `rememberFolder` an "Ascii file" run's folder is not saved (one that
// cannot be made).
Outcome SaveSettings(FormView& form, SettingsStore& store, bool rememberFolder = true);

// The manifest every run of the window writes: the text of the value "Manifest", a file or a
// folder; "" (off) when the key or the value is missing. A value of another type throws
// HalyardError.
inline constexpr const char* kManifestValue = "Manifest";
std::string ManifestSetting(SettingsStore& store);

// The channel index remembered as "Protocol": 0 when the key or the value is missing or the
// value is not an integer.
std::int32_t ReadProtocol(SettingsStore& store);

// The form's click handlers of the four remembered channels.
struct ChannelHandlers {
  std::function<void()> asciiClick, winPrintClick, virtualClick, dosPortClick;
};

// Start-up: brings back the channel remembered as "Protocol". 0 (and any index but 1 to 3)
// runs the "Ascii file" click handler and nothing else. 1, 2 and 3 first load the remembered
// settings, as 0 does, then select that channel's radio and run its click handler as a click
// would, so its target replaces the folder; for 1 the printer saved as "WinPrinter" becomes
// the target when it is among the printers the handler listed.
void RestoreChannel(FormView& form, SettingsStore& store, const ChannelHandlers& handlers);

// The window's layout as the tester left it: where its frame's top-left corner was and which of
// the foldable boxes were open, by their names ("Panel1", "GroupBoxCan", "GroupBoxDoc").
inline constexpr const char* kWindowLeftValue = "WindowLeft";
inline constexpr const char* kWindowTopValue = "WindowTop";
inline constexpr const char* kOpenBoxesValue = "OpenBoxes";  // the names, separated by commas
struct WindowLayout {
  std::optional<std::pair<int, int>> position;
  std::vector<std::string> openBoxes;
};
// What is remembered: no position unless both values are integers, no box that is not a text
// of box names; nothing when the key is missing.
WindowLayout ReadWindowLayout(SettingsStore& store);
// Throws HalyardError when the key cannot be opened for writing or a value cannot be written.
void SaveWindowLayout(SettingsStore& store, const WindowLayout& layout);

}  // namespace halyard

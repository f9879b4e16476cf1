#pragma once
// The settings store in the Windows registry of the current user (HKEY_CURRENT_USER): integers
// as REG_DWORD, texts as REG_SZ. Texts and names go in as Unicode, turned from Windows-1253 so
// that Greek reads as Greek whatever the system's code page; the bytes the code page leaves
// undefined are kept as the private-use characters U+F780 to U+F7FF, so every byte comes back.
//
// A key open for writing holds a mutex that every copy of the program takes around its use of
// the settings ("Local\iHalyard.settings"), so two copies saving at once never interleave their
// saves nor take the same new folder number; a key open for reading takes it only while it reads
// the key's values, which it then holds. Reading beside a key of this process open for writing
// does not wait, and a second key for writing in this process is refused (HalyardError), as with
// the settings file.

#include <string>

#include "platform/settings/settings_store.h"

namespace halyard {

class RegistrySettingsStore final : public SettingsStore {
 public:
  // `base`, when not empty, is a key under HKEY_CURRENT_USER that the key paths are taken under
  // instead of the hive itself (for tests).
  explicit RegistrySettingsStore(std::string base = {}) : base_(std::move(base)) {}

  std::unique_ptr<SettingsKey> OpenForWriting(const std::string& keyPath) override;
  std::unique_ptr<SettingsKey> OpenReadOnly(const std::string& keyPath) override;

 private:
  std::string Path(const std::string& keyPath) const {
    return base_.empty() ? keyPath : base_ + "\\" + keyPath;
  }
  std::string base_;
};

// A Windows-1253 text as the registry holds it, and back.
std::wstring RegistryText(const std::string& cp1253);
std::string TextFromRegistry(const std::wstring& text);

}  // namespace halyard

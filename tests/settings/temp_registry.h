#pragma once
// A registry key of the test's own under HKEY_CURRENT_USER, standing for the user's settings
// for its life (the stores the tests make take their keys under it), and the settings key in it
// read and written as the settings file would hold it, so the same cases run on both stores.

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "common/environment.h"
#include "common/scratch_folder.h"
#include "form/form_settings.h"
#include "platform/settings/registry_settings_store.h"
#include "platform/settings/stored_text.h"

namespace halyard::test {

inline constexpr const char* kRegistryBaseVariable = "HALYARD_TEST_REGISTRY_BASE";

class TempRegistry {
 public:
  TempRegistry() = default;
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;
  ~TempRegistry() {
    RegDeleteTreeW(HKEY_CURRENT_USER, RegistryText(base_).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, RegistryText(base_).c_str());
  }

  // A folder of the test's own for files it needs.
  const std::filesystem::path& Root() const { return root_.Path(); }
  const std::string& Base() const { return base_; }

  // Whether the settings key exists.
  bool Exists() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  }

  // Removes the settings key.
  void Clear() const {
    RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath().c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, KeyPath().c_str());
  }

  // Makes the key hold what the file text's key holds: numbers as REG_DWORD, texts as REG_SZ,
  // any other JSON value as REG_BINARY holding its text. A text without the key removes it.
  void Write(const std::string& fileText) const {
    Clear();
    const auto document = nlohmann::ordered_json::parse(fileText, nullptr, false);
    if (!document.is_object()) return;
    for (const auto& [path, values] : document.items()) {
      if (path != kRegistryKeyPath || !values.is_object()) continue;
      HKEY key = nullptr;
      RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr);
      for (const auto& [name, value] : values.items()) {
        const std::wstring valueName = RegistryText(TextFromStore(name));
        if (value.is_string()) {
          const std::wstring text = RegistryText(TextFromStore(value.get<std::string>()));
          RegSetValueExW(key, valueName.c_str(), 0, REG_SZ,
                         reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
        } else if (IsInt32(value)) {
          const auto number = static_cast<DWORD>(value.get<std::int32_t>());
          RegSetValueExW(key, valueName.c_str(), 0, REG_DWORD,
                         reinterpret_cast<const BYTE*>(&number), sizeof number);
        } else {
          const std::string text = value.dump();
          RegSetValueExW(key, valueName.c_str(), 0, REG_BINARY,
                         reinterpret_cast<const BYTE*>(text.data()),
                         static_cast<DWORD>(text.size()));
        }
      }
      RegCloseKey(key);
    }
  }

  // The key as the settings file would hold it; "" when there is no key.
  std::string Read() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return "";
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (DWORD index = 0;; ++index) {
      wchar_t name[16384];
      BYTE data[65536];
      DWORD nameLength = 16384, size = sizeof data, type = 0;
      if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) !=
          ERROR_SUCCESS)
        break;
      const std::string cp1253Name = TextFromRegistry(std::wstring(name, nameLength));
      nlohmann::ordered_json& value = values[StoredText(cp1253Name)];
      if (type == REG_DWORD) {
        DWORD number = 0;
        std::memcpy(&number, data, sizeof number);
        value = static_cast<std::int32_t>(number);
      } else if (type == REG_SZ) {
        std::wstring text(reinterpret_cast<const wchar_t*>(data), size / sizeof(wchar_t));
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        value = StoredText(TextFromRegistry(text));
      } else {
        value = nlohmann::ordered_json::parse(
            std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
        if (value.is_discarded()) value = nullptr;
      }
    }
    RegCloseKey(key);
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document[kRegistryKeyPath] = std::move(values);
    return document.dump(2, ' ', /*ensure_ascii=*/false) + '\n';
  }

 private:
  static bool IsInt32(const nlohmann::ordered_json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= INT32_MAX;
    return value.is_number_integer() && value.get<std::int64_t>() >= INT32_MIN &&
           value.get<std::int64_t>() <= INT32_MAX;
  }

  std::wstring KeyPath() const { return RegistryText(base_ + "\\" + kRegistryKeyPath); }

  // A key of its own for each TempRegistry of each test program.
  static std::string UniqueBase() {
    static int count = 0;
    return "Software\\Orvane\\Halyard tests\\" + std::to_string(CurrentProcessId()) + "-" +
           std::to_string(++count);
  }

  std::string base_ = UniqueBase();
  ScopedEnv baseVariable_{kRegistryBaseVariable, base_};
  ScratchFolder root_{"config"};
};

}  // namespace halyard::test

#pragma once
// The per-user store of remembered settings: keys named by a path, each holding named values
// that are either texts or 32-bit integers. Names and texts are Windows-1253 bytes; names are
// matched without regard to letter case and keep the spelling they were first written with.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace halyard {

// One open key; closed when destroyed.
class SettingsKey {
 public:
  virtual ~SettingsKey() = default;
  virtual std::vector<std::string> ValueNames() const = 0;
  virtual bool ValueExists(const std::string& name) const = 0;
  // An absent value reads as ""; a value of another type throws HalyardError.
  virtual std::string ReadString(const std::string& name) const = 0;
  // An absent value or a value of another type throws HalyardError.
  virtual std::int32_t ReadInteger(const std::string& name) const = 0;
  // Creates or replaces the value, which may change its type. Throws HalyardError on failure.
  virtual void WriteString(const std::string& name, const std::string& value) = 0;
  virtual void WriteInteger(const std::string& name, std::int32_t value) = 0;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Creates the key when missing; never null. Throws HalyardError when the key cannot be opened
  // for writing, its message saying where the settings are and why they cannot be written.
  virtual std::unique_ptr<SettingsKey> OpenForWriting(const std::string& keyPath) = 0;
  // Null when the key is missing or cannot be read.
  virtual std::unique_ptr<SettingsKey> OpenReadOnly(const std::string& keyPath) = 0;
  // What the store did on its own that the tester should hear of (a damaged file it kept
  // aside), told once: "" when there is nothing new.
  virtual std::string TakeNotice() { return {}; }
};

// The per-user store of this platform.
std::unique_ptr<SettingsStore> MakeUserSettingsStore();

}  // namespace halyard

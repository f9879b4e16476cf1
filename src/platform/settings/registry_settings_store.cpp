/*
 * Keeps settings as registry values, working through an in-memory list of StoredValue entries.
 * Opening a key reads its whole list with AllValues; later reads are answered from that list, and
 * a write goes to the registry first and into the list second. A key for writing owns the named
 * mutex through its SettingsLock until it is destroyed, while a read-only key is a detached copy.
 * Both open methods consult writersHere before they wait for the mutex. RegistryText and
 * TextFromRegistry convert at the border, so callers see Windows-1253 and the registry UTF-16.
 */
#include "platform/settings/registry_settings_store.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <map>

#include "platform/settings/stored_text.h"
#include "support/errors.h"
#include "support/text_compare.h"

namespace halyard {
namespace {

constexpr const char* kSettingsMutex = "Local\\iHalyard.settings";

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

// The system's own words for a registry error, as Windows-1253 text.
std::string SystemText(LONG code) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the buffer and stores its address
  // here, hence the cast of a pointer to a pointer below and the LocalFree afterwards.
  wchar_t* words = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::wstring text = n && words ? std::wstring(words, n) : std::wstring();
  if (words) LocalFree(words);
  // System messages end in a full stop and a line break, which would break up the sentence they
  // are put into: "Access is denied.\r\n" becomes "Access is denied".
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  if (text.empty()) return "error " + ErrorCodeText(static_cast<std::uint32_t>(code));
  return TextFromRegistry(text);
}

// Whether this process has a key open for writing; such a key holds the mutex.
std::atomic<int> writersHere{0};

// The settings mutex, taken for the life of the object (unless this process already holds it
// through a key open for writing, when waiting would never end).
class SettingsLock {
 public:
  // Without waitForIt the mutex is opened but not owned, and the destructor then only closes the
  // handle.
  explicit SettingsLock(bool waitForIt) {
    mutex_ = CreateMutexA(nullptr, FALSE, kSettingsMutex);
    if (!mutex_ || !waitForIt) return;
    const DWORD waited = WaitForSingleObject(mutex_, INFINITE);
    owned_ =
        waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;  // a crashed holder leaves it usable
  }
  SettingsLock(const SettingsLock&) = delete;
  SettingsLock& operator=(const SettingsLock&) = delete;
  // Windows lets only the thread that took a mutex release it, so a key open for writing must be
  // destroyed on the thread that opened it.
  ~SettingsLock() {
    if (owned_) ReleaseMutex(mutex_);
    if (mutex_) CloseHandle(mutex_);
  }
  bool Owned() const { return owned_; }

 private:
  HANDLE mutex_ = nullptr;
  bool owned_ = false;
};

// One registry value as read: `name` keeps the registry's own spelling for writing back,
// `cp1253Name` is the form that callers' names are compared with, and `data` holds the raw bytes,
// whose meaning depends on `type`.
struct StoredValue {
  std::wstring name;
  std::string cp1253Name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// REG_EXPAND_SZ is accepted as text too, but TextOf returns its %NAME% parts unexpanded.
bool IsText(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ;
}

// The registry does not guarantee a terminator, so the length comes from the byte count and
// trailing nulls are stripped: 6 bytes holding "Hi" and a null give 3 units, then "Hi". An odd
// last byte is dropped by the division.
std::string TextOf(const StoredValue& value) {
  std::wstring text(value.data.size() / sizeof(wchar_t), L'\0');
  if (!text.empty()) std::memcpy(text.data(), value.data.data(), text.size() * sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  return TextFromRegistry(text);
}

// Needs at least four bytes of data, which ReadInteger checks first. The bits are taken as signed,
// undoing the cast in WriteInteger: 0xFFFFFFFF reads as -1.
std::int32_t IntegerOf(const StoredValue& value) {
  DWORD number = 0;
  std::memcpy(&number, value.data.data(), sizeof number);
  return static_cast<std::int32_t>(number);
}

// Every value of an open key, in the registry's order.
std::vector<StoredValue> AllValues(HKEY key) {
  std::vector<StoredValue> values;
  DWORD longestName = 0, largestData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &longestName, &largestData, nullptr, nullptr) != ERROR_SUCCESS) {
    return values;
  }
  for (DWORD index = 0;; ++index) {
    // The measured name length leaves out the terminator, which RegEnumValueW also writes, so one
    // more unit is needed.
    std::wstring name(longestName + 1, L'\0');
    std::vector<BYTE> data(largestData + 2);
    // Both sizes go in as capacities and come back as the lengths used, so they are set afresh for
    // each value.
    DWORD nameLength = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size()),
          type = 0;
    const LONG rc =
        RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &dataSize);
    if (rc == ERROR_MORE_DATA) {  // a value grew since the key was measured: the same one again,
                                  // with room
      longestName = longestName * 2 + 64;
      largestData = largestData * 2 + 64;
      // Cancels the loop's ++index so that the same value is asked for again. At index 0 the
      // unsigned count wraps to its maximum and the increment brings it back to 0.
      --index;
      continue;
    }
    if (rc != ERROR_SUCCESS) break;  // ERROR_NO_MORE_ITEMS ends the listing
    name.resize(nameLength);
    data.resize(dataSize);
    // Converted before `name` is moved into the new entry below.
    std::string cp1253Name = TextFromRegistry(name);
    values.push_back({std::move(name), std::move(cp1253Name), type, std::move(data)});
  }
  return values;
}

// Ignores case, as the registry does for value names. The pointer leads into the vector and is
// good only until the vector grows; null means no such value.
StoredValue* Find(std::vector<StoredValue>& values, const std::string& name) {
  for (StoredValue& value : values) {
    if (TextEqualNoCase(value.cp1253Name, name)) return &value;
  }
  return nullptr;
}

const StoredValue* Find(const std::vector<StoredValue>& values, const std::string& name) {
  return Find(const_cast<std::vector<StoredValue>&>(values), name);
}

// Reading, shared by both kinds of key, over a list of the key's values. Each message names the
// key, `where`.
class RegistryKeyBase : public SettingsKey {
 public:
  explicit RegistryKeyBase(std::string where) : where_(std::move(where)) {}

  std::vector<std::string> ValueNames() const override {
    std::vector<std::string> names;
    for (const StoredValue& value : Values()) names.push_back(value.cp1253Name);
    return names;
  }
  bool ValueExists(const std::string& name) const override {
    return Find(Values(), name) != nullptr;
  }
  std::string ReadString(const std::string& name) const override {
    const StoredValue* value = Find(Values(), name);
    // A missing text reads as empty, whereas ReadInteger throws for a missing value; ValueExists
    // tells a missing text from an empty one.
    if (!value) return {};
    if (!IsText(value->type)) {
      throw HalyardError("The setting " + Quoted(name) + " in " + where_ + " is not a text");
    }
    return TextOf(*value);
  }
  std::int32_t ReadInteger(const std::string& name) const override {
    const StoredValue* value = Find(Values(), name);
    if (!value) {
      throw HalyardError("The setting " + Quoted(name) + " in " + where_ + " does not exist");
    }
    if (value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) {
      throw HalyardError("The setting " + Quoted(name) + " in " + where_ + " is not an integer");
    }
    return IntegerOf(*value);
  }

 protected:
  virtual const std::vector<StoredValue>& Values() const = 0;
  std::string where_;
};

// Holds neither a registry handle nor the mutex, so changes made after it was opened do not show
// in it.
class ReadOnlyRegistryKey final : public RegistryKeyBase {
 public:
  ReadOnlyRegistryKey(std::string where, std::vector<StoredValue> values)
      : RegistryKeyBase(std::move(where)), values_(std::move(values)) {}
  void WriteString(const std::string& name, const std::string&) override { Refuse(name); }
  void WriteInteger(const std::string& name, std::int32_t) override { Refuse(name); }

 private:
  const std::vector<StoredValue>& Values() const override { return values_; }
  [[noreturn]] void Refuse(const std::string& name) const {
    throw HalyardError("Could not save the setting " + Quoted(name) + " in " + where_ +
                       ": the settings are open for reading only");
  }
  std::vector<StoredValue> values_;
};

// Its values are read once and then kept in step with its writes: the lock keeps every other
// copy's writes out while it is open.
class WritableRegistryKey final : public RegistryKeyBase {
 public:
  WritableRegistryKey(std::string where, HKEY key, std::unique_ptr<SettingsLock> lock)
      : RegistryKeyBase(std::move(where)),
        key_(key),
        lock_(std::move(lock)),
        values_(AllValues(key)) {}
  // The mutex is released only after this body, when lock_ is destroyed, so the registry key is
  // already closed when another copy may start writing.
  ~WritableRegistryKey() override {
    RegCloseKey(key_);
    --writersHere;
  }
  WritableRegistryKey(const WritableRegistryKey&) = delete;
  WritableRegistryKey& operator=(const WritableRegistryKey&) = delete;

  void WriteString(const std::string& name, const std::string& value) override {
    const std::wstring text = RegistryText(value);
    // The size is in bytes and includes the terminator, as REG_SZ expects: "abc" is stored as (3 +
    // 1) * 2 = 8 bytes.
    Set(name, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
        (text.size() + 1) * sizeof(wchar_t));
  }
  void WriteInteger(const std::string& name, std::int32_t value) override {
    const auto number = static_cast<DWORD>(value);
    Set(name, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  }

 private:
  const std::vector<StoredValue>& Values() const override { return values_; }

  // A value of another spelling is written under the spelling it has.
  void Set(const std::string& name, DWORD type, const BYTE* data, std::size_t size) {
    StoredValue* existing = Find(values_, name);
    const std::wstring valueName = existing ? existing->name : RegistryText(name);
    const LONG rc =
        RegSetValueExW(key_, valueName.c_str(), 0, type, data, static_cast<DWORD>(size));
    if (rc != ERROR_SUCCESS)
      throw HalyardError("Could not save the setting " + Quoted(name) + " in " + where_ + ": " +
                         SystemText(rc));
    // The list changes only once the registry has accepted the value, so a failed save leaves
    // reads as they were. A new entry's name is converted back from its registry form, just as
    // AllValues would have read it.
    if (!existing)
      existing =
          &values_.emplace_back(StoredValue{valueName, TextFromRegistry(valueName), type, {}});
    // The type follows the last write: after WriteString over an integer, ReadInteger throws for
    // that name.
    existing->type = type;
    existing->data.assign(data, data + size);
  }

  HKEY key_;
  std::unique_ptr<SettingsLock> lock_;
  std::vector<StoredValue> values_;
};

}  // namespace

// Goes through UTF-8 in two calls, the first measuring and the second filling: two Greek letters
// are 4 UTF-8 bytes and give n = 2. Empty text returns early because the system call rejects a
// length of zero.
std::wstring RegistryText(const std::string& cp1253) {
  const std::string utf8 = StoredText(cp1253);
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string TextFromRegistry(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), n,
                      nullptr, nullptr);
  return TextFromStore(utf8);
}

std::unique_ptr<SettingsKey> RegistrySettingsStore::OpenForWriting(const std::string& keyPath) {
  const std::string where = "HKEY_CURRENT_USER\\" + Path(keyPath);
  const auto cannot = [&where](const std::string& why) {
    return HalyardError("The settings cannot be saved in " + where + ": " + why);
  };
  // A second writer here would wait for its own lock.
  if (writersHere > 0) throw cannot("they are open for writing in this program already");
  // Taken before the key is opened, so that the list read by the new key cannot miss a save under
  // way elsewhere. If a later step throws, the pointer's destructor gives the mutex back.
  auto lock = std::make_unique<SettingsLock>(true);
  if (!lock->Owned()) throw cannot("the lock " + std::string(kSettingsMutex) + " cannot be had");
  HKEY key = nullptr;
  const LONG created =
      RegCreateKeyExW(HKEY_CURRENT_USER, RegistryText(Path(keyPath)).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
  if (created != ERROR_SUCCESS) throw cannot(SystemText(created));
  // Raised only once the registry key is open, since the matching decrement is in the destructor
  // of WritableRegistryKey.
  ++writersHere;
  return std::make_unique<WritableRegistryKey>(where, key, std::move(lock));
}

std::unique_ptr<SettingsKey> RegistrySettingsStore::OpenReadOnly(const std::string& keyPath) {
  // Covers both opening the key and reading its values, and ends on return. Unlike OpenForWriting,
  // this never creates the key: one that cannot be opened gives null.
  const SettingsLock lock(writersHere == 0);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, RegistryText(Path(keyPath)).c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return nullptr;
  }
  auto values = AllValues(key);
  RegCloseKey(key);
  return std::make_unique<ReadOnlyRegistryKey>("HKEY_CURRENT_USER\\" + Path(keyPath),
                                               std::move(values));
}

// The store is made with no base, so key paths lie directly under HKEY_CURRENT_USER.
std::unique_ptr<SettingsStore> MakeUserSettingsStore() {
  return std::make_unique<RegistrySettingsStore>();
}

}  // namespace halyard

#include "platform/settings/file_settings_store.h"

#include <cerrno>
#include <mutex>
#include <optional>
#include <set>

#include "platform/settings/settings_file.h"
#include "platform/settings/stored_text.h"
#include "support/cp1253.h"
#include "support/errors.h"
#include "support/os.h"
#include "support/text_compare.h"

namespace halyard {
namespace {

using settings_file::Document;
using settings_file::Lock;
using settings_file::Status;

// The files this process has a key of open for writing: a second writer here would wait for
// its own lock for ever, and a reader here must not wait for it either.
class Writers {
 public:
  static bool Claim(const std::string& path) {
    std::lock_guard guard(mutex_);
    return paths_.insert(path).second;
  }
  static void Release(const std::string& path) {
    std::lock_guard guard(mutex_);
    paths_.erase(path);
  }
  static bool Holds(const std::string& path) {
    std::lock_guard guard(mutex_);
    return paths_.count(path) != 0;
  }

 private:
  static inline std::mutex mutex_;
  static inline std::set<std::string> paths_;
};

class WriterClaim {
 public:
  explicit WriterClaim(std::string path) : path_(std::move(path)), held_(Writers::Claim(path_)) {}
  WriterClaim(WriterClaim&& other) noexcept : path_(std::move(other.path_)), held_(other.held_) {
    other.held_ = false;
  }
  WriterClaim(const WriterClaim&) = delete;
  WriterClaim& operator=(const WriterClaim&) = delete;
  WriterClaim& operator=(WriterClaim&&) = delete;
  ~WriterClaim() {
    if (held_) Writers::Release(path_);
  }
  explicit operator bool() const { return held_; }

 private:
  std::string path_;
  bool held_;
};

// The member whose name matches without regard to case, of an object; null when there is none.
template <typename Object>
auto FindMember(Object& object, const std::string& cp1253Name) -> decltype(&*object.begin()) {
  for (auto& member : object) {
    if (TextEqualNoCase(TextFromStore(member.first), cp1253Name)) return &member;
  }
  return nullptr;
}

Document::object_t& Members(Document& object) {
  return object.get_ref<Document::object_t&>();
}
const Document::object_t& Members(const Document& object) {
  return object.get_ref<const Document::object_t&>();
}

std::optional<std::int32_t> AsInteger(const Document& value) {
  if (!value.is_number_integer()) return std::nullopt;  // 5.0 and 5e0 are not
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(number);
  }
  const auto number = value.get<std::int64_t>();
  if (number < INT32_MIN || number > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(number);
}

std::string Quoted(const std::string& name) {
  return "\"" + name + "\"";
}

// Reading, shared by both kinds of key, over the key's member object. Each message names the
// file, `where` (Windows-1253).
class StoredKey : public SettingsKey {
 public:
  explicit StoredKey(std::string where) : where_(std::move(where)) {}

  std::vector<std::string> ValueNames() const override {
    std::vector<std::string> names;
    for (const auto& member : Members(Values())) names.push_back(TextFromStore(member.first));
    return names;
  }

  bool ValueExists(const std::string& name) const override {
    return FindMember(Members(Values()), name) != nullptr;
  }

  std::string ReadString(const std::string& name) const override {
    const auto* member = FindMember(Members(Values()), name);
    if (!member) return {};
    if (!member->second.is_string())
      throw HalyardError("The setting " + Quoted(name) + " in " + where_ + " is not a text");
    return TextFromStore(member->second.get_ref<const std::string&>());
  }

  std::int32_t ReadInteger(const std::string& name) const override {
    const auto* member = FindMember(Members(Values()), name);
    if (!member) {
      throw HalyardError("The setting " + Quoted(name) + " in " + where_ + " does not exist");
    }
    const auto number = AsInteger(member->second);
    if (!number) {
      throw HalyardError("The setting " + Quoted(name) + " in " + where_ + " is not an integer");
    }
    return *number;
  }

 protected:
  // The key's object.
  virtual const Document& Values() const = 0;
  std::string where_;
};

class ReadOnlyKey final : public StoredKey {
 public:
  ReadOnlyKey(std::string where, Document values)
      : StoredKey(std::move(where)), values_(std::move(values)) {}

  void WriteString(const std::string& name, const std::string&) override { Refuse(name); }
  void WriteInteger(const std::string& name, std::int32_t) override { Refuse(name); }

 private:
  const Document& Values() const override { return values_; }
  [[noreturn]] void Refuse(const std::string& name) const {
    throw HalyardError("Could not save the setting " + Quoted(name) + " in " + where_ +
                       ": the settings are open for reading only");
  }
  Document values_;
};

class WritableKey final : public StoredKey {
 public:
  WritableKey(std::string path, std::string keyPath, WriterClaim claim, Lock lock,
              Document document)
      : StoredKey(Utf8ToCp1253(path)),
        path_(std::move(path)),
        keyPath_(std::move(keyPath)),
        claim_(std::move(claim)),
        lock_(std::move(lock)),
        document_(std::move(document)) {}

  ~WritableKey() override {
    if (wrote_) settings_file::SyncFolder(path_);
  }

  void WriteString(const std::string& name, const std::string& value) override {
    Write(name, StoredText(value));
  }
  void WriteInteger(const std::string& name, std::int32_t value) override { Write(name, value); }

 private:
  const Document& Values() const override {
    return FindMember(Members(document_), keyPath_)->second;
  }

  // The whole file is replaced for each value, so that what is on the disk is always whole.
  void Write(const std::string& name, Document value) {
    Document next = document_;
    auto& members = Members(FindMember(Members(next), keyPath_)->second);
    if (auto* member = FindMember(members, name)) {
      member->second = std::move(value);
    } else {
      members.emplace_back(StoredText(name), std::move(value));
    }
    try {
      settings_file::Replace(path_, next);
    } catch (const HalyardError& error) {
      throw HalyardError("Could not save the setting " + Quoted(name) + " in " + where_ + ": " +
                         error.what());
    }
    document_ = std::move(next);
    wrote_ = true;
  }

  std::string path_;
  std::string keyPath_;
  WriterClaim claim_;
  Lock lock_;
  Document document_;
  bool wrote_ = false;
};

}  // namespace

std::unique_ptr<SettingsKey> FileSettingsStore::OpenForWriting(const std::string& keyPath) {
  const std::string& path = location_.path;
  const auto cannot = [&path](const std::string& why) {
    return HalyardError("The settings cannot be saved in " + Utf8ToCp1253(path) + ": " + why);
  };
  WriterClaim claim(path);
  if (!claim) throw cannot("they are open for writing in this program already");
  if (!location_.privateFolder.empty()) {
    const Outcome made = MakePrivateFolder(location_.privateFolder);
    if (!made.Ok()) throw cannot(made.Message());
  }
  try {
    settings_file::MakeWritableFolder(path);
  } catch (const HalyardError& error) {
    throw cannot(error.what());
  }
  Lock lock(path, Lock::Mode::kExclusive);
  if (!lock.Held()) {
    throw cannot("its lock file " + Utf8ToCp1253(path) +
                 ".lock cannot be had: " + SystemErrorText(lock.Error()));
  }
  if (settings_file::IsReadOnly(path)) throw cannot("the file is read-only");
  settings_file::RemoveLeftTemporaries(path);

  settings_file::Contents contents = settings_file::Read(path);
  switch (contents.status) {
    case Status::kRead:
      break;
    case Status::kMissing:
      contents.document = Document::object();
      break;
    case Status::kCorrupt:
      if (const auto aside = settings_file::SetAside(path)) {
        KeptAside(*aside);
      } else {
        throw cannot("the damaged file cannot be put aside: " + SystemErrorText(errno));
      }
      contents.document = Document::object();
      break;
    case Status::kUnreadable:
      throw cannot("the file cannot be read: " + contents.reason);
  }
  Document& document = contents.document;
  if (const auto* key = FindMember(Members(document), keyPath)) {
    if (!key->second.is_object()) {  // not ours to replace
      throw cannot("it holds " + Quoted(keyPath) + " as a value, not as a key of settings");
    }
  } else {
    Members(document).emplace_back(StoredText(keyPath), Document::object());
    try {
      settings_file::Replace(path, document);
    } catch (const HalyardError& error) {
      throw cannot(error.what());
    }
  }
  return std::make_unique<WritableKey>(path, keyPath, std::move(claim), std::move(lock),
                                       std::move(document));
}

void FileSettingsStore::KeptAside(const std::string& aside) {
  notice_ = "The settings file " + Utf8ToCp1253(location_.path) +
            " could not be read: it is damaged. It was kept as " + Utf8ToCp1253(aside) +
            ", and the remembered choices start afresh.";
}

std::unique_ptr<SettingsKey> FileSettingsStore::OpenReadOnly(const std::string& keyPath) {
  const std::string& path = location_.path;
  if (!location_.privateFolder.empty() && !CheckPrivateFolder(location_.privateFolder).Ok()) {
    return nullptr;  // what another user may have put there is not read
  }
  const bool writingHere = Writers::Holds(path);
  settings_file::Contents contents;
  if (writingHere) {
    contents = settings_file::Read(path);
  } else {
    Lock shared(path, Lock::Mode::kShared);  // without a lock file the file is read as it is
    contents = settings_file::Read(path);
  }
  if (contents.status == Status::kCorrupt && !writingHere) {
    Lock exclusive = Lock::TryExclusive(path);
    if (exclusive.Held() && settings_file::Read(path).status == Status::kCorrupt) {
      if (const auto aside = settings_file::SetAside(path)) KeptAside(*aside);
    }
  }
  if (contents.status != Status::kRead) return nullptr;
  const auto* key = FindMember(Members(contents.document), keyPath);
  if (!key || !key->second.is_object()) return nullptr;
  return std::make_unique<ReadOnlyKey>(Utf8ToCp1253(path), key->second);
}

SettingsLocation UserSettingsLocation() {
  constexpr const char* kFile = "/Orvane/Halyard.json";
  if (const std::string config = UserConfigFolder(); !config.empty()) return {config + kFile, {}};
  const std::string lastResort = SharedTmpFolder(".config");
  return {lastResort + kFile, lastResort};
}

std::unique_ptr<SettingsStore> MakeUserSettingsStore() {
  return std::make_unique<FileSettingsStore>(UserSettingsLocation());
}

}  // namespace halyard

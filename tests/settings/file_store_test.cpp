/*
 * Checks a settings store that keeps its keys as objects in one JSON file, by driving it through
 * real files and folders. The tests typically put a file in place, open the key for reading or
 * writing, and compare the values, the error text and what is left on disk. One fixture points the
 * user's configuration path at a temporary folder, the other works on a private folder meant for
 * users without a home. A key open for writing bars a second one until it is destroyed, so the
 * lifetime of the key objects matters throughout.
 */
#include "platform/settings/file_settings_store.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/environment.h"
#include "common/forked_child.h"
#include "common/scratch_folder.h"
#include "support/errors.h"
#include "temp_config.h"

namespace halyard {
namespace {

namespace fs = std::filesystem;
using test::AsOrdinaryUser;
using test::FileNamesIn;
using test::ReadBytes;
using test::TempConfig;
using test::WriteBytes;

// The parts are separated by one backslash. JSON doubles it and the C++ literal doubles it again,
// hence the four in the file texts below.
const std::string kKey = "SOFTWARE\\Orvane\\Halyard";

class FileStoreTest : public ::testing::Test {
 protected:
  // The key is released when the pointer goes, so Writing()->WriteInteger(...) opens, writes and
  // closes within one statement.
  std::unique_ptr<SettingsKey> Writing() { return store_.OpenForWriting(kKey); }
  // Why the key cannot be opened for writing: the error's message after the part that names
  // the file; "" when it opens.
  std::string WriteRefusal() { return Refusal(store_); }
  // Static and given the store, so that a step run as another user can pass the store it made
  // itself. The opened key is dropped at once. A message without the expected beginning is marked,
  // so that it cannot match a bare reason.
  static std::string Refusal(SettingsStore& of) {
    try {
      of.OpenForWriting(kKey);
      return "";
    } catch (const HalyardError& error) {
      const std::string prefix = "The settings cannot be saved in " + UserSettingsPath() + ": ";
      const std::string message = error.what();
      return message.starts_with(prefix) ? message.substr(prefix.size()) : "(elsewhere) " + message;
    }
  }
  std::unique_ptr<SettingsKey> Reading() { return store_.OpenReadOnly(kKey); }
  std::vector<std::string> FolderEntries() const { return test::FileNamesIn(config_.Folder()); }
  // Gives the configuration folder and all it holds to the unprivileged user a root test runs
  // its pieces as.
  bool GivenToOrdinaryUser() const {
    return !test::RunningAsRoot() || test::GiveToUser(config_.Root(), test::kNobody);
  }

  TempConfig config_;
  // Must stay below config_: members are built in the order of their declaration, and the path
  // leads into the temporary folder only once TempConfig has been made.
  FileSettingsStore store_{UserSettingsPath()};
};

TEST_F(FileStoreTest, TheUsersFileLiesInTheXdgConfigFolderElseInDotConfigOfHome) {
  EXPECT_EQ(UserSettingsPath(), (config_.Root() / "Orvane" / "Halyard.json").string());
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  for (const char* unusable : {"", "relative/config"}) {
    test::SetEnv("XDG_CONFIG_HOME", unusable);
    EXPECT_EQ(UserSettingsPath(), std::string(home) + "/.config/Orvane/Halyard.json") << unusable;
  }
}

TEST_F(FileStoreTest, TextsAndIntegersAreKeptAsTheirOwnJsonTypes) {
  {
    auto key = Writing();
    ASSERT_NE(key, nullptr);
    key->WriteInteger("Protocol", 3);
    key->WriteInteger("Lowest", INT32_MIN);
    key->WriteString("SEPARAT", "~~~ESEND~~~");
    key->WriteString("Digits", "42");
  }
  // The whole text is compared, which fixes the two-space indent, the order of writing, the
  // closing line break and the quotes that keep the text 42 apart from a number.
  EXPECT_EQ(config_.Read(),
            "{\n"
            "  \"SOFTWARE\\\\Orvane\\\\Halyard\": {\n"
            "    \"Protocol\": 3,\n"
            "    \"Lowest\": -2147483648,\n"
            "    \"SEPARAT\": \"~~~ESEND~~~\",\n"
            "    \"Digits\": \"42\"\n"
            "  }\n"
            "}\n");

  auto key = Reading();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->ValueNames(),
            (std::vector<std::string>{"Protocol", "Lowest", "SEPARAT", "Digits"}));
  EXPECT_EQ(key->ReadInteger("Protocol"), 3);
  EXPECT_EQ(key->ReadInteger("Lowest"), INT32_MIN);
  EXPECT_EQ(key->ReadString("SEPARAT"), "~~~ESEND~~~");
  EXPECT_EQ(key->ReadString("Digits"), "42");
}

TEST_F(FileStoreTest, AbsentValuesAndValuesOfTheOtherTypeReadAsTheStoreDefines) {
  config_.Write(
      "{\""
      "SOFTWARE\\\\Orvane\\\\Halyard"
      "\": {\"text\": \"5\", \"int\": 5, \"real\": 5.0, "
      "\"exp\": 5e0, \"big\": 2147483648, \"small\": -2147483649, \"huge\": 18446744073709551615, "
      "\"flag\": true, \"none\": null, "
      "\"list\": [5], \"obj\": "
      "{}}}");
  auto key = Reading();
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->ReadString("absent"), "");
  EXPECT_FALSE(key->ValueExists("absent"));
  EXPECT_THROW(key->ReadInteger("absent"), HalyardError);
  EXPECT_THROW(key->ReadInteger("text"), HalyardError);
  EXPECT_THROW(key->ReadString("int"), HalyardError);
  // None of these is taken as an integer: 5.0 and 5e0 are reals in JSON despite their whole value,
  // 2147483648 and -2147483649 lie one beyond the 32-bit range at either end, and
  // 18446744073709551615 is far outside it. They raise an error rather than being rounded or cut.
  for (const char* other : {"real", "exp", "big", "small", "huge", "flag", "none", "list", "obj"}) {
    EXPECT_TRUE(key->ValueExists(other)) << other;
    EXPECT_THROW(key->ReadInteger(other), HalyardError) << other;
    EXPECT_THROW(key->ReadString(other), HalyardError) << other;
  }
  // Each message names the file the setting is in.
  const std::string in = " in " + UserSettingsPath();
  for (const auto& [read, message] : std::vector<std::pair<std::function<void()>, std::string>>{
           {[&] { key->ReadInteger("text"); }, "The setting \"text\"" + in + " is not an integer"},
           {[&] { key->ReadInteger("absent"); }, "The setting \"absent\"" + in + " does not exist"},
           {[&] { key->ReadString("int"); }, "The setting \"int\"" + in + " is not a text"},
           {[&] { key->WriteString("int", "x"); },
            "Could not save the setting \"int\"" + in +
                ": the settings are open for reading only"}}) {
    try {
      read();
      ADD_FAILURE() << message;
    } catch (const HalyardError& error) {
      EXPECT_EQ(error.what(), message);
    }
  }
}

TEST_F(FileStoreTest, WritingKeepsEverythingElseOfTheFileAsItWas) {
  const std::string other =
      "{\"Other\\\\Key\": {\"x\": [1, {\"y\": null}], \"z\": 1.50}, "
      "\"SOFTWARE\\\\Orvane\\\\Halyard\": {\"flag\": false, \"n\": 1}}";
  config_.Write(other);
  Writing()->WriteInteger("n", 2);
  EXPECT_EQ(nlohmann::ordered_json::parse(config_.Read()),
            nlohmann::ordered_json::parse(
                "{\"Other\\\\Key\": {\"x\": [1, {\"y\": null}], \"z\": 1.50}, "
                "\"SOFTWARE\\\\Orvane\\\\Halyard\": {\"flag\": false, \"n\": 2}}"));
}

TEST_F(FileStoreTest, NamesMatchWithoutRegardToCaseAndKeepTheSpellingFirstWritten) {
  auto key = Writing();
  key->WriteString("AsciiFolder1", "/a");
  key->WriteString("ASCIIFOLDER1", "/b");
  key->WriteInteger("asciifolder1", 7);  // a value may change its type
  EXPECT_EQ(key->ValueNames(), std::vector<std::string>{"AsciiFolder1"});
  EXPECT_EQ(key->ReadInteger("AsciiFolder1"), 7);
  key.reset();
  EXPECT_TRUE(store_.OpenReadOnly("software\\orvane\\HALYARD")->ValueExists("asciiFOLDER1"));
}

TEST_F(FileStoreTest, EveryByteOfANameOrTextComesBackAndGreekIsReadableInTheFile) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
  const std::string greek = "\xC1\xE8\xDE\xED\xE1";  // Αθήνα in Windows-1253
  {
    auto key = Writing();
    key->WriteString("all", everyByte);
    key->WriteString(greek, greek);
  }
  const std::string file = config_.Read();
  // The file holds UTF-8: the five single bytes of the name become five pairs, C1 turning into CE
  // 91 and E8 into CE B8, while the caller gets the Windows-1253 bytes back.
  EXPECT_NE(file.find("\"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1\": \"\xCE\x91\xCE\xB8"),
            std::string::npos)
      << file;
  ASSERT_TRUE(nlohmann::json::accept(file));
  auto key = Reading();
  EXPECT_EQ(key->ReadString("all"), everyByte);
  EXPECT_EQ(key->ReadString(greek), greek);
  // Flipping the bit 0x20 would fold the plain letters, C1 with E1 or E8 with C8, but not the
  // accented one, where DE pairs with B9.
  EXPECT_EQ(key->ReadString("\xE1\xC8\xB9\xCD\xC1"), greek) << "Greek names fold their case too";
}

TEST_F(FileStoreTest, AMissingKeyOpensOnlyForWritingWhichCreatesIt) {
  EXPECT_EQ(Reading(), nullptr) << "no file";
  config_.Write("{\"Other\": {}}");
  EXPECT_EQ(Reading(), nullptr) << "no such key";
  // The key is opened and closed without a value written, yet the next reading finds it: opening
  // alone puts an empty key into the file.
  EXPECT_NE(Writing(), nullptr);
  auto key = Reading();
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->ValueNames().empty());
  EXPECT_THROW(key->WriteString("x", "y"), HalyardError) << "opened for reading only";
}

TEST_F(FileStoreTest, AKeyThatIsNotAnObjectCannotBeOpenedAndIsLeftAlone) {
  const std::string file = "{\"SOFTWARE\\\\Orvane\\\\Halyard\": \"a text\"}";
  config_.Write(file);
  EXPECT_EQ(Reading(), nullptr);
  EXPECT_EQ(WriteRefusal(), "it holds \"" + kKey + "\" as a value, not as a key of settings");
  EXPECT_EQ(config_.Read(), file);
}

TEST_F(FileStoreTest, ADamagedFileIsKeptAsideAndCountsAsHavingNoKey) {
  // Besides broken syntax the list holds valid JSON that is unusable as settings: an array at the
  // top, and arrays nested 70 deep. The three zero bytes need their length given, or the string
  // would be empty and stand for another case.
  const std::vector<std::string> damaged = {
      "{\"SOFTWARE\\\\Orvane\\\\Halyard\": {\"Protocol\": 1",  // cut short
      "not json",
      "[1, 2]",
      "{\"a\": 1} trailing",
      std::string("{\"\xFF\": 1}"),
      std::string(100, '['),
      "{\"a\": " + std::string(70, '[') + std::string(70, ']') + "}",  // deeper than is sound
      std::string("\0\0\0", 3)};
  for (std::size_t k = 0; k < damaged.size(); ++k) {
    config_.Write(damaged[k]);
    const bool forWriting = k % 2 == 1;  // either kind of opening finds it
    if (forWriting) {
      EXPECT_NE(Writing(), nullptr) << k;
    } else {
      EXPECT_EQ(Reading(), nullptr) << k;
    }
    // The numbers go up because the earlier copies stay: k = 0 is read and leaves copy 1 and no
    // settings file, k = 1 is opened for writing and leaves copy 2 beside a new file.
    const fs::path aside = config_.Folder() / ("Halyard.json.corrupt-" + std::to_string(k + 1));
    EXPECT_EQ(ReadBytes(aside), damaged[k]) << k;
    EXPECT_EQ(fs::exists(config_.File()), forWriting) << k;
  }
}

TEST_F(FileStoreTest, AnEmptyFileHoldsNoKeyAndIsSimplyReplacedAsAreTemporariesLeftBehind) {
  config_.Write("");
  WriteBytes(config_.Folder() / "Halyard.json.tmp-Ab12Cd", "{\"half\": ");
  EXPECT_EQ(Reading(), nullptr);
  Writing()->WriteInteger("Protocol", 2);
  EXPECT_EQ(Reading()->ReadInteger("Protocol"), 2);
  // No corrupt copy is made of an empty file and the leftover temporary is gone, but the lock file
  // stays after the key is closed.
  EXPECT_EQ(FileNamesIn(config_.Folder()),
            (std::vector<std::string>{"Halyard.json", "Halyard.json.lock"}));
}

TEST_F(FileStoreTest, AFileMadeReadOnlyIsReadButNeverReplaced) {
  const std::string file = "{\"SOFTWARE\\\\Orvane\\\\Halyard\": {\"Protocol\": 1}}";
  config_.Write(file);
  // Replacing a file by a rename needs rights on the folder only, and root is not held by the
  // mode, so this refusal has to come from looking at the file's own permission bits.
  ASSERT_EQ(::chmod(config_.File().c_str(), 0444), 0);
  EXPECT_EQ(WriteRefusal(), "the file is read-only");
  EXPECT_EQ(Reading()->ReadInteger("Protocol"), 1);
  EXPECT_EQ(config_.Read(), file);
}

TEST_F(FileStoreTest, AFileThatCannotBeReadIsNeitherReadNorReplaced) {
  // A folder, or a pipe that no one writes, where the file should be.
  fs::create_directories(config_.File());
  EXPECT_EQ(Reading(), nullptr);
  EXPECT_EQ(WriteRefusal(), "the file cannot be read: it is not a plain file");
  EXPECT_TRUE(fs::is_directory(config_.File()));
  fs::remove(config_.File());
  // Opening a pipe for reading normally waits for a writer, and there is none, so a store that did
  // not check the kind of file first would hang here.
  ASSERT_EQ(::mkfifo(config_.File().c_str(), 0600), 0);
  EXPECT_EQ(Reading(), nullptr);
  EXPECT_EQ(WriteRefusal(), "the file cannot be read: it is not a plain file");
  EXPECT_TRUE(fs::is_fifo(config_.File()));
  fs::remove(config_.File());

  // A file without read permission, as an ordinary user meets it.
  const std::string file = "{\"SOFTWARE\\\\Orvane\\\\Halyard\": {\"Protocol\": 1}}";
  config_.Write(file);
  ASSERT_EQ(::chmod(config_.File().c_str(), 0200), 0);
  ASSERT_TRUE(GivenToOrdinaryUser());
  const std::string seen = AsOrdinaryUser([&] {
    FileSettingsStore asUser(UserSettingsPath());
    return std::string(asUser.OpenReadOnly(kKey) ? "read" : "-") + " / " + Refusal(asUser);
  });
  EXPECT_EQ(seen, "- / the file cannot be read: Permission denied");
  ASSERT_EQ(::chmod(config_.File().c_str(), 0600), 0);
  EXPECT_EQ(config_.Read(), file);
  // A file that could not be read must not be taken for a damaged one and set aside.
  EXPECT_FALSE(fs::exists(config_.Folder() / "Halyard.json.corrupt-1"));
}

TEST_F(FileStoreTest, AFolderThatCannotBeWrittenMakesOpeningForWritingFail) {
  // The folder cannot even be made: a file stands where it would go.
  test::WriteBytes(config_.Root() / "blocked", "a file");
  ::setenv("XDG_CONFIG_HOME", (config_.Root() / "blocked").c_str(), 1);
  // A new store is needed, since store_ took its path before the variable changed. Refusal asks
  // for the path again, so the variable may be put back only afterwards.
  FileSettingsStore blocked(UserSettingsPath());
  EXPECT_EQ(Refusal(blocked), "the folder " + (config_.Root() / "blocked").string() +
                                  " cannot be made: Not a directory");
  ::setenv("XDG_CONFIG_HOME", config_.Root().c_str(), 1);

  // A folder without write permission, as an ordinary user meets it; the file is still read.
  config_.Write("{\"SOFTWARE\\\\Orvane\\\\Halyard\": {\"Protocol\": 1}}");
  ASSERT_TRUE(GivenToOrdinaryUser());
  // With mode 0500 the owner may list and enter the folder but not create in it, so the file
  // written above can be read but no new one can be made beside it.
  ASSERT_EQ(::chmod(config_.Folder().c_str(), 0500), 0);
  const std::string seen = AsOrdinaryUser([&] {
    FileSettingsStore asUser(UserSettingsPath());
    auto reading = asUser.OpenReadOnly(kKey);
    return Refusal(asUser) + " / " +
           (reading ? std::to_string(reading->ReadInteger("Protocol")) : "-");
  });
  EXPECT_EQ(seen, "the folder " + config_.Folder().string() +
                      " cannot be written: Permission denied / 1");
}

TEST_F(FileStoreTest, AWriteThatFailsIsRaisedWithTheSettingAndTheSystemsReason) {
  auto key = Writing();
  key->WriteInteger("Protocol", 0);
  fs::remove_all(config_.Folder());  // the folder goes away under the open key
  try {
    key->WriteString("SEPARAT", "x");
    ADD_FAILURE() << "no error";
  } catch (const HalyardError& error) {
    EXPECT_EQ(error.what(), "Could not save the setting \"SEPARAT\" in " + UserSettingsPath() +
                                ": No such file or directory");
  }
  // The open key answers from what it holds, for the file is gone. The earlier value stays and the
  // failed one is not added.
  EXPECT_EQ(key->ReadInteger("Protocol"), 0);
  EXPECT_FALSE(key->ValueExists("SEPARAT")) << "what failed is not taken as written";
}

TEST_F(FileStoreTest, OneKeyOpenForWritingAtATimeAndReadingBesideItDoesNotWait) {
  auto writer = Writing();
  ASSERT_NE(writer, nullptr);
  writer->WriteString("SEPARAT", "x");
  EXPECT_EQ(WriteRefusal(), "they are open for writing in this program already")
      << "would wait for its own lock";
  // The writer is still open here, so a written value is there for readers at once and not only
  // when the key is closed.
  EXPECT_EQ(Reading()->ReadString("SEPARAT"), "x");
  writer.reset();
  EXPECT_NE(Writing(), nullptr);
}

// Without a home the settings go to the temporary folder, where another user may have made their
// folder first, to read or dictate them: such a folder is neither read nor written.
class SettingsInTmpTest : public ::testing::Test {
 protected:
  // The planted file is sound and holds the key, so a null answer comes from the check of the
  // folder and not from the content. The last comparison shows that the file was neither rewritten
  // nor set aside.
  void ExpectRefused(const std::string& why) {
    const std::string planted =
        "{\"SOFTWARE\\\\Orvane\\\\Halyard\": {\"OutPrinter\": \"/theirs\"}}";
    test::WriteBytes(file_, planted);
    FileSettingsStore store(SettingsLocation{file_.string(), last_.string()});
    EXPECT_EQ(store.OpenReadOnly(kKey), nullptr) << "what another user put there is not read";
    try {
      store.OpenForWriting(kKey);
      ADD_FAILURE() << "opened for writing";
    } catch (const HalyardError& error) {
      EXPECT_EQ(std::string(error.what()), "The settings cannot be saved in " + file_.string() +
                                               ": " + last_.string() +
                                               ": not a folder of this user's alone: " + why);
    }
    EXPECT_EQ(test::ReadBytes(file_), planted);
  }

  const test::ScratchFolder tmp_{"settings-tmp"};
  // Built in this order: last_ needs tmp_, and file_ needs last_. The folder whose owner and mode
  // are judged is last_, two levels above the file.
  const fs::path last_ = tmp_.Path() / ".config-1000";
  const fs::path file_ = last_ / "Orvane" / "Halyard.json";
};

TEST_F(SettingsInTmpTest, AFolderOpenToOthersIsRefused) {
  fs::create_directories(file_.parent_path());
  // Set by hand because the umask takes bits from a newly made folder, commonly leaving 0755
  // instead of 0777.
  ASSERT_EQ(::chmod(last_.c_str(), 0777), 0);
  ExpectRefused("others may write in it (mode 0777)");
}

TEST_F(SettingsInTmpTest, AFolderOfAnotherUserIsRefused) {
  if (!test::RunningAsRoot()) GTEST_SKIP() << "making a folder another user's needs root";
  fs::create_directories(file_.parent_path());
  ASSERT_TRUE(test::GiveToUser(last_, test::kNobody));
  ExpectRefused("it belongs to user " + std::to_string(test::kNobody));
}

TEST_F(SettingsInTmpTest, AFolderOfItsOwnMakingIsUsedAndIsTheLastResortOfAUserWithoutAHome) {
  {
    FileSettingsStore store(SettingsLocation{file_.string(), last_.string()});
    store.OpenForWriting(kKey)->WriteInteger("Protocol", 3);
    EXPECT_EQ(store.OpenReadOnly(kKey)->ReadInteger("Protocol"), 3);
    EXPECT_EQ(fs::status(last_).permissions() & fs::perms::all, fs::perms::owner_all);
  }

  // A user without a home: only an account the system does not know has none, which only root
  // can become.
  if (!test::RunningAsRoot()) GTEST_SKIP() << "becoming a user without an account needs root";
  // The process id spreads the numbers of test runs going on together, and the loop goes up from
  // there until the system knows no account.
  uid_t stranger = 2000000000u + static_cast<uid_t>(::getpid() % 1000000);
  while (::getpwuid(stranger)) ++stranger;
  // The stranger has to create a folder in here, so it is opened to all, with the sticky bit as is
  // usual for a temporary folder.
  ASSERT_EQ(::chmod(tmp_.Path().c_str(), 01777), 0);
  const std::optional<std::string> seen = test::InChild([&] {
    // The order matters: once setuid has given root up, the groups can no longer be changed. It
    // happens in a child because the test process itself could not return to root.
    if (::setgroups(0, nullptr) != 0 || ::setgid(stranger) != 0 || ::setuid(stranger) != 0)
      return std::string("cannot become the stranger");
    ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("TMPDIR", tmp_.Text().c_str(), 1);
    const SettingsLocation location = UserSettingsLocation();
    auto store = MakeUserSettingsStore();
    store->OpenForWriting(kKey)->WriteInteger("Protocol", 2);
    return location.path + " | " + location.privateFolder + " | " +
           std::to_string(store->OpenReadOnly(kKey)->ReadInteger("Protocol"));
  });
  const std::string last = tmp_.Text() + "/.config-" + std::to_string(stranger);
  EXPECT_EQ(seen.value_or("the child failed"), last + "/Orvane/Halyard.json | " + last + " | 2");
}

}  // namespace
}  // namespace halyard

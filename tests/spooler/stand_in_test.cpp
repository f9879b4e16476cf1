// The stand-in spooler library on its own: a call that cannot be recorded leaves nothing, the
// text is read no further than its length, and the spool root it takes without being told one
// is the user's alone.

#ifndef _WIN32
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/library/spooler_loader.h"
#include "spool_fixture.h"
#ifndef _WIN32
#include "common/forked_child.h"
#endif

namespace fs = std::filesystem;

namespace halyard::test {
namespace {

class StandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loaded = MakeSpoolerLoader()->Load();
    ASSERT_TRUE(loaded.Ok()) << loaded.Message();
    library_ = std::move(*loaded);
  }

  // One call for the printer "lane" on "spool.host"; the reply it left in `reply`.
  int Call(const char* text, int length, std::string* reply = nullptr) {
    std::vector<char> area(2048, '\0');
    int size = static_cast<int>(area.size());
    const int result =
        library_->Entry()(0, 0, "lane", "spool.host", text, length, area.data(), &size, 120, 0);
    if (reply) *reply = std::string(area.data());
    return result;
  }
  int Call(const std::string& text, std::string* reply = nullptr) {
    return Call(text.c_str(), static_cast<int>(text.size()), reply);
  }

  SpoolRoot spool_;
  fs::path printer_ = spool_.Root() / "spool.host" / "lane";
  std::unique_ptr<SpoolerLibrary> library_;
};

TEST_F(StandIn, ACallWhoseRecordCannotBeWrittenLeavesNoTextAndItsNumberIsTakenAgain) {
  fs::create_directories(printer_ / "000001.call");  // a folder where the record would go
  std::string reply;
  EXPECT_EQ(Call("lost\r\n", &reply), -1);
  EXPECT_EQ(FileNamesIn(printer_), std::vector<std::string>{"000001.call"}) << "no 000001.txt";
  EXPECT_EQ(reply, "ERR cannot spool: the record " + spool_.Root().string() +
                       "/spool.host/lane/000001.call cannot be written");

  fs::remove(printer_ / "000001.call");
  EXPECT_EQ(Call("kept\r\n"), 0);
  const std::vector<SpoolCall> calls = ReadCalls(spool_.Root());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].stem, "000001");
  EXPECT_EQ(calls[0].text, "kept\r\n");
}

#ifndef _WIN32
// The text ends at the end of a page that a page no one may touch follows: a byte read beyond
// the length ends the process.
TEST_F(StandIn, TheTextIsReadNoFurtherThanItsLength) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* pages =
      ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  char* guard = static_cast<char*>(pages) + page;
  ASSERT_EQ(::mprotect(guard, page, PROT_NONE), 0);
  const std::string text = "no zero after me\r\n";
  char* start = guard - text.size();
  std::memcpy(start, text.data(), text.size());

  const std::optional<std::string> result =
      InChild([&] { return std::to_string(Call(start, static_cast<int>(text.size()))); });
  ::munmap(pages, 2 * page);
  ASSERT_TRUE(result.has_value()) << "the call read beyond the text";
  EXPECT_EQ(*result, "0");
  const std::vector<SpoolCall> calls = ReadCalls(spool_.Root());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, text);
}

// Without CORVAPI_SPOOL_DIR, every call goes to the first of the user's folders that can be had.
class DefaultRoot : public StandIn {
 protected:
  ScratchFolder place_{"spool-places"};
  fs::path home_ = place_.Path() / "home";
  fs::path tmp_ = place_.Path() / "tmp";
  fs::path inTmp_ = tmp_ / ("corvapi-" + std::to_string(::geteuid()));

 private:
  ScopedEnv noDir_{"CORVAPI_SPOOL_DIR", std::nullopt};
  ScopedEnv tmpVariable_{"TMPDIR", tmp_.string()};
};

TEST_F(DefaultRoot, IsTheRuntimeFolderElseTheCacheElseAFolderOfTheUsersOwnInTmp) {
  fs::create_directories(home_);
  fs::create_directories(tmp_);
  const fs::path runtimeFolder = place_.Path() / "runtime";
  fs::create_directory(runtimeFolder);
  fs::permissions(runtimeFolder, fs::perms::owner_all, fs::perm_options::replace);
  const struct {
    std::optional<std::string> runtime, cache, home;
    fs::path root;
  } cases[] = {
      {runtimeFolder.string(), std::nullopt, home_.string(), runtimeFolder / "corvapi"},
      {std::nullopt, (place_.Path() / "cache").string(), home_.string(),
       place_.Path() / "cache" / "corvapi"},
      {"relative", "relative", home_.string(), home_ / ".cache" / "corvapi"},
      {std::nullopt, std::nullopt, "/dev/null/home", inTmp_},  // no folder can be made there
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root.string());
    const ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime);
    const ScopedEnv cache("XDG_CACHE_HOME", c.cache);
    const ScopedEnv home("HOME", c.home);
    ASSERT_EQ(Call("where\r\n"), 0);
    EXPECT_EQ(ReadCalls(c.root).size(), 1u);
    EXPECT_EQ(fs::status(c.root).permissions() & fs::perms::all, fs::perms::owner_all);
  }
}

// With only the temporary folder left, a folder someone else made there first is refused: no
// other user dictates the results nor reads the batches.
class DefaultRootInTmp : public DefaultRoot {
 protected:
  void SetUp() override {
    DefaultRoot::SetUp();
    fs::create_directories(tmp_);
  }

  void ExpectRefused(const std::string& why) {
    WriteBytes(inTmp_ / "result", "0\n");  // as another user would leave it
    std::string reply;
    EXPECT_EQ(Call("secret\r\n", &reply), -1);
    EXPECT_EQ(reply, "ERR cannot spool: " + inTmp_.string() +
                         ": not a folder of this user's alone: " + why);
    EXPECT_EQ(FileNamesIn(inTmp_), std::vector<std::string>{"result"}) << "nothing spooled";
  }

 private:
  ScopedEnv noRuntime_{"XDG_RUNTIME_DIR", std::nullopt};
  ScopedEnv noCache_{"XDG_CACHE_HOME", std::nullopt};
  ScopedEnv noHome_{"HOME", "/dev/null/home"};
};

TEST_F(DefaultRootInTmp, AFolderOpenToOthersIsRefused) {
  ASSERT_TRUE(fs::create_directory(inTmp_));
  ASSERT_EQ(::chmod(inTmp_.c_str(), 0777), 0);
  ExpectRefused("others may write in it (mode 0777)");
}

TEST_F(DefaultRootInTmp, AFolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a folder another user's needs root";
  ASSERT_TRUE(fs::create_directory(inTmp_));
  ASSERT_EQ(::chmod(inTmp_.c_str(), 0755), 0);
  ASSERT_TRUE(GiveToUser(inTmp_, kNobody));
  ExpectRefused("it belongs to user " + std::to_string(kNobody));
}
#endif

}  // namespace
}  // namespace halyard::test

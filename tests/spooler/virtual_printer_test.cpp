// The virtual printer channel against the stand-in spooler library: what each call carries,
// how results are reported, and what the stand-in makes of what it is given.

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/virtual_printer.h"
#include "platform/library/spooler_loader.h"
#include "spool_fixture.h"

namespace fs = std::filesystem;
using halyard::Batch;
using halyard::cPRDOC;
using halyard::Delivery;

namespace halyard::test {
namespace {

const Batch kOneDocument = {{"body\r\n", "totals\r\n", ""}};

class VirtualPrinter : public ::testing::Test {
 protected:
  void SetUp() override {
    auto loaded = halyard::MakeSpoolerLoader()->Load();
    ASSERT_TRUE(loaded.Ok()) << loaded.Message();
    library_ = std::move(*loaded);
  }

  Delivery Send(const std::string& address, const Batch& batch) {
    halyard::VirtualPrinterSink sink(library_->Entry());
    return halyard::SendBatch(sink, address, batch);
  }

  SpoolRoot spool_;
  std::unique_ptr<halyard::SpoolerLibrary> library_;
};

TEST_F(VirtualPrinter, ResultZeroIsSilentAndAnyOtherIsShownSigned) {
  const struct {
    std::optional<std::string> env;         // CORVAPI_RESULT
    std::optional<std::string> resultFile;  // "result" in the spool root
    std::string message;                    // empty: delivered
  } cases[] = {
      {std::nullopt, std::nullopt, ""},
      {"0", std::nullopt, ""},
      {"7", std::nullopt, "Return from MAICOMM4=7"},
      {"-5", std::nullopt, "Return from MAICOMM4=-5"},
      {"2147483647", std::nullopt, "Return from MAICOMM4=2147483647"},
      {"-2147483648", std::nullopt, "Return from MAICOMM4=-2147483648"},
      {std::nullopt, "12\n", "Return from MAICOMM4=12"},
      {"4", "12\n", "Return from MAICOMM4=4"},
      {"seven", std::nullopt, "Return from MAICOMM4=-3"},
      {"2147483648", std::nullopt, "Return from MAICOMM4=-3"},
  };
  fs::create_directories(spool_.Root());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.value_or("(unset)") + " / " + c.resultFile.value_or("(no file)"));
    const ScopedEnv result("CORVAPI_RESULT", c.env);
    fs::remove(spool_.Root() / "result");
    if (c.resultFile) WriteBytes(spool_.Root() / "result", *c.resultFile);
    const std::size_t before = ReadCalls(spool_.Root()).size();

    const Delivery delivery = Send("lane@spool.host", kOneDocument);
    EXPECT_EQ(delivery.Ok(), c.message.empty());
    EXPECT_EQ(delivery.Message(), c.message);
    EXPECT_EQ(ReadCalls(spool_.Root()).size(), before + 1);  // a failing call was still made
  }
}

TEST(VirtualPrinterErrors, ErrorDuringTheCallIsTheBatchsFailure) {
  const halyard::Maicomm4Fn throwing = [](int, int, const char*, const char*, const char*, int,
                                          char*, int*, int, int) -> int {
    throw std::runtime_error("spooler went away");
  };
  halyard::VirtualPrinterSink sink(throwing);
  const Delivery delivery = halyard::SendBatch(sink, "lane@spool.host", kOneDocument);
  EXPECT_FALSE(delivery.Ok());
  EXPECT_EQ(delivery.Message(), "spooler went away");
}

TEST_F(VirtualPrinter, SpoolThatCannotBeWrittenIsAFailure) {
  const ScopedEnv dir("CORVAPI_SPOOL_DIR", "/dev/null/spool");
  EXPECT_EQ(Send("lane@spool.host", kOneDocument).Message(), "Return from MAICOMM4=-1");
}

TEST_F(VirtualPrinter, AddressSplitsIntoNameAndHostWithTheLoopbackByDefault) {
  const struct {
    std::string address, name, host;
  } cases[] = {
      {"lane@spool.host", "lane", "spool.host"},
      {"lane", "lane", "127.0.0.1"},
      {"lane@", "lane", "127.0.0.1"},
      {"@spool.host", "", "spool.host"},
      {"lane@spool.host@ignored", "lane", "spool.host"},
      {"@", "", "127.0.0.1"},
      {"", "", "127.0.0.1"},
      {" la ne @ host ", " la ne ", " host "},
      {"\xD0\xD1\xC9\xCD\xD4\xC5\xD1@spool.host", "\xD0\xD1\xC9\xCD\xD4\xC5\xD1", "spool.host"},
  };
  const std::string text = halyard::BatchText(kOneDocument);
  for (const auto& c : cases) {
    SCOPED_TRACE("address \"" + c.address + "\"");
    fs::remove_all(spool_.Root());
    ASSERT_TRUE(Send(c.address, kOneDocument).Ok());
    const std::vector<SpoolCall> calls = ReadCalls(spool_.Root());
    ASSERT_EQ(calls.size(), 1u);
    const auto& f = calls[0].fields;
    EXPECT_EQ(f.at("name"), c.name);
    EXPECT_EQ(f.at("host"), c.host);
    EXPECT_EQ(f.at("arg1"), "0");
    EXPECT_EQ(f.at("arg2"), "0");
    EXPECT_EQ(f.at("length"), std::to_string(text.size()));
    EXPECT_EQ(f.at("terminated"), "yes");
    EXPECT_EQ(f.at("replySize"), "2048");
    EXPECT_EQ(f.at("arg9"), "120");
    EXPECT_EQ(f.at("arg10"), "0");
    EXPECT_EQ(calls[0].text, text);
  }
}

TEST_F(VirtualPrinter, EmptyBatchIsStillOneCallWithEmptyText) {
  ASSERT_TRUE(Send("lane@spool.host", {}).Ok());
  const std::vector<SpoolCall> calls = ReadCalls(spool_.Root());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].fields.at("length"), "0");
  EXPECT_EQ(calls[0].fields.at("terminated"), "yes");
  EXPECT_EQ(calls[0].text, "");
}

// Printer names and hosts come from whoever types them: none may lead the stand-in out of its
// spool folder, and each still reaches a folder of its own, on Windows too.
TEST_F(VirtualPrinter, NamesAndHostsNeverLeaveTheSpoolFolder) {
  const struct {
    std::string address, name, host;  // name and host as the record writes them
  } cases[] = {
      {"../../escape@../..", "../../escape", "../.."},
      {"a/b@c/d", "a/b", "c/d"},
      {".@.", ".", "."},
      {"..@..", "..", ".."},
      {"/etc/passwd@/tmp", "/etc/passwd", "/tmp"},
      {".hidden@line\nbreak", ".hidden", "line%0Abreak"},
      {"%2E%2E@h", "%252E%252E", "h"},
#ifndef _WIN32  // its folder is written there too, but lies beyond the path length this test can
                // list
      {std::string(300, 'n') + "@h", std::string(300, 'n'), "h"},
#endif
      // Names Windows would take for other names or for its devices.
      {"lane.@h", "lane.", "h"},
      {"lane@h", "lane", "h"},
      {"NUL.txt@com1", "NUL.txt", "com1"},
      {"con@lpt9", "con", "lpt9"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Send(c.address, kOneDocument).Ok()) << c.address;
  }

  // Everything the stand-in wrote is <root>/<host>/<name>/<file>, and nothing beside the root.
  for (const auto& entry : fs::directory_iterator(spool_.Base()))
    EXPECT_EQ(entry.path(), spool_.Root());
  for (const auto& entry : fs::recursive_directory_iterator(spool_.Root())) {
    const fs::path relative = fs::relative(entry.path(), spool_.Root());
    for (const fs::path& part : relative) {
      EXPECT_NE(part.string().front(), '.') << relative;
    }
    if (entry.is_regular_file()) {
      EXPECT_EQ(std::distance(relative.begin(), relative.end()), 3) << relative;
    }
  }
  const std::vector<SpoolCall> calls = ReadCalls(spool_.Root());
  ASSERT_EQ(calls.size(), std::size(cases));
  std::vector<std::string> seen;
  for (const SpoolCall& call : calls)
    seen.push_back(call.fields.at("host") + " | " + call.fields.at("name"));
  for (const auto& c : cases) {
    EXPECT_NE(std::find(seen.begin(), seen.end(), c.host + " | " + c.name), seen.end())
        << c.address;
  }
  for (const SpoolCall& call : calls)
    EXPECT_EQ(call.stem, "000001") << call.folder;  // a folder each
}

TEST_F(VirtualPrinter, StandInReplyStaysWithinTheSizeGiven) {
  for (const int size : {2048, 4, 1, 0}) {
    SCOPED_TRACE(size);
    std::vector<char> reply(2100, 'x');
    int replySize = size;
    ASSERT_EQ(
        library_->Entry()(0, 0, "lane", "spool.host", "", 0, reply.data(), &replySize, 120, 0), 0);
    if (size == 0) {
      EXPECT_EQ(replySize, 0);
      EXPECT_EQ(reply[0], 'x');
      continue;
    }
    const std::size_t used = std::strlen(reply.data());
    EXPECT_LT(used, static_cast<std::size_t>(size));
    EXPECT_EQ(replySize, static_cast<int>(used));
    EXPECT_EQ(std::string(reply.data(), 2), size > 2 ? "OK" : std::string(1, '\0') + "x");
    for (std::size_t k = static_cast<std::size_t>(size); k < reply.size(); ++k)
      ASSERT_EQ(reply[k], 'x') << k;
  }
}

}  // namespace
}  // namespace halyard::test

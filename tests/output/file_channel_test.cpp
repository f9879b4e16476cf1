// The file channel on real files, on both systems: the bytes of a batch, the SAP header, a
// document that replaces its name whole or leaves nothing, and the port that must exist.

#include "output/file_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "output/file_channel_fixture.h"
#include "common/scratch_folder.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

TEST(DocumentFileTest, WritesTheBatchTextWithFormFeedsOnlyAfterTextAndTheSapHeaderFirst) {
  const cPRDOC empty{"", "", ""};
  const cPRDOC tailOnly{"", "", "T"};
  const std::string& a = kFirstText;
  const std::string& b = kSecondText;
  const struct {
    const char* name;
    Batch batch;
    std::string text;
  } cases[] = {
      {"one document", {kFirst}, a},
      {"two documents", {kFirst, kSecond}, a + "\f" + b},
      {"no document", {}, ""},
      {"an empty first document", {empty, kFirst}, a},
      {"an empty document between two", {kFirst, empty, kSecond}, a + "\f\f" + b},
      {"a first document of only a tail", {tailOnly, kFirst}, "T\f" + a},
  };
  ScratchFolder folder;
  for (const auto& c : cases) {
    for (const bool sap : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (sap ? ", SAP" : ""));
      const std::string target = folder / "out.txt";
      const Delivery delivery = WriteDocument(target, c.batch, sap);
      const std::string expected = (sap ? "SIGN\r\n" : "") + c.text;
      EXPECT_TRUE(delivery.Ok()) << delivery.Message();
      EXPECT_EQ(ReadBytes(target), expected);
      EXPECT_EQ(delivery.bytes, expected.size());
      EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"out.txt"}) << "nothing else";
    }
  }
}

TEST(DocumentFileTest, ReplacesWhatTheNameHeldOrFailsLeavingNothingBehind) {
  ScratchFolder folder;
  const std::string target = folder / "1.txt";
  WriteBytes(target, std::string(5000, 'x'));
  ASSERT_TRUE(WriteDocument(target, {kFirst}, false).Ok());
  EXPECT_EQ(ReadBytes(target), kFirstText) << "replaced, never appended to";

  const std::string gone = folder / "gone";
  const Delivery failed = WriteDocument(gone + "/1.txt", {kFirst, kSecond}, true);
  EXPECT_EQ(failed.Message(),
            "Cannot create file \"" + gone + "/1.txt\": No such file or directory");
  EXPECT_EQ(failed.bytes, 0u);
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"1.txt"});
}

// While a batch is under way the folder shows no document of it: its file has no name yet (on
// Linux) or a dot name of its own.
bool NoDocumentIn(const fs::path& folder) {
  const std::vector<std::string> names = NamesIn(folder);
  return names.empty() ||
         (names.size() == 1 && names[0].starts_with(".halyard-") && names[0].ends_with(".part"));
}

TEST(DocumentFileTest, AbandonedBatchLeavesNoFileAndTheNextBatchStartsAfresh) {
  ScratchFolder folder;
  const std::string prefix = FolderPrefix(folder / "1.SAP");
  DocumentFileSink file(true);
  file.Begin(prefix);
  file.Add(kFirst);
  EXPECT_TRUE(NoDocumentIn(folder.Path()));
  file.Abandon();
  EXPECT_TRUE(fs::is_empty(folder.Path()));

  file.Begin(prefix);
  file.Add(kFirst);
  file.Begin(prefix);  // again, the first left unfinished
  file.Add(kSecond);
  EXPECT_TRUE(NoDocumentIn(folder.Path()));
  file.Name(folder / "1.SAP");
  ASSERT_TRUE(file.Finish().Ok());
  EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"1.SAP"});
  EXPECT_EQ(ReadBytes(folder / "1.SAP"), "SIGN\r\n" + kSecondText);
}

TEST(PortTest, PortThatDoesNotExistIsNotMadeAndAFileStandingForOneIsWrittenLikeAFile) {
  ScratchFolder folder;
  const std::string missing = folder / "lp2";
  PortSink port;
  const Delivery failed = SendBatch(port, missing, {kFirst});
  EXPECT_EQ(failed.Message(), "No such port \"" + missing + "\": No such file or directory");
  EXPECT_EQ(failed.bytes, 0u);
  EXPECT_FALSE(fs::exists(missing));

  const std::string standIn = folder / "port.prn";
  WriteBytes(standIn, std::string(5000, 'x'));
  const Delivery delivery = SendBatch(port, standIn, {kFirst, kSecond});
  ASSERT_TRUE(delivery.Ok()) << delivery.Message();
  EXPECT_EQ(ReadBytes(standIn), kFirstText + "\f" + kSecondText);
  EXPECT_EQ(delivery.bytes, ReadBytes(standIn).size());
}

// Several writers deliver what one writer delivers, batch by batch in the same order: the same
// files with the same bytes, the same failures, a batch too large to be held for one write
// written as it comes, one dropped on the way leaving nothing.
TEST(DocumentFileTest, WritersInFlightDeliverInOrderWhatOneWriterDelivers) {
  const cPRDOC large{std::string(1500000, 'L'), "totals\r\n", ""};  // more than is held
  const cPRDOC third{std::string(400000, 'M'), "totals\r\n", ""};   // three are more
  struct Step {
    std::string name;  // in the folder; "gone/..." lies in a folder that is not there
    Batch batch;
    bool abandoned = false;
  };
  std::vector<Step> steps;
  for (int k = 1; k <= 30; ++k) {
    steps.push_back({std::to_string(k) + ".txt", {kFirst, kSecond}});
  }
  steps[3].name = "taken";  // a folder has the name
  steps[6].batch = {kFirst, large, kSecond};
  steps[9].batch = {};
  steps[12].name = "gone/13.txt";
  steps[15].abandoned = true;
  steps[20].batch = {large};
  steps[24].batch = {third, kFirst, third, third, kSecond};

  // `paced`: every fourth batch comes after a pause long enough for every writer to fall
  // asleep, and is waited for, as a run slower than its writers hands them over; the others come
  // one right after another.
  const auto run = [&](const fs::path& folder, int jobs, bool paced = false) {
    fs::create_directory(folder / "taken");
    DocumentFileSink sink(false, DocumentFolder(), jobs);
    std::vector<std::string> told;
    const auto tell = [&](const Delivery& d) {
      std::string message = d.Message();
      const std::string text = folder.string();
      for (std::size_t at; (at = message.find(text)) != std::string::npos;)
        message.replace(at, text.size(), "<folder>");
      told.push_back(message + " | " + std::to_string(d.bytes));
    };
    for (const Step& step : steps) {
      const bool alone = paced && (&step - steps.data()) % 4 == 3;
      if (alone) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const std::string target = (folder / step.name).string();
      sink.Begin(FolderPrefix(target));
      for (const cPRDOC& doc : step.batch) sink.Add(doc);
      if (step.abandoned) {
        sink.Abandon();
        continue;
      }
      sink.Name(target);
      if (!sink.Background()) {
        tell(sink.Finish());
        continue;
      }
      sink.Send();
      while (std::optional<Delivery> d = sink.Collect(alone)) tell(*d);
    }
    if (sink.Background()) {
      while (std::optional<Delivery> d = sink.Collect(true)) tell(*d);
    }
    return told;
  };
  ScratchFolder scratch;
  const fs::path one = scratch.Path() / "one", four = scratch.Path() / "four",
                 paced = scratch.Path() / "paced";
  for (const fs::path& folder : {one, four, paced}) fs::create_directory(folder);
  const std::vector<std::string> oneWriter = run(one, 1);
  const std::vector<std::string> fourWriters = run(four, 4);
  const std::vector<std::string> fourPaced = run(paced, 4, true);

  ASSERT_EQ(oneWriter.size(), 29u);
  EXPECT_EQ(fourWriters, oneWriter);
  EXPECT_EQ(fourPaced, oneWriter);
#ifndef _WIN32  // the wording of these two failures is the POSIX file channel's
  EXPECT_NE(oneWriter[3].find("Cannot create file \"<folder>/taken\""), std::string::npos);
  EXPECT_NE(oneWriter[12].find("Cannot create file \"<folder>/gone/13.txt\""), std::string::npos);
#endif
  const std::vector<std::string> names = NamesIn(one);
  EXPECT_EQ(names.size(), 28u) << "27 documents and the folder \"taken\"";
  EXPECT_EQ(NamesIn(four), names);
  EXPECT_EQ(NamesIn(paced), names);
  for (const std::string& name : names) {
    if (name == "taken") continue;
    EXPECT_TRUE(ReadBytes(one / name) == ReadBytes(four / name)) << name;
    EXPECT_TRUE(ReadBytes(one / name) == ReadBytes(paced / name)) << name;
  }
  const std::string thirdText = third.body + third.totals;
  for (const fs::path& folder : {one, four}) {
    SCOPED_TRACE(folder.filename().string());
    EXPECT_EQ(ReadBytes(folder / "7.txt"),
              kFirstText + "\f" + large.body + large.totals + "\f" + kSecondText);
    EXPECT_EQ(ReadBytes(folder / "25.txt"), thirdText + "\f" + kFirstText + "\f" + thirdText +
                                                "\f" + thirdText + "\f" + kSecondText);
  }
}

}  // namespace
}  // namespace halyard::test

// What a run tells at its end: the JSON summary a script reads, held against the manifest's
// records, and the failed batches told once for each row of them that fail the same way.
#include <nlohmann/json.hpp>

#include <sstream>

#include "cli_fixture.h"
#include "manifest/manifest_reader.h"
#include "support/cp1253.h"

#ifndef _WIN32
#include "output/small_file_system.h"
#endif

namespace halyard::test {
namespace {

using RunSummaryTest = CliTest;

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The summary is one JSON object on one line of its own.
nlohmann::json SummaryOf(const CliResult& r) {
  const std::vector<std::string> lines = LinesOf(r.out);
  EXPECT_EQ(lines.size(), 1u) << r.out;
  return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.front());
}

// The summary's fields against the manifest of the same run.
void HoldAgainst(const nlohmann::json& s, const Manifest& m, int exitCode) {
  ASSERT_TRUE(m.run && m.summary);
  EXPECT_EQ(s["documents"], m.summary->documents);
  EXPECT_EQ(s["batches"], m.summary->batches);
  EXPECT_EQ(s["delivered"], m.summary->delivered);
  EXPECT_EQ(s["failed"], m.summary->failed);
  EXPECT_EQ(s["exit"], m.summary->exit);
  EXPECT_EQ(s["exit"], exitCode);
  EXPECT_EQ(s["seed"], m.run->seed);
  EXPECT_EQ(s["now"], *m.run->now);
  EXPECT_EQ(s["channel"], m.run->channel);
  std::uint64_t bytes = 0;
  const BatchRecord *firstDelivered = nullptr, *lastDelivered = nullptr, *firstFailed = nullptr;
  for (const BatchRecord& b : m.batches) {
    if (b.delivered) {
      bytes += b.bytes;
      if (!firstDelivered) firstDelivered = &b;
      lastDelivered = &b;
    } else if (!firstFailed) {
      firstFailed = &b;
    }
  }
  EXPECT_EQ(s["bytes"], bytes);
  ASSERT_TRUE(firstDelivered);
  EXPECT_EQ(s["first_file"], Cp1253ToUtf8(firstDelivered->target));
  EXPECT_EQ(s["last_file"], Cp1253ToUtf8(lastDelivered->target));
  if (firstFailed)
    EXPECT_EQ(s["first_failure"], Cp1253ToUtf8(*firstFailed->error));
  else
    EXPECT_TRUE(s["first_failure"].is_null());
}

TEST_F(RunSummaryTest, JsonSummaryTellsWhatTheManifestRecords) {
  const CliResult r =
      RunHere({"--count", "3", "--batch", "2", "--seed", "5", "--now", "2026-12-18 09:00:00",
               "--summary", "json", "--quiet", "--target", "out", "--manifest", "m.jsonl"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const nlohmann::json s = SummaryOf(r);
  HoldAgainst(s, Read("m.jsonl"), r.exitCode);
  EXPECT_EQ(s["documents"], 6);
  EXPECT_EQ(s["folder"], "out");
  EXPECT_EQ(s["target"], "out");
  EXPECT_EQ(s["ended"], "finished");
  EXPECT_EQ(s["now"], "2026-12-18 09:00:00");

  // A run refused before its first batch still tells a script so.
  const CliResult refused = RunHere({"--count", "1", "--summary", "json", "--target", "out"});
  EXPECT_EQ(refused.exitCode, 3);
  const nlohmann::json none = SummaryOf(refused);
  EXPECT_EQ(none["ended"], "not started");
  EXPECT_EQ(none["exit"], 3);
  EXPECT_EQ(none["documents"], 0);
  EXPECT_TRUE(none["first_file"].is_null());

  // The text summary stays the default.
  const CliResult text = RunHere({"--count", "1", "--target", "text"});
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_EQ(text.out.rfind("1 document, 1 batch, ", 0), 0u) << text.out;
}

// Batches 2 and 3 fail alike (a folder where their file goes), 4 is delivered, 5 fails again.
TEST_F(RunSummaryTest, FailuresInARowAreSummedUpAndStopOnFailureEndsTheRunAtTheFirst) {
  for (const char* name : {"2.txt", "3.txt", "5.txt"})
    fs::create_directories(dir_ / "out" / name / "x");
  const std::vector<std::string> run = {"--count",  "5",   "--seed",    "3",    "--jobs",     "1",
                                        "--target", "out", "--summary", "json", "--overwrite"};
  CliResult r = RunHere(With(run, {"--manifest", "m.jsonl"}));
  EXPECT_EQ(r.exitCode, 1);
  const Manifest m = Read("m.jsonl");
  ASSERT_EQ(m.batches.size(), 5u);
  for (const int failed : {1, 2, 4})
    EXPECT_TRUE(!m.batches[failed].delivered && m.batches[failed].error) << "each failure kept";
  const std::vector<std::string> told = LinesOf(r.err);
  ASSERT_EQ(told.size(), 3u) << r.err;
  EXPECT_EQ(told[0], "halyard-cli: " + Cp1253ToUtf8(*m.batches[1].error));
  EXPECT_EQ(told[1], "halyard-cli: ... and 1 more batch failed the same way");
  EXPECT_EQ(told[2], "halyard-cli: " + Cp1253ToUtf8(*m.batches[4].error));
  const nlohmann::json s = SummaryOf(r);
  HoldAgainst(s, m, r.exitCode);
  EXPECT_EQ(s["failed"], 3);
  EXPECT_EQ(s["ended"], "finished");

  // Ended at its first failed batch, the summary saying so; verify takes such an end.
  r = RunHere(With(run, {"--stop-on-failure", "--manifest", "stop.jsonl"}));
  EXPECT_EQ(r.exitCode, 1);
  const Manifest stopped = Read("stop.jsonl");
  ASSERT_EQ(stopped.batches.size(), 2u);
  EXPECT_FALSE(stopped.batches[1].delivered);
  EXPECT_EQ(LinesOf(r.err).back(),
            "halyard-cli: stopped at the first failed batch (--stop-on-failure) after 2 batches "
            "of 5");
  const nlohmann::json ended = SummaryOf(r);
  HoldAgainst(ended, stopped, r.exitCode);
  EXPECT_EQ(ended["ended"], "stopped");
  const CliResult verified = RunHere({"verify", "--manifest", "stop.jsonl"});
  EXPECT_EQ(verified.out.find("did not finish"), std::string::npos) << verified.out;
}

// A disk that fills up fails every batch of the same size after the last one it held, in the same
// way: one line for the first and one for the rest, the run going on to its end and the
// manifest, on another disk, keeping each failure.
TEST_F(RunSummaryTest, AFullDiskIsToldInTwoLinesAndEveryBatchIsStillRecorded) {
#ifdef _WIN32
  GTEST_SKIP() << "no file system fills up here";
#else
  fs::create_directory(dir_ / "small");
  const auto said = OnSmallFileSystem((dir_ / "small").string(), "64k", [&] {
    const CliResult r =
        RunHere({"--type", "173", "--rounds", "400", "--batch", "5", "--jobs", "1", "--target",
                 "small", "--manifest", "m.jsonl", "--summary", "json"});
    return std::to_string(r.exitCode) + "\n" + r.err + r.out;
  });
  ASSERT_TRUE(said);
  if (said->starts_with("skip: ")) GTEST_SKIP() << said->substr(6);
  const std::vector<std::string> lines = LinesOf(*said);
  const Manifest m = Read("m.jsonl");
  ASSERT_EQ(m.batches.size(), 400u);
  std::size_t held = 0;
  while (held < m.batches.size() && m.batches[held].delivered) ++held;
  ASSERT_GT(held, 0u);
  ASSERT_LT(held, 400u);
  for (std::size_t k = held; k < m.batches.size(); ++k)
    EXPECT_FALSE(m.batches[k].delivered) << "batch " << k + 1 << " after the disk was full";
  const std::string first = "small/" + std::to_string(held + 1) + ".txt";
  ASSERT_EQ(lines.size(), 4u) << *said;
  EXPECT_EQ(lines[0], "1");
  EXPECT_EQ(lines[1], "halyard-cli: Error writing \"" + first + "\": No space left on device");
  EXPECT_EQ(lines[2], "halyard-cli: ... and " + std::to_string(400 - held - 1) +
                          " more batches failed the same way");
  const nlohmann::json s = nlohmann::json::parse(lines[3]);
  HoldAgainst(s, m, 1);
  EXPECT_EQ(s["failed"], 400 - held);
  EXPECT_EQ(s["ended"], "finished");
#endif
}

}  // namespace
}  // namespace halyard::test

// A run's manifest and verify: what the run records, and the documents read back against it.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <sstream>

#include "cli_fixture.h"
#include "manifest/manifest_reader.h"
#include "output/output_folder.h"
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include "output/small_file_system.h"
#endif

namespace halyard::test {
namespace {

// A run's target file as the manifest names it (JSON text, the separator of the system).
std::string JsonPath(const std::string& folder, const std::string& name) {
#ifdef _WIN32
  return folder + "\\\\" + name;
#else
  return folder + "/" + name;
#endif
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using ManifestTest = CliTest;

// A seeded run at a pinned time, in a layout that writes its amounts in a fixed form whatever
// the locale.
const std::vector<std::string> kPinned = {"--seed",   "7", "--now",  "2026-12-18 09:00:00",
                                          "--layout", "1", "--quiet"};

// Long enough for any run of these tests that does not wait.
constexpr std::chrono::milliseconds kNoWait{20000};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const std::vector<std::string> kSmallRun = With(kPinned, {"--count", "2", "--batch", "1"});

// The records of a seeded run are pinned: what each document prints, its hash, each batch's
// file and size, and the summary.
TEST_F(ManifestTest, SeededRunRecordsEachDocumentAndBatchExactly) {
  const CliResult r = RunHere(With(kSmallRun, {"--target", "out", "--manifest", "m.jsonl"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = LinesOf(Slurp(dir_ / "m.jsonl"));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind(R"({"kind":"run","version":"1.4.0.0","seed":7,)"
                           R"("now":"2026-12-18 09:00:00","channel":"ascii","options":{"mode":)"
                           R"("random","count":2,)",
                           0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1], R"({"kind":"document","batch":1,"index":1,"target":")" +
                          JsonPath("out", "1.txt") +
                          R"(","type":221,"series":"ΘΞ","number":421000001,"store":154,)"
                          R"("customer_vat":"896127948","net":"192.80","vat":"44.34",)"
                          R"("total":"237.14","esend":"1=999999993;2=896127948;4=;9=221;)"
                          R"(10=ΘΞ;11=421000001;14=192.80;19=44.34;21=237.14;22=EUR",)"
                          R"("sha256":"d83d1f81a0114de2be1d11e452c935137dabb27b4fc7bbd4bc9197)"
                          R"(576a72f074","defect":null})");
  EXPECT_EQ(lines[2], R"({"kind":"batch","batch":1,"target":")" + JsonPath("out", "1.txt") +
                          R"(","documents":1,"bytes":778,"delivered":true,"error":null,)"
                          R"("reply":null,"spool_file":null})");
  EXPECT_EQ(lines[5],
            R"({"kind":"summary","documents":2,"batches":2,"delivered":2,"failed":0,"exit":0})");
}

// The run record holds every option of the command line but those it has fields for.
TEST_F(ManifestTest, RunRecordHoldsEveryOptionTheHelpLists) {
  ASSERT_EQ(
      RunHere({"--count", "0", "--quiet", "--target", "out", "--manifest", "m.jsonl"}).exitCode, 0);
  const Manifest m = Read("m.jsonl");
  ASSERT_TRUE(m.run);
  EXPECT_TRUE(m.run->now) << "the time the run was made at, pinned or not";
  std::set<std::string> recorded;
  for (const auto& [name, value] : m.run->options) recorded.insert("--" + name);
  recorded.erase("--first-file");  // no option: the number the run's first file took
  std::set<std::string> listed;
  std::istringstream help(Run({"--help"}).out);
  for (std::string line; std::getline(help, line);) {
    std::istringstream words(line);
    for (std::string word; words >> word && word.starts_with("-");) {
      if (word.back() == ',') word.pop_back();
      if (word.starts_with("--")) listed.insert(word);
    }
  }
  for (const char* field :
       {"--channel", "--seed", "--now", "--help", "--version", "--list-defects"})
    listed.erase(field);
  EXPECT_EQ(recorded, listed);
}

// Each option that sets the form is recorded under its own name as the form then holds it: a
// number or a code as a number, a cleared box as true, a word code as its word, a date as text.
TEST_F(ManifestTest, RunRecordHoldsWhatEachFormOptionSet) {
  struct Case {
    std::vector<std::string> args;
    const char* field;
    ManifestValue recorded;
  };
  // Two runs, as the options of each mode go together: one of --mode random, one of a type.
  const std::vector<Case> runs[] = {
      {
          {{"--mode", "random"}, "mode", std::string("random")},
          {{"--negative"}, "negative", true},
          {{"--interval", "5"}, "interval", std::int64_t{5}},
      },
      {
          {{"--mode", "specific"}, "mode", std::string("specific")},
          {{"--type", "215"}, "type", std::int64_t{215}},  // which reads --rel-type
          {{"--batch", "3"}, "batch", std::int64_t{3}},
          {{"--lines", "4"}, "lines", std::int64_t{4}},
          {{"--customer", "5"}, "customer", std::int64_t{5}},
          {{"--copies"}, "copies", true},
          {{"--email", "a@b"}, "email", std::string("a@b")},
          {{"--copy-keyword", "ΑΝΤ"}, "copy-keyword", std::string("\xC1\xCD\xD4")},
          {{"--position", "1"}, "position", std::int64_t{1}},
          {{"--separator", "=="}, "separator", std::string("==")},
          {{"--layout", "0"}, "layout", std::int64_t{0}},
          {{"--no-complex"}, "no-complex", true},
          {{"--issuer-vat", "123"}, "issuer-vat", std::string("123")},
          {{"--rel-type", "54"}, "rel-type", std::int64_t{54}},
          {{"--fuel", "20"}, "fuel", std::int64_t{20}},
          {{"--station-licence"}, "station-licence", true},
          {{"--withholding"}, "withholding", true},
          {{"--civil-card", "AK1"}, "civil-card", std::string("AK1")},
          {{"--date", "2026-02-03"}, "date", std::string("2026-02-03")},
          {{"--currency", "USD"}, "currency", std::string("USD")},
      },
  };
  for (const std::vector<Case>& cases : runs) {
    std::vector<std::string> args = {"--quiet", "--overwrite", "--target",
                                     "out",     "--manifest",  "m.jsonl"};
    for (const Case& c : cases) args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = RunHere(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Manifest m = Read("m.jsonl");
    ASSERT_TRUE(m.run);
    for (const Case& c : cases) {
      const auto& options = m.run->options;
      const auto it = std::find_if(options.begin(), options.end(),
                                   [&](const auto& option) { return option.first == c.field; });
      ASSERT_NE(it, options.end()) << c.field;
      EXPECT_TRUE(it->second == c.recorded) << c.field;
    }
  }
}

// A run's manifest verifies its own files; a byte changed, a file gone or the manifest gone
// fails, named, a missing file in the system's words.
TEST_F(ManifestTest, VerifyAgainstTheManifestPassesAndTellsAChangedOrMissingFile) {
  for (const char* channel : {"ascii", "sap"}) {
    SCOPED_TRACE(channel);
    const std::string folder = std::string(channel) + "-out";
    const std::string manifest = std::string(channel) + ".jsonl";
    CliResult r = RunHere(With(kPinned, {"--count", "3", "--batch", "2", "--channel", channel,
                                         "--target", folder, "--manifest", manifest}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = RunHere({"verify", "--manifest", manifest});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "6 documents in 3 files: all pass\n");
    EXPECT_EQ(r.err, "");

    const Manifest m = Read(manifest);
    ASSERT_EQ(m.batches.size(), 3u);
    const std::string second = m.batches[1].target, third = m.batches[2].target;
    std::string bytes = Slurp(dir_ / second);
    const std::size_t feed = bytes.find('\f');
    ASSERT_NE(feed, std::string::npos);
    bytes[feed + 1] = 'x';  // the second document's first byte
    WriteBytes(dir_ / second, bytes);
    fs::remove(dir_ / third);
    r = RunHere({"verify", "--manifest", manifest});
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<std::string> out = LinesOf(r.out);
    ASSERT_EQ(out.size(), 3u) << r.out;
    EXPECT_EQ(out[0].rfind(second + ":2: ", 0), 0u) << out[0];
    EXPECT_NE(out[0].find("the bytes do not hash as batch 2 document 2 records"), std::string::npos)
        << out[0];
    EXPECT_EQ(out[1], third + ": " + std::strerror(ENOENT));
    EXPECT_EQ(out[2], "4 documents in 3 files: 1 document and 1 file failed");

    fs::remove(dir_ / manifest);
    r = RunHere({"verify", "--manifest", manifest});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, manifest + ": " + std::strerror(ENOENT) +
                         "\n0 documents in 0 files: 0 documents and 1 file failed\n");
  }
}

// ";" in the texts of the ESEND line and as its decimal mark: the fields are split as the run
// wrote them, in every layout, plain and complex.
TEST_F(ManifestTest, SemicolonsInTheTextsAndAsTheMarkVerifyInEveryLayout) {
  for (const char* layout : {"0", "1", "2", "3"}) {
    for (const char* complex : {"", "--no-complex"}) {
      if (complex[0] && layout == std::string("3")) continue;  // always complex
      SCOPED_TRACE(std::string("layout ") + layout + " " + complex);
      std::vector<std::string> args = {"--seed",
                                       "11",
                                       "--count",
                                       "3",
                                       "--batch",
                                       "2",
                                       "--layout",
                                       layout,
                                       "--civil-card",
                                       "AK;1",
                                       "--fuel",
                                       "10",
                                       "--station-licence",
                                       "--withholding",
                                       "--date",
                                       "2026-12-18",
                                       "--target",
                                       "out",
                                       "--manifest",
                                       "m.jsonl",
                                       "--overwrite",
                                       "--quiet"};
      if (complex[0]) args.push_back(complex);
      // The issuer's field, which the nine fields of layout 3 leave out.
      if (layout != std::string("3")) args.insert(args.end(), {"--issuer-vat", ";99;99;"});
      // The mark of the positional layout's numbers, which the others write in a fixed form.
      if (layout == std::string("2")) args.insert(args.end(), {"--decimal-separator", ";"});
      ASSERT_EQ(RunHere(args).exitCode, 0);
      const CliResult r = RunHere({"verify", "--manifest", "m.jsonl"});
      EXPECT_EQ(r.out, "6 documents in 3 files: all pass\n");
      EXPECT_EQ(r.exitCode, 0);
    }
  }
}

// The spooler's recorded batches, named to verify or as the spooler said where it put them; the
// run's layout comes from the manifest.
TEST_F(ManifestTest, VirtualPrinterRunVerifiesWithItsSpoolFilesNamed) {
  const std::string spool = "CORVAPI_SPOOL_DIR=" + (dir_ / "spool").string();
  CliResult r =
      RunHere(With(kSmallRun, {"--channel", "virtual", "--target", "lane@spool.host", "--position",
                               "0", "--separator", "==", "--manifest", "v.jsonl"}),
              {spool, "CORVAPI_RESULT="});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const fs::path calls = fs::path("spool") / "spool.host" / "lane";
  const std::vector<std::string> files = {(calls / "000001.txt").string(),
                                          (calls / "000002.txt").string()};
  r = RunHere(With({"verify", "--manifest", "v.jsonl"}, files));
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "2 documents in 2 files: all pass\n");
  // Read as the run wrote them: the ESEND line asked for at the end is not where it stands.
  r = RunHere(With({"verify", "--manifest", "v.jsonl", "--position", "2"}, files));
  EXPECT_EQ(r.exitCode, 1) << r.out;
  // Without them, the files the spooler named; a manifest that names none cannot be verified.
  const Manifest m = Read("v.jsonl");
  ASSERT_EQ(m.batches.size(), 2u);
  const std::string where = (dir_ / calls / "000002.txt").string();
  EXPECT_EQ(m.batches[1].reply, "OK 000002 spooled=" + where);
  EXPECT_EQ(m.batches[1].spoolFile, where);
  r = RunHere({"verify", "--manifest", "v.jsonl"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "2 documents in 2 files: all pass\n");
  std::string text = Slurp(dir_ / "v.jsonl");
  for (std::size_t at; (at = text.find(R"("spool_file":")")) != std::string::npos;)
    text.replace(at, text.find('"', at + 14) + 1 - at, R"("spool_file":null)");
  WriteBytes(dir_ / "v.jsonl", text);
  r = RunHere({"verify", "--manifest", "v.jsonl"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("name the files that hold its batches"), std::string::npos) << r.out;
}

// A batch the spooler refused records the bytes it was handed and what it answered.
TEST_F(ManifestTest, ARefusedBatchRecordsWhatWasHandedOverAndTheAnswer) {
  const std::string spool = "CORVAPI_SPOOL_DIR=" + (dir_ / "spool").string();
  const CliResult r = RunHere(With(kSmallRun, {"--channel", "virtual", "--target",
                                               "lane@spool.host", "--manifest", "v.jsonl"}),
                              {spool, "CORVAPI_RESULT=7"});
  EXPECT_EQ(r.exitCode, 1);
  const Manifest m = Read("v.jsonl");
  ASSERT_EQ(m.batches.size(), 2u);
  const fs::path first = dir_ / "spool" / "spool.host" / "lane" / "000001.txt";
  EXPECT_FALSE(m.batches[0].delivered);
  EXPECT_EQ(m.batches[0].error, "Return from MAICOMM4=7");
  EXPECT_EQ(m.batches[0].bytes, fs::file_size(first));
  EXPECT_EQ(m.batches[0].reply, "RESULT 7 000001 spooled=" + first.string());
}

TEST_F(ManifestTest, AManifestThatIsThereAlreadyIsReplacedOnlyWithOverwrite) {
  WriteBytes(dir_ / "m.jsonl", "earlier");
  CliResult r = RunHere(With(kSmallRun, {"--target", "out", "--manifest", "m.jsonl"}));
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err,
            "halyard-cli: Not overwriting m.jsonl: it is there already; --overwrite replaces it\n");
  EXPECT_EQ(Slurp(dir_ / "m.jsonl"), "earlier");
  EXPECT_FALSE(fs::exists(dir_ / "out"));

  r = RunHere(With(kSmallRun, {"--target", "out", "--manifest", "m.jsonl", "--overwrite"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Read("m.jsonl").summary);
}

// A manifest that cannot be written is told once; the documents still go, the run fails. The
// manifest's folder is a file system of a few kilobytes, which fills up.
TEST_F(ManifestTest, AManifestWriteFailureIsToldOnceAndFailsTheRun) {
#ifdef _WIN32
  GTEST_SKIP() << "no file system fills up here";
#else
  const fs::path small = dir_ / "small";
  fs::create_directory(small);
  const std::string manifest = (small / "m.jsonl").string();
  const auto said = OnSmallFileSystem(small.string(), "4k", [&] {
    const CliResult r = RunHere(With(
        kPinned, {"--count", "20", "--batch", "1", "--target", "out", "--manifest", manifest}));
    return std::to_string(r.exitCode) + "\n" + r.err;
  });
  ASSERT_TRUE(said);
  if (said->starts_with("skip: ")) GTEST_SKIP() << said->substr(6);
  EXPECT_EQ(*said, "1\nhalyard-cli: Error writing manifest \"" + manifest +
                       "\": No space left on device\n");
  EXPECT_EQ(FileNamesIn(dir_ / "out").size(), 20u);
#endif
}

// The manifest is made only once the run holds its folder, new, and never through a link; a
// name that is no file is refused before anything is made.
TEST_F(ManifestTest, TheManifestIsNeverWrittenThroughALinkNorBeforeTheFolderIsHeld) {
#ifdef _WIN32
  GTEST_SKIP() << "links, FIFOs and devices are the POSIX systems' own";
#else
  const fs::path victim = dir_ / "victim";
  WriteBytes(victim, "another user's file");
  const std::vector<std::string> run =
      With(kSmallRun, {"--target", "out", "--manifest", "m.jsonl"});

  // A link planted at the name, to a file or to nothing.
  fs::create_symlink("victim", dir_ / "m.jsonl");
  CliResult r = RunHere(With(run, {"--overwrite"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::is_symlink(dir_ / "m.jsonl"));
  EXPECT_TRUE(Read("m.jsonl").summary);
  EXPECT_EQ(Slurp(victim), "another user's file");
  fs::remove(dir_ / "m.jsonl");
  fs::create_symlink("nowhere", dir_ / "m.jsonl");
  r = RunHere(With(run, {"--overwrite", "--channel", "sap"}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  fs::remove(dir_ / "m.jsonl");
  fs::create_symlink("nowhere", dir_ / "m.jsonl");
  r = RunHere(With(kSmallRun, {"--target", "fresh", "--manifest", "m.jsonl"}));
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err,
            "halyard-cli: Not overwriting m.jsonl: it is there already; --overwrite replaces it\n");
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  EXPECT_FALSE(fs::exists(dir_ / "fresh"));
  fs::remove(dir_ / "m.jsonl");

  // A second run into a folder the first still holds ends before its first batch, and the
  // first run's manifest stays as it is.
  WriteBytes(dir_ / "m.jsonl", "the first run's");
  {
    Result<OutputFolder> held = OutputFolder::Claim((dir_ / "out").string());
    ASSERT_TRUE(held.Ok()) << held.Message();
    r = RunHere(With(run, {"--overwrite"}));
  }
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("is already in use by another run"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(dir_ / "m.jsonl"), "the first run's");

  // A FIFO (which no one reads: opening it would wait), a device, a folder.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  for (const auto& [path, kind] : {std::pair<std::string, std::string>{"fifo", "a FIFO"},
                                   {"/dev/null", "a device"},
                                   {"folder", "a folder"}}) {
    SCOPED_TRACE(path);
    r = RunHere(With(kSmallRun, {"--target", "new", "--manifest", path, "--overwrite"}), {},
                kNoWait);
    EXPECT_EQ(r.exitCode, 2) << "-1: the run waited";
    EXPECT_EQ(r.err, "halyard-cli: --manifest: " + path + " is " + kind +
                         ", not a file\nhalyard-cli: try 'halyard-cli --help' for more "
                         "information\n");
    EXPECT_FALSE(fs::exists(dir_ / "new"));
  }
#endif
}

// verify reads regular files only, and never waits to: a FIFO (which no one writes), a device
// that never ends, named as a file, as the manifest or as a file the manifest records.
TEST_F(ManifestTest, VerifyRefusesFifosAndDevicesWithoutWaiting) {
#ifdef _WIN32
  GTEST_SKIP() << "FIFOs and devices are the POSIX systems' own";
#else
  ASSERT_EQ(RunHere(With(kSmallRun, {"--target", "out", "--manifest", "m.jsonl"})).exitCode, 0);
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::remove(dir_ / "out" / "2.txt");
  ASSERT_EQ(mkfifo((dir_ / "out" / "2.txt").c_str(), 0600), 0);
  const std::string second = (fs::path("out") / "2.txt").string();
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {{"verify", "fifo"},
       "fifo: is a FIFO, not a file\n0 documents in 1 file: 0 documents and 1 file failed\n"},
      {{"verify", "/dev/zero"},
       "/dev/zero: is a device, not a file\n0 documents in 1 file: 0 documents and 1 file "
       "failed\n"},
      {{"verify", "--manifest", "fifo"},
       "fifo: is a FIFO, not a file\n0 documents in 0 files: 0 documents and 1 file failed\n"},
      {{"verify", "--manifest", "m.jsonl"},
       second + ": is a FIFO, not a file\n1 document in 2 files: 0 documents and 1 file "
                "failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CliResult r = RunHere(c.args, {}, kNoWait);
    EXPECT_EQ(r.exitCode, 1) << "-1: verify waited";
    EXPECT_EQ(r.out, c.out);
  }
#endif
}

struct BadVerify {
  std::vector<std::string> args;
  std::string message;
};

// A command line verify cannot act on exits 2 before anything is read.
TEST_F(ManifestTest, VerifyRefusesBadArgumentsWithExitTwo) {
  const BadVerify cases[] = {
      {{"verify"}, "verify: name the files to verify, or a run's --manifest"},
      {{"verify", "--layout", "4", "f"}, "--layout: 4 is out of range (0 to 3)"},
      {{"verify", "--position", "x", "f"}, "--position: \"x\" is not a whole number"},
      {{"verify", "--decimal-separator", ",,", "f"},
       "--decimal-separator: expected one character: ,,"},
      {{"verify", "--count", "3", "f"}, "unknown option: --count"},
      {{"verify", "--manifest"},
       "--manifest: needs a value (write --manifest=VALUE for one that begins with --)"},
      {{"--quiet", "verify", "f"},
       "verify: the command comes first, the run's options have no place before it"},
  };
  for (const BadVerify& c : cases) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_EQ(r.err, "halyard-cli: " + c.message + "\nhalyard-cli: try 'halyard-cli" +
                         (c.args[0] == "verify" ? " verify" : "") +
                         " --help' for more information\n");
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace halyard::test

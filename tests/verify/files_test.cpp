// Files as verify reads them: their documents against each other, the files against each other,
// what cannot be read, and the report.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "output/file_channel.h"
#include "output/document.h"
#include "common/scratch_folder.h"
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include "common/forked_child.h"
#include "support/os.h"
#endif
#include "verify/verify.h"
#include "verify_fixture.h"

namespace halyard {
namespace {

using test::Composer;
using verify::Rule;
using verify::Verifier;

// A batch of documents numbered as given; `spoil` may change the state or the store number
// before each document.
std::string BatchOf(const std::vector<std::int32_t>& numbers,
                    const std::function<void(Composer&, std::size_t, std::int32_t&)>& spoil = {},
                    int position = 2) {
  Composer c;
  c.ReadableEsend();
  c.form.SetItemIndex(Control::ESLOCATION, position);
  Batch batch;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    c.generator.State().docNumber = numbers[i];
    c.generator.State().relDocNumber = 5000000 + static_cast<std::int32_t>(i);
    std::int32_t store = 123;
    if (spoil) spoil(c, i, store);
    batch.push_back(c.Compose(161, store));
  }
  return BatchText(batch);
}

// "place rule" of every finding, such as "3 numbering".
std::set<std::string> Marks(const Verifier& verifier) {
  std::set<std::string> marks;
  for (const verify::Finding& f : verifier.AllFindings())
    marks.insert(std::to_string(f.document) + " " + verify::RuleId(f.rule));
  return marks;
}

TEST(FilesTest, NumbersGoUpByOneAndOneStrayNumberIsOneFinding) {
  struct Case {
    std::vector<std::int32_t> numbers;
    std::set<std::string> marks;
  };
  const Case cases[] = {
      {{7, 8, 9, 10}, {}},
      {{2147483646, 2147483647, -2147483647 - 1}, {}},  // the counter wraps
      {{7, 8, 10, 11}, {"3 numbering"}},                // one missing: the run goes on from 10
      {{7, 8, 8, 10}, {"3 numbering", "3 repeated-number"}},  // one repeated
      {{7, 8, 3, 10}, {"3 numbering"}},                       // one stray
      {{7, 9, 11, 13}, {"2 numbering", "3 numbering", "4 numbering"}},
  };
  for (const Case& k : cases) {
    Verifier verifier({});
    verifier.CheckBytes("1.txt", BatchOf(k.numbers));
    EXPECT_EQ(Marks(verifier), k.marks) << testing::PrintToString(k.numbers);
  }
}

TEST(FilesTest, OneSeriesAndOneStoreForTheBatch) {
  Verifier verifier({});
  verifier.CheckBytes("1.txt", BatchOf({7, 8, 9}, [](Composer& c, std::size_t i, std::int32_t&) {
                        c.generator.State().series = Utf8ToCp1253(i == 1 ? "ΑΒ" : "ΚΛ");
                      }));
  verifier.CheckBytes("2.txt",
                      BatchOf({10, 11, 12}, [](Composer&, std::size_t i, std::int32_t& store) {
                        if (i == 2) store = 124;
                      }));
  std::set<std::string> marks;
  for (const verify::Finding& f : verifier.AllFindings())
    marks.insert(f.file + ":" + std::to_string(f.document) + " " + f.Text());
  EXPECT_EQ(marks, (std::set<std::string>{"1.txt:2 series ΑΒ is not the batch's ΚΛ",
                                          "2.txt:3 store 124 is not the batch's 123"}));
}

TEST(FilesTest, NoNumberTwiceAmongTheFiles) {
  Verifier verifier({});
  verifier.CheckBytes("1.txt", BatchOf({7, 8}));
  verifier.CheckBytes("2.txt", BatchOf({9, 10}));
  verifier.CheckBytes("3.txt", BatchOf({8, 9}));
  const auto findings = verifier.AllFindings();
  ASSERT_EQ(findings.size(), 2u) << test::Described(findings);
  EXPECT_EQ(
      findings[0].file + ":" + std::to_string(findings[0].document) + " " + findings[0].Text(),
      "3.txt:1 number 8 is also that of 1.txt:2");
  EXPECT_EQ(findings[1].Text(), "number 9 is also that of 2.txt:1");
}

// Many files are read on several threads, and told in the order given all the same.
TEST(FilesTest, ManyFilesAreToldInTheirOrder) {
  test::ScratchFolder folder;
  std::vector<std::string> files;
  for (int k = 1; k <= 300; ++k) {
    files.push_back(folder / (std::to_string(k) + ".txt"));
    test::WriteBytes(files.back(), BatchOf({k == 250 ? 10 : k}));
  }
  std::filesystem::remove(files[139]);
  std::ostringstream out;
  EXPECT_EQ(verify::VerifyFiles({}, files, out), 1);
  // The file missing breaks the numbering from the one before to the one after; the stray
  // number breaks it once, the next file going on from the one before it.
  EXPECT_EQ(out.str(), files[139] + ": " + std::strerror(ENOENT) + "\n" + files[140] +
                           ":1: number 141 does not go on from 139 of " + files[138] +
                           ":1, where 140 was due\n" + files[249] +
                           ":1: number 10 is also that of " + files[9] +
                           ":1; number 10 does not go on from 249 of " + files[248] +
                           ":1, where 250 was due\n"
                           "299 documents in 300 files: 2 documents and 1 file failed\n");
}

// A cancel while the threads read: they stop taking files, and what was taken comes back whole
// and in the files' order, without waiting for the rest.
TEST(FilesTest, ACancelStopsTheReadingAndKeepsTheFilesTakenInTheirOrder) {
  test::ScratchFolder folder;
  std::vector<std::string> files;
  for (int k = 1; k <= 400; ++k) {
    files.push_back(folder / (std::to_string(k) + ".txt"));
    test::WriteBytes(files.back(), BatchOf({k}));
  }
  verify::VerifyProgress progress;
  Verifier verifier({});
  verifier.Follow(&progress);
  std::atomic<int> seen{0};
  const auto results = verifier.CheckFiles(
      files,
      [&](std::size_t, int, std::string_view, const verify::DocumentFacts&, verify::FindingList&) {
        if (++seen == 50) progress.cancel = true;
      });
  EXPECT_TRUE(verifier.Cancelled());
  EXPECT_GE(results.size(), 50u);
  EXPECT_LT(results.size(), files.size());
  for (std::size_t k = 0; k < results.size(); ++k) EXPECT_EQ(results[k]->name, files[k]);
  EXPECT_LT(progress.filesRead, files.size());
}

TEST(FilesTest, SapHeaderOnlyInSapFiles) {
  const std::string batch = BatchOf({7, 8});
  const std::string sap = std::string(kSapHeader) + batch;
  struct Case {
    const char* name;
    const std::string& bytes;
    std::set<std::string> marks;
  };
  const Case cases[] = {
      {"1-2.SAP", sap, {}},
      {"1.txt", batch, {}},
      {"3-4.sap", batch, {"0 sap-header"}},
      {"5.txt", sap, {"0 sap-header"}},
  };
  for (const Case& k : cases) {
    Verifier verifier({});
    verifier.CheckBytes(k.name, k.bytes);
    EXPECT_EQ(Marks(verifier), k.marks) << k.name;
  }
  Verifier headerOnly({});  // an empty batch in a SAP file
  EXPECT_EQ(headerOnly.CheckBytes("9-9.SAP", kSapHeader).documents, 0);
  EXPECT_TRUE(headerOnly.Passed());
}

TEST(FilesTest, FormFeedsWithNothingBetweenAreEmptyDocuments) {
  Verifier verifier({});
  verifier.CheckBytes("1.txt", BatchOf({7}) + "\f\f" + BatchOf({9}) + "\f");
  EXPECT_EQ(Marks(verifier), (std::set<std::string>{"2 empty-document", "4 empty-document"}));
}

TEST(FilesTest, ReportsEachFailingFileAndDocumentOnOneLineAndASummary) {
  test::ScratchFolder folder;
  const std::string good = folder / "1.txt", spoilt = folder / "2.txt", missing = folder / "3.txt",
                    empty = folder / "4.txt";
  test::WriteBytes(good, BatchOf({7, 8}));
  std::string text = BatchOf({9, 10, 11});
  text.replace(text.rfind(";21=138.01"), 10, ";21=138.02");  // the first document's
  const std::string store = Utf8ToCp1253("ΚΑΤΑΣΤΗΜΑ 123");   // the third document's
  text.replace(text.rfind(store), store.size(), Utf8ToCp1253("ΚΑΤΑΣΤΗΜΑ 999"));
  test::WriteBytes(spoilt, text);
  test::WriteBytes(empty, "");

  std::ostringstream out;
  EXPECT_EQ(verify::VerifyFiles({}, {good, spoilt, missing, empty, folder.Text()}, out), 1);
  EXPECT_EQ(out.str(), spoilt + ": 3 documents where " + good + " holds 2\n" + spoilt +
                           ":1: ESEND total \"138.02\" is not the printed 138.01\n" + spoilt +
                           ":3: store number \"999\" is not 101 to 400\n" + missing + ": " +
                           std::strerror(ENOENT) + "\n" + folder.Text() +
                           ": is a folder, not a file\n"
                           "5 documents in 5 files: 2 documents and 3 files failed\n");

  std::ostringstream passed;
  EXPECT_EQ(verify::VerifyFiles({}, {good, empty}, passed), 0);
  EXPECT_EQ(passed.str(), "2 documents in 2 files: all pass\n");
}

#ifndef _WIN32  // where a file name may hold control characters
// A name's control characters are shown as escapes: a report line cannot be split, nor a
// terminal driven, by the name of a file.
TEST(FilesTest, NamesAreReportedWithTheirControlCharactersEscaped) {
  test::ScratchFolder folder;
  const std::string name = folder / "a\x1B[2J\nb.txt";
  std::ostringstream out;
  EXPECT_EQ(verify::VerifyFiles({}, {name}, out), 1);
  EXPECT_EQ(out.str(), folder / "a\\x1B[2J\\x0Ab.txt" + ": " + std::strerror(ENOENT) +
                           "\n0 documents in 1 file: 0 documents and 1 file failed\n");
}
#endif

TEST(FilesTest, ForeignFilesAreOneFindingEach) {
  test::ScratchFolder folder;
  const std::string picture = folder / "logo.bmp", utf8 = folder / "utf8.txt";
  std::string bytes = "BM";
  std::mt19937 draw(7);
  for (int i = 0; i < 4000; ++i) bytes += static_cast<char>(draw());
  test::WriteBytes(picture, bytes);
  test::WriteBytes(utf8, Cp1253ToUtf8(BatchOf({7})));

  std::ostringstream out;
  EXPECT_EQ(verify::VerifyFiles({}, {picture, utf8}, out), 1);
  EXPECT_EQ(out.str(), picture + ": not a Halyard document file\n" + utf8 +
                           ": UTF-8 text, not Windows-1253: not a Halyard document file\n"
                           "0 documents in 2 files: 0 documents and 2 files failed\n");
}

// A damaged file is a finding, never a crash: every cut of a batch fails unless it ends where a
// document ends, and bytes changed at random are read to the end.
TEST(FilesTest, DamagedFilesAreReadToTheEnd) {
  const std::string batch = BatchOf({7, 8}, {}, 3);
  const std::size_t firstEnd = batch.find('\f');
  for (std::size_t length = 1; length < batch.size(); ++length) {
    Verifier verifier({});
    verifier.CheckBytes("1.txt", std::string_view(batch).substr(0, length));
    EXPECT_EQ(verifier.Passed(), length == firstEnd) << "cut at " << length;
  }
  std::mt19937 draw(11);
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = batch;
    for (int k = 0; k < 1 + round % 5; ++k)
      damaged[draw() % damaged.size()] = static_cast<char>(draw());
    Verifier verifier({});
    EXPECT_NO_THROW(verifier.CheckBytes("1.txt", damaged));
  }
}

// A run's files given in its order, without a manifest: each file's numbers go on from the file
// before's, its batches hold as many documents each (the last may hold fewer), and a value the
// run fixes once is the same in every document of a batch. Four batches of three documents, as
// made, dropped, reordered and edited.
TEST(FilesTest, TheFilesOfARunContinueEachOtherAndHoldTheRunsValues) {
  using Spoil = std::function<void(Composer&, std::size_t, std::int32_t&)>;
  // The run's fixed values, and one of them changed in the second document of batch 2.
  const auto run = [](const Spoil& second = {}) {
    return [=](int batch, Composer& c, std::size_t i, std::int32_t& store) {
      GenerationState& state = c.generator.State();
      state.civilCard = "AK1";
      state.docDate = "20261218";
      state.fuelType = 10;
      state.fuelQuantity = 31.86;
      state.stationLicence = "144192354";
      state.currencyCode = "EUR";
      c.form.SetText(Control::ISSUERVATNR, "999999993");
      c.form.SetText(Control::COPYDETECT, "*****");
      c.form.SetText(Control::OFLINES, "2");
      if (batch == 2 && i == 1 && second) second(c, i, store);
    };
  };
  struct Case {
    const char* what;
    std::vector<std::vector<std::int32_t>> batches;  // the numbers of each file, in the order given
    std::function<void(int, Composer&, std::size_t, std::int32_t&)> make;
    std::set<std::string> marks;  // "file:place rule"
  };
  const std::vector<std::int32_t> b1{1, 2, 3}, b2{4, 5, 6}, b3{7, 8, 9}, b4{10, 11, 12};
  const Case cases[] = {
      {"as made", {b1, b2, b3, b4}, run(), {}},
      {"the last batch shorter", {b1, b2, b3, {10}}, run(), {}},
      {"a file dropped", {b1, b2, b4}, run(), {"4:1 file-numbering"}},
      {"files out of order", {b1, b3, b2, b4}, run(), {"2:1 file-numbering", "3:1 file-numbering"}},
      {"a document dropped at a file's end",
       {b1, {4, 5}, b3, b4},
       run(),
       {"2:0 batch-size", "3:1 file-numbering"}},
      {"a document dropped at a file's start",
       {b1, {5, 6}, b3, b4},
       run(),
       {"2:0 batch-size", "2:1 file-numbering"}},
      {"another currency",
       {b1, b2, b3, b4},
       run([](Composer& c, std::size_t, std::int32_t&) {
         c.generator.State().currencyCode = "USD";
       }),
       {"2:2 run-value"}},
      {"another issuer",
       {b1, b2, b3, b4},
       run([](Composer& c, std::size_t, std::int32_t&) {
         c.form.SetText(Control::ISSUERVATNR, "094019245");
       }),
       {"2:2 run-value"}},
      {"another civil card",
       {b1, b2, b3, b4},
       run([](Composer& c, std::size_t, std::int32_t&) { c.generator.State().civilCard = "AK2"; }),
       {"2:2 run-value"}},
      {"another date",
       {b1, b2, b3, b4},
       run([](Composer& c, std::size_t, std::int32_t&) {
         c.generator.State().docDate = "20261219";
       }),
       {"2:2 run-value"}},
      {"another fuel",
       {b1, b2, b3, b4},
       run([](Composer& c, std::size_t, std::int32_t&) { c.generator.State().fuelType = 11; }),
       {"2:2 run-value"}},
      {"another station licence",
       {b1, b2, b3, b4},
       run([](Composer& c, std::size_t, std::int32_t&) {
         c.generator.State().stationLicence = "1";
       }),
       {"2:2 run-value"}},
      {"another copy keyword",
       {b1, b2, b3, b4},
       run([](Composer& c, std::size_t, std::int32_t&) {
         c.form.SetText(Control::COPYDETECT, "#");
       }),
       {"2:2 run-value"}},
      {"more item lines",
       {b1, b2, b3, b4},
       run([](Composer& c, std::size_t, std::int32_t&) { c.form.SetText(Control::OFLINES, "3"); }),
       {"2:2 run-value"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::ScratchFolder folder;
    std::vector<std::string> paths;
    for (const auto& numbers : k.batches) {
      const int batch = (numbers.back() + 2) / 3;  // as the run made it
      paths.push_back(folder / (std::to_string(batch) + ".txt"));
      test::WriteBytes(paths.back(),
                       BatchOf(numbers, [&](Composer& c, std::size_t i, std::int32_t& store) {
                         k.make(batch, c, i, store);
                       }));
    }
    Verifier verifier({});
    verifier.CheckFiles(paths);
    verifier.CheckAcrossFiles();
    std::set<std::string> marks;
    for (const verify::Finding& f : verifier.AllFindings())
      marks.insert(std::filesystem::path(f.file).stem().string() + ":" +
                   std::to_string(f.document) + " " + verify::RuleId(f.rule));
    EXPECT_EQ(marks, k.marks) << test::Described(verifier.AllFindings());
  }
}

#ifndef _WIN32
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// A file is read a document at a time: a gigabyte of zeros between two documents, read by a
// process that may not hold a quarter of it, is one document too long to be one, and the
// documents around it are read as ever.
TEST(FilesTest, AFileFarLargerThanMemoryIsReadADocumentAtATime) {
  if (kAddressSanitizer)
    GTEST_SKIP() << "the sanitizer's shadow memory takes more address space than the limit";
  test::ScratchFolder folder;
  const std::string path = folder / "1.txt";
  const std::string first = BatchOf({7}), last = BatchOf({9});
  constexpr off_t kZeros = off_t{1} << 30;
  {
    test::WriteBytes(path, first + "\f");
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_APPEND));
    ASSERT_TRUE(file);
    ASSERT_EQ(::ftruncate(file.Get(), static_cast<off_t>(first.size() + 1) + kZeros), 0);
    ASSERT_TRUE(WriteAll(file.Get(), "\f" + last));
  }
  const auto report = test::InChild([&]() -> std::string {
    // A quarter of the file beyond what this process holds already (the test program's own
    // threads reserve room of their own).
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t most = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
    const rlimit limit{most, most};
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) return "no limit";
    try {
      std::ostringstream out;
      verify::VerifyFiles({}, {path}, out);
      return out.str();
    } catch (const std::exception& error) {
      return error.what();
    }
  });
  ASSERT_TRUE(report) << "verify did not end normally";
  EXPECT_EQ(*report, path +
                         ":2: longer than any Halyard document: more than 64 MiB before the next "
                         "form feed\n"
                         "3 documents in 1 file: 1 document and 0 files failed\n");
}
#endif

}  // namespace
}  // namespace halyard

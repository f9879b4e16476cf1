// Verify against a run's manifest: the files the run delivered, each document's bytes as
// recorded, and the run's own layout options.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "manifest/manifest_writer.h"
#include "manifest/sha256.h"
#include "output/file_channel.h"
#include "output/document.h"
#include "common/scratch_folder.h"
#include "support/cp1253.h"
#include "verify/document_text.h"
#include "verify/verify.h"
#include "verify_fixture.h"

namespace halyard {
namespace {

using test::Composer;

const std::string kSeparator(1, static_cast<char>(std::filesystem::path::preferred_separator));

// A run of three batches (or `batches`) of two documents written to files and recorded in a
// manifest, as the run records them.
struct RecordedRun {
  explicit RecordedRun(const std::string& channel = "sap", int position = 2, int layout = 1,
                       int batches = 3) {
    Record(channel, position, layout, batches);
  }

  void Record(const std::string& channel, int position, int layout, int batches) {
    manifest = folder / "run.jsonl";
    auto made = ManifestWriter::Create(manifest);
    ASSERT_TRUE(made.Ok()) << made.Message();
    ManifestWriter& writer = *made;
    RunRecord run;
    run.version = "1.4.0.0";
    run.seed = 20240305;
    run.channel = channel;
    run.options = {{kPositionOption, std::int64_t{position}},
                   {kLayoutOption, std::int64_t{layout}},
                   {kSeparatorOption, std::string("~~~ESEND~~~")},
                   {"batch", std::string("2")},
                   {"target", folder.Path().string()}};
    ASSERT_TRUE(writer.Write(run).Ok());

    Composer c;
    c.ReadableEsend();
    c.form.SetItemIndex(Control::ESLOCATION, position);
    c.form.SetItemIndex(Control::ORGANOSIS, layout);
    const bool sap = channel == "sap";
    for (int b = 1; b <= batches; ++b) {
      const std::string file = folder / (std::to_string(b) + (sap ? "-7.SAP" : ".txt"));
      Batch batch;
      for (int i = 1; i <= 2; ++i) {
        c.generator.State().docNumber += 1;
        cPRDOC doc = c.Compose(161, 100 + b);
        DocumentRecord r;
        r.batch = b, r.index = i;
        r.target = file;
        r.type = 161;
        r.series = c.generator.State().series;
        r.number = c.generator.State().docNumber;
        r.store = 100 + b;
        r.customerVat = "?";
        r.net = r.vat = r.total = "";
        r.esend = doc.tail;
        r.sha256 = Sha256Hex({doc.body, doc.totals, doc.tail});
        writer.Write(r);
        batch.push_back(std::move(doc));
      }
      const std::string bytes = (sap ? std::string(kSapHeader) : "") + BatchText(batch);
      test::WriteBytes(file, bytes);
      files.push_back(file);
      BatchRecord br;
      br.batch = b;
      br.target = file;
      br.documents = 2;
      br.bytes = bytes.size();
      br.delivered = true;
      ASSERT_TRUE(writer.Write(br).Ok());
    }
    ASSERT_TRUE(writer
                    .Write(SummaryRecord{.documents = 2 * batches,
                                         .batches = batches,
                                         .delivered = batches,
                                         .failed = 0,
                                         .exit = 0})
                    .Ok());
    ASSERT_TRUE(writer.Close().Ok());
  }

  std::string Verify(const verify::VerifyOptions& options = {},
                     const std::vector<std::string>& named = {},
                     const verify::ManifestAllowances& allowances = {}) {
    std::ostringstream out;
    exit = verify::VerifyManifest(options, manifest, named, out, {}, allowances);
    return out.str();
  }
  // Keeps the manifest's lines for which `keep` holds, given each line's number from 1 and the
  // line, which it may change.
  void KeepLines(const std::function<bool(std::size_t, std::string&)>& keep) {
    std::istringstream in(test::ReadBytes(manifest));
    std::string kept;
    std::size_t n = 0;
    for (std::string line; std::getline(in, line);) {
      if (keep(++n, line)) kept += line + "\n";
    }
    test::WriteBytes(manifest, kept);
  }
  void Replace(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = test::ReadBytes(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    test::WriteBytes(path, text);
  }

  test::ScratchFolder folder;
  std::string manifest;
  std::vector<std::string> files;
  int exit = -1;
};

TEST(ManifestVerifyTest, TheDeliveredFilesPass) {
  RecordedRun run;
  EXPECT_EQ(run.Verify(), "6 documents in 3 files: all pass\n");
  EXPECT_EQ(run.exit, 0);
}

TEST(ManifestVerifyTest, ProgressCountsWhatIsReadAndACancelEndsWithoutAVerdict) {
  RecordedRun run;
  std::uint64_t bytes = 0;
  for (const std::string& file : run.files) bytes += test::ReadBytes(file).size();
  verify::VerifyProgress progress;
  std::ostringstream out;
  EXPECT_EQ(verify::VerifyManifest({}, run.manifest, {}, out, {}, {}, &progress), 0);
  EXPECT_EQ(out.str(), "6 documents in 3 files: all pass\n");
  EXPECT_EQ(progress.files, 3u);
  EXPECT_EQ(progress.filesRead, 3u);
  EXPECT_EQ(progress.documents, 6u);
  EXPECT_EQ(progress.bytes, bytes);

  // A review is not asked for a verify that was cancelled: its findings are not all there.
  verify::VerifyProgress cancelled;
  cancelled.cancel = true;
  bool reviewed = false;
  std::ostringstream told;
  EXPECT_EQ(verify::VerifyManifest(
                {}, run.manifest, {}, told,
                [&](verify::Verifier&, const verify::VerifyOptions&,
                    const std::vector<verify::RecordedDocument>&) {
                  reviewed = true;
                  return std::string();
                },
                {}, &cancelled),
            1);
  EXPECT_EQ(told.str(), "cancelled after 0 of 3 files\n");
  EXPECT_FALSE(reviewed);
  EXPECT_EQ(cancelled.documents, 0u);
}

TEST(ManifestVerifyTest, ADocumentWhoseBytesChangedFailsItsHash) {
  RecordedRun run;
  // The copy keyword is free text: the digest tells the change, and the batch's other document
  // that its keyword differs.
  run.Replace(run.files[1], "*****", "****+");
  EXPECT_EQ(run.Verify(), run.files[1] +
                              ":1: the bytes do not hash as batch 2 document 1 records\n" +
                              run.files[1] +
                              ":2: copy keyword \"*****\" is not document 1's \"****+\"\n"
                              "6 documents in 3 files: 2 documents and 0 files failed\n");
  EXPECT_EQ(run.exit, 1);
}

TEST(ManifestVerifyTest, MissingFilesUndeliveredBatchesAndAFileOfOtherDocuments) {
  RecordedRun run;
  std::filesystem::remove(run.files[0]);
  run.Replace(run.manifest, R"("delivered":true)", R"("delivered":false)");  // batch 1
  run.Replace(run.manifest, R"("delivered":true,"error":null)",
              R"("delivered":false,"error":"Error writing: disk full")");  // batch 2
  // Batch 3's file gets a document more than recorded.
  const std::string text = test::ReadBytes(run.files[2]);
  test::WriteBytes(run.files[2], text + text.substr(text.rfind('\f')));

  const std::string report = run.Verify();
  EXPECT_NE(report.find(run.manifest + ": batch 1 to " + run.files[0] + " was not delivered: \n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(run.manifest + ": batch 2 to " + run.files[1] +
                        " was not delivered: Error writing: disk full\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(run.files[2] + ": 3 documents where batch 3 records 2\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(run.files[2] + ":3: number"), std::string::npos) << report;
  EXPECT_EQ(run.exit, 1);

  RecordedRun removed;
  std::filesystem::remove(removed.files[2]);
  EXPECT_EQ(removed.Verify(), removed.files[2] + ": " + std::strerror(ENOENT) +
                                  "\n"
                                  "4 documents in 3 files: 0 documents and 1 file failed\n");
}

// A manifest that does not tell a whole run fails, naming what is missing; the files of the
// run's folder that it does not record are told without failing. The manifest's lines: the run,
// three batches of two documents and their batch record (lines 2 to 10), the summary.
TEST(ManifestVerifyTest, AManifestOfARunThatDidNotFinishOrMiscountsFails) {
  struct Case {
    const char* what;
    std::function<void(RecordedRun&)> spoil;
    std::string report;  // M the manifest, F/ the folder
    int exit;
    std::string allowed;  // the report with --allow-unfinished, when it differs
  };
  const auto upTo = [](std::size_t last) {
    return [=](RecordedRun& run) {
      run.KeepLines([=](std::size_t n, std::string&) { return n <= last; });
    };
  };
  const auto summary = [](const std::string& from, const std::string& to) {
    return [=](RecordedRun& run) {
      run.KeepLines([&](std::size_t, std::string& line) {
        if (line.starts_with(R"({"kind":"summary")"))
          line.replace(line.find(from), from.size(), to);
        return true;
      });
    };
  };
  const Case cases[] = {
      {"complete", [](RecordedRun&) {}, "6 documents in 3 files: all pass\n", 0, ""},
      {"killed: no summary", upTo(10),
       "M: the run did not finish; the manifest ends after batch 3\n"
       "6 documents in 3 files: 0 documents and 1 file failed\n",
       1,
       "M: the run did not finish; the manifest ends after batch 3\n"
       "6 documents in 3 files: all pass\n"},
      {"killed before its first record", upTo(1),
       "M: the run did not finish; the manifest ends before its first batch\n"
       "F/1-7.SAP: not in the manifest\nF/2-7.SAP: not in the manifest\n"
       "F/3-7.SAP: not in the manifest\n"
       "0 documents in 0 files: 0 documents and 1 file failed; 3 files not in the manifest\n",
       1,
       "M: the run did not finish; the manifest ends before its first batch\n"
       "F/1-7.SAP: not in the manifest\nF/2-7.SAP: not in the manifest\n"
       "F/3-7.SAP: not in the manifest\n"
       "0 documents in 0 files: all pass; 3 files not in the manifest\n"},
      {"stopped by Ctrl-C", summary(R"("exit":0)", R"("exit":130)"),
       "M: the run did not finish (exit 130); the manifest ends after batch 3\n"
       "6 documents in 3 files: 0 documents and 1 file failed\n",
       1,
       "M: the run did not finish (exit 130); the manifest ends after batch 3\n"
       "6 documents in 3 files: all pass\n"},
      {"a failure no batch record shows", summary(R"("exit":0)", R"("exit":1)"),
       "M: the run did not finish (exit 1); the manifest ends after batch 3\n"
       "6 documents in 3 files: 0 documents and 1 file failed\n",
       1,
       "M: the run did not finish (exit 1); the manifest ends after batch 3\n"
       "6 documents in 3 files: all pass\n"},
      {"a summary claiming more", summary(R"("batches":3)", R"("batches":60)"),
       "M: the summary counts 60 batches where the manifest records 3\n"
       "6 documents in 3 files: 0 documents and 1 file failed\n",
       1, ""},
      {"a summary hiding a failure", summary(R"("failed":0)", R"("failed":2)"),
       "M: the summary counts 2 failed batches where the manifest records 0\n"
       "6 documents in 3 files: 0 documents and 1 file failed\n",
       1, ""},
      {"the last batch's records removed",
       [](RecordedRun& run) {
         run.KeepLines([](std::size_t, std::string& line) {
           return line.find(R"("batch":3,)") == std::string::npos;
         });
       },
       "M: the summary counts 6 documents where the manifest records 4\n"
       "M: the summary counts 3 batches where the manifest records 2\n"
       "M: the summary counts 3 delivered batches where the manifest records 2\n"
       "F/3-7.SAP: not in the manifest\n"
       "4 documents in 2 files: 0 documents and 1 file failed; 1 file not in the manifest\n",
       1, ""},
      {"the last batch's records and the summary removed", upTo(7),
       "M: the run did not finish; the manifest ends after batch 2\n"
       "F/3-7.SAP: not in the manifest\n"
       "4 documents in 2 files: 0 documents and 1 file failed; 1 file not in the manifest\n",
       1,
       "M: the run did not finish; the manifest ends after batch 2\n"
       "F/3-7.SAP: not in the manifest\n"
       "4 documents in 2 files: all pass; 1 file not in the manifest\n"},
      {"a file beyond the last record, and others that are not the run's",
       [](RecordedRun& run) {
         test::WriteBytes(run.folder / "10-2.SAP", test::ReadBytes(run.files[2]));
         test::WriteBytes(run.folder / "9-2.SAP", test::ReadBytes(run.files[2]));
         test::WriteBytes(run.folder / "1.txt", "");
         test::WriteBytes(run.folder / "x-2.SAP", "");
         std::filesystem::create_directory(run.folder / "4-4.SAP");
       },
       "F/9-2.SAP: not in the manifest\nF/10-2.SAP: not in the manifest\n"
       "6 documents in 3 files: all pass; 2 files not in the manifest\n",
       0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordedRun run;
    c.spoil(run);
    const auto named = [&](std::string report) {
      for (auto [from, to] : {std::pair<std::string, std::string>{"M: ", run.manifest + ": "},
                              {"F/", run.folder.Path().string() + kSeparator}}) {
        for (std::size_t at; (at = report.find(from)) != std::string::npos;)
          report.replace(at, from.size(), to);
      }
      return report;
    };
    EXPECT_EQ(run.Verify(), named(c.report));
    EXPECT_EQ(run.exit, c.exit);
    const std::string allowed = c.allowed.empty() ? c.report : c.allowed;
    EXPECT_EQ(run.Verify({}, {}, {.unfinished = true}), named(allowed));
    EXPECT_EQ(run.exit, allowed.find(" failed") == std::string::npos ? 0 : 1);
  }
}

TEST(ManifestVerifyTest, TheRunsLayoutOptionsComeFromTheManifestUnlessGiven) {
  RecordedRun run("sap", 0, 0);
  EXPECT_EQ(run.Verify(), "6 documents in 3 files: all pass\n");
  verify::VerifyOptions atTheEnd;
  atTheEnd.position = 2;
  const std::string report = run.Verify(atTheEnd);
  EXPECT_NE(report.find(":1: no ESEND line at the end, one at the beginning"), std::string::npos)
      << report;

  // A run recorded with the ESEND line at the end, and the files from another one at the
  // beginning: the manifest's options find them out, the document hashes too.
  RecordedRun other("sap", 2, 1);
  const std::string mixed = other.Verify({}, run.files);
  EXPECT_NE(mixed.find(run.files[0] + ":1: no ESEND line at the end, one at the beginning"),
            std::string::npos)
      << mixed;
}

TEST(ManifestVerifyTest, OtherChannelsNameTheirFilesInOrder) {
  RecordedRun run("virtual");
  EXPECT_EQ(run.Verify(), run.manifest +
                              ": the virtual channel delivered to no file that could be read back: "
                              "name the files that hold its batches, one for each batch in order\n"
                              "0 documents in 0 files: 0 documents and 1 file failed\n");
  EXPECT_EQ(run.Verify({}, run.files), "6 documents in 3 files: all pass\n");
  const std::string swapped = run.Verify({}, {run.files[1], run.files[0], run.files[2]});
  EXPECT_NE(swapped.find(run.files[1] + ":1: the bytes do not hash as batch 1 document 1 records"),
            std::string::npos)
      << swapped;
  const std::string fewer = run.Verify({}, {run.files[0]});
  EXPECT_NE(fewer.find(run.manifest + ": 1 files named for 3 delivered batches\n"),
            std::string::npos)
      << fewer;
}

// A run of more batches than are read at once: each file is held against its own batch's
// records, and a review sees every document with the fault its record marks.
TEST(ManifestVerifyTest, ARunOfManyBatchesIsVerifiedBatchByBatch) {
  RecordedRun run("sap", 2, 1, 300);
  EXPECT_EQ(run.Verify(), "600 documents in 300 files: all pass\n");

  run.Replace(run.files[199], "*****", "****+");
  run.KeepLines([](std::size_t, std::string& line) {
    if (line.starts_with(R"({"kind":"document","batch":250,"index":2,)"))
      line.replace(line.find(R"("defect":null)"), 13, R"("defect":"esend-total")");
    return true;
  });
  EXPECT_EQ(run.Verify(), run.files[199] +
                              ":1: the bytes do not hash as batch 200 document 1 records\n" +
                              run.files[199] +
                              ":2: copy keyword \"*****\" is not document 1's \"****+\"\n"
                              "600 documents in 300 files: 2 documents and 0 files failed\n");
  std::vector<std::string> marked;
  std::size_t seen = 0;
  std::ostringstream out;
  verify::VerifyManifest(
      {}, run.manifest, {}, out,
      [&](verify::Verifier&, const verify::VerifyOptions&,
          const std::vector<verify::RecordedDocument>& documents) {
        seen = documents.size();
        for (const verify::RecordedDocument& d : documents) {
          if (d.defect)
            marked.push_back(d.file->name + ":" + std::to_string(d.document) + " " + *d.defect);
        }
        return std::string();
      });
  EXPECT_EQ(seen, 600u);
  EXPECT_EQ(marked, std::vector<std::string>{run.files[249] + ":2 esend-total"});
}

// A document record that stands after its batch's record still belongs to its batch: the files
// pass, and the manifest tells where its records are out of place.
TEST(ManifestVerifyTest, ADocumentRecordOutOfItsPlaceStillCountsForItsBatch) {
  RecordedRun run;
  // The lines: the run, batch 1's two documents and record, batch 2's (lines 5 to 7), batch 3's
  // (8 to 10), the summary. Batch 2's second document goes after batch 3's documents.
  std::string moved;
  run.KeepLines([&](std::size_t n, std::string& line) {
    if (n == 6) moved = line;
    return n != 6;
  });
  run.KeepLines([&](std::size_t n, std::string& line) {
    if (n == 8) line += "\n" + moved;
    return true;
  });
  EXPECT_EQ(run.Verify(),
            run.manifest + ": line 6: batch 2 of 2 documents after 1 document records\n" +
                run.manifest +
                ": line 9: document 2 of batch 2 where document 3 of batch 3 was due\n" +
                run.manifest + ": line 10: batch 3 of 2 documents after 3 document records\n" +
                "6 documents in 3 files: 0 documents and 1 file failed\n");
}

// The spooler's files are read only when every delivered batch names its own: one that does not,
// after many that do, leaves all of them unread.
TEST(ManifestVerifyTest, SpoolFilesAreReadOnlyWhenEveryBatchNamesOne) {
  RecordedRun run("virtual", 2, 1, 200);
  const auto spooled = [&](int upTo) {
    RecordedRun& r = run;
    r.KeepLines([&](std::size_t, std::string& line) {
      if (!line.starts_with(R"({"kind":"batch")")) return true;
      const std::size_t at = line.find(R"("spool_file":)");
      line.erase(at);
      const int batch = std::stoi(line.substr(std::string(R"({"kind":"batch","batch":)").size()));
      std::string file = r.files[static_cast<std::size_t>(batch - 1)];
      for (std::size_t k = 0; (k = file.find('\\', k)) != std::string::npos; k += 2)
        file.insert(k, "\\");
      line += batch <= upTo ? R"("spool_file":")" + file + "\"}" : R"("spool_file":null})";
      return true;
    });
  };
  spooled(200);
  EXPECT_EQ(run.Verify(), "400 documents in 200 files: all pass\n");
  spooled(199);
  EXPECT_EQ(run.Verify(), run.manifest +
                              ": the virtual channel delivered to no file that could be read back: "
                              "name the files that hold its batches, one for each batch in order\n"
                              "0 documents in 0 files: 0 documents and 1 file failed\n");
}

TEST(ManifestVerifyTest, AManifestThatIsNoneIsAFailure) {
  test::ScratchFolder folder;
  const std::string missing = folder / "none.jsonl", foreign = folder / "foreign.jsonl";
  test::WriteBytes(foreign, "kind,batch\n1,2\n");
  std::ostringstream out;
  EXPECT_EQ(verify::VerifyManifest({}, missing, {}, out), 1);
  EXPECT_EQ(verify::VerifyManifest({}, foreign, {}, out), 1);
  EXPECT_EQ(out.str(), missing + ": " + std::strerror(ENOENT) +
                           "\n"
                           "0 documents in 0 files: 0 documents and 1 file failed\n" +
                           foreign + ": line 1: not a JSON object\n" + foreign +
                           ": line 2: not a JSON object\n" + foreign +
                           ": no run record: not a manifest\n"
                           "0 documents in 0 files: 0 documents and 1 file failed\n");
}

}  // namespace
}  // namespace halyard

// The manifest's records: their lines of JSON, the file written as a run goes, what reading it
// back finds wrong, and the digest each document record carries.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "manifest/manifest_reader.h"
#include "manifest/manifest_writer.h"
#include "manifest/sha256.h"
#include "common/scratch_folder.h"
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <tuple>

#include "common/forked_child.h"
#endif
#include "support/cp1253.h"

namespace halyard {
namespace {

std::string Cp(const char* utf8) {
  return Utf8ToCp1253(utf8);
}

RunRecord SampleRun() {
  RunRecord r;
  r.version = "1.4.0.0";
  r.seed = 18446744073709551615u;
  r.now = "2024-03-05 14:07:09";
  r.channel = "sap";
  r.options = {{"separator", Cp("~~ΕΣΕΝΔ~~")},
               {"layout", std::int64_t{1}},
               {"copies", true},
               {"email", nullptr}};
  return r;
}

DocumentRecord SampleDocument() {
  DocumentRecord d;
  d.batch = 1, d.index = 2;
  d.target = Cp("/tmp/έγγραφα/1-2.SAP");
  d.type = -751;
  d.series = Cp("ΚΛ");
  d.number = -2147483647 - 1;
  d.store = 123;
  d.customerVat = "326207521";
  d.net = "112.20", d.vat = "25.81", d.total = "138.01";
  d.esend = Cp("1=999999993;10=ΚΛ\r\n11=7");
  d.sha256 = Sha256Hex("x");
  return d;
}

BatchRecord SampleBatch(bool delivered) {
  BatchRecord b;
  b.batch = 1;
  b.target = Cp("/tmp/έγγραφα/1-2.SAP");
  b.documents = 2;
  b.bytes = 3518;
  b.delivered = delivered;
  if (!delivered) b.error = Cp("Σφάλμα: No space left on device");
  return b;
}

TEST(Sha256Test, DigestsOfKnownTextsAndOfPieces) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex({"a", "", "bc"}), Sha256Hex("abc"));
  const std::string greek = Cp("ΚΛ\r\n\xC1");
  EXPECT_EQ(Sha256Hex({greek.substr(0, 3), greek.substr(3)}), Sha256Hex(greek));
}

TEST(ManifestLineTest, EachRecordIsOneLineOfJsonInUtf8) {
  EXPECT_EQ(ManifestLine(SampleRun()),
            R"({"kind":"run","version":"1.4.0.0","seed":18446744073709551615,)"
            R"("now":"2024-03-05 14:07:09","channel":"sap","options":{"separator":"~~ΕΣΕΝΔ~~",)"
            R"("layout":1,"copies":true,"email":null}})"
            "\n");
  EXPECT_EQ(ManifestLine(SampleDocument()),
            R"({"kind":"document","batch":1,"index":2,"target":"/tmp/έγγραφα/1-2.SAP",)"
            R"("type":-751,"series":"ΚΛ","number":-2147483648,"store":123,)"
            R"("customer_vat":"326207521","net":"112.20","vat":"25.81","total":"138.01",)"
            R"("esend":"1=999999993;10=ΚΛ\r\n11=7","sha256":")" +
                Sha256Hex("x") + R"(","defect":null})" + "\n");
  EXPECT_EQ(ManifestLine(SampleBatch(false)),
            R"({"kind":"batch","batch":1,"target":"/tmp/έγγραφα/1-2.SAP","documents":2,)"
            R"("bytes":3518,"delivered":false,"error":"Σφάλμα: No space left on device",)"
            R"("reply":null,"spool_file":null})"
            "\n");
  EXPECT_EQ(ManifestLine(SummaryRecord{
                .documents = 2, .batches = 1, .delivered = 0, .failed = 1, .exit = 1}),
            R"({"kind":"summary","documents":2,"batches":1,"delivered":0,"failed":1,"exit":1})"
            "\n");
}

// The lines are written field by field; the library that reads them back must read what it would
// have written itself, byte for byte, whatever a text holds: every byte of the code page, the
// characters JSON escapes, the bytes the code page leaves undefined.
TEST(ManifestLineTest, TextsAreEscapedAsTheJsonLibraryWritesThem) {
  std::string everyByte;
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  everyByte += std::string(1, '\0') + "\"\\/";
  const auto utf8 = [](const std::string& cp1253) { return Cp1253ToUtf8(cp1253); };

  DocumentRecord d = SampleDocument();
  d.target = d.series = d.esend = everyByte;
  d.defect = everyByte.substr(0, 40);
  nlohmann::ordered_json document = {{"kind", "document"},
                                     {"batch", d.batch},
                                     {"index", d.index},
                                     {"target", utf8(d.target)},
                                     {"type", d.type},
                                     {"series", utf8(d.series)},
                                     {"number", d.number},
                                     {"store", d.store},
                                     {"customer_vat", d.customerVat},
                                     {"net", d.net},
                                     {"vat", d.vat},
                                     {"total", d.total},
                                     {"esend", utf8(d.esend)},
                                     {"sha256", d.sha256},
                                     {"defect", utf8(*d.defect)}};
  EXPECT_EQ(ManifestLine(d), document.dump() + "\n");

  BatchRecord b = SampleBatch(false);
  b.error = b.reply = b.spoolFile = everyByte;
  b.bytes = 18446744073709551615u;
  nlohmann::ordered_json batch = {
      {"kind", "batch"},          {"batch", b.batch},        {"target", utf8(b.target)},
      {"documents", b.documents}, {"bytes", b.bytes},        {"delivered", false},
      {"error", utf8(*b.error)},  {"reply", utf8(*b.reply)}, {"spool_file", utf8(*b.spoolFile)}};
  EXPECT_EQ(ManifestLine(b), batch.dump() + "\n");

  RunRecord r = SampleRun();
  r.now.reset();
  r.options.emplace_back("civil-card", everyByte);
  r.options.emplace_back("count", std::int64_t{-9223372036854775807 - 1});
  nlohmann::ordered_json options = nlohmann::ordered_json::object();
  options["separator"] = utf8(std::get<std::string>(r.options[0].second));
  options["layout"] = 1;
  options["copies"] = true;
  options["email"] = nullptr;
  options["civil-card"] = utf8(everyByte);
  options["count"] = -9223372036854775807 - 1;
  nlohmann::ordered_json run = {{"kind", "run"},  {"version", r.version}, {"seed", r.seed},
                                {"now", nullptr}, {"channel", r.channel}, {"options", options}};
  EXPECT_EQ(ManifestLine(r), run.dump() + "\n");
}

std::string ReadText(const std::string& path) {
  return test::ReadBytes(path);
}

TEST(ManifestWriterTest, WrittenAsTheRunGoesAndReadBackAsWritten) {
  test::ScratchFolder folder;
  const std::string path = folder / "run.jsonl";
  auto writer = ManifestWriter::Create(path);
  ASSERT_TRUE(writer.Ok()) << writer.Message();
  EXPECT_TRUE(writer->Write(SampleRun()).Ok());
  DocumentRecord first = SampleDocument();
  first.index = 1;
  first.defect = "esend-total";
  writer->Write(first);
  writer->Write(SampleDocument());
  EXPECT_EQ(ReadText(path), ManifestLine(SampleRun()))
      << "the run record at once, the documents waiting for their batch";
  EXPECT_TRUE(writer->Write(SampleBatch(true)).Ok());
  const std::string afterBatch = ReadText(path);
  EXPECT_EQ(std::count(afterBatch.begin(), afterBatch.end(), '\n'), 4);
  EXPECT_TRUE(writer
                  ->Write(SummaryRecord{
                      .documents = 2, .batches = 1, .delivered = 1, .failed = 0, .exit = 0})
                  .Ok());
  EXPECT_TRUE(writer->Close().Ok());

  const Manifest m = ParseManifest(ReadText(path));
  EXPECT_TRUE(m.problems.empty()) << m.problems.front();
  ASSERT_TRUE(m.run && m.summary);
  EXPECT_EQ(m.run->seed, SampleRun().seed);
  EXPECT_EQ(m.run->now, SampleRun().now);
  EXPECT_EQ(m.run->options, SampleRun().options);
  ASSERT_EQ(m.documents.size(), 2u);
  EXPECT_EQ(m.documents[0].defect, "esend-total");
  const DocumentRecord& d = m.documents[1];
  const DocumentRecord e = SampleDocument();
  EXPECT_EQ(std::tie(d.batch, d.index, d.target, d.type, d.series, d.number, d.store, d.customerVat,
                     d.net, d.vat, d.total, d.esend, d.sha256, d.defect),
            std::tie(e.batch, e.index, e.target, e.type, e.series, e.number, e.store, e.customerVat,
                     e.net, e.vat, e.total, e.esend, e.sha256, e.defect));
  ASSERT_EQ(m.batches.size(), 1u);
  EXPECT_EQ(m.batches[0].target, SampleBatch(true).target);
  EXPECT_EQ(m.batches[0].bytes, 3518u);
  EXPECT_TRUE(m.batches[0].delivered);
  EXPECT_EQ(m.summary->exit, 0);
}

TEST(ManifestWriterTest, AFileThatCannotBeMadeOrWrittenIsAFailure) {
  test::ScratchFolder folder;
  const std::string missing = folder / "no-such-folder/run.jsonl";
  const auto made = ManifestWriter::Create(missing);
  ASSERT_TRUE(made.Failed());
  EXPECT_EQ(made.Message().find("Cannot create manifest \"" + missing + "\": "), 0u)
      << made.Message();
#ifndef _WIN32
  auto full = ManifestWriter::Create("/dev/full");
  ASSERT_TRUE(full.Ok()) << full.Message();
  const Outcome written = full->Write(SampleRun());
  ASSERT_TRUE(written.Failed()) << "a full disk took the batch";
  EXPECT_EQ(written.Message(), "Error writing manifest \"/dev/full\": No space left on device");
#endif
}

#ifndef _WIN32
// Nothing is ever written through a link at the manifest's name: refused, a link is there
// already; replaced, the link itself gives way to the manifest and what it led to stays.
TEST(ManifestWriterTest, ALinkAtTheNameIsNeverWrittenThrough) {
  test::ScratchFolder folder;
  const std::string victim = folder / "victim", missing = folder / "missing";
  test::WriteBytes(victim, "not a manifest");
  using Existing = ManifestWriter::Existing;
  for (const auto& [what, existing, target] :
       {std::tuple{"refused, to a file", Existing::kRefuse, victim},
        std::tuple{"refused, to nothing", Existing::kRefuse, missing},
        std::tuple{"replaced, to a file", Existing::kReplace, victim},
        std::tuple{"replaced, to nothing", Existing::kReplace, missing}}) {
    SCOPED_TRACE(what);
    const std::string link = folder / "run.jsonl";
    std::filesystem::remove(link);
    std::filesystem::create_symlink(target, link);
    auto made = ManifestWriter::Create(link, existing);
    if (existing == Existing::kRefuse) {
      ASSERT_TRUE(made.Failed());
      EXPECT_EQ(made.Message(), "Cannot create manifest \"" + link + "\": File exists");
      EXPECT_TRUE(std::filesystem::is_symlink(link));
    } else {
      ASSERT_TRUE(made.Ok()) << made.Message();
      ASSERT_TRUE(made->Write(SampleRun()).Ok());
      ASSERT_TRUE(made->Close().Ok());
      EXPECT_FALSE(std::filesystem::is_symlink(link));
      EXPECT_EQ(ReadText(link), ManifestLine(SampleRun()));
    }
    EXPECT_EQ(ReadText(victim), "not a manifest");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(test::FileNamesIn(folder.Path()),
              (std::vector<std::string>{"run.jsonl", "victim"}));  // nothing left beside
  }
}

// A FIFO nobody reads is not waited for, and a folder is not replaced.
TEST(ManifestWriterTest, AFifoWithoutAReaderOrAFolderFailsAtOnce) {
  test::ScratchFolder folder;
  const std::string fifo = folder / "fifo", inner = folder / "inner";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(inner);
  const auto made = test::InChild([&] {
    ::alarm(10);  // a creation that waits ends the child
    std::string said;
    for (const std::string& path : {fifo, inner})
      said += ManifestWriter::Create(path).Message() + "\n";
    return said;
  });
  ASSERT_TRUE(made) << "the creation waited";
  EXPECT_EQ(*made, "Cannot create manifest \"" + fifo + "\": No such device or address\n" +
                       "Cannot create manifest \"" + inner + "\": Is a directory\n");
  EXPECT_EQ(test::FileNamesIn(folder.Path()), (std::vector<std::string>{"fifo", "inner"}));
}
#endif

// Read from its file a line at a time: a line too long to be a record is a problem, not held;
// what is no file is refused.
TEST(ManifestReaderTest, AFileIsReadALineAtATimeAndALineTooLongIsAProblem) {
  test::ScratchFolder folder;
  const std::string path = folder / "run.jsonl";
  const std::string run = ManifestLine(SampleRun());
  test::WriteBytes(
      path, run + std::string(kMostManifestLine + 1, ' ') + "\n" + ManifestLine(SummaryRecord{}));
  Result<Manifest> m = ReadWholeManifestFile(path);
  ASSERT_TRUE(m.Ok()) << m.Message();
  EXPECT_TRUE(m->run && m->summary);
  EXPECT_EQ(m->problems, (std::vector<std::string>{"line 2: longer than 16 MiB: not a record"}));

  test::WriteBytes(path, run + "{\"kind\":");
  m = ReadWholeManifestFile(path);
  ASSERT_TRUE(m.Ok());
  EXPECT_EQ(m->problems,
            (std::vector<std::string>{"line 2: cut short: the last line has no line end"}));

  m = ReadWholeManifestFile(folder / "none");
  EXPECT_FALSE(m.Ok());
  EXPECT_EQ(m.Message(), std::strerror(ENOENT));
  m = ReadWholeManifestFile(folder.Text());
  EXPECT_FALSE(m.Ok());
  EXPECT_EQ(m.Message(), "is a folder, not a file");
}

TEST(ManifestReaderTest, TellsEveryLineThatIsNoRecordInItsPlace) {
  const std::string run = ManifestLine(SampleRun());
  DocumentRecord one = SampleDocument();
  one.index = 1;
  const std::string doc1 = ManifestLine(one), doc2 = ManifestLine(SampleDocument());
  const std::string batch = ManifestLine(SampleBatch(true));
  const std::string summary = ManifestLine(SummaryRecord{});
  struct Case {
    const char* what;
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"a whole run", run + doc1 + doc2 + batch + summary, nullptr},
      {"a stopped run, true up to its last batch", run + doc1 + doc2 + batch, nullptr},
      {"empty", "", "no run record: not a manifest"},
      {"not JSON", run + "{kind: run\n", "line 2: not a JSON object"},
      {"cut short", run + doc1.substr(0, 40), "line 2: cut short: the last line has no line end"},
      {"a field missing",
       run + R"({"kind":"batch","batch":1,"target":"t","documents":0,"bytes":0,"error":null})"
             "\n",
       "line 2: a batch record with no \"delivered\" (true or false)"},
      {"a field of another type",
       run + R"({"kind":"summary","documents":"2","batches":1,"delivered":1,"failed":0,"exit":0})"
             "\n",
       "line 2: a summary record with \"documents\" is not a whole number in range"},
      {"a number out of range",
       run +
           [&] {
             std::string d = doc1;
             d.replace(d.find("-2147483648"), 11, "-2147483649");
             return d;
           }() +
           doc2 + batch,
       "line 2: a document record with \"number\" is not a whole number in range"},
      {"a document out of order", run + doc2 + doc1 + batch,
       "line 2: document 2 of batch 1 where document 1 of batch 1 was due"},
      {"a batch of more documents than recorded", run + doc1 + batch,
       "line 3: batch 1 of 2 documents after 1 document records"},
      {"documents left without their batch", run + doc1 + doc2,
       "2 document records at the end without their batch record"},
      {"a run record later", doc1 + run, "line 1: a document record before the run record"},
      {"an unknown kind",
       run + R"({"kind":"note"})"
             "\n",
       "line 2: a record of unknown kind \"note\""},
      {"a record after the summary", run + summary + batch, "line 3: a record after the summary"},
  };
  for (const Case& k : cases) {
    const Manifest m = ParseManifest(k.text);
    if (!k.problem) {
      EXPECT_TRUE(m.problems.empty()) << k.what << ": " << m.problems.front();
      continue;
    }
    ASSERT_FALSE(m.problems.empty()) << k.what;
    EXPECT_EQ(m.problems.front(), k.problem) << k.what;
  }
}

}  // namespace
}  // namespace halyard

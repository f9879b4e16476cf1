// Runs with faults put in on purpose: the manifest marks them, verify finds exactly those, and
// the documents without one are those of the same run made without --defect.
#include <map>
#include <regex>
#include <sstream>

#include "cli_fixture.h"
#include "manifest/manifest_reader.h"
#include "verify/verify.h"

namespace halyard::test {
namespace {

const char* const kKinds[] = {"esend-total",    "vat-rounding", "missing-field",   "lf-line-ends",
                              "undefined-byte", "long-line",    "duplicate-number"};

class DefectTest : public CliTest {
 protected:
  // A run of three batches of four to `folder`, its manifest `folder`.jsonl, with `more`.
  CliResult MakeRun(const std::string& folder, std::vector<std::string> more) {
    std::vector<std::string> args = {
        "--quiet", "--seed", "77",       "--now", "2026-03-04 10:11:12", "--count",        "3",
        "--batch", "4",      "--target", folder,  "--manifest",          folder + ".jsonl"};
    args.insert(args.end(), more.begin(), more.end());
    return RunHere(args);
  }

  // Each recorded document's bytes as its batch's file holds them, by batch and place.
  std::map<std::pair<std::int64_t, std::int64_t>, std::string> Documents(const Manifest& m) {
    std::map<std::pair<std::int64_t, std::int64_t>, std::string> documents;
    std::map<std::int64_t, std::string> files;
    for (const BatchRecord& b : m.batches) files[b.batch] = Slurp(dir_ / b.target);
    for (const DocumentRecord& d : m.documents) {
      const verify::FileText text = verify::SplitFile(files[d.batch]);
      EXPECT_LE(d.index, static_cast<std::int64_t>(text.documents.size()));
      if (d.index <= static_cast<std::int64_t>(text.documents.size()))
        documents[{d.batch, d.index}] = text.documents[static_cast<std::size_t>(d.index - 1)];
    }
    return documents;
  }
};

// One run per kind: the manifest marks documents with it, and verify --manifest passes them
// as exactly the faulty ones, counting them in its summary.
TEST_F(DefectTest, VerifyFindsExactlyTheMarkedDocumentsOfEachKind) {
  for (const char* kind : kKinds) {
    SCOPED_TRACE(kind);
    const std::string name = std::string("run-") + kind;
    ASSERT_EQ(MakeRun(name, {"--defect", kind, "--defect-rate", "0.6"}).exitCode, 0);
    const Manifest m = Read(name + ".jsonl");
    int marked = 0;
    for (const DocumentRecord& d : m.documents) {
      if (d.defect) {
        EXPECT_EQ(*d.defect, kind);
        ++marked;
      }
    }
    EXPECT_GT(marked, 0);
    EXPECT_LT(marked, 12);
    const CliResult v = RunHere({"verify", "--manifest", name + ".jsonl"});
    EXPECT_EQ(v.exitCode, 0) << v.out << v.err;
    const std::string counted = std::to_string(marked) +
                                (marked == 1 ? " document" : " documents") + " marked " + kind +
                                ", " + std::to_string(marked) + " found\n";
    EXPECT_NE(v.out.find("12 documents in 3 files: all pass; " + counted), std::string::npos)
        << v.out;
  }
}

// A mark taken off a faulty document, and one put on a good one: both are told by place, and
// verify fails.
TEST_F(DefectTest, AMarkMissingOrMisplacedFailsVerify) {
  ASSERT_EQ(MakeRun("out", {"--defect", "esend-total", "--defect-rate", "0.5"}).exitCode, 0);
  std::istringstream in(Slurp(dir_ / "out.jsonl"));
  std::string changed, unmarked, marked;
  int place = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"sha256\"") != std::string::npos) {
      ++place;
      const std::string where = "out/" + std::to_string((place - 1) / 4 + 1) +
                                ".txt:" + std::to_string((place - 1) % 4 + 1) + ": ";
      const auto bad = line.find("\"defect\":\"esend-total\"");
      const auto good = line.find("\"defect\":null");
      if (unmarked.empty() && bad != std::string::npos) {
        line.replace(bad, 22, "\"defect\":null");
        unmarked = where;
      } else if (marked.empty() && good != std::string::npos) {
        line.replace(good, 13, "\"defect\":\"lf-line-ends\"");
        marked = where;
      }
    }
    changed += line + "\n";
  }
  ASSERT_FALSE(unmarked.empty());
  ASSERT_FALSE(marked.empty());
  WriteBytes(dir_ / "changed.jsonl", changed);
#ifdef _WIN32
  for (std::string* where : {&unmarked, &marked}) where->replace(3, 1, "\\");
#endif
  const CliResult v = RunHere({"verify", "--manifest", "changed.jsonl"});
  EXPECT_EQ(v.exitCode, 1);
  EXPECT_NE(v.out.find("\n" + unmarked + "ESEND total"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find(marked + "marked lf-line-ends, yet verify finds no fault of that kind"),
            std::string::npos)
      << v.out;
  EXPECT_NE(v.out.find("2 documents and 0 files failed"), std::string::npos) << v.out;
  EXPECT_NE(v.out.find("1 document marked lf-line-ends, 0 found"), std::string::npos) << v.out;
}

// The documents a --defect run leaves good are byte for byte those of the same run without it,
// and the faulty ones differ.
TEST_F(DefectTest, GoodDocumentsAreThoseOfTheRunWithoutDefects) {
  ASSERT_EQ(MakeRun("plain", {}).exitCode, 0);
  std::string every;
  for (const char* kind : kKinds) every += std::string(every.empty() ? "" : ",") + kind;
  ASSERT_EQ(MakeRun("faulty", {"--defect", every, "--defect-rate", "0.5"}).exitCode, 0);
  const Manifest plain = Read("plain.jsonl"), faulty = Read("faulty.jsonl");
  const auto good = Documents(plain), made = Documents(faulty);
  ASSERT_EQ(good.size(), 12u);
  ASSERT_EQ(made.size(), 12u);
  int marked = 0;
  for (const DocumentRecord& d : faulty.documents) {
    SCOPED_TRACE(std::to_string(d.batch) + ":" + std::to_string(d.index));
    const auto key = std::make_pair(d.batch, d.index);
    if (d.defect) {
      ++marked;
      EXPECT_NE(made.at(key), good.at(key));
    } else {
      EXPECT_EQ(made.at(key), good.at(key));
    }
  }
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, 12);
}

// Bad kinds, lists and rates, and kinds the run has no room for, start nothing: exit 2 with
// the kinds named.
TEST_F(DefectTest, BadDefectValuesExitTwoWithTheKinds) {
  const std::vector<std::vector<std::string>> cases = {
      {"--defect", "no-such"},
      {"--defect", ""},
      {"--defect", "long-line,"},
      {"--defect", "long-line,long-line"},
      {"--defect", "long-line", "--defect-rate", "1.5"},
      {"--defect", "long-line", "--defect-rate", "-0.1"},
      {"--defect", "long-line", "--defect-rate", "half"},
      {"--defect-rate", "0.5"},
      {"--defect", "missing-field", "--position", "3"},
      {"--defect", "duplicate-number", "--batch", "1"},
  };
  for (const auto& more : cases) {
    SCOPED_TRACE(more[1]);
    std::vector<std::string> args = {"--quiet", "--target", "out", "--manifest", "out.jsonl"};
    args.insert(args.end(), more.begin(), more.end());
    const CliResult r = RunHere(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.starts_with("halyard-cli: --defect")) << r.err;
    EXPECT_NE(r.err.find("the kinds are esend-total, vat-rounding, missing-field"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "out.jsonl"));
    EXPECT_FALSE(fs::exists(dir_ / "out"));
  }

  const CliResult listed = Run({"--list-defects"});
  EXPECT_EQ(listed.exitCode, 0);
  std::istringstream lines(listed.out);
  for (const char* kind : kKinds) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_TRUE(line.starts_with(std::string(kind) + "  ")) << line;
  }
}

}  // namespace
}  // namespace halyard::test

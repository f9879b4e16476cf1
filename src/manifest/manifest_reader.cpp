#include "manifest/manifest_reader.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <thread>
#include <variant>

#include "support/cp1253.h"
#include "support/errors.h"
#include "support/piece_reader.h"
#include "support/regular_file.h"

namespace halyard {
namespace {

using Json = nlohmann::ordered_json;  // the options in the order written

// A record's fields, each read by its type; the first field missing or of another type is
// remembered as the record's problem.
class Fields {
 public:
  explicit Fields(const Json& object) : object_(object) {}

  std::string Text(const char* name) {
    const Json* v = Find(name, "a text");
    return v && v->is_string() ? Utf8ToCp1253(v->get_ref<const std::string&>())
                               : Wrong(name, "a text");
  }
  std::optional<std::string> TextOrNull(const char* name) {
    const Json* v = Find(name, "a text or null");
    if (!v || v->is_null()) return std::nullopt;
    if (v->is_string()) return Utf8ToCp1253(v->get_ref<const std::string&>());
    Wrong(name, "a text or null");
    return std::nullopt;
  }
  // A text that a manifest of an earlier version may lack.
  std::optional<std::string> LaterText(const char* name) {
    if (object_.find(name) == object_.end()) return std::nullopt;
    return TextOrNull(name);
  }
  template <typename T>
  T Number(const char* name) {
    const Json* v = Find(name, "a whole number");
    if (!v) return T{};
    if (v->is_number_integer()) {
      if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
          return static_cast<T>(u);
      } else {
        const auto s = v->get<std::int64_t>();
        if (s >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
            (s < 0 || static_cast<std::uint64_t>(s) <=
                          static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
          return static_cast<T>(s);
      }
    }
    Wrong(name, "a whole number in range");
    return T{};
  }
  bool Boolean(const char* name) {
    const Json* v = Find(name, "true or false");
    if (v && v->is_boolean()) return v->get<bool>();
    Wrong(name, "true or false");
    return false;
  }
  const std::string& Problem() const { return problem_; }
  std::string Wrong(const char* name, const char* what) {
    if (problem_.empty()) problem_ = std::string("\"") + name + "\" is not " + what;
    return {};
  }
  const Json* Find(const char* name, const char* what) {
    const auto it = object_.find(name);
    if (it != object_.end()) return &*it;
    if (problem_.empty()) problem_ = std::string("no \"") + name + "\" (" + what + ")";
    return nullptr;
  }

 private:
  const Json& object_;
  std::string problem_;
};

RunRecord ReadRun(Fields& f) {
  RunRecord r;
  r.version = f.Text("version");
  r.seed = f.Number<std::uint64_t>("seed");
  r.now = f.TextOrNull("now");
  r.channel = f.Text("channel");
  const Json* options = f.Find("options", "an object");
  if (!options) return r;
  if (!options->is_object()) {
    f.Wrong("options", "an object");
    return r;
  }
  for (const auto& [name, value] : options->items()) {
    ManifestValue v;
    if (value.is_null())
      v = nullptr;
    else if (value.is_boolean())
      v = value.get<bool>();
    else if (value.is_number_integer() && !value.is_number_unsigned())
      v = value.get<std::int64_t>();
    else if (value.is_number_unsigned())
      v = static_cast<std::int64_t>(value.get<std::uint64_t>());
    else if (value.is_string())
      v = Utf8ToCp1253(value.get_ref<const std::string&>());
    else
      v = Utf8ToCp1253(value.dump());
    r.options.emplace_back(name, std::move(v));
  }
  return r;
}

DocumentRecord ReadDocument(Fields& f) {
  DocumentRecord r;
  r.batch = f.Number<std::int64_t>("batch");
  r.index = f.Number<std::int64_t>("index");
  r.target = f.Text("target");
  r.type = f.Number<std::int32_t>("type");
  r.series = f.Text("series");
  r.number = f.Number<std::int32_t>("number");
  r.store = f.Number<std::int32_t>("store");
  r.customerVat = f.Text("customer_vat");
  r.net = f.Text("net");
  r.vat = f.Text("vat");
  r.total = f.Text("total");
  r.esend = f.Text("esend");
  r.sha256 = f.Text("sha256");
  r.defect = f.TextOrNull("defect");
  return r;
}

BatchRecord ReadBatch(Fields& f) {
  BatchRecord r;
  r.batch = f.Number<std::int64_t>("batch");
  r.target = f.Text("target");
  r.documents = f.Number<std::int64_t>("documents");
  r.bytes = f.Number<std::uint64_t>("bytes");
  r.delivered = f.Boolean("delivered");
  r.error = f.TextOrNull("error");
  r.reply = f.LaterText("reply");
  r.spoolFile = f.LaterText("spool_file");
  return r;
}

SummaryRecord ReadSummary(Fields& f) {
  SummaryRecord r;
  r.documents = f.Number<std::int64_t>("documents");
  r.batches = f.Number<std::int64_t>("batches");
  r.delivered = f.Number<std::int64_t>("delivered");
  r.failed = f.Number<std::int64_t>("failed");
  r.exit = f.Number<int>("exit");
  return r;
}

// One line read on its own, before its place among the others is known.
struct RecordLine {
  enum class Kind { kNoObject, kNoKind, kUnknown, kRun, kDocument, kBatch, kSummary };
  Kind kind = Kind::kNoObject;
  std::string name;  // the kind as written
  std::variant<std::monostate, RunRecord, DocumentRecord, BatchRecord, SummaryRecord> record;
  std::string fieldProblem;  // the first field missing or of another type
};

RecordLine ReadRecordLine(std::string_view text) {
  RecordLine line;
  const Json record = Json::parse(text, nullptr, false);
  if (record.is_discarded() || !record.is_object()) return line;
  const auto kind = record.find("kind");
  if (kind == record.end() || !kind->is_string()) {
    line.kind = RecordLine::Kind::kNoKind;
    return line;
  }
  line.name = kind->get_ref<const std::string&>();
  Fields f(record);
  if (line.name == "run") {
    line.kind = RecordLine::Kind::kRun;
    line.record = ReadRun(f);
  } else if (line.name == "document") {
    line.kind = RecordLine::Kind::kDocument;
    line.record = ReadDocument(f);
  } else if (line.name == "batch") {
    line.kind = RecordLine::Kind::kBatch;
    line.record = ReadBatch(f);
  } else if (line.name == "summary") {
    line.kind = RecordLine::Kind::kSummary;
    line.record = ReadSummary(f);
  } else {
    line.kind = RecordLine::Kind::kUnknown;
  }
  line.fieldProblem = f.Problem();
  return line;
}

// The lines of a manifest given in their order, each held against the records before it.
class ManifestSequence {
 public:
  explicit ManifestSequence(ManifestRecords& records) : records_(records) {}

  // A whole line, without its line feed, read on its own.
  void Line(RecordLine line) {
    ++lineNumber_;
    clean_ = true;
    using Kind = RecordLine::Kind;
    if (line.kind == Kind::kNoObject) return Problem("not a JSON object");
    if (line.kind == Kind::kNoKind) return Problem("a record without \"kind\"");
    if (summary_) Problem("a record after the summary");
    switch (line.kind) {
      case Kind::kRun: {
        if (run_ || lineNumber_ != 1) Problem("a run record that is not the first line");
        run_ = true;
        FieldProblem(line);
        records_.Run(std::get<RunRecord>(std::move(line.record)), clean_);
        return;
      }
      case Kind::kDocument: {
        if (!run_) Problem("a document record before the run record");
        auto& r = std::get<DocumentRecord>(line.record);
        const std::int64_t batch = batches_ + 1;
        if (line.fieldProblem.empty() && (r.batch != batch || r.index != documentsOfBatch_ + 1))
          Problem("document " + std::to_string(r.index) + " of batch " + std::to_string(r.batch) +
                  " where document " + std::to_string(documentsOfBatch_ + 1) + " of batch " +
                  std::to_string(batch) + " was due");
        ++documentsOfBatch_;
        FieldProblem(line);
        records_.Document(std::move(r), clean_);
        return;
      }
      case Kind::kBatch: {
        if (!run_) Problem("a batch record before the run record");
        auto& r = std::get<BatchRecord>(line.record);
        const std::int64_t batch = batches_ + 1;
        if (line.fieldProblem.empty() && r.batch != batch)
          Problem("batch " + std::to_string(r.batch) + " where batch " + std::to_string(batch) +
                  " was due");
        if (line.fieldProblem.empty() && r.documents != documentsOfBatch_)
          Problem("batch " + std::to_string(r.batch) + " of " + std::to_string(r.documents) +
                  " documents after " + std::to_string(documentsOfBatch_) + " document records");
        documentsOfBatch_ = 0;
        ++batches_;
        FieldProblem(line);
        records_.Batch(std::move(r), clean_);
        return;
      }
      case Kind::kSummary:
        summary_ = true;
        FieldProblem(line);
        records_.Summary(std::get<SummaryRecord>(std::move(line.record)), clean_);
        return;
      default:
        return Problem("a record of unknown kind \"" + line.name + "\"");
    }
  }
  // A line longer than kMostManifestLine, not read.
  void TooLong() {
    ++lineNumber_;
    Problem("longer than " + std::to_string(kMostManifestLine >> 20) + " MiB: not a record");
  }
  // A last line without its line feed.
  void CutShort() {
    ++lineNumber_;
    Problem("cut short: the last line has no line end");
  }
  // A read that failed after the lines given.
  void Unreadable(const std::string& reason) {
    records_.Problem("cannot be read after line " + std::to_string(lineNumber_) + ": " + reason);
  }

  void End() {
    if (!run_) records_.Problem("no run record: not a manifest");
    if (documentsOfBatch_ > 0)
      records_.Problem(std::to_string(documentsOfBatch_) +
                       " document records at the end without their batch record");
  }

 private:
  void Problem(const std::string& reason) {
    clean_ = false;
    records_.Problem("line " + std::to_string(lineNumber_) + ": " + reason);
  }
  void FieldProblem(const RecordLine& line) {
    if (!line.fieldProblem.empty()) Problem("a " + line.name + " record with " + line.fieldProblem);
  }

  ManifestRecords& records_;
  std::size_t lineNumber_ = 0;
  bool clean_ = true;  // the line given last has no problem
  bool run_ = false, summary_ = false;
  std::int64_t batches_ = 0;
  std::int64_t documentsOfBatch_ = 0;  // documents seen since the last batch record
};

// Gathers the records whole.
class WholeManifest : public ManifestRecords {
 public:
  void Run(RunRecord run, bool) override { m_.run = std::move(run); }
  void Document(DocumentRecord document, bool) override {
    m_.documents.push_back(std::move(document));
  }
  void Batch(BatchRecord batch, bool) override { m_.batches.push_back(std::move(batch)); }
  void Summary(SummaryRecord summary, bool) override { m_.summary = summary; }
  void Problem(std::string problem) override { m_.problems.push_back(std::move(problem)); }
  Manifest Take() { return std::move(m_); }

 private:
  Manifest m_;
};

// The lines of a file read a window at a time; each window's lines are parsed on several
// threads and then told in their order.
constexpr std::size_t kWindowLines = 4096;
constexpr std::size_t kWindowBytes = std::size_t{4} << 20;
constexpr std::size_t kMostThreads = 8;

// One piece of the file: a whole line, one too long to be read, or a last one cut short.
struct Piece {
  enum class Kind { kLine, kTooLong, kCutShort } kind = Kind::kLine;
  std::string text;
};

void ParseOnThreads(const std::vector<Piece>& pieces, std::size_t count,
                    std::vector<RecordLine>& lines) {
  lines.assign(count, {});
  const std::size_t threads =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t k; (k = next++) < count;) {
      if (pieces[k].kind == Piece::Kind::kLine) lines[k] = ReadRecordLine(pieces[k].text);
    }
  };
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < std::min(threads, count / 64 + 1); ++t) helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

Manifest ParseManifest(std::string_view text) {
  WholeManifest whole;
  ManifestSequence sequence(whole);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      sequence.CutShort();
      break;
    }
    if (lf - start > kMostManifestLine)
      sequence.TooLong();
    else
      sequence.Line(ReadRecordLine(text.substr(start, lf - start)));
    start = lf + 1;
  }
  sequence.End();
  return whole.Take();
}

Outcome ReadManifestFile(const std::string& path, ManifestRecords& records) {
  const OpenedFile opened = OpenRegularFile(std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size())));
  if (!opened.file) return Failure{Cp1253ToUtf8(NotOpenedReason(opened))};
  ManifestSequence sequence(records);
  PieceReader reader(opened.file.Get(), '\n', kMostManifestLine);
  std::vector<Piece> pieces(kWindowLines);
  std::vector<RecordLine> lines;
  for (bool more = true; more && records.Wanted();) {
    std::size_t count = 0, bytes = 0;
    while (count < kWindowLines && bytes < kWindowBytes &&
           (more = reader.Next(pieces[count].text))) {
      Piece& piece = pieces[count];
      if (reader.Last()) {
        if (piece.text.empty()) continue;
        piece.kind = Piece::Kind::kCutShort;
      } else {
        piece.kind = reader.Cut() ? Piece::Kind::kTooLong : Piece::Kind::kLine;
      }
      bytes += piece.text.size();
      ++count;
    }
    ParseOnThreads(pieces, count, lines);
    for (std::size_t k = 0; k < count; ++k) {
      switch (pieces[k].kind) {
        case Piece::Kind::kLine:
          sequence.Line(std::move(lines[k]));
          break;
        case Piece::Kind::kTooLong:
          sequence.TooLong();
          break;
        case Piece::Kind::kCutShort:
          sequence.CutShort();
          break;
      }
    }
  }
  if (!records.Wanted()) return {};
  if (reader.Error() != 0) sequence.Unreadable(Cp1253ToUtf8(SystemErrorText(reader.Error())));
  sequence.End();
  return {};
}

bool ReadManifestFile(const std::string& path, Manifest& manifest, std::string& reason) {
  WholeManifest whole;
  const Outcome read = ReadManifestFile(path, whole);
  if (!read.Ok()) {
    reason = read.Message();
    return false;
  }
  manifest = whole.Take();
  return true;
}

}  // namespace halyard

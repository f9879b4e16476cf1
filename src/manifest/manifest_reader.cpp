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

// One value of a record's top level, as it was written.
struct Value {
  enum class Type { kNull, kBoolean, kInteger, kWhole, kFloat, kText, kNested };
  Type type = Type::kNull;
  bool boolean = false;
  std::int64_t integer = 0;  // a negative number
  std::uint64_t whole = 0;   // one of no sign
  std::string text;
  const Json* nested = nullptr;  // an object or array, in the tree the line was read into

  static Value Boolean(bool v) {
    Value value;
    value.type = Type::kBoolean, value.boolean = v;
    return value;
  }
  static Value Integer(std::int64_t v) {
    Value value;
    value.type = Type::kInteger, value.integer = v;
    return value;
  }
  static Value Whole(std::uint64_t v) {
    Value value;
    value.type = Type::kWhole, value.whole = v;
    return value;
  }
  static Value Float() {
    Value value;
    value.type = Type::kFloat;
    return value;
  }
  static Value Text(std::string v) {
    Value value;
    value.type = Type::kText, value.text = std::move(v);
    return value;
  }
  static Value Nested(const Json& v) {
    Value value;
    value.type = Type::kNested, value.nested = &v;
    return value;
  }
};
// A record's top level: its fields in the order written, a name given twice holding its last
// value in its first place, as the library's own objects do.
using Object = std::vector<std::pair<std::string, Value>>;

// Reads a line's top level straight into an Object, without a tree of the library's values:
// nearly every record holds no object or array. One that does (a run record's options) gives
// up, and the line is read into a tree instead.
class FlatReader : public nlohmann::json_sax<Json> {
 public:
  explicit FlatReader(Object& object) : object_(object) {}

  bool null() override { return Take({}); }
  bool boolean(bool v) override { return Take(Value::Boolean(v)); }
  bool number_integer(number_integer_t v) override { return Take(Value::Integer(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Take(Value::Whole(v)); }
  bool number_float(number_float_t, const string_t&) override { return Take(Value::Float()); }
  bool string(string_t& v) override { return Take(Value::Text(std::move(v))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    if (depth_++ == 0) return isObject_ = true;
    nested_ = true;
    return false;
  }
  bool key(string_t& name) override {
    const auto same = std::find_if(object_.begin(), object_.end(),
                                   [&](const auto& field) { return field.first == name; });
    place_ = static_cast<std::size_t>(same - object_.begin());
    if (same == object_.end()) object_.emplace_back(std::move(name), Value{});
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    nested_ = true;
    return false;
  }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
    return false;
  }

  // Whether the top level is an object, and whether it holds an object or array.
  bool IsObject() const { return isObject_; }
  bool Nested() const { return nested_; }

 private:
  bool Take(Value value) {
    if (depth_ == 0) return false;  // a top level that is no object
    object_[place_].second = std::move(value);
    return true;
  }

  Object& object_;
  int depth_ = 0;
  std::size_t place_ = 0;
  bool isObject_ = false, nested_ = false;
};

// The top level of an object read into a tree.
Object TopLevel(const Json& tree) {
  Object object;
  for (const auto& [name, v] : tree.items()) {
    Value value;
    if (v.is_boolean())
      value = Value::Boolean(v.get<bool>());
    else if (v.is_number_unsigned())
      value = Value::Whole(v.get<std::uint64_t>());
    else if (v.is_number_integer())
      value = Value::Integer(v.get<std::int64_t>());
    else if (v.is_number_float())
      value = Value::Float();
    else if (v.is_string())
      value = Value::Text(v.get<std::string>());
    else if (!v.is_null())
      value = Value::Nested(v);
    object.emplace_back(name, std::move(value));
  }
  return object;
}

// A record's fields, each read by its type; the first field missing or of another type is
// remembered as the record's problem.
class Fields {
 public:
  explicit Fields(const Object& object) : object_(object) {}

  std::string Text(const char* name) {
    const Value* v = Find(name, "a text");
    return v && v->type == Value::Type::kText ? Utf8ToCp1253(v->text) : Wrong(name, "a text");
  }
  std::optional<std::string> TextOrNull(const char* name) {
    const Value* v = Find(name, "a text or null");
    if (!v || v->type == Value::Type::kNull) return std::nullopt;
    if (v->type == Value::Type::kText) return Utf8ToCp1253(v->text);
    Wrong(name, "a text or null");
    return std::nullopt;
  }
  // A text that a manifest of an earlier version may lack.
  std::optional<std::string> LaterText(const char* name) {
    if (!Has(name)) return std::nullopt;
    return TextOrNull(name);
  }
  template <typename T>
  T Number(const char* name) {
    const Value* v = Find(name, "a whole number");
    if (!v) return T{};
    if (v->type == Value::Type::kWhole) {
      if (v->whole <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
        return static_cast<T>(v->whole);
    } else if (v->type == Value::Type::kInteger) {
      if (v->integer >= static_cast<std::int64_t>(std::numeric_limits<T>::min()))
        return static_cast<T>(v->integer);
    }
    Wrong(name, "a whole number in range");
    return T{};
  }
  bool Boolean(const char* name) {
    const Value* v = Find(name, "true or false");
    if (v && v->type == Value::Type::kBoolean) return v->boolean;
    Wrong(name, "true or false");
    return false;
  }
  const std::string& Problem() const { return problem_; }
  std::string Wrong(const char* name, const char* what) {
    if (problem_.empty()) problem_ = std::string("\"") + name + "\" is not " + what;
    return {};
  }
  const Value* Find(const char* name, const char* what) {
    for (const auto& [given, value] : object_) {
      if (given == name) return &value;
    }
    if (problem_.empty()) problem_ = std::string("no \"") + name + "\" (" + what + ")";
    return nullptr;
  }

 private:
  bool Has(const char* name) const {
    return std::any_of(object_.begin(), object_.end(),
                       [&](const auto& field) { return field.first == name; });
  }

  const Object& object_;
  std::string problem_;
};

RunRecord ReadRun(Fields& f) {
  RunRecord r;
  r.version = f.Text("version");
  r.seed = f.Number<std::uint64_t>("seed");
  r.now = f.TextOrNull("now");
  r.channel = f.Text("channel");
  const Value* options = f.Find("options", "an object");
  if (!options) return r;
  if (options->type != Value::Type::kNested || !options->nested->is_object()) {
    f.Wrong("options", "an object");
    return r;
  }
  for (const auto& [name, value] : options->nested->items()) {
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
  Object record;
  Json tree;  // only for a line that holds an object or array
  FlatReader reader(record);
  const bool read = Json::sax_parse(text, &reader);
  if (reader.Nested()) {
    tree = Json::parse(text, nullptr, false);
    if (tree.is_discarded() || !tree.is_object()) return line;
    record = TopLevel(tree);
  } else if (!read || !reader.IsObject()) {
    return line;
  }
  const auto kind = std::find_if(record.begin(), record.end(),
                                 [](const auto& field) { return field.first == "kind"; });
  if (kind == record.end() || kind->second.type != Value::Type::kText) {
    line.kind = RecordLine::Kind::kNoKind;
    return line;
  }
  line.name = kind->second.text;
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
// threads, while the window before is told in its order.
constexpr std::size_t kWindowLines = 4096;
constexpr std::size_t kWindowBytes = std::size_t{4} << 20;
constexpr std::size_t kMostThreads = 8;

// One piece of the file: a whole line, one too long to be read, or a last one cut short.
struct Piece {
  enum class Kind { kLine, kTooLong, kCutShort } kind = Kind::kLine;
  std::string text;
};

struct Window {
  std::vector<Piece> pieces = std::vector<Piece>(kWindowLines);
  std::size_t count = 0;
  std::vector<RecordLine> lines;  // the pieces' records, once parsed
};

// The next pieces into `window`; false once the file has no more.
bool ReadWindow(PieceReader& reader, Window& window) {
  window.count = 0;
  std::size_t bytes = 0;
  bool more = true;
  while (window.count < kWindowLines && bytes < kWindowBytes &&
         (more = reader.Next(window.pieces[window.count].text))) {
    Piece& piece = window.pieces[window.count];
    if (reader.Last()) {
      if (piece.text.empty()) continue;
      piece.kind = Piece::Kind::kCutShort;
    } else {
      piece.kind = reader.Cut() ? Piece::Kind::kTooLong : Piece::Kind::kLine;
    }
    bytes += piece.text.size();
    ++window.count;
  }
  return more;
}

void ParseOnThreads(Window& window) {
  window.lines.assign(window.count, {});
  const std::size_t threads =
      std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostThreads);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t k; (k = next++) < window.count;) {
      if (window.pieces[k].kind == Piece::Kind::kLine)
        window.lines[k] = ReadRecordLine(window.pieces[k].text);
    }
  };
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < std::min(threads, window.count / 64 + 1); ++t)
    helpers.emplace_back(work);
  work();
  for (std::thread& helper : helpers) helper.join();
}

void Tell(Window& window, ManifestSequence& sequence) {
  for (std::size_t k = 0; k < window.count; ++k) {
    switch (window.pieces[k].kind) {
      case Piece::Kind::kLine:
        sequence.Line(std::move(window.lines[k]));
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

// A thread joined however its scope is left.
class Joined {
 public:
  template <typename F>
  explicit Joined(F&& work) : thread_(std::forward<F>(work)) {}
  ~Joined() { thread_.join(); }

 private:
  std::thread thread_;
};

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
  Window now, next;
  bool more = ReadWindow(reader, now);
  ParseOnThreads(now);
  for (;;) {
    if (!more) {
      Tell(now, sequence);
      break;
    }
    bool after = false;
    {
      const Joined parsing([&] {
        after = ReadWindow(reader, next);
        ParseOnThreads(next);
      });
      Tell(now, sequence);
    }
    if (!records.Wanted()) break;
    std::swap(now, next);
    more = after;
  }
  if (!records.Wanted()) return {};
  if (reader.Error() != 0) sequence.Unreadable(Cp1253ToUtf8(SystemErrorText(reader.Error())));
  sequence.End();
  return {};
}

Result<Manifest> ReadWholeManifestFile(const std::string& path) {
  WholeManifest whole;
  Outcome read = ReadManifestFile(path, whole);
  if (!read.Ok()) return Result<Manifest>(std::move(read));
  return whole.Take();
}

}  // namespace halyard

#include "manifest/manifest_reader.h"

#include <limits>
#include <nlohmann/json.hpp>

#include <filesystem>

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

// The records of a manifest, given a line at a time.
class ManifestParser {
 public:
  // A whole line, without its line feed.
  void Line(std::string_view line) {
    ++lineNumber_;
    const Json record = Json::parse(line, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
      Problem("not a JSON object");
      return;
    }
    const auto kind = record.find("kind");
    if (kind == record.end() || !kind->is_string()) {
      Problem("a record without \"kind\"");
      return;
    }
    const std::string& k = kind->get_ref<const std::string&>();
    Fields f(record);
    if (m_.summary) Problem("a record after the summary");
    if (k == "run") {
      if (m_.run || lineNumber_ != 1) Problem("a run record that is not the first line");
      m_.run = ReadRun(f);
    } else if (k == "document") {
      if (!m_.run) Problem("a document record before the run record");
      DocumentRecord r = ReadDocument(f);
      const std::int64_t batch = static_cast<std::int64_t>(m_.batches.size()) + 1;
      if (f.Problem().empty() && (r.batch != batch || r.index != documentsOfBatch_ + 1))
        Problem("document " + std::to_string(r.index) + " of batch " + std::to_string(r.batch) +
                " where document " + std::to_string(documentsOfBatch_ + 1) + " of batch " +
                std::to_string(batch) + " was due");
      ++documentsOfBatch_;
      m_.documents.push_back(std::move(r));
    } else if (k == "batch") {
      if (!m_.run) Problem("a batch record before the run record");
      BatchRecord r = ReadBatch(f);
      const std::int64_t batch = static_cast<std::int64_t>(m_.batches.size()) + 1;
      if (f.Problem().empty() && r.batch != batch)
        Problem("batch " + std::to_string(r.batch) + " where batch " + std::to_string(batch) +
                " was due");
      if (f.Problem().empty() && r.documents != documentsOfBatch_)
        Problem("batch " + std::to_string(r.batch) + " of " + std::to_string(r.documents) +
                " documents after " + std::to_string(documentsOfBatch_) + " document records");
      documentsOfBatch_ = 0;
      m_.batches.push_back(std::move(r));
    } else if (k == "summary") {
      m_.summary = ReadSummary(f);
    } else {
      Problem("a record of unknown kind \"" + k + "\"");
      return;
    }
    if (!f.Problem().empty()) Problem("a " + k + " record with " + f.Problem());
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
    m_.problems.push_back("cannot be read after line " + std::to_string(lineNumber_) + ": " +
                          reason);
  }

  Manifest End() {
    if (!m_.run) m_.problems.push_back("no run record: not a manifest");
    if (documentsOfBatch_ > 0)
      m_.problems.push_back(std::to_string(documentsOfBatch_) +
                            " document records at the end without their batch record");
    return std::move(m_);
  }

 private:
  void Problem(const std::string& reason) {
    m_.problems.push_back("line " + std::to_string(lineNumber_) + ": " + reason);
  }

  Manifest m_;
  std::size_t lineNumber_ = 0;
  std::int64_t documentsOfBatch_ = 0;  // documents seen since the last batch record
};

}  // namespace

Manifest ParseManifest(std::string_view text) {
  ManifestParser parser;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      parser.CutShort();
      break;
    }
    if (lf - start > kMostManifestLine)
      parser.TooLong();
    else
      parser.Line(text.substr(start, lf - start));
    start = lf + 1;
  }
  return parser.End();
}

bool ReadManifestFile(const std::string& path, Manifest& manifest, std::string& reason) {
  const OpenedFile opened = OpenRegularFile(std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size())));
  if (!opened.file) {
    reason = Cp1253ToUtf8(NotOpenedReason(opened));
    return false;
  }
  ManifestParser parser;
  PieceReader lines(opened.file.Get(), '\n', kMostManifestLine);
  for (std::string line; lines.Next(line);) {
    if (lines.Last()) {
      if (!line.empty()) parser.CutShort();
    } else if (lines.Cut()) {
      parser.TooLong();
    } else {
      parser.Line(line);
    }
  }
  if (lines.Error() != 0) parser.Unreadable(Cp1253ToUtf8(SystemErrorText(lines.Error())));
  manifest = parser.End();
  return true;
}

}  // namespace halyard

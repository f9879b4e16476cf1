#include "manifest/manifest_reader.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "support/cp1253.h"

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

}  // namespace

Manifest ParseManifest(std::string_view text) {
  Manifest m;
  std::size_t lineNumber = 0;
  std::int64_t documentsOfBatch = 0;  // documents seen since the last batch record
  auto problem = [&](const std::string& reason) {
    m.problems.push_back("line " + std::to_string(lineNumber) + ": " + reason);
  };
  for (std::size_t start = 0; start < text.size();) {
    ++lineNumber;
    const std::size_t lf = text.find('\n', start);
    const std::string_view line =
        text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    start = lf == std::string_view::npos ? text.size() : lf + 1;
    if (lf == std::string_view::npos) {
      problem("cut short: the last line has no line end");
      break;
    }
    const Json record = Json::parse(line, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
      problem("not a JSON object");
      continue;
    }
    const auto kind = record.find("kind");
    if (kind == record.end() || !kind->is_string()) {
      problem("a record without \"kind\"");
      continue;
    }
    const std::string& k = kind->get_ref<const std::string&>();
    Fields f(record);
    if (m.summary) problem("a record after the summary");
    if (k == "run") {
      if (m.run || lineNumber != 1) problem("a run record that is not the first line");
      m.run = ReadRun(f);
    } else if (k == "document") {
      if (!m.run) problem("a document record before the run record");
      DocumentRecord r = ReadDocument(f);
      const std::int64_t batch = static_cast<std::int64_t>(m.batches.size()) + 1;
      if (f.Problem().empty() && (r.batch != batch || r.index != documentsOfBatch + 1))
        problem("document " + std::to_string(r.index) + " of batch " + std::to_string(r.batch) +
                " where document " + std::to_string(documentsOfBatch + 1) + " of batch " +
                std::to_string(batch) + " was due");
      ++documentsOfBatch;
      m.documents.push_back(std::move(r));
    } else if (k == "batch") {
      if (!m.run) problem("a batch record before the run record");
      BatchRecord r = ReadBatch(f);
      const std::int64_t batch = static_cast<std::int64_t>(m.batches.size()) + 1;
      if (f.Problem().empty() && r.batch != batch)
        problem("batch " + std::to_string(r.batch) + " where batch " + std::to_string(batch) +
                " was due");
      if (f.Problem().empty() && r.documents != documentsOfBatch)
        problem("batch " + std::to_string(r.batch) + " of " + std::to_string(r.documents) +
                " documents after " + std::to_string(documentsOfBatch) + " document records");
      documentsOfBatch = 0;
      m.batches.push_back(std::move(r));
    } else if (k == "summary") {
      m.summary = ReadSummary(f);
    } else {
      problem("a record of unknown kind \"" + k + "\"");
      continue;
    }
    if (!f.Problem().empty()) problem("a " + k + " record with " + f.Problem());
  }
  if (!m.run) m.problems.push_back("no run record: not a manifest");
  if (documentsOfBatch > 0)
    m.problems.push_back(std::to_string(documentsOfBatch) +
                         " document records at the end without their batch record");
  return m;
}

}  // namespace halyard

#include "manifest/manifest_writer.h"

#include <cerrno>
#include <nlohmann/json.hpp>

#include "support/cp1253.h"
#include "support/error.h"
#include "support/native_path.h"
#include "support/system_error_text.h"

namespace halyard {
namespace {

using Json = nlohmann::ordered_json;

Json Text(const std::string& cp1253) {
  return Cp1253ToUtf8(cp1253);
}

Json TextOrNull(const std::optional<std::string>& cp1253) {
  return cp1253 ? Text(*cp1253) : Json(nullptr);
}

Json ValueOf(const ManifestValue& value) {
  return std::visit(
      [](const auto& v) -> Json {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>)
          return Text(v);
        else
          return Json(v);
      },
      value);
}

std::string Line(const Json& record) {
  return record.dump() + '\n';
}

}  // namespace

std::string ManifestLine(const RunRecord& r) {
  Json options = Json::object();
  for (const auto& [name, value] : r.options) options[name] = ValueOf(value);
  return Line({{"kind", "run"},
               {"version", Text(r.version)},
               {"seed", r.seed},
               {"now", TextOrNull(r.now)},
               {"channel", Text(r.channel)},
               {"options", options}});
}

std::string ManifestLine(const DocumentRecord& r) {
  return Line({{"kind", "document"},
               {"batch", r.batch},
               {"index", r.index},
               {"target", Text(r.target)},
               {"type", r.type},
               {"series", Text(r.series)},
               {"number", r.number},
               {"store", r.store},
               {"customer_vat", Text(r.customerVat)},
               {"net", Text(r.net)},
               {"vat", Text(r.vat)},
               {"total", Text(r.total)},
               {"esend", Text(r.esend)},
               {"sha256", Text(r.sha256)},
               {"defect", TextOrNull(r.defect)}});
}

std::string ManifestLine(const BatchRecord& r) {
  return Line({{"kind", "batch"},
               {"batch", r.batch},
               {"target", Text(r.target)},
               {"documents", r.documents},
               {"bytes", r.bytes},
               {"delivered", r.delivered},
               {"error", TextOrNull(r.error)}});
}

std::string ManifestLine(const SummaryRecord& r) {
  return Line({{"kind", "summary"},
               {"documents", r.documents},
               {"batches", r.batches},
               {"delivered", r.delivered},
               {"failed", r.failed},
               {"exit", r.exit}});
}

ManifestWriter::ManifestWriter(const std::string& path) : path_(path) {
#ifdef _WIN32
  file_ = _wfopen(NativePath(path).c_str(), L"wb");
#else
  file_ = std::fopen(NativePath(path).c_str(), "wb");
#endif
  if (!file_) Fail(errno);
}

ManifestWriter::~ManifestWriter() {
  if (file_) std::fclose(file_);
}

void ManifestWriter::Write(const RunRecord& record) {
  waiting_ += ManifestLine(record);
}
void ManifestWriter::Write(const DocumentRecord& record) {
  waiting_ += ManifestLine(record);
}
void ManifestWriter::Write(const BatchRecord& record) {
  waiting_ += ManifestLine(record);
  Flush();
}
void ManifestWriter::Write(const SummaryRecord& record) {
  waiting_ += ManifestLine(record);
  Flush();
}

void ManifestWriter::Flush() {
  if (!file_) throw HalyardError("Manifest " + path_ + " is closed");
  std::string lines;
  lines.swap(waiting_);
  errno = 0;
  if (std::fwrite(lines.data(), 1, lines.size(), file_) != lines.size() || std::fflush(file_) != 0)
    Fail(errno);
}

void ManifestWriter::Close() {
  Flush();
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) Fail(errno);
}

void ManifestWriter::Fail(int error) {
  throw HalyardError("Manifest " + path_ + ": " + SystemErrorText(error));
}

}  // namespace halyard

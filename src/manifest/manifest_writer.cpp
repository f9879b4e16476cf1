#include "manifest/manifest_writer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <nlohmann/json.hpp>

#include "support/cp1253.h"
#include "support/errors.h"
#include "support/native_path.h"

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

Result<ManifestWriter> ManifestWriter::Create(const std::string& path) {
#ifdef _WIN32
  constexpr int kFlags = _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY;
  constexpr int kMode = _S_IREAD | _S_IWRITE;
#else
  constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  constexpr int kMode = 0666;
#endif
  FileDescriptor file = OpenFile(NativePath(path), kFlags, kMode);
  if (!file) return Failure{"Cannot create manifest \"" + path + "\": " + SystemErrorText(errno)};
  return ManifestWriter(path, std::move(file));
}

void ManifestWriter::Write(const RunRecord& record) {
  waiting_ += ManifestLine(record);
}
void ManifestWriter::Write(const DocumentRecord& record) {
  waiting_ += ManifestLine(record);
}
Outcome ManifestWriter::Write(const BatchRecord& record) {
  waiting_ += ManifestLine(record);
  return Flush();
}
Outcome ManifestWriter::Write(const SummaryRecord& record) {
  waiting_ += ManifestLine(record);
  return Flush();
}

Outcome ManifestWriter::Flush() {
  std::string lines;
  lines.swap(waiting_);
  if (!file_) return Fail("Error writing", EBADF);
  if (!WriteAll(file_.Get(), lines)) return Fail("Error writing", errno);
  return {};
}

Outcome ManifestWriter::Close() {
  const Outcome flushed = Flush();
  const bool closed = file_.Close();
  if (flushed.Failed()) return flushed;
  if (!closed) return Fail("Error closing", errno);
  return {};
}

Failure ManifestWriter::Fail(const char* what, int error) const {
  return Failure{std::string(what) + " manifest \"" + path_ + "\": " + SystemErrorText(error)};
}

}  // namespace halyard

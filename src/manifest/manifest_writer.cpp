#include "manifest/manifest_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "support/cp1253.h"
#include "support/errors.h"
#include "support/native_path.h"

namespace halyard {
namespace {

// One record's line, written straight from its fields in their order: a run writes one or two
// lines a document, and building a JSON tree for each cost ten times composing the document.
// Texts are escaped as the JSON library that reads the manifest back writes them: the two-letter
// escapes where JSON has one, \u00xx for the other control characters, everything else as it is.
class JsonLine {
 public:
  explicit JsonLine(const char* kind) {
    line_.reserve(512);
    line_ += "{\"kind\":\"";
    line_ += kind;
    line_ += '"';
  }

  // One field: a whole number, a flag (true or false), null, or a text held as Windows-1253,
  // written as UTF-8.
  template <typename Value>
  JsonLine& Field(const char* name, const Value& value) {
    line_ += ",\"";
    line_ += name;
    line_ += "\":";
    Write(value);
    return *this;
  }

  // The line, closed and ended; the builder is spent.
  std::string End() {
    line_ += "}\n";
    return std::move(line_);
  }

 private:
  void Write(std::int64_t value) { line_ += std::to_string(value); }
  void Write(std::uint64_t value) { line_ += std::to_string(value); }
  void Write(std::int32_t value) { Write(std::int64_t{value}); }
  void Write(bool value) { line_ += value ? "true" : "false"; }
  void Write(std::nullptr_t) { line_ += "null"; }
  void Write(const std::string& cp1253) { Quoted(cp1253); }
  void Write(const std::optional<std::string>& cp1253) {
    cp1253 ? Quoted(*cp1253) : Write(nullptr);
  }
  // The options of a run as one object, each name with its value.
  void Write(const std::vector<std::pair<std::string, ManifestValue>>& options) {
    line_ += '{';
    for (std::size_t k = 0; k < options.size(); ++k) {
      if (k > 0) line_ += ',';
      Quoted(options[k].first);
      line_ += ':';
      std::visit([this](const auto& v) { Write(v); }, options[k].second);
    }
    line_ += '}';
  }

  void Quoted(std::string_view cp1253) {
    line_ += '"';
    for (const char c : cp1253) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x80) {
        AppendUtf8(line_, Cp1253ToUnicode(byte));
        continue;
      }
      switch (c) {
        case '"':
          line_ += "\\\"";
          break;
        case '\\':
          line_ += "\\\\";
          break;
        case '\b':
          line_ += "\\b";
          break;
        case '\f':
          line_ += "\\f";
          break;
        case '\n':
          line_ += "\\n";
          break;
        case '\r':
          line_ += "\\r";
          break;
        case '\t':
          line_ += "\\t";
          break;
        default:
          if (byte < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            line_ += "\\u00";
            line_ += kHex[byte >> 4];
            line_ += kHex[byte & 0xF];
          } else {
            line_ += c;
          }
      }
    }
    line_ += '"';
  }

  std::string line_;
};

Failure CannotCreate(const std::string& path, int error) {
  return Failure{"Cannot create manifest \"" + path + "\": " + SystemErrorText(error)};
}

}  // namespace

std::string ManifestLine(const RunRecord& r) {
  return JsonLine("run")
      .Field("version", r.version)
      .Field("seed", r.seed)
      .Field("now", r.now)
      .Field("channel", r.channel)
      .Field("options", r.options)
      .End();
}

std::string ManifestLine(const DocumentRecord& r) {
  return JsonLine("document")
      .Field("batch", r.batch)
      .Field("index", r.index)
      .Field("target", r.target)
      .Field("type", r.type)
      .Field("series", r.series)
      .Field("number", r.number)
      .Field("store", r.store)
      .Field("customer_vat", r.customerVat)
      .Field("net", r.net)
      .Field("vat", r.vat)
      .Field("total", r.total)
      .Field("esend", r.esend)
      .Field("sha256", r.sha256)
      .Field("defect", r.defect)
      .End();
}

std::string ManifestLine(const BatchRecord& r) {
  return JsonLine("batch")
      .Field("batch", r.batch)
      .Field("target", r.target)
      .Field("documents", r.documents)
      .Field("bytes", r.bytes)
      .Field("delivered", r.delivered)
      .Field("error", r.error)
      .Field("reply", r.reply)
      .Field("spool_file", r.spoolFile)
      .End();
}

std::string ManifestLine(const SummaryRecord& r) {
  return JsonLine("summary")
      .Field("documents", r.documents)
      .Field("batches", r.batches)
      .Field("delivered", r.delivered)
      .Field("failed", r.failed)
      .Field("exit", r.exit)
      .End();
}

#ifdef _WIN32
Result<ManifestWriter> ManifestWriter::Create(const std::string& path, Existing existing) {
  const int flags =
      _O_WRONLY | _O_CREAT | _O_BINARY | (existing == Existing::kRefuse ? _O_EXCL : _O_TRUNC);
  FileDescriptor file = OpenFile(NativePath(path), flags, _S_IREAD | _S_IWRITE);
  if (!file) return CannotCreate(path, errno);
  return ManifestWriter(path, std::move(file));
}
#else
Result<ManifestWriter> ManifestWriter::Create(const std::string& path, Existing existing) {
  const std::filesystem::path native = NativePath(path);
  constexpr int kNew = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  if (existing == Existing::kRefuse) {
    FileDescriptor file = OpenFile(native, kNew, 0666);
    if (!file) return CannotCreate(path, errno);
    return ManifestWriter(path, std::move(file));
  }
  struct stat info {};
  if (::lstat(native.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ||
                                              S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
    FileDescriptor file = OpenFile(native, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    const int flags = file ? ::fcntl(file.Get(), F_GETFL) : -1;
    if (flags < 0 || ::fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
      return CannotCreate(path, errno);
    return ManifestWriter(path, std::move(file));
  }
  // Made under a name of its own beside the old one, then given the name: a link there is
  // replaced by the manifest, and what it leads to is left as it is.
  const auto start = static_cast<std::uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ (::getpid() << 20));
  const std::string stem = "." + native.filename().string() + ".";
  for (std::uint64_t attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x",
                  static_cast<unsigned>((start + attempt * 0x9E3779B9u) & 0xFFFFFFFFu));
    const std::filesystem::path beside = native.parent_path() / (stem + suffix);
    FileDescriptor file = OpenFile(beside, kNew, 0666);
    if (!file && errno == EEXIST) continue;
    if (!file) return CannotCreate(path, errno);
    if (::rename(beside.c_str(), native.c_str()) != 0) {
      const int error = errno;
      ::unlink(beside.c_str());
      return CannotCreate(path, error);
    }
    return ManifestWriter(path, std::move(file));
  }
  return CannotCreate(path, EEXIST);
}
#endif

Outcome ManifestWriter::Write(const RunRecord& record) {
  waiting_ += ManifestLine(record);
  return Flush();
}
void ManifestWriter::Write(const DocumentRecord& record) {
  waiting_ += ManifestLine(record);
  ++waitingDocuments_;
}
Outcome ManifestWriter::Write(const BatchRecord& record) {
  waiting_ += ManifestLine(record);
  ++waitingBatches_;
  if (record.delivered) ++waitingDelivered_;
  return Flush();
}
Outcome ManifestWriter::Write(const SummaryRecord& record) {
  written_->closed = true;  // no second summary from a signal
  waiting_ += ManifestLine(record);
  return Flush();
}

Outcome ManifestWriter::Flush() {
  std::string lines;
  lines.swap(waiting_);
  const std::int64_t documents = std::exchange(waitingDocuments_, 0);
  const std::int64_t batches = std::exchange(waitingBatches_, 0);
  const std::int64_t delivered = std::exchange(waitingDelivered_, 0);
  if (!file_) return Fail("Error writing", EBADF);
  Written& w = *written_;
  w.writing = true;
  const bool whole = WriteAll(file_.Get(), lines);
  const int error = errno;
  if (whole) {
    w.documents += documents;
    w.batches += batches;
    w.delivered += delivered;
  } else {
    w.closed = true;  // what the file holds is not known
  }
  w.writing = false;
  if (!whole) return Fail("Error writing", error);
  return {};
}

void ManifestWriter::SummaryOnSignal(int exitCode) const noexcept {
  const Written& w = *written_;
  if (w.writing || w.closed || !file_) return;
  // The line ManifestLine writes for the summary, made without allocating.
  char line[256];
  char* at = line;
  char* const end = line + sizeof line;
  const auto text = [&](std::string_view t) {
    for (const char c : t) *at++ = c;
  };
  const auto number = [&](std::int64_t n) { at = std::to_chars(at, end, n).ptr; };
  const std::int64_t batches = w.batches, delivered = w.delivered;
  text(R"({"kind":"summary","documents":)");
  number(w.documents);
  text(R"(,"batches":)");
  number(batches);
  text(R"(,"delivered":)");
  number(delivered);
  text(R"(,"failed":)");
  number(batches - delivered);
  text(R"(,"exit":)");
  number(exitCode);
  text("}\n");
#ifdef _WIN32
  _write(file_.Get(), line, static_cast<unsigned>(at - line));
#else
  [[maybe_unused]] const ssize_t n =
      ::write(file_.Get(), line, static_cast<std::size_t>(at - line));
#endif
}

Outcome ManifestWriter::Close() {
  const Outcome flushed = Flush();
  written_->closed = true;
  const bool closed = file_.Close();
  if (flushed.Failed()) return flushed;
  if (!closed) return Fail("Error closing", errno);
  return {};
}

Failure ManifestWriter::Fail(const char* what, int error) const {
  return Failure{std::string(what) + " manifest \"" + path_ + "\": " + SystemErrorText(error)};
}

}  // namespace halyard

#include "manifest/manifest_writer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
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

  JsonLine& Number(const char* name, std::int64_t value) {
    return Raw(name, std::to_string(value));
  }
  JsonLine& Number(const char* name, std::uint64_t value) {
    return Raw(name, std::to_string(value));
  }
  JsonLine& Truth(const char* name, bool value) { return Raw(name, value ? "true" : "false"); }
  JsonLine& Null(const char* name) { return Raw(name, "null"); }

  // A text held as Windows-1253, written as UTF-8.
  JsonLine& Text(const char* name, std::string_view cp1253) {
    Name(name);
    Quoted(cp1253);
    return *this;
  }
  JsonLine& TextOrNull(const char* name, const std::optional<std::string>& cp1253) {
    return cp1253 ? Text(name, *cp1253) : Null(name);
  }

  // The options of a run as one object: each name, then its value.
  JsonLine& Options(const char* name,
                    const std::vector<std::pair<std::string, ManifestValue>>& options) {
    Name(name);
    line_ += '{';
    bool first = true;
    for (const auto& [option, value] : options) {
      if (!first) line_ += ',';
      first = false;
      Quoted(option);
      line_ += ':';
      std::visit(
          [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>)
              Quoted(v);
            else if constexpr (std::is_same_v<T, bool>)
              line_ += v ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::nullptr_t>)
              line_ += "null";
            else
              line_ += std::to_string(v);
          },
          value);
    }
    line_ += '}';
    return *this;
  }

  std::string End() && {
    line_ += "}\n";
    return std::move(line_);
  }

 private:
  JsonLine& Raw(const char* name, std::string_view value) {
    Name(name);
    line_ += value;
    return *this;
  }
  void Name(const char* name) {
    line_ += ",\"";
    line_ += name;
    line_ += "\":";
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

}  // namespace

std::string ManifestLine(const RunRecord& r) {
  JsonLine line("run");
  line.Text("version", r.version).Number("seed", r.seed).TextOrNull("now", r.now);
  line.Text("channel", r.channel).Options("options", r.options);
  return std::move(line).End();
}

std::string ManifestLine(const DocumentRecord& r) {
  JsonLine line("document");
  line.Number("batch", r.batch).Number("index", r.index).Text("target", r.target);
  line.Number("type", std::int64_t{r.type}).Text("series", r.series);
  line.Number("number", std::int64_t{r.number}).Number("store", std::int64_t{r.store});
  line.Text("customer_vat", r.customerVat).Text("net", r.net).Text("vat", r.vat);
  line.Text("total", r.total).Text("esend", r.esend).Text("sha256", r.sha256);
  line.TextOrNull("defect", r.defect);
  return std::move(line).End();
}

std::string ManifestLine(const BatchRecord& r) {
  JsonLine line("batch");
  line.Number("batch", r.batch).Text("target", r.target).Number("documents", r.documents);
  line.Number("bytes", r.bytes).Truth("delivered", r.delivered).TextOrNull("error", r.error);
  return std::move(line).End();
}

std::string ManifestLine(const SummaryRecord& r) {
  JsonLine line("summary");
  line.Number("documents", r.documents).Number("batches", r.batches);
  line.Number("delivered", r.delivered).Number("failed", r.failed);
  line.Number("exit", std::int64_t{r.exit});
  return std::move(line).End();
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

#include "preview_sink.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "support/cp1253.h"
#include "support/errors.h"

namespace halyard::cli {
namespace {

// Between two documents shown for reading, where a batch file has its form feed.
constexpr std::string_view kRule = "==========================================================\n";

// A document's Windows-1253 text as UTF-8, each CR LF a line feed alone.
std::string ForReading(std::string_view bytes) {
  std::string text = Cp1253ToUtf8(bytes);
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k)
    if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) out += text[k];
  return out;
}

}  // namespace

PreviewSink::PreviewSink(std::FILE* out, bool reading) : out_(out), reading_(reading) {
#ifdef _WIN32
  // The bytes as they are: no CR added before a line feed.
  if (!reading) _setmode(_fileno(out), _O_BINARY);
#endif
}

void PreviewSink::Begin(const std::string&) {
  joiner_ = BatchJoiner();
  bytes_ = 0;
  error_ = 0;
}

void PreviewSink::Write(std::string_view bytes) {
  if (error_ != 0 || bytes.empty()) return;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) {
    error_ = errno != 0 ? errno : EIO;
    return;
  }
  bytes_ += bytes.size();
  endsLine_ = bytes.back() == '\n';
}

void PreviewSink::EndLine() {
  if (!endsLine_) Write("\n");
}

void PreviewSink::Add(const cPRDOC& document) {
  if (reading_) {
    if (documentShown_) {
      EndLine();
      Write(kRule);
    }
    documentShown_ = true;
    Write(ForReading(document.body + document.totals + document.tail));
    return;
  }
  for (std::string_view piece : joiner_.Pieces(document)) Write(piece);
}

Delivery PreviewSink::Finish() {
  if (reading_ && documentShown_) EndLine();  // the last document's last line, when it is
  if (error_ == 0 && std::fflush(out_) != 0) error_ = errno != 0 ? errno : EIO;
  if (error_ == 0) return Delivery(bytes_);
  if (error_ == EPIPE) readerGone_ = true;
  Delivery failed(Failure{"Error writing to standard output: " + SystemErrorText(error_)});
  failed.bytes = bytes_;
  return failed;
}

void PreviewSink::Abandon() {
  std::fflush(out_);
}

}  // namespace halyard::cli

#include "support/errors.h"

#include <cstring>

#include "support/cp1253.h"

namespace halyard {
namespace {

#ifndef _WIN32
// What strerror_r gave, in either of its two forms: the text (GNU) or a status with the text in
// the buffer (POSIX).
[[maybe_unused]] const char* ErrorTextOf(const char* text, const char*) {
  return text;
}
[[maybe_unused]] const char* ErrorTextOf(int status, const char* buffer) {
  return status == 0 ? buffer : "Unknown error";
}
#endif

}  // namespace

std::string ErrorCodeText(std::uint32_t code) {
  return std::to_string(code);
}

// The system's messages come in the locale's encoding, UTF-8 on the desktops we run on.
// Several threads may ask at once (the file writers): strerror_r, where strerror may share one
// buffer; the Windows runtime keeps one for each thread.
std::string SystemErrorText(int error) {
#ifdef _WIN32
  return Utf8ToCp1253(std::strerror(error));
#else
  char buffer[256];
  return Utf8ToCp1253(ErrorTextOf(strerror_r(error, buffer, sizeof buffer), buffer));
#endif
}

}  // namespace halyard

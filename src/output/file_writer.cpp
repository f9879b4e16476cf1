#include "output/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "support/errors.h"
#include "support/native_path.h"
#include "support/os.h"

namespace halyard {
namespace {

#ifdef _WIN32
constexpr int kWriteFlags = _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY;
constexpr int kNewFileMode = _S_IREAD | _S_IWRITE;
#else
constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
constexpr int kNewFileMode = 0666;
#endif

Delivery Fail(const char* what, const std::string& target, int error) {
  return Failure{std::string(what) + " \"" + target + "\": " + SystemErrorText(error)};
}

}  // namespace

Delivery WriteFileWhole(const std::string& target, std::span<const std::string_view> pieces) {
  FileDescriptor file = OpenFile(NativePath(target), kWriteFlags, kNewFileMode);
  if (!file) return Fail("Cannot create file", target, errno);
  const bool written = WriteAll(file.Get(), pieces);
  const int writeError = errno;
  const bool closed = file.Close();
  if (!written) return Fail("Error writing", target, writeError);
  if (!closed) return Fail("Error closing", target, errno);
  Delivery done;
  for (std::string_view piece : pieces) done.bytes += piece.size();
  return done;
}

}  // namespace halyard

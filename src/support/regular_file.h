#pragma once
// Opening a file that the program reads as a whole from someone else's hand (a document file, a
// manifest): a regular file only, and an open that never waits, as opening a FIFO that nobody
// writes would.

#include <filesystem>
#include <string>

#include "support/os.h"

namespace halyard {

struct OpenedFile {
  FileDescriptor file;  // empty when it could not be opened or is no regular file
  // What is there instead of a regular file: "a folder", "a FIFO", "a device", "a socket";
  // null when it is one, or when it could not be opened (`error`).
  const char* notAFile = nullptr;
  int error = 0;  // errno of the failed open; ENOENT when nothing is there
};

OpenedFile OpenRegularFile(const std::filesystem::path& path);

// Why a file OpenRegularFile did not open cannot be read (Windows-1253, as every message): the
// system's reason for a file that is not there ("No such file or directory"), "is a FIFO, not a
// file", or "cannot be read: " and the system's reason.
std::string NotOpenedReason(const OpenedFile& opened);

}  // namespace halyard

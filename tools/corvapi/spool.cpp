#include "spool.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace corvapi {
namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

bool MakeFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st{};
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates every missing folder of an absolute or relative path.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (!MakeFolder(path.substr(0, slash))) return false;
  }
  return MakeFolder(path);
}

std::string Hex(unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {'%', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// The highest call number whose text file is in `folder`, 0 for none.
long HighestNumber(const std::string& folder) {
  long highest = 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string::npos || name.compare(dot, std::string::npos, ".txt") != 0) continue;
    if (name.find_first_not_of("0123456789") != dot) continue;
    const long number = std::strtol(name.c_str(), nullptr, 10);
    if (number > highest) highest = number;
  }
  ::closedir(dir);
  return highest;
}

// The next number to try in each folder, so a long run does not list its folder every call.
std::mutex nextMutex;
std::map<std::string, long> nextNumber;

}  // namespace

std::string SpoolRoot() {
  if (const char* dir = NonEmptyEnv("CORVAPI_SPOOL_DIR")) return dir;
  if (const char* dir = NonEmptyEnv("XDG_RUNTIME_DIR")) return std::string(dir) + "/corvapi";
  if (const char* dir = NonEmptyEnv("XDG_CACHE_HOME")) return std::string(dir) + "/corvapi";
  if (const char* home = NonEmptyEnv("HOME")) return std::string(home) + "/.cache/corvapi";
  return "/tmp/corvapi-" + std::to_string(::getuid());
}

std::string FolderName(std::string_view name) {
  if (name.empty()) return "%00";
  std::string safe;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    const bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                      (byte == '.' && i > 0);
    safe += keep ? std::string(1, static_cast<char>(byte)) : Hex(byte);
  }
  // Room for the longest name a folder may have.
  if (safe.size() > 240) safe.resize(240);
  return safe;
}

std::string LineText(std::string_view text) {
  std::string line;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == '%') {
      line += Hex(byte);
    } else {
      line += c;
    }
  }
  return line;
}

std::string PrinterFolder(const std::string& root, std::string_view host, std::string_view name) {
  if (root.empty() || !MakeFolders(root)) return {};
  const std::string hostFolder = root + '/' + FolderName(host);
  if (!MakeFolder(hostFolder)) return {};
  const std::string printerFolder = hostFolder + '/' + FolderName(name);
  if (!MakeFolder(printerFolder)) return {};
  return printerFolder;
}

namespace {

// Writes all of `bytes` to the open `fd` and closes it; false when any step fails.
bool WriteAndClose(int fd, std::string_view bytes) {
  bool ok = true;
  while (ok && !bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
    } else {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  return ::close(fd) == 0 && ok;
}

int CreateNew(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

}  // namespace

bool WriteNewFile(const std::string& path, std::string_view bytes) {
  const int fd = CreateNew(path);
  if (fd < 0) return false;
  if (WriteAndClose(fd, bytes)) return true;
  ::unlink(path.c_str());
  return false;
}

std::string CallStem(long number) {
  char stem[32];
  std::snprintf(stem, sizeof stem, "%06ld", number);
  return stem;
}

long StoreText(const std::string& folder, std::string_view text) {
  const std::lock_guard<std::mutex> lock(nextMutex);
  auto [slot, fresh] = nextNumber.try_emplace(folder, 0);
  if (fresh) slot->second = HighestNumber(folder) + 1;
  // Another program may spool into the same folder: a number taken meanwhile is skipped.
  for (long number = slot->second;; ++number) {
    const std::string path = folder + '/' + CallStem(number) + ".txt";
    const int fd = CreateNew(path);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return 0;
    }
    slot->second = number + 1;
    if (WriteAndClose(fd, text)) return number;
    ::unlink(path.c_str());
    return 0;
  }
}

}  // namespace corvapi

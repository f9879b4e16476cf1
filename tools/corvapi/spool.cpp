#include "spool.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "spool_files.h"

namespace corvapi {
namespace {

const char* NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::string Hex(unsigned char byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {'%', kDigits[byte >> 4], kDigits[byte & 0xF]};
}

// Windows keeps these names for its devices, in any letter case and whatever follows a dot:
// a folder so named would be the console, a port or the null device.
bool IsDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  for (char& c : stem) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '0' && stem[3] <= '9';
}

// The highest call number whose text file is in `folder`, 0 for none.
long HighestNumber(const std::string& folder) {
  long highest = 0;
  for (const std::string& name : FolderEntries(folder)) {
    const std::size_t dot = name.find('.');
    if (dot == 0 || dot == std::string::npos || name.compare(dot, std::string::npos, ".txt") != 0)
      continue;
    if (name.find_first_not_of("0123456789") != dot) continue;
    const long number = std::strtol(name.c_str(), nullptr, 10);
    if (number > highest) highest = number;
  }
  return highest;
}

// The next number to try in each folder, so a long run does not list its folder every call.
std::mutex nextMutex;
std::map<std::string, long> nextNumber;

}  // namespace

halyard::Result<std::string> SpoolRoot() {
  if (const char* dir = NonEmptyEnv("CORVAPI_SPOOL_DIR")) return std::string(dir);
  return DefaultSpoolRoot();
}

std::string FolderName(std::string_view name) {
  if (name.empty()) return "%00";
  std::string safe;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // Windows drops a name's closing dots: "a." would be the folder "a".
    const bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                      (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                      (byte == '.' && i > 0 && i + 1 < name.size());
    safe += keep ? std::string(1, static_cast<char>(byte)) : Hex(byte);
  }
  if (IsDeviceName(safe)) safe = Hex(static_cast<unsigned char>(safe[0])) + safe.substr(1);
  // Room for the longest name a folder may have.
  if (safe.size() > 240) {
    safe.resize(240);
    while (safe.back() == '.') safe.pop_back();
  }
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

bool WriteNewFile(const std::string& path, std::string_view bytes) {
  return CreateNewFile(path, bytes) == NewFile::kWritten;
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
    switch (CreateNewFile(folder + '/' + CallStem(number) + ".txt", text)) {
      case NewFile::kTaken:
        continue;
      case NewFile::kWritten:
        slot->second = number + 1;
        return number;
      case NewFile::kFailed:
        return 0;
    }
  }
}

bool ForgetText(const std::string& folder, long number) {
  const std::lock_guard<std::mutex> lock(nextMutex);
  if (!RemoveFile(folder + '/' + CallStem(number) + ".txt")) return false;
  auto slot = nextNumber.find(folder);
  if (slot != nextNumber.end() && slot->second > number) slot->second = number;
  return true;
}

}  // namespace corvapi

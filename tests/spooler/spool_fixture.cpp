#include "spool_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace halyard::test {

TempFolder::~TempFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  if (const char* old = std::getenv(name)) old_ = old;
  SetEnv(name, value);
}

ScopedEnv::~ScopedEnv() {
  SetEnv(name_.c_str(), old_);
}

SpoolRoot::SpoolRoot()
    : dir_("CORVAPI_SPOOL_DIR", (folder_.Path() / "spool").string()),
      result_("CORVAPI_RESULT", std::nullopt) {}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

std::vector<SpoolCall> ReadCalls(const fs::path& root) {
  std::vector<SpoolCall> calls;
  if (!fs::exists(root)) return calls;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".call") continue;
    SpoolCall call;
    call.folder = fs::relative(entry.path().parent_path(), root);
    call.stem = entry.path().stem().string();
    std::istringstream lines(ReadBytes(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      const std::size_t eq = line.find('=');
      call.fields[line.substr(0, eq)] = eq == std::string::npos ? "" : line.substr(eq + 1);
    }
    call.text = ReadBytes(fs::path(entry.path()).replace_extension(".txt"));
    calls.push_back(std::move(call));
  }
  std::sort(calls.begin(), calls.end(), [](const SpoolCall& a, const SpoolCall& b) {
    return a.folder != b.folder ? a.folder < b.folder : a.stem < b.stem;
  });
  return calls;
}

ScopedCurrentFolder::ScopedCurrentFolder(const fs::path& folder) : old_(fs::current_path()) {
  fs::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  std::error_code ec;
  fs::current_path(old_, ec);
}

}  // namespace halyard::test

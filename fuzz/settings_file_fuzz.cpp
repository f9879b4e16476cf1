// The settings file as another program or a damaged disk may leave it: any bytes are read as a
// document or found damaged, never more; what is read is written back and read again as the
// same document; the store reads the form's key out of it, or finds none, and every value
// either reads as its type or is refused with the store's own error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz_folder.h"
#include "platform/settings/file_settings_store.h"
#include "platform/settings/settings_file.h"
#include "support/errors.h"

namespace {

namespace fs = std::filesystem;
namespace sf = halyard::settings_file;
using halyard::fuzz::Folder;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = Folder() / "Halyard.json";
  const fs::path copy = Folder() / "Copy.json";
  halyard::fuzz::EmptyFolder();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  const sf::Contents contents = sf::Read(file.string());
  if (contents.status != sf::Status::kRead && contents.status != sf::Status::kCorrupt) std::abort();
  if (contents.status == sf::Status::kRead) {
    if (!contents.document.is_object()) std::abort();
    sf::Replace(copy.string(), contents.document);
    const sf::Contents again = sf::Read(copy.string());
    if (again.status != sf::Status::kRead || again.document != contents.document) std::abort();
  }

  halyard::FileSettingsStore store(file.string());
  if (auto key = store.OpenReadOnly("SOFTWARE\\Orvane\\Halyard")) {
    for (const std::string& name : key->ValueNames()) {
      if (!key->ValueExists(name)) std::abort();
      try {
        key->ReadString(name);
      } catch (const halyard::HalyardError&) {}
      try {
        key->ReadInteger(name);
      } catch (const halyard::HalyardError&) {}
    }
  }
  return 0;
}

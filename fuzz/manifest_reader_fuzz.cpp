// A manifest as a damaged disk, another program or a hand may leave it: any bytes are read as
// records and problems, never more; read from its file a line at a time they are read as from
// the bytes at once; and a manifest read without a problem, written back record by record, is
// read again as the same records, without a problem.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_folder.h"
#include "manifest/manifest_reader.h"
#include "manifest/manifest_writer.h"

namespace {

using halyard::Manifest;
using halyard::ManifestLine;

// The records as their lines, in the order a run writes them, and the problems after them.
std::string Written(const Manifest& m) {
  std::string text;
  if (m.run) text += ManifestLine(*m.run);
  std::map<std::int64_t, std::string> documentsOf;
  for (const auto& d : m.documents) documentsOf[d.batch] += ManifestLine(d);
  for (const auto& b : m.batches) text += documentsOf[b.batch] + ManifestLine(b);
  if (m.summary) text += ManifestLine(*m.summary);
  return text;
}

std::string Told(const Manifest& m) {
  std::string text = Written(m);
  for (const std::string& problem : m.problems) text += "problem " + problem + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Manifest parsed = halyard::ParseManifest(bytes);

  halyard::fuzz::EmptyFolder();
  const auto file = halyard::fuzz::Folder() / "run.jsonl";
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
  const halyard::Result<Manifest> read = halyard::ReadWholeManifestFile(file.string());
  if (!read.Ok()) std::abort();
  if (Told(*read) != Told(parsed)) std::abort();

  if (parsed.problems.empty()) {
    const std::string again = Written(parsed);
    const Manifest reread = halyard::ParseManifest(again);
    if (!reread.problems.empty() || Written(reread) != again) std::abort();
  }
  return 0;
}

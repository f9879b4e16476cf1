// A file handed to verify as a damaged disk, another program or a hand may leave it: any bytes
// are read as documents and findings, never more, whatever the run's options say; and read from
// the file a document at a time they are found as when read from the bytes at once.
//
// Input: the file's name ("1.txt" or "1-1.SAP", a byte), the layout and the position (a byte
// each, 4 and above for none given), the decimal mark (a byte: none, ".", "," or ";"), then the
// file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_folder.h"
#include "fuzz_input.h"
#include "verify/verify.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  halyard::fuzz::FuzzInput in(data, size);
  const std::string name = in.Byte() % 2 ? "1-1.SAP" : "1.txt";
  halyard::verify::VerifyOptions options;
  if (const int layout = in.Byte() % 5; layout < 4) options.layout = layout;
  if (const int position = in.Byte() % 5; position < 4) options.position = position;
  if (const int mark = in.Byte() % 4; mark > 0) options.decimalMark = ".,;"[mark - 1];
  const std::string bytes = in.Rest();

  halyard::fuzz::EmptyFolder();
  const std::string path = (halyard::fuzz::Folder() / name).string();
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  halyard::verify::Verifier fromBytes(options), fromFile(options);
  fromBytes.CheckBytes(path, bytes);
  fromFile.CheckFile(path);
  std::ostringstream bytesReport, fileReport;
  fromBytes.Report(bytesReport);
  fromFile.Report(fileReport);
  if (bytesReport.str() != fileReport.str()) std::abort();
  return 0;
}

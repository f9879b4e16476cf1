#include "output/virtual_printer.h"

#include <array>
#include <exception>

#include "support/ansi_str_split.h"
#include "support/text_format.h"

namespace halyard {

namespace {

Delivery Deliver(Maicomm4Fn entry, const std::string& address, const Batch& batch) {
  const cANSISTRSPLIT parts(address, "@", 2);
  const std::string& name = parts[0];
  const std::string host = parts[1].empty() ? std::string(kLoopbackHost) : parts[1];
  const std::string text = BatchText(batch);
  if (text.size() > 0x7FFFFFFFu) return Failure{"The batch is too large for the virtual printer"};

  std::array<char, 2048> reply{};
  int replySize = static_cast<int>(reply.size());
  const int result = entry(0, 0, name.c_str(), host.c_str(), text.c_str(),
                           static_cast<int>(text.size()), reply.data(), &replySize, 120, 0);
  if (result != 0) {
    std::string message = "Return from MAICOMM4=";
    AppendInt(message, result);
    return Failure{std::move(message)};
  }
  return Delivery(text.size());
}

}  // namespace

// An error met on the way (no memory for the text, say) is this batch's failure, not the run's.
Delivery VirtualPrinterOut(Maicomm4Fn entry, const std::string& address, const Batch& batch) {
  try {
    return Deliver(entry, address, batch);
  } catch (const std::exception& e) {
    return Failure{e.what()};
  }
}

}  // namespace halyard

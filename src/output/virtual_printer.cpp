#include "output/virtual_printer.h"

#include <algorithm>
#include <array>
#include <exception>
#include <new>

#include "support/ansi_str_split.h"
#include "support/text_format.h"

namespace halyard {
namespace {

// The call takes the text's length as a signed 32-bit number.
constexpr std::size_t kMostBytes = 0x7FFFFFFF;

// In a reply, what comes before the file the library put the batch in, which runs to its end.
constexpr std::string_view kSpooledWord = " spooled=";

}  // namespace

void VirtualPrinterSink::Begin(const std::string& address) {
  address_ = address;
  text_.clear();
  failure_.clear();
  documents_ = 0;
  joiner_ = BatchJoiner();
}

void VirtualPrinterSink::Add(const cPRDOC& document) {
  if (!failure_.empty()) return;
  ++documents_;
  try {
    for (std::string_view piece : joiner_.Pieces(document)) text_ += piece;
    if (text_.size() > kMostBytes) {
      failure_ = "The batch is too large for the virtual printer";
      std::string().swap(text_);
    }
  } catch (const std::bad_alloc&) {
    failure_ = "Not enough memory for the batch text of the virtual printer: " +
               std::to_string(documents_) + " documents, more than " +
               std::to_string(text_.size()) + " bytes";
    std::string().swap(text_);
  }
}

void VirtualPrinterSink::Abandon() {
  Begin({});
  std::string().swap(text_);
}

// An error met on the way (in the library's call, say) is this batch's failure, not the run's.
Delivery VirtualPrinterSink::Finish() {
  if (!failure_.empty()) return Failure{failure_};
  try {
    const cANSISTRSPLIT parts(address_, "@", 2);
    const std::string& name = parts[0];
    const std::string host = parts[1].empty() ? std::string(kLoopbackHost) : parts[1];
    std::array<char, 2048> reply{};
    int replySize = static_cast<int>(reply.size());
    const int result = entry_(0, 0, name.c_str(), host.c_str(), text_.c_str(),
                              static_cast<int>(text_.size()), reply.data(), &replySize, 120, 0);
    Delivery delivery(text_.size());
    if (result != 0) {
      std::string message = "Return from MAICOMM4=";
      AppendInt(message, result);
      delivery = Failure{std::move(message)};
      delivery.bytes = text_.size();  // handed to the call, which refused them
    }
    // The reply: what the library left in the area, as long as it says, within the area.
    const std::size_t told =
        replySize > 0 ? std::min(static_cast<std::size_t>(replySize), reply.size()) : 0;
    delivery.answer.assign(reply.data(), told);
    delivery.answer.resize(std::min(delivery.answer.size(), delivery.answer.find('\0')));
    if (const std::size_t at = delivery.answer.find(kSpooledWord); at != std::string::npos)
      delivery.placed = delivery.answer.substr(at + kSpooledWord.size());
    return delivery;
  } catch (const std::exception& e) {
    return Failure{e.what()};
  }
}

}  // namespace halyard

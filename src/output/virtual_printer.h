#pragma once
// The virtual printer channel: one call of the spooler library's _maicomm4 per batch.

#include <cstddef>
#include <memory>
#include <string>

#include "output/batch_sink.h"
#include "support/outcome.h"

namespace halyard {

// int _maicomm4(int, int, const char* name, const char* host, const char* text, int length,
//               char* reply, int* replySize, int, int), C linkage.
using Maicomm4Fn = int (*)(int, int, const char*, const char*, const char*, int, char*, int*, int,
                           int);

// A loaded spooler library, released when the object goes.
class SpoolerLibrary {
 public:
  virtual ~SpoolerLibrary() = default;
  virtual Maicomm4Fn Entry() const = 0;
};

// Loads the spooler library and finds its entry point. Done, the result holds the library (never
// null); failed, the text to show ("LoadLibrary error ..." or "GetProcAddress error ...").
class SpoolerLoader {
 public:
  virtual ~SpoolerLoader() = default;
  virtual Result<std::unique_ptr<SpoolerLibrary>> Load() = 0;
};

inline constexpr const char* kLoopbackHost = "127.0.0.1";

// Hands each batch to the virtual printer named by the address given to Begin ("name@host"),
// in one call: the one channel that holds a whole batch text, since the call takes it whole.
// A result other than 0, or an error met on the way, is a failed delivery with the message to
// show. The library's reply is the delivery's answer; a file it names after " spooled=" (to the
// reply's end) is where it put the batch.
class VirtualPrinterSink final : public BatchSink {
 public:
  explicit VirtualPrinterSink(Maicomm4Fn entry) : entry_(entry) {}
  void Begin(const std::string& address) override;
  void Add(const cPRDOC& document) override;
  Delivery Finish() override;
  void Abandon() override;

 private:
  Maicomm4Fn entry_;
  std::string address_, text_, failure_;
  std::size_t documents_ = 0;
  BatchJoiner joiner_;
};

}  // namespace halyard

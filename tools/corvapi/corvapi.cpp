// _maicomm4 of the stand-in spooler library: each call's batch text and arguments are written to
// the spool folder of its host and printer, and a short reply goes back in the reply area.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "answer.h"
#include "export.h"
#include "spool.h"
#include "support/cp1253.h"

namespace {

// The reply area is the caller's: at most *replySize bytes, the zero included; *replySize then
// tells how many bytes of text were left there.
void Reply(const std::string& text, char* reply, int* replySize) {
  if (!reply || !replySize || *replySize <= 0) return;
  const std::size_t room = static_cast<std::size_t>(*replySize) - 1;
  const std::size_t n = std::min(text.size(), room);
  std::memcpy(reply, text.data(), n);
  reply[n] = '\0';
  *replySize = static_cast<int>(n);
}

std::string CallRecord(int a1, int a2, std::string_view name, std::string_view host, int length,
                       const int* replySize, int a9, int a10, int result) {
  std::string record;
  const auto line = [&record](const char* key, const std::string& value) {
    record += key;
    record += '=';
    record += value;
    record += '\n';
  };
  line("arg1", std::to_string(a1));
  line("arg2", std::to_string(a2));
  line("name", corvapi::LineText(name));
  line("host", corvapi::LineText(host));
  line("length", std::to_string(length));
  line("replySize", replySize ? std::to_string(*replySize) : std::string("null"));
  line("arg9", std::to_string(a9));
  line("arg10", std::to_string(a10));
  line("result", std::to_string(result));
  return record;
}

// A call that spooled nothing: the reason (in the system's encoding of file names) goes to the
// reply area and, for the tester who started the program, to its standard error.
int CannotSpool(const std::string& reason, char* reply, int* replySize) {
  std::fprintf(stderr, "corvapi: nothing spooled: %s\n", reason.c_str());
  Reply("ERR cannot spool: " + reason, reply, replySize);
  return corvapi::kCannotSpool;
}

}  // namespace

// Reads exactly `length` bytes of `text`: the terminating zero the caller owes is its own.
extern "C" CORVAPI_EXPORT int _maicomm4(int a1, int a2, const char* name, const char* host,
                                        const char* text, int length, char* reply, int* replySize,
                                        int a9, int a10) {
  if (!name || !host || length < 0 || (!text && length > 0)) {
    Reply("ERR bad arguments", reply, replySize);
    return corvapi::kBadArguments;
  }
  const halyard::Result<std::string> root = corvapi::SpoolRoot();
  if (!root.Ok()) return CannotSpool(halyard::Cp1253ToUtf8(root.Message()), reply, replySize);
  const corvapi::Answer answer = corvapi::AskedResult(*root);
  const int result = answer.valid ? answer.result : corvapi::kBadResultSetting;

  const std::string folder = corvapi::PrinterFolder(*root, host, name);
  const std::string_view batch =
      text ? std::string_view(text, static_cast<std::size_t>(length)) : "";
  const long number = folder.empty() ? 0 : corvapi::StoreText(folder, batch);
  if (number == 0)
    return CannotSpool("the spool folder " + *root + " cannot be written", reply, replySize);
  const std::string stem = corvapi::CallStem(number);
  const std::string record = CallRecord(a1, a2, name, host, length, replySize, a9, a10, result);
  if (!corvapi::WriteNewFile(folder + '/' + stem + ".call", record)) {
    corvapi::ForgetText(folder, number);  // half a call is none: nothing counts as spooled
    return CannotSpool("the record " + folder + '/' + stem + ".call cannot be written", reply,
                       replySize);
  }
  // Where the batch went, in the caller's encoding, after the word "spooled=".
#ifdef _WIN32
  std::string spooled = folder + '/' + stem + ".txt";
  std::replace(spooled.begin(), spooled.end(), '/', '\\');  // as the system writes paths
#else
  const std::string spooled = halyard::Utf8ToCp1253(folder + '/' + stem + ".txt");
#endif
  Reply((result == 0 ? "OK " + stem : "RESULT " + std::to_string(result) + ' ' + stem) +
            " spooled=" + spooled,
        reply, replySize);
  return result;
}

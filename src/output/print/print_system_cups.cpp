#include "output/print/print_system.h"

#include <cups/cups.h>
#include <dlfcn.h>

namespace halyard {
namespace {

// The print system's library is not linked: Qt's own print support brings it in when it
// prints, and a program that never prints does not load it (and the libraries it needs) at
// its start. Opening it here gives the very library Qt printed with, whose last error is this
// thread's.
struct CupsCalls {
  decltype(&cupsLastError) lastError = nullptr;
  decltype(&cupsLastErrorString) lastErrorString = nullptr;
  decltype(&ippErrorString) errorString = nullptr;
  std::string failure;
};

CupsCalls OpenCups() {
  CupsCalls calls;
  void* library = ::dlopen(HALYARD_CUPS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library) {
    calls.lastError = reinterpret_cast<decltype(&cupsLastError)>(::dlsym(library, "cupsLastError"));
    calls.lastErrorString =
        reinterpret_cast<decltype(&cupsLastErrorString)>(::dlsym(library, "cupsLastErrorString"));
    calls.errorString =
        reinterpret_cast<decltype(&ippErrorString)>(::dlsym(library, "ippErrorString"));
  }
  if (!calls.lastError || !calls.lastErrorString || !calls.errorString) {
    const char* reason = ::dlerror();
    calls.lastError = nullptr;
    calls.failure = std::string("The print system cannot be asked whether it took the job: ") +
                    (reason ? reason : HALYARD_CUPS_LIBRARY);
  }
  return calls;
}

}  // namespace

std::string RefusalOfLastJob() {
  static const CupsCalls cups = OpenCups();
  if (!cups.lastError) return cups.failure;
  const ipp_status_t status = cups.lastError();
  if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) return {};
  const char* text = cups.lastErrorString();
  return (text && *text) ? text : cups.errorString(status);
}

}  // namespace halyard

#include "output/print/print_system.h"

#include <cups/cups.h>

namespace halyard {

std::string RefusalOfLastJob() {
  const ipp_status_t status = cupsLastError();
  if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) return {};
  const char* text = cupsLastErrorString();
  return (text && *text) ? text : ippErrorString(status);
}

}  // namespace halyard

#include "form/error_report.h"

#include "form/application_title.h"

namespace halyard {

void ShowErrorReport(Dialogs& dialogs, std::string_view message) {
  dialogs.Message(kApplicationTitle, message, Dialogs::Icon::kError);
}

}  // namespace halyard

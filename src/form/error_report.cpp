#include "form/error_report.h"

#include "form/application_title.h"
#include "platform/dialogs/dialogs.h"
#include "support/cp1253.h"

namespace halyard {

void ShowErrorReport(Dialogs& dialogs, QWidget* owner, std::string_view message) {
  dialogs.Message(owner, ApplicationTitle(), QString::fromStdString(cp1253ToUtf8(message)), Dialogs::Icon::kError);
}

}  // namespace halyard

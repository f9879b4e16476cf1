#include "form/error_report.h"

#include "form/application_title.h"
#include "form/form_text.h"
#include "platform/dialogs/dialogs.h"
#include "support/cp1253.h"

namespace halyard {

void ShowErrorReport(Dialogs& dialogs, QWidget* owner, std::string_view message) {
  dialogs.Message(owner, ApplicationTitle(), Decode(message), Dialogs::Icon::kError);
}

}  // namespace halyard

#include "form/print_dialog.h"

#include "platform/dialogs/dialogs.h"

namespace halyard {

bool PrintDialog::Exec(QPrinter& printer) {
  return dialogs_.PrintSetup(&owner_, printer);
}

}  // namespace halyard

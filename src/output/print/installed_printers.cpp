#include "output/print/installed_printers.h"

#include <QPrinterInfo>
#include <QStringList>

namespace halyard {

std::vector<std::string> InstalledPrinterNames() {
  QStringList names = QPrinterInfo::availablePrinterNames();
  names.sort(Qt::CaseInsensitive);
  std::vector<std::string> utf8;
  utf8.reserve(static_cast<std::size_t>(names.size()));
  for (const QString& name : names) utf8.push_back(name.toStdString());
  return utf8;
}

}  // namespace halyard

#include "form/accessible_text.h"

#include <array>

namespace halyard {
namespace {

// A field is named by its label; Count, which has none but "(total)", by what the status line
// calls it, and the target field by what it holds.
constexpr std::array kNames = std::to_array<AccessibleName>({
    {"OUTPRINTER", "Folder, port or printer"},
    {"ButtonFind", "Choose the folder"},
    {"BitBtn1", "Open the folder"},
    {"OFDOCS", "Count"},
    {"SPECIFIC", "Document type"},
    {"OFBATCH", "Batch"},
    {"UpDown2", "Batch"},
    {"INTERVAL", "Interval (msec)"},
    {"OFLINES", "Lines"},
    {"UpDown3", "Lines"},
    {"FUELTYPE", "Fuel type"},
    {"ISSUERVATNR", "Issuer VAT no."},
    {"CIVILCARD", "Civil card"},
    {"DOCDATE", "Document date"},
    {"CURRENCY", "Currency"},
    {"ESLOCATION", "Position"},
    {"SEPARAT", "Separator"},
    {"ORGANOSIS", "Mode"},
    {"RELDOCTYPE", "Relative Doc.Type"},
    {"CUSTOMER", "Customer"},
    {"EMAIL", "Email (E-Invoice)"},
    {"COPYDETECT", "Copy detect keyword"},
});

}  // namespace

std::span<const AccessibleName> AccessibleNames() {
  return kNames;
}

std::string FoldButtonName(std::string_view boxCaption, bool open) {
  return std::string(open ? "Fold " : "Unfold ") + std::string(boxCaption);
}

std::string FoldButtonDescription(std::string_view boxCaption, bool open) {
  return "The box " + std::string(boxCaption) + (open ? " is open" : " is folded");
}

}  // namespace halyard

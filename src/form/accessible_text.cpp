#include "form/accessible_text.h"

#include <array>

namespace halyard {
namespace {

// A field is named by its label; Count, which has none but "(total)", by what the status line
// calls it, and the target field by what it holds.
constexpr std::array kNames = std::to_array<AccessibleName>({
    {"OUTPRINTER", "Folder, port or printer", ""},
    {"ButtonFind", "Choose the folder", ""},
    {"BitBtn1", "Open the folder", ""},
    {"OFDOCS", "Count", ""},
    {"SPECIFIC", "Document type", ""},
    {"OFBATCH", "Batch", "Label8"},
    {"UpDown2", "Batch", ""},
    {"INTERVAL", "Interval (msec)", "Label9"},
    {"OFLINES", "Lines", "Label12"},
    {"UpDown3", "Lines", ""},
    {"FUELTYPE", "Fuel type", "Label3"},
    {"ISSUERVATNR", "Issuer VAT no.", "Label5"},
    {"CIVILCARD", "Civil card", "Label13"},
    {"DOCDATE", "Document date", "Label14"},
    {"CURRENCY", "Currency", "Label4"},
    {"ESLOCATION", "Position", "Label17"},
    {"SEPARAT", "Separator", "Label18"},
    {"ORGANOSIS", "Mode", "Label19"},
    {"RELDOCTYPE", "Relative Doc.Type", "label10"},
    {"CUSTOMER", "Customer", "Label2"},
    {"EMAIL", "Email (E-Invoice)", "Label11"},
    {"COPYDETECT", "Copy detect keyword", "Label6"},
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

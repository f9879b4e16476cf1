#include "form/form_description.h"

#include <array>

#include "generation/form_defaults.h"

namespace halyard {
namespace {

using K = WidgetKind;
namespace d = form_defaults;

constexpr WindowDescription kWindow{"Halyard", 267, 119, 628, 687, 11};

// name, kind, parent, left, top, width, height, caption or text, hint, tab, flags, MaxLength
constexpr std::array kControls = std::to_array<ControlDescription>({
    // The window
    {"GroupBox1", K::kGroupBox, "", 32, 8, 577, 89, "Protocol", "", 0, 0, 0},
    {"GroupBox2", K::kGroupBox, "", 32, 104, 577, 121, "Number of documents", "", 1, 0, 0},
    {"Button1", K::kButton, "", 4, 232, 15, 15, "+", "", 10, 0, 0},
    {"Panel1", K::kGroupBox, "", 24, 232, 593, 209, "ESEND", "", 2, 0, 0},
    {"ButtonCan", K::kButton, "", 12, 452, 15, 15, "+", "", 11, 0, 0},
    {"GroupBoxCan", K::kGroupBox, "", 32, 448, 577, 57, "CANCELATION", "", 3, 0, 0},
    {"ButtonDoc", K::kButton, "", 12, 516, 15, 15, "+", "", 12, 0, 0},
    {"GroupBoxDoc", K::kGroupBox, "", 32, 512, 577, 121, "Document", "", 4, 0, 0},
    {"COMPLEX", K::kCheck, "", 32, 652, 81, 17, "Complex", "", 5, kTicked, 0},
    {"ButtonCreate", K::kButton, "", 160, 648, 75, 25, "Create", "", 6, 0, 0},
    {"ButtonStop", K::kButton, "", 240, 648, 75, 25, "Stop", "", 7, kDisabled, 0},
    {"LabelStatus", K::kLabel, "", 328, 652, 30, 13, d::kStatus, "", -1, 0, 0},
    {"ButtonHelp", K::kButton, "", 456, 648, 75, 25, "Help", "", 8, 0, 0},
    {"ButtonAbout", K::kButton, "", 536, 648, 75, 25, "About", "", 9, 0, 0},

    // "Protocol"
    {"OUT_ASCII", K::kRadio, "GroupBox1", 16, 24, 89, 17, "Ascii file", "", 0, kTicked, 0},
    {"OUT_WINPRINT", K::kRadio, "GroupBox1", 116, 24, 89, 17, "GDI printer", "Windows GDI printer",
     1, 0, 0},
    {"OUTPRINTER", K::kDropDown, "GroupBox1", 16, 52, 481, 21, "", "", 2, 0, 0},
    {"OUT_VIRTUAL", K::kRadio, "GroupBox1", 216, 24, 89, 17, "Virtual printer",
     "Corvanta virtual printer record", 3, 0, 0},
    {"OUT_DOSPORT", K::kRadio, "GroupBox1", 316, 24, 89, 17, "DOS port", "", 4, 0, 0},
    {"ButtonFind", K::kButton, "GroupBox1", 504, 48, 25, 25, "...", "", 5, kBold, 0},
    {"BitBtn1", K::kBitmapButton, "GroupBox1", 536, 48, 25, 25, "", "", 6, 0, 0},
    {"OUT_SAP", K::kRadio, "GroupBox1", 416, 24, 89, 17, "SAP", "", 7, 0, 0},

    // "Number of documents"
    {"DOCENUM1", K::kRadio, "GroupBox2", 16, 24, 113, 17, "All docs",
     "All document types, in sequence", 0, 0, 0},
    {"DOCENUM2", K::kRadio, "GroupBox2", 16, 56, 89, 17, "Random",
     "Random type of document, specify how many to print", 1, kTicked, 0},
    {"DOCENUM3", K::kRadio, "GroupBox2", 16, 88, 89, 17, "Specific",
     "Specific type of document (print 1)", 2, 0, 0},
    {"OFDOCS", K::kEdit, "GroupBox2", 128, 56, 73, 21, d::kOfDocs, "", 3, 0, 6},
    {"Label1", K::kLabel, "GroupBox2", 208, 60, 26, 13, "(total)", "", -1, 0, 0},
    {"SPECIFIC", K::kDropDownList, "GroupBox2", 128, 88, 433, 21, "", "", 4, 0, 0},
    {"Label8", K::kLabel, "GroupBox2", 424, 24, 28, 13, "Batch", "", -1, 0, 0},
    {"OFBATCH", K::kEdit, "GroupBox2", 466, 16, 79, 21, d::kOfBatch,
     "Batch of documents to send (if more then one)", 5, 0, 2},
    {"UpDown2", K::kUpDown, "GroupBox2", 545, 16, 16, 21, "", "", 6, 0, 0},
    {"Label9", K::kLabel, "GroupBox2", 400, 64, 69, 13, "Interval (msec)", "", -1, 0, 0},
    {"INTERVAL", K::kEdit, "GroupBox2", 482, 56, 81, 21, d::kInterval,
     "Interval between multiple documents sent", 7, 0, 0},
    {"DOCAUTORESET", K::kCheck, "GroupBox2", 128, 24, 97, 17, "Auto reset",
     "Reset document counter (how many to print)", 8, kTicked, 0},
    {"Label12", K::kLabel, "GroupBox2", 254, 24, 25, 13, "Lines", "", -1, 0, 0},
    {"OFLINES", K::kEdit, "GroupBox2", 288, 16, 79, 21, d::kOfLines, "Lines of items in document",
     9, 0, 6},
    {"UpDown3", K::kUpDown, "GroupBox2", 367, 16, 16, 21, "", "", 10, 0, 0},
    {"NEGATIVEDOC", K::kCheck, "GroupBox2", 256, 56, 97, 17, "Negative", "", 11, 0, 0},

    // "ESEND"
    {"Label3", K::kLabel, "Panel1", 16, 32, 43, 13, "Fuel type", "", -1, 0, 0},
    {"FUELTYPE", K::kDropDownList, "Panel1", 72, 24, 129, 21, "", "", 1, 0, 0},
    {"FUELLIC", K::kCheck, "Panel1", 224, 28, 97, 17, "Station license", "", 6, 0, 0},
    {"Label5", K::kLabel, "Panel1", 352, 32, 70, 13, "Issuer VAT no.", "", -1, 0, 0},
    {"ISSUERVATNR", K::kEdit, "Panel1", 440, 24, 145, 21, d::kIssuerVat, "", 7, 0, 0},
    {"Label13", K::kLabel, "Panel1", 16, 72, 43, 13, "Civil card", "", -1, 0, 0},
    {"CIVILCARD", K::kEdit, "Panel1", 72, 64, 129, 21, "", "", 2, 0, 0},
    {"PARAKRATISI", K::kCheck, "Panel1", 224, 64, 97, 17, "Parakratisi", "", 8, 0, 0},
    {"Label14", K::kLabel, "Panel1", 352, 72, 73, 13, "Document date", "", -1, 0, 0},
    {"DOCDATE", K::kDatePicker, "Panel1", 440, 64, 145, 21, "", "", 4, 0, 0},
    {"Label4", K::kLabel, "Panel1", 440, 100, 42, 13, "Currency", "", -1, 0, 0},
    {"CURRENCY", K::kDropDownList, "Panel1", 440, 116, 145, 21, "", "", 5, 0, 0},
    {"GroupBox5", K::kGroupBox, "Panel1", 8, 96, 409, 89, "ESEND data line", "", 0, 0, 0},
    {"ESEAUTORESET", K::kCheck, "Panel1", 440, 160, 81, 17, "Auto reset", "", 3, kTicked, 0},

    // "ESEND data line"
    {"Label17", K::kLabel, "GroupBox5", 16, 24, 37, 13, "Position", "", -1, 0, 0},
    {"ESLOCATION", K::kDropDownList, "GroupBox5", 64, 20, 129, 21, "", "", 0, 0, 0},
    {"Label18", K::kLabel, "GroupBox5", 232, 24, 46, 13, "Separator", "", -1, 0, 0},
    {"SEPARAT", K::kEdit, "GroupBox5", 288, 20, 105, 21, d::kSeparator, "", 1, 0, 0},
    {"Label19", K::kLabel, "GroupBox5", 16, 56, 27, 13, "Mode", "", -1, 0, 0},
    {"ORGANOSIS", K::kDropDownList, "GroupBox5", 64, 52, 329, 21, "", "", 2, 0, 0},

    // "CANCELATION"
    {"label10", K::kLabel, "GroupBoxCan", 16, 26, 89, 13, "Relative Doc.Type", "", -1, 0, 0},
    {"RELDOCTYPE", K::kDropDownList, "GroupBoxCan", 128, 24, 433, 21, "",
     "Relative doument number  will be filled automaticaly", 0, 0, 0},

    // "Document"
    {"Label2", K::kLabel, "GroupBoxDoc", 16, 28, 44, 13, "Customer", "", -1, 0, 0},
    {"CUSTOMER", K::kDropDownList, "GroupBoxDoc", 128, 24, 345, 21, "", "", 1, 0, 0},
    {"COPIES", K::kCheck, "GroupBoxDoc", 504, 24, 65, 17, "Copies",
     "Add a '#copy#' wording in document", 2, 0, 0},
    {"Label11", K::kLabel, "GroupBoxDoc", 16, 56, 79, 13, "Email (E-Invoice)", "", -1, 0, 0},
    {"EMAIL", K::kEdit, "GroupBoxDoc", 128, 52, 433, 21, "", "", 0, 0, 0},
    {"Label6", K::kLabel, "GroupBoxDoc", 16, 92, 100, 13, "Copy detect keyword", "", -1, 0, 0},
    {"COPYDETECT", K::kEdit, "GroupBoxDoc", 128, 88, 121, 21, d::kCopyDetect, "", 3, 0, 0},

    // The Runs view, in the free space of the bottom row; its tab between "Complex" and Create.
    {"ButtonRuns", K::kButton, "", 116, 648, 40, 25, "Runs", "", 5, 0, 0},
});

constexpr std::array kUpDowns = std::to_array<UpDownDescription>({
    {"UpDown2", "OFBATCH", 1, 100, 1},
    {"UpDown3", "OFLINES", 1, 100, 2},
});

}  // namespace

const WindowDescription& MainWindowDescription() {
  return kWindow;
}
std::span<const ControlDescription> MainFormControls() {
  return kControls;
}
std::span<const UpDownDescription> MainFormUpDowns() {
  return kUpDowns;
}

const ControlDescription* DescribedControl(std::string_view name) {
  for (const ControlDescription& c : kControls)
    if (c.name == name) return &c;
  return nullptr;
}

const UpDownDescription* DescribedUpDown(std::string_view name) {
  for (const UpDownDescription& u : kUpDowns)
    if (u.name == name) return &u;
  return nullptr;
}

}  // namespace halyard

#include "generation/form_view.h"

#include <array>

namespace halyard {

const char* ControlName(Control control) {
  static constexpr std::array<const char*, kControlCount> kNames = {
      "OUT_ASCII",    "OUT_WINPRINT", "OUT_VIRTUAL",  "OUT_DOSPORT", "OUT_SAP",      "OUTPRINTER",
      "ButtonFind",   "DOCENUM1",     "DOCENUM2",     "DOCENUM3",    "OFDOCS",       "SPECIFIC",
      "OFBATCH",      "INTERVAL",     "DOCAUTORESET", "OFLINES",     "NEGATIVEDOC",  "FUELTYPE",
      "FUELLIC",      "ISSUERVATNR",  "CIVILCARD",    "PARAKRATISI", "DOCDATE",      "CURRENCY",
      "ESEAUTORESET", "ESLOCATION",   "SEPARAT",      "ORGANOSIS",   "RELDOCTYPE",   "CUSTOMER",
      "COPIES",       "EMAIL",        "COPYDETECT",   "COMPLEX",     "ButtonCreate", "ButtonStop",
      "LabelStatus",  "Label12",
  };
  return kNames[static_cast<std::size_t>(control)];
}

std::optional<Control> ControlNamed(std::string_view name) {
  for (int k = 0; k < kControlCount; ++k) {
    if (name == ControlName(static_cast<Control>(k))) return static_cast<Control>(k);
  }
  return std::nullopt;
}

}  // namespace halyard

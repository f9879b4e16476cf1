#include "generation/tables.h"

namespace halyard {

const std::array<std::string, kFuelItemCount>& FuelTypeItems() {
  // Each item starts with the two-digit fuel code; the empty one stands for no fuel.
  static const std::array<std::string, kFuelItemCount> kItems = {
      "",
      "10 Benzine 95RON",
      "11 Benzine 95RON+",
      "12 Benzine 100RON",
      "13 Benzine L.R.P.",
      "20 Diesel",
      "21 Diesel premium",
      "30 Diesel Heating",
      "31 Diesel Heat.premium",
      "32 Diesel Light",
      "40 LPG",
      "50 CNG",
  };
  return kItems;
}

}  // namespace halyard

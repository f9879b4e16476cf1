#pragma once
// The numbering and run-wide values that a run fills and the composer and the ESEND line read.

#include <cstdint>
#include <string>

#include "support/integers.h"

namespace halyard {

struct GenerationState {
  bool stopRequested = false;
  std::int32_t docNumber = 0;     // raised before each document, wraps as two's complement
  std::int32_t relDocNumber = 0;  // moves in step with docNumber
  std::int32_t fuelType = 0;
  double fuelQuantity = 0;
  double withholding = 0;  // of the document being composed
  std::string series;      // two capital Greek letters, per batch
  std::string relSeries;
  std::string stationLicence;
  std::string civilCard;
  std::string currencyCode;
  std::string docDate;  // "yyyymmdd" or empty
};

}  // namespace halyard

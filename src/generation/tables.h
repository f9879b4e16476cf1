#pragma once
// The compiled-in reference data. Every text is Windows-1253 bytes.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace halyard {

struct DocType {
  std::int32_t code;
  std::string name;
};

// The 123 document types, -763 to 763, iterated in ascending order of the code.
class DocTypeTable {
 public:
  static const DocTypeTable& Instance();

  const std::vector<DocType>& Entries() const { return entries_; }
  // The name of a code, or null when the code is not in the table.
  const std::string* Name(std::int32_t code) const;
  bool Contains(std::int32_t code) const { return Name(code) != nullptr; }

  static constexpr std::int32_t kLowest = -763;
  static constexpr std::int32_t kHighest = 763;

 private:
  DocTypeTable();
  std::vector<DocType> entries_;
  std::array<std::int16_t, kHighest - kLowest + 1> index_{};  // entry index + 1, 0 for none
};

struct Customer {
  std::string name;
  std::string activity;
  std::string street;
  std::string postcodeTown;
  std::string vatNumber;  // exactly 9 digits
  std::string taxOffice;
};
inline constexpr int kCustomerCount = 23;
const std::array<Customer, kCustomerCount>& Customers();

struct Item {
  std::string code;
  std::string description;
  double price;
};
inline constexpr int kItemCount = 13;
const std::array<Item, kItemCount>& Items();

struct Currency {
  std::string code;  // ISO 4217 alphabetic
  std::string name;  // English name
};
inline constexpr int kCurrencyCount = 178;
const std::array<Currency, kCurrencyCount>& Currencies();

// The items of the fuel type list: an empty one first, then "10 Benzine 95RON" and the rest.
inline constexpr int kFuelItemCount = 12;
const std::array<std::string, kFuelItemCount>& FuelTypeItems();

}  // namespace halyard

/*
 * Turns a UTF-8 source table into the Windows-1253 items the program uses, once, on the first
 * call; later calls return a reference to the same array.
 */
#include "generation/tables.h"

#include <cstddef>
#include <string_view>

#include "support/cp1253.h"

namespace halyard {
namespace {

struct Source {
  std::string_view code;
  std::string_view description;  // UTF-8
  double price;
};

// An entry beyond kItemCount fails to compile, whereas a missing one would silently leave an item
// with empty texts and price 0, so change both together.
constexpr Source kSources[kItemCount] = {
    {"1452", "ΓΑΛΕΟΣ", 23.12},  {"8956", "ΚΑΡΑΒΙΔΕΣ", 17.00}, {"1785", "ΠΡΑΣΟΠΙΤΑ", 7.00},
    {"8957", "ΓΛΩΣΣΕΣ", 11.50}, {"1471", "ΑΧΟΙΒΑΔΕΣ", 6.20},  {"5287", "ΜΥΔΙΑ", 4.20},
    {"1478", "ΧΟΙΡΙΝΟ", 17.00}, {"1472", "ΚΟΤΣΙ", 7.40},      {"2558", "ΜΟΣΧΑΡΙΣΙΟ", 8.90},
    {"2256", "ΒΟΔΙΝΟ", 11.90},  {"2288", "ΧΤΕΝΙΑ", 5.60},     {"7455", "ΑΒΟΚΑΝΤΟ", 1.20},
    {"7412", "ΠΕΠΟΝΙΑ", 3.00},
};

}  // namespace

const std::array<Item, kItemCount>& Items() {
  static const std::array<Item, kItemCount> kItems = [] {
    std::array<Item, kItemCount> out;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const Source& s = kSources[i];
      out[i] = {std::string(s.code), Utf8ToCp1253(s.description), s.price};
    }
    return out;
  }();
  return kItems;
}

}  // namespace halyard

#include "listing.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/tables.h"
#include "recorder/form_options.h"
#include "support/clock.h"
#include "support/cp1253.h"
#include "support/integers.h"
#include "support/random.h"

namespace halyard::cli {
namespace {

using Row = std::vector<std::string>;  // UTF-8 cells

// Columns in characters, not bytes: Greek letters take two bytes of UTF-8 and one column.
std::size_t Columns(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

enum class Column { kNumber, kText };

struct Table {
  Row heading;
  std::vector<Row> rows;
  std::vector<std::string> keys;  // the JSON names of the columns
  std::vector<Column> columns;    // a number is aligned right, and a number in JSON
};

// The rows under their heading, each column as wide as its widest cell, two blanks apart; the
// last column is not padded.
std::string Aligned(const Table& table) {
  const Row& heading = table.heading;
  const std::vector<Row>& rows = table.rows;
  std::vector<std::size_t> width(heading.size());
  for (std::size_t c = 0; c < heading.size(); ++c) {
    width[c] = Columns(heading[c]);
    for (const Row& row : rows) width[c] = std::max(width[c], Columns(row[c]));
  }
  std::string out;
  const auto line = [&](const Row& row) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      const std::string pad(width[c] - Columns(row[c]), ' ');
      const bool last = c + 1 == row.size();
      const bool right = table.columns[c] == Column::kNumber;
      if (right) out += pad;
      out += row[c];
      if (!right && !last) out += pad;
      if (!last) out += "  ";
    }
    out.erase(out.find_last_not_of(' ') + 1);  // a row whose last cells are empty
    out += '\n';
  };
  line(heading);
  for (const Row& row : rows) line(row);
  return out;
}

// The form's list of `control` as the generator fills it ("CODE# name" items), as rows of the
// code and the name: the values --type and --rel-type take.
std::vector<Row> CodedItems(Control control) {
  MemoryForm form;
  Random random(0);
  SystemClock clock;
  Generator generator(form, random, clock);
  std::vector<Row> rows;
  for (const std::string& item : form.Items(control)) {
    const std::size_t mark = item.find("# ");
    rows.push_back({std::to_string(LeadingInteger(item)), Cp1253ToUtf8(item.substr(mark + 2))});
  }
  return rows;
}

Table TableOf(std::string_view name) {
  if (name == "types" || name == "rel-types")
    return {{"CODE", "NAME"},
            CodedItems(name == "types" ? Control::SPECIFIC : Control::RELDOCTYPE),
            {"code", "name"},
            {Column::kNumber, Column::kText}};
  if (name == "customers") {
    Table t{{"N", "VAT NUMBER", "NAME", "ACTIVITY", "TOWN", "TAX OFFICE"},
            {{"0", "", "Random", "", "", ""}},
            {"index", "vat", "name", "activity", "town", "taxOffice"},
            {Column::kNumber, Column::kText, Column::kText, Column::kText, Column::kText,
             Column::kText}};
    int n = 0;
    for (const Customer& c : Customers())
      t.rows.push_back({std::to_string(++n), c.vatNumber, Cp1253ToUtf8(c.name),
                        Cp1253ToUtf8(c.activity), Cp1253ToUtf8(c.postcodeTown),
                        Cp1253ToUtf8(c.taxOffice)});
    return t;
  }
  if (name == "currencies") {
    Table t{{"CODE", "NAME"}, {}, {"code", "name"}, {Column::kText, Column::kText}};
    for (const Currency& c : Currencies()) t.rows.push_back({c.code, c.name});
    return t;
  }
  if (name == "fuels") {
    Table t{{"CODE", "NAME"}, {}, {"code", "name"}, {Column::kNumber, Column::kText}};
    for (const std::string& item : FuelTypeItems())
      if (!item.empty())
        t.rows.push_back({std::to_string(LeadingInteger(item)), item.substr(item.find(' ') + 1)});
    return t;
  }
  Table t{{"N", "LAYOUT"}, {}, {"index", "layout"}, {Column::kNumber, Column::kText}};
  int n = 0;
  for (const std::string& layout : LayoutDescriptions())
    t.rows.push_back({std::to_string(n++), layout});
  return t;
}

}  // namespace

const std::vector<std::string>& ListedTables() {
  static const std::vector<std::string> kTables = {"types",      "rel-types", "customers",
                                                   "currencies", "fuels",     "layouts"};
  return kTables;
}

std::string TableListing(std::string_view name, bool json) {
  const Table table = TableOf(name);
  if (!json) return Aligned(table);
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const Row& row : table.rows) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (table.columns[c] == Column::kNumber)
        entry[table.keys[c]] = std::stoll(row[c]);
      else
        entry[table.keys[c]] = row[c];
    }
    out.push_back(std::move(entry));
  }
  return out.dump(2) + "\n";
}

}  // namespace halyard::cli

// halyard-cli list: the tables a tester looks codes up in, as the program holds them, and the
// values the options take.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>

#include "cli_fixture.h"
#include "generation/tables.h"
#include "support/cp1253.h"
#include "support/integers.h"

namespace halyard::test {
namespace {

using Json = nlohmann::json;

// The characters of a UTF-8 text up to byte `at`: Greek letters are one column, two bytes.
std::size_t ColumnOf(const std::string& line, std::size_t at) {
  return static_cast<std::size_t>(std::count_if(line.begin(), line.begin() + at, [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ListTest : public CliTest {
 protected:
  Json Listed(const std::string& table) {
    const CliResult r = Run({"list", table, "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return Json::parse(r.out);
  }
};

// Each table holds every entry of the program's own, in its order, with its Greek text in UTF-8.
TEST_F(ListTest, JsonHoldsTheProgramsTables) {
  const Json types = Listed("types");
  const auto& entries = DocTypeTable::Instance().Entries();
  ASSERT_EQ(types.size(), entries.size());
  for (std::size_t k = 0; k < entries.size(); ++k) {
    EXPECT_EQ(types[k]["code"], entries[k].code);
    EXPECT_EQ(types[k]["name"], Cp1253ToUtf8(entries[k].name));
  }

  const Json customers = Listed("customers");
  ASSERT_EQ(customers.size(), Customers().size() + 1);
  EXPECT_EQ(customers[0]["index"], 0);
  EXPECT_EQ(customers[0]["name"], "Random");
  for (std::size_t k = 0; k < Customers().size(); ++k) {
    const Customer& c = Customers()[k];
    EXPECT_EQ(customers[k + 1]["index"], k + 1);
    EXPECT_EQ(customers[k + 1]["vat"], c.vatNumber);
    EXPECT_EQ(customers[k + 1]["name"], Cp1253ToUtf8(c.name));
    EXPECT_EQ(customers[k + 1]["town"], Cp1253ToUtf8(c.postcodeTown));
  }

  const Json currencies = Listed("currencies");
  ASSERT_EQ(currencies.size(), Currencies().size());
  for (std::size_t k = 0; k < Currencies().size(); ++k) {
    EXPECT_EQ(currencies[k]["code"], Currencies()[k].code);
    EXPECT_EQ(currencies[k]["name"], Currencies()[k].name);
  }

  const Json fuels = Listed("fuels");
  ASSERT_EQ(fuels.size(), FuelTypeItems().size() - 1);  // the empty item is no fuel
  for (std::size_t k = 0; k < fuels.size(); ++k)
    EXPECT_EQ(
        std::to_string(fuels[k]["code"].get<int>()) + " " + fuels[k]["name"].get<std::string>(),
        FuelTypeItems()[k + 1]);

  EXPECT_EQ(Listed("layouts").size(), 4u);
}

// The text form: a heading, then one row per entry, every column starting at the same
// character (not byte) on every line, numbers aligned right.
TEST_F(ListTest, TextColumnsAlignInCharacters) {
  for (const char* table : {"types", "customers", "currencies", "fuels", "layouts"}) {
    const CliResult r = Run({"list", table});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_GT(lines.size(), 2u) << table;
    // The first cell holds no blank: the second starts after the blanks that follow it.
    const auto secondCell = [](const std::string& line) {
      const std::size_t first = line.find_first_not_of(' ');
      return ColumnOf(line, line.find_first_not_of(' ', line.find(' ', first)));
    };
    const std::size_t column = secondCell(lines[0]);
    for (std::size_t k = 1; k < lines.size(); ++k) {
      if (std::string(table) == "customers" && k == 1) continue;  // "Random" has no VAT number
      EXPECT_EQ(secondCell(lines[k]), column) << table << ": " << lines[k];
      EXPECT_NE(lines[k].back(), ' ') << table << ": " << lines[k];
    }
  }
  const auto types = Lines(Run({"list", "types"}).out);
  EXPECT_EQ(types[0], "CODE  NAME");
  EXPECT_EQ(types[1].substr(0, 6), "-763  ");
  const auto fuels = Lines(Run({"list", "fuels"}).out);
  EXPECT_EQ(fuels[1], "  10  Benzine 95RON");
}

// What the lists show is what the options take: each listed code or index is taken, and a value
// left out of a list is refused with a message that says where the list is.
TEST_F(ListTest, ListedValuesAreTheOptionsValues) {
  const auto accepted = [&](const std::string& option, const std::string& value) {
    return Run({"--batch", "0", "--overwrite", "--target", (dir_ / "out").string(), option, value})
               .exitCode == 0;
  };
  for (const auto& [table, option] :
       std::vector<std::pair<std::string, std::string>>{{"types", "--type"},
                                                        {"rel-types", "--rel-type"},
                                                        {"currencies", "--currency"},
                                                        {"fuels", "--fuel"},
                                                        {"customers", "--customer"},
                                                        {"layouts", "--layout"}}) {
    const Json listed = Listed(table);
    for (const std::size_t k : {std::size_t{0}, listed.size() / 2, listed.size() - 1}) {
      const Json& entry = listed[k];
      const std::string value =
          entry.contains("code") && entry["code"].is_string()
              ? entry["code"].get<std::string>()
              : std::to_string(entry.contains("code") ? entry["code"].get<int>()
                                                      : entry["index"].get<int>());
      EXPECT_TRUE(accepted(option, value)) << option << " " << value;
    }
  }
  // 215 is a document type but no relative one: the two lists differ, as the options do.
  const Json relTypes = Listed("rel-types");
  EXPECT_TRUE(std::none_of(relTypes.begin(), relTypes.end(),
                           [](const Json& t) { return t["code"] == 215; }));
  EXPECT_TRUE(accepted("--type", "215"));
  EXPECT_FALSE(accepted("--rel-type", "215"));
  // No fuel type is 0, as a run record holds it, so that a recorded run can be given back.
  EXPECT_TRUE(accepted("--fuel", "0"));
  EXPECT_FALSE(accepted("--rel-type", "0"));
}

// A table that is not there, or none, is a bad argument.
TEST_F(ListTest, AnUnknownTableIsABadArgument) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"list"}, "list: name the table: types, rel-types, customers, currencies, fuels or layouts"},
      {{"list", "type"},
       "list: expected types, rel-types, customers, currencies, fuels or layouts: type"},
      {{"list", "types", "fuels"}, "unexpected argument: fuels"},
      {{"list", "types", "--csv"}, "unknown option: --csv"},
      {{"--quiet", "list", "types"},
       "list: the command comes first, the run's options have no "
       "place before it"},
  };
  for (const auto& c : cases) {
    const CliResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "halyard-cli: " + c.message);
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace halyard::test

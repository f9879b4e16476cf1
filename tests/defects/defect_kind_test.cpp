// The kinds a tester names: their names as the command line takes them, the listing, and the
// lists and rates refused with the reason and the kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defects/defect_kind.h"

namespace halyard {
namespace {

using defects::DefectKind;

constexpr const char* kAllNames[] = {"esend-total",     "vat-rounding",   "missing-field",
                                     "lf-line-ends",    "undefined-byte", "long-line",
                                     "duplicate-number"};

void ExpectNamesEveryKind(const std::string& message) {
  for (const char* name : kAllNames) EXPECT_NE(message.find(name), std::string::npos) << message;
}

TEST(DefectKindTest, EveryKindHasItsNameAndOneLineOfListing) {
  ASSERT_EQ(defects::kDefectKinds.size(), std::size(kAllNames));
  const std::string listing = defects::DefectListing();
  std::size_t lineStart = 0, column = 0;
  for (std::size_t k = 0; k < std::size(kAllNames); ++k) {
    const DefectKind kind = defects::kDefectKinds[k];
    EXPECT_STREQ(defects::DefectName(kind), kAllNames[k]);
    EXPECT_EQ(defects::DefectByName(kAllNames[k]), kind);
    const std::size_t lineEnd = listing.find('\n', lineStart);
    ASSERT_NE(lineEnd, std::string::npos);
    const std::string line = listing.substr(lineStart, lineEnd - lineStart);
    const std::string description = defects::DefectDescription(kind);
    EXPECT_TRUE(line.starts_with(std::string(kAllNames[k]) + "  ")) << line;
    EXPECT_TRUE(line.ends_with(description)) << line;
    if (k == 0) column = line.size() - description.size();
    EXPECT_EQ(line.size() - description.size(), column) << "descriptions in one column";
    lineStart = lineEnd + 1;
  }
  EXPECT_EQ(lineStart, listing.size());
  EXPECT_FALSE(defects::DefectByName("Esend-Total").has_value());
}

TEST(DefectKindTest, ListsAreReadInTheirOrder) {
  EXPECT_EQ(*defects::ParseDefectKinds("long-line"), std::vector{DefectKind::kLongLine});
  EXPECT_EQ(*defects::ParseDefectKinds("duplicate-number,esend-total"),
            (std::vector{DefectKind::kDuplicateNumber, DefectKind::kEsendTotal}));
  std::string all;
  for (const char* name : kAllNames) all += std::string(all.empty() ? "" : ",") + name;
  const auto kinds = defects::ParseDefectKinds(all);
  EXPECT_TRUE(std::equal(kinds->begin(), kinds->end(), defects::kDefectKinds.begin(),
                         defects::kDefectKinds.end()));
}

TEST(DefectKindTest, BadListsAreRefusedNamingTheFaultAndTheKinds) {
  const struct {
    const char* list;
    const char* told;
  } cases[] = {
      {"", "an empty defect kind in \"\""},
      {"esend-total,", "an empty defect kind"},
      {",long-line", "an empty defect kind"},
      {"esend_total", "no such defect kind: esend_total"},
      {"Long-Line", "no such defect kind: Long-Line"},
      {"esend-total, long-line", "no such defect kind:  long-line"},
      {"long-line,vat-rounding,long-line", "defect kind long-line named twice"},
  };
  for (const auto& c : cases) {
    const auto kinds = defects::ParseDefectKinds(c.list);
    ASSERT_TRUE(kinds.Failed()) << c.list;
    EXPECT_NE(kinds.Message().find(c.told), std::string::npos) << kinds.Message();
    ExpectNamesEveryKind(kinds.Message());
  }
}

TEST(DefectKindTest, RatesFromZeroToOneAreTakenAndOthersRefused) {
  const struct {
    const char* text;
    double rate;
  } good[] = {{"0", 0},      {"1", 1},          {"0.5", 0.5},       {"1.000", 1},
              {".25", 0.25}, {"00.125", 0.125}, {"0.0000001", 1e-7}};
  for (const auto& c : good) {
    const auto rate = defects::ParseDefectRate(c.text);
    ASSERT_TRUE(rate.Ok()) << c.text << ": " << rate.Message();
    EXPECT_DOUBLE_EQ(*rate, c.rate) << c.text;
  }
  for (const char* text : {"", ".", "0.", "1.5", "1.0001", "2", "-0.1", "+0.5", "0,5", "1e-1",
                           "nan", "0.5 ", " 0.5", "half"}) {
    const auto rate = defects::ParseDefectRate(text);
    ASSERT_TRUE(rate.Failed()) << text;
    EXPECT_NE(
        rate.Message().find("defect rate " + std::string(text) + " is not a number from 0 to 1"),
        std::string::npos)
        << rate.Message();
    ExpectNamesEveryKind(rate.Message());
  }
}

}  // namespace
}  // namespace halyard

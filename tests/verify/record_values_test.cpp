// The values a manifest record repeats, read from a composed document wherever its ESEND line
// stands and whatever its layout.
#include <gtest/gtest.h>

#include <string>

#include "generation/composer_fixture.h"
#include "verify/document_text.h"
#include "verify/record_values.h"

namespace halyard {
namespace {

using verify::ReadRecordValues;

TEST(RecordValuesTest, ReadsTheEsendLineWhereverItStandsInEveryLayout) {
  const std::string sep = "~~ES~~";
  for (int layout = 0; layout < 4; ++layout) {
    std::string placed;  // the line read at the beginning, to be the same line elsewhere
    for (int position = 0; position < 4; ++position) {
      SCOPED_TRACE("layout " + std::to_string(layout) + " position " + std::to_string(position));
      test::Composer c;  // the same seed: the same document but for the ESEND line's place
      c.form.SetItemIndex(Control::ORGANOSIS, layout);
      c.form.SetItemIndex(Control::ESLOCATION, position);
      c.form.SetText(Control::SEPARAT, sep);
      const cPRDOC doc = c.Compose();
      const std::string text = test::TextOf(doc);
      const verify::RecordValues v = ReadRecordValues(doc);

      const std::string esend(v.esend);
      EXPECT_EQ(esend.find("\r\n") != std::string::npos, layout == 0 && position < 3) << esend;
      switch (position) {
        case 0:
          EXPECT_TRUE(text.starts_with(esend + "\r\n" + sep + "\r\n")) << text;
          break;
        case 1:
          EXPECT_NE(text.find("\r\n" + sep + "\r\n" + esend + "\r\n" + sep + "\r\n"),
                    std::string::npos)
              << text;
          break;
        case 2:
          EXPECT_TRUE(text.ends_with("\r\n" + sep + "\r\n" + esend)) << text;
          break;
        default:
          EXPECT_EQ(esend, "");
      }
      if (position == 0) placed = esend;
      if (position < 3) {
        EXPECT_EQ(esend, placed);
        EXPECT_NE(esend.find(std::string(v.customerVat)), std::string::npos);
      }

      EXPECT_EQ(v.customerVat.size(), 9u);
      EXPECT_NE(text.find(verify::VatNumberWord() + std::string(v.customerVat) + "\r\n"),
                std::string::npos);
      const auto lines = verify::LinesOf(doc.totals);
      ASSERT_EQ(lines.size(), 4u);
      EXPECT_EQ(lines[1], verify::NetLabel() + std::string(50 - verify::NetLabel().size(), ' ') +
                              std::string(8 - v.net.size(), ' ') + std::string(v.net));
      EXPECT_EQ(*verify::ParseCents(v.net) + *verify::ParseCents(v.vat),
                *verify::ParseCents(v.total));
    }
    EXPECT_NE(placed, "");
  }
}

TEST(RecordValuesTest, AnEmptyEsendLineIsEmptyAtTheEndAndAtTheBeginning) {
  for (const int position : {0, 2}) {
    test::Composer c;
    c.form.SetItemIndex(Control::ORGANOSIS, -1);  // no layout selected: an empty line
    c.form.SetItemIndex(Control::ESLOCATION, position);
    const verify::RecordValues v = ReadRecordValues(c.Compose());
    EXPECT_EQ(v.esend, "") << position;
    EXPECT_FALSE(v.net.empty()) << position;
  }
}

}  // namespace
}  // namespace halyard

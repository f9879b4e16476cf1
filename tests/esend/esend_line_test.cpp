#include "esend/esend_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/cp1253.h"

namespace halyard {
namespace {

// The ordinary invoice 161 of series ΚΛ, number 7, amounts 10.05 + 2.31 = 12.36 in euro,
// with no optional data; texts are held here so the views stay valid.
class EsendLineTest : public testing::Test {
 protected:
  // These texts must be declared before `v_`: members are initialised in order of declaration, and
  // the initialiser of `v_` reads them.
  std::string kl_ = Utf8ToCp1253("ΚΛ");
  std::string ab_ = Utf8ToCp1253("ΑΒ");
  std::string vat_ = "123456789";
  EsendValues v_ = [this] {
    EsendValues e;
    e.issuerVat = "999999993";
    e.customerVat = vat_;
    e.code = 161;
    e.series = kl_;
    e.docNumber = 7;
    e.net = 10.05, e.vat = 2.31, e.total = 12.36;
    e.currencyCode = "EUR";
    // The related number and series are filled in, but the related type is left at its default.
    // The ordinary lines below must therefore show neither.
    e.relDocNumber = 5000001;
    e.relSeries = ab_;
    return e;
  }();

  std::string Line(int layout, bool complexTicked, char mark = '.') {
    return Cp1253ToUtf8(BuildEsendLine(v_, {layout, complexTicked, mark}));
  }
  // Fills in the optional values except the related document's type, which the tests set together
  // with a code that has one.
  void SetAllOptions() {
    v_.civilCard = "K";
    v_.docDate = "20241231";
    v_.fuelType = 10;
    v_.fuelQuantity = 12.345;
    v_.stationLicence = "777";
    // This is 0.9888: the enumerated layouts print it as 0.99, the positional one in full. The two
    // expected texts thus tell rounding from the general form.
    v_.withholding = 12.36 * 8 * 0.01;
  }
};

TEST_F(EsendLineTest, EnumeratedSingleLineOfAnOrdinaryDocument) {
  EXPECT_EQ(Line(kEnumeratedSingleLine, false),
            "1=999999993;2=123456789;4=;9=161;10=ΚΛ;11=7;14=10.05;19=2.31;21=12.36;22=EUR");
}

TEST_F(EsendLineTest, SpecialCancelCarriesTheChosenRelativeDocument) {
  v_.code = 215;
  // The type is the number that the chosen text starts with, so "161# name" gives 161.
  v_.relDocType = RelDocType(215, "161# name");
  EXPECT_EQ(v_.relDocType, 161);
  const std::string plain = Line(kEnumeratedSingleLine, false);
  EXPECT_TRUE(plain.ends_with(";22=EUR;31=161;32=5000001;33=ΑΒ")) << plain;
  // The complex form packs the related document into field 10 behind '#' signs, and fields 31 to
  // 33 are gone.
  EXPECT_EQ(Line(kEnumeratedSingleLine, true),
            "1=999999993;2=123456789;4=;9=215;10=ΚΛ#161#5000001#ΑΒ;11=7;14=10.05;19=2.31;21=12.36;"
            "22=EUR");
}

TEST(RelDocType, OnlyNegativeCodesAndTheSpecialCancelHaveOne) {
  // For a negative code the type is the code without its sign, and the text is not used.
  EXPECT_EQ(RelDocType(-751, "161# x"), 751);
  EXPECT_EQ(RelDocType(161, "161# x"), 0);
  EXPECT_EQ(RelDocType(215, ""), 0);
  EXPECT_EQ(RelDocType(215, "no number"), 0);
  // The smallest 32-bit int has no positive counterpart in that type, so it must give 0. It is
  // written as a subtraction because 2147483648 itself does not fit an int.
  EXPECT_EQ(RelDocType(-2147483647 - 1, ""), 0);
}

TEST_F(EsendLineTest, NegativeCodeKeepsItsSignAndNamesTheCancelledType) {
  v_.code = -751;
  v_.relDocType = RelDocType(-751, "");
  EXPECT_EQ(Line(kEnumeratedSingleLine, false),
            "1=999999993;2=123456789;4=;9=-751;10=ΚΛ;11=7;14=10.05;19=2.31;21=12.36;22=EUR;"
            "31=751;32=5000001;33=ΑΒ");
}

TEST_F(EsendLineTest, ComplexCivilCardPacksDateFuelAndLicence) {
  SetAllOptions();
  // With withholding set, the code field would carry a '$' part. Zero keeps this test to the civil
  // card field.
  v_.withholding = 0;
  EXPECT_EQ(Line(kNineFieldsComplex, false),
            "123456789;K#20241231?10!12.345]777;161;ΚΛ;7;10.05;2.31;12.36;EUR");
  v_.fuelType = 0;  // no fuel: no "]" part even with a licence
  EXPECT_EQ(Line(kNineFieldsComplex, false), "123456789;K#20241231;161;ΚΛ;7;10.05;2.31;12.36;EUR");
}

TEST_F(EsendLineTest, WithholdingInEachLayout) {
  v_.withholding = 12.36 * 8 * 0.01;
  EXPECT_TRUE(Line(kEnumeratedSingleLine, false).ends_with(";22=EUR;27=0.99"));
  EXPECT_TRUE(Line(kEnumeratedPerLine, false).ends_with("\r\n22=EUR\r\n27=0.99"));
  EXPECT_NE(Line(kEnumeratedSingleLine, true).find(";9=161$0.99;"), std::string::npos);
  const std::string positional = Line(kAllFieldsPositional, false);
  // Five delimiters lead from field 22 to field 27, as fields 23 to 26 are empty. The amount there
  // keeps its four decimals.
  EXPECT_NE(positional.find(";;;;;0.9888;;"), std::string::npos) << positional;
}

TEST_F(EsendLineTest, ZeroWithholdingLeavesNoTraceButPositionalZero) {
  EXPECT_EQ(Line(kEnumeratedSingleLine, false).find("27="), std::string::npos);
  EXPECT_EQ(Line(kEnumeratedSingleLine, true).find('$'), std::string::npos);
  EXPECT_EQ(Line(kAllFieldsPositional, false),
            "999999993;123456789;;;;;;;161;ΚΛ;7;;;10.05;;;;;2.31;;12.36;EUR;;;;;0;;;;;;;;;;");
}

TEST_F(EsendLineTest, PositionalComplexHasTwentyTwoFields) {
  v_.docNumber = 1;
  // Whole amounts show that the positional layout writes 100 and not 100.00.
  v_.net = 100, v_.vat = 23, v_.total = 123;
  EXPECT_EQ(Line(kAllFieldsPositional, true),
            "999999993;123456789;;;;;;;161;ΚΛ;1;;;100;;;;;23;;123;EUR;");
}

TEST_F(EsendLineTest, PositionalPlainPutsOptionsAtTheirPositions) {
  SetAllOptions();
  v_.code = -751;
  v_.relDocType = 751;
  const std::string line = Line(kAllFieldsPositional, false, ',');
  // One ';' closes each of the 36 fields, the last included.
  EXPECT_EQ(std::count(line.begin(), line.end(), ';'), 36);
  EXPECT_EQ(line,
            "999999993;123456789;;K;;;;;-751;ΚΛ;7;;;10,05;;;;;2,31;;12,36;EUR;;;;;0,9888;20241231;"
            "10;12,345;751;5000001;ΑΒ;;;777;");
}

TEST_F(EsendLineTest, EnumeratedPerLineWithEveryOptionInFieldOrder) {
  SetAllOptions();
  v_.code = -751;
  v_.relDocType = 751;
  // The licence, field 36, comes before the related document's fields 31 to 33. The expected text
  // pins this order, which is not that of the numbers.
  EXPECT_EQ(
      Line(kEnumeratedPerLine, false),
      "1=999999993\r\n2=123456789\r\n4=K\r\n9=-751\r\n10=ΚΛ\r\n11=7\r\n14=10.05\r\n19=2.31\r\n"
      "21=12.36\r\n22=EUR\r\n27=0.99\r\n28=20241231\r\n29=10\r\n30=12.345\r\n36=777\r\n"
      "31=751\r\n32=5000001\r\n33=ΑΒ");
  EXPECT_EQ(Line(kEnumeratedPerLine, true),
            "1=999999993\r\n2=123456789\r\n4=K#20241231?10!12.345]777\r\n9=-751$0.99\r\n"
            "10=ΚΛ#751#5000001#ΑΒ\r\n11=7\r\n14=10.05\r\n19=2.31\r\n21=12.36\r\n22=EUR");
}

TEST_F(EsendLineTest, NineFieldsIgnoreComplexTickAndIssuer) {
  EXPECT_EQ(Line(kNineFieldsComplex, true), Line(kNineFieldsComplex, false));
  // This layout has no issuer field, so another issuer must leave the line as it was.
  v_.issuerVat = "000000000";
  EXPECT_EQ(Line(kNineFieldsComplex, false), "123456789;;161;ΚΛ;7;10.05;2.31;12.36;EUR");
}

// Amounts the caller has written already give the line it would write from their doubles, in
// every layout, with either mark; an amount too long for its cents to show in the general form
// is written from its double.
TEST_F(EsendLineTest, AmountsGivenAsTextsWriteTheSameLine) {
  struct Amounts {
    double net, vat, total;
    const char *netText, *vatText, *totalText;
  };
  const Amounts cases[] = {
      {10.05, 2.31, 12.36, "10.05", "2.31", "12.36"},
      {100, 23, 123, "100.00", "23.00", "123.00"},
      {12.5, 2.88, 15.38, "12.50", "2.88", "15.38"},
      {0.1 + 0.2, 0.07, 0.37, "0.30", "0.07", "0.37"},
      {12345678901234.5, 0, 12345678901234.5, "12345678901234.50", "0.00", "12345678901234.50"},
  };
  SetAllOptions();
  for (const Amounts& c : cases) {
    v_.net = c.net, v_.vat = c.vat, v_.total = c.total;
    for (int layout = kEnumeratedPerLine; layout <= kNineFieldsComplex; ++layout) {
      for (const bool complexTicked : {false, true}) {
        for (const char mark : {'.', ','}) {
          v_.netText = v_.vatText = v_.totalText = {};
          const std::string fromDoubles = Line(layout, complexTicked, mark);
          v_.netText = c.netText, v_.vatText = c.vatText, v_.totalText = c.totalText;
          EXPECT_EQ(Line(layout, complexTicked, mark), fromDoubles)
              << c.netText << " layout " << layout << " " << complexTicked << mark;
        }
      }
    }
  }
}

TEST_F(EsendLineTest, TextsGoInUnchangedAndNoLayoutGivesNothing) {
  // The card holds the delimiter, the '=' and a line end. All come out as given, without escaping.
  v_.civilCard = "a;b=c\r\n";
  EXPECT_NE(Line(kEnumeratedSingleLine, false).find(";4=a;b=c\r\n;9="), std::string::npos);
  EXPECT_EQ(Line(-1, true), "");
  EXPECT_EQ(Line(9, false), "");
}

}  // namespace
}  // namespace halyard

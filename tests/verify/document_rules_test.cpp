// One document with one fault each: verify names that fault, by its rule and in words, and
// nothing else.
//
// The sample, seed 20240305: lines 12 and 13 are 15 x 6.20 = 93.00 and 16 x 1.20 = 19.20, the
// totals 112.20, 25.81 and 138.01, and the ESEND line closes the document in layout 1.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "generation/tables.h"
#include "verify/values.h"
#include "verify_fixture.h"

namespace halyard {
namespace {

using test::Composer;
using test::DocumentLines;
using test::SetEsendField;
using verify::Rule;
using verify::VerifyOptions;

// Indexes of the sample's lines.
constexpr std::size_t kHeading2 = 1, kEmpty = 2, kActivity = 4, kTableRule = 9, kItemA = 11,
                      kItemB = 12, kNet = 14, kVat = 15, kTotal = 16, kSeparator = 17, kEsend = 18;

std::string Cp(const char* utf8) {
  return Utf8ToCp1253(utf8);
}

void Replace(std::string& line, const char* fromUtf8, const char* toUtf8) {
  const std::string from = Cp(fromUtf8);
  const std::size_t at = line.find(from);
  ASSERT_NE(at, std::string::npos) << fromUtf8;
  line.replace(at, from.size(), Cp(toUtf8));
}

// Sets the amount at the end of a totals line, keeping its columns.
void SetTotal(std::string& line, const char* amount) {
  line = verify::TotalsLineText(line.substr(0, line.find("  ")), *verify::ParseCents(amount));
}

VerifyOptions Position(int position) {
  VerifyOptions o;
  o.position = position;
  return o;
}
VerifyOptions Layout(int layout) {
  VerifyOptions o;
  o.layout = layout;
  return o;
}
VerifyOptions Separator(const char* separator) {
  VerifyOptions o;
  o.separator = separator;
  return o;
}

std::int32_t AnotherPositiveCode() {
  for (const DocType& t : DocTypeTable::Instance().Entries()) {
    if (t.code > 0 && t.code != 161 && t.code != 215) return t.code;
  }
  return 0;
}

struct Case {
  const char* what;
  std::function<void(DocumentLines&)> spoil;
  Rule rule;
  const char* reason;  // a part of the reason, UTF-8
  VerifyOptions options = {};
  std::function<void(Composer&)> setup = {};
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

const Case kCases[] = {
    // Bytes and line ends.
    {"an undefined byte in the copy keyword", [](DocumentLines& d) { d[0] += "\x81"; },
     Rule::kUndefinedByte, "byte 0x81 at line 1 column"},
    {"no line end after the total line", [](DocumentLines& d) { d.lastEnded = false; },
     Rule::kLineEnd, "the last line 17 has no line end", Position(3),
     [](Composer& c) { c.form.SetItemIndex(Control::ESLOCATION, 3); }},
    {"a CR inside a line", [](DocumentLines& d) { d[0] += "\rX"; }, Rule::kLineEnd,
     "line 1 holds a CR without LF"},
    {"a line end after the closing ESEND line", [](DocumentLines& d) { d.lastEnded = true; },
     Rule::kLineEnd, "a line end follows the ESEND line"},

    // Widths and alignment of the fixed-width lines.
    {"an item line one column too long", [](DocumentLines& d) { d[kItemA].insert(7, " "); },
     Rule::kLineWidth, "line 12 is 59 columns wide, not 58"},
    {"a rule of 60 hyphens", [](DocumentLines& d) { d[kTableRule] += "-"; }, Rule::kLineWidth,
     "line 10: the rule is 60 hyphens, not 59"},
    {"a totals amount a column to the left",
     [](DocumentLines& d) { d[kNet] = d[kNet].erase(49, 1) + " "; }, Rule::kLineWidth,
     "line 15 is not in the layout's columns"},
    {"a tax office not filled to 20 columns", [](DocumentLines& d) { d[8].pop_back(); },
     Rule::kLineWidth, "line 9 is not"},

    // The parts and fixed texts.
    {"a blank on the empty third line", [](DocumentLines& d) { d[kEmpty] = " "; }, Rule::kLayout,
     "line 3 is not empty"},
    {"a totals label misspelt", [](DocumentLines& d) { Replace(d[kVat], "ΦΠΑ", "ΦΠΕ"); },
     Rule::kLayout, "line 16"},
    {"store 401", [](DocumentLines& d) { Replace(d[kHeading2], "ΚΑΤΑΣΤΗΜΑ 123", "ΚΑΤΑΣΤΗΜΑ 401"); },
     Rule::kHeading, "store number \"401\" is not 101 to 400"},
    {"the 31st of February",
     [](DocumentLines& d) { Replace(d[kHeading2], "05-03-2024", "31-02-2024"); }, Rule::kHeading,
     "date and time \"31-02-2024 14:07:09\""},
    {"a type name the table does not know", [](DocumentLines& d) { d[0] = "INVOICE *****"; },
     Rule::kHeading, "does not begin with a document type's name", Position(3),
     [](Composer& c) { c.form.SetItemIndex(Control::ESLOCATION, 3); }},

    // Customer and items against the tables.
    {"a customer's activity changed", [](DocumentLines& d) { d[kActivity] += "X"; },
     Rule::kCustomer, "line 5 \"ΙΧΘΥΟΠΩΛΕΙΟX\" is not customer 326207521's"},
    {"an item code the table does not know",
     [](DocumentLines& d) { d[kItemA].replace(0, 4, "9999"); }, Rule::kItem,
     "item code \"9999\" is not in the item table"},
    {"an item's description changed",
     [](DocumentLines& d) { Replace(d[kItemB], "ΑΒΟΚΑΝΤΟ", "ΑΒΟΚΑΔΟΣ"); }, Rule::kItem,
     "item 7455 is \"ΑΒΟΚΑΝΤΟ\" at 1.20"},

    // Arithmetic.
    {"a quantity that does not make its amount",
     [](DocumentLines& d) { d[kItemA].replace(37, 4, "  16"); }, Rule::kItemAmount,
     "line 12: 16 x 6.20 is 99.20, not 93.00"},
    {"a net value that is not the two amounts' sum",
     [](DocumentLines& d) {
       d[kItemA].replace(37, 4, "  16");
       d[kItemA].replace(50, 8, "   99.20");
     },
     Rule::kNet, "net value 112.20 is not the first two amounts' sum 118.40"},
    {"a VAT one cent off, on the document and in the ESEND line alike",
     [](DocumentLines& d) {
       SetTotal(d[kVat], "25.82");
       SetTotal(d[kTotal], "138.02");
       SetEsendField(d[kEsend], 19, "25.82");
       SetEsendField(d[kEsend], 21, "138.02");
     },
     Rule::kVat, "VAT 25.82 is not 23% of 112.20, 25.81"},
    {"a total that is not net value and VAT",
     [](DocumentLines& d) {
       SetTotal(d[kTotal], "138.00");
       SetEsendField(d[kEsend], 21, "138.00");
     },
     Rule::kTotal, "total 138.00 is not 112.20 + 25.81"},

    // The ESEND line against the printed document.
    {"an ESEND total one cent off",
     [](DocumentLines& d) { SetEsendField(d[kEsend], 21, "138.02"); }, Rule::kEsendAmount,
     "ESEND total \"138.02\" is not the printed 138.01"},
    {"an ESEND line without field 11",
     [](DocumentLines& d) { SetEsendField(d[kEsend], 11, nullptr); }, Rule::kEsendField,
     "ESEND line has no field 11"},
    {"an ESEND withholding that is not 8 per cent of the total",
     [](DocumentLines& d) { SetEsendField(d[kEsend], 27, "11.05"); },
     Rule::kEsendField,
     "ESEND withholding \"11.05\" is not 8% of the total 138.01",
     {},
     [](Composer& c) { c.form.SetChecked(Control::PARAKRATISI, true); }},
    {"another customer's VAT number in the ESEND line",
     [](DocumentLines& d) { SetEsendField(d[kEsend], 2, "850001001"); }, Rule::kEsendVatNumber,
     "ESEND VAT number \"850001001\" is not the printed \"326207521\""},
    {"another document number in the ESEND line",
     [](DocumentLines& d) { SetEsendField(d[kEsend], 11, "8"); }, Rule::kEsendNumber,
     "ESEND document number 8 is not the printed 7"},
    {"another series in the ESEND line",
     [](DocumentLines& d) { SetEsendField(d[kEsend], 10, "ΑΑ"); }, Rule::kEsendSeries,
     "ESEND series \"ΑΑ\" is not the printed \"ΚΛ\""},
    {"another type code in the ESEND line",
     [](DocumentLines& d) {
       SetEsendField(d[kEsend], 9, std::to_string(AnotherPositiveCode()).c_str());
     },
     Rule::kEsendType, "does not begin with type"},

    // Where the ESEND line stands and in which layout.
    {"a separator unlike the one asked for", [](DocumentLines& d) { d[kSeparator] = "~~ESEND~~"; },
     Rule::kEsendPlace, "separator line 18 \"~~ESEND~~\" is not \"~~~ESEND~~~\"",
     Separator("~~~ESEND~~~")},
    {"the ESEND line at the end where the beginning was asked for", [](DocumentLines&) {},
     Rule::kEsendPlace, "no ESEND line at the beginning, one at the end", Position(0)},
    {"an ESEND line where none was asked for", [](DocumentLines&) {}, Rule::kEsendPlace,
     "an ESEND line at the end, where none was asked for", Position(3)},
    {"the ESEND line in another layout than asked for", [](DocumentLines&) {}, Rule::kEsendLayout,
     "ESEND line is in layout 1 (enumerated, one line), not in layout 2", Layout(2)},
    {"a positional ESEND line one field short",
     [](DocumentLines& d) { d[kEsend].erase(d[kEsend].find(';'), 1); },
     Rule::kEsendLayout,
     "holds 35 \";\"",
     {},
     [](Composer& c) { c.form.SetItemIndex(Control::ORGANOSIS, 2); }},
};

class DocumentRulesTest : public testing::TestWithParam<Case> {};

TEST_P(DocumentRulesTest, NamesTheOneFault) {
  const Case& k = GetParam();
  DocumentLines doc(test::ComposedText(k.setup));
  ASSERT_TRUE(test::FindingsOf(doc.Text(), k.options).empty() || k.options.position ||
              k.options.layout)
      << "the sample itself: " << test::Described(test::FindingsOf(doc.Text(), k.options));
  k.spoil(doc);
  const auto findings = test::FindingsOf(doc.Text(), k.options);
  ASSERT_EQ(findings.size(), 1u) << test::Described(findings);
  EXPECT_EQ(findings[0].rule, k.rule) << test::Described(findings);
  EXPECT_NE(findings[0].Text().find(k.reason), std::string::npos) << test::Described(findings);
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Verify, DocumentRulesTest, testing::ValuesIn(kCases), CaseName);

TEST(DocumentRulesTest, LfLineEndsAreOneFindingForTheWholeDocument) {
  std::string text = test::ComposedText();
  std::string lf;
  for (char c : text) {
    if (c != '\r') lf += c;
  }
  const auto findings = test::FindingsOf(lf);
  ASSERT_EQ(findings.size(), 1u) << test::Described(findings);
  EXPECT_EQ(findings[0].rule, Rule::kLineEnd);
  EXPECT_EQ(findings[0].Text(), "line 1 ends with LF alone (and 17 more)");
}

TEST(DocumentRulesTest, ForeignTextIsNotAHalyardDocument) {
  const auto findings = test::FindingsOf("Dear customer,\r\nthank you.\r\n");
  ASSERT_EQ(findings.size(), 1u) << test::Described(findings);
  EXPECT_EQ(findings[0].rule, Rule::kNotHalyard);
}

// The passes over every byte look at the text a block at a time: a byte is found wherever it
// stands, in a block, across two or in the rest after the last.
TEST(DocumentRulesTest, EveryPlaceOfAByteIsLookedAt) {
  const std::string greek = Cp("ΆΈΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψωάέήίόύώ");
  for (std::size_t at = 0; at < greek.size(); ++at) {
    SCOPED_TRACE(at);
    std::string text = greek;
    EXPECT_FALSE(verify::FaultsIn(text).undefinedByte);
    for (const char undefined : {'\x81', '\xAA', '\xD2', '\xFF'}) {
      text[at] = undefined;
      EXPECT_TRUE(verify::FaultsIn(text).undefinedByte) << static_cast<int>(undefined);
      EXPECT_FALSE(verify::FaultsIn(text).crWithoutLf);
    }
    text = greek;
    text[at] = '\r';
    EXPECT_TRUE(verify::FaultsIn(text).crWithoutLf);
    EXPECT_FALSE(verify::FaultsIn(text).undefinedByte);
    if (at + 1 < text.size()) {
      text[at + 1] = '\n';
      EXPECT_FALSE(verify::FaultsIn(text).crWithoutLf);
    }
  }
}

// With one item line printed, the net value still holds the hidden second item: verify accepts
// it when it is another item's amount for 1 to 20, and only then.
TEST(DocumentRulesTest, OneItemLineHidesTheSecondItemsAmount) {
  const std::string text = test::ComposedText([](Composer& c) {
    c.form.SetText(Control::OFLINES, "1");
    c.form.SetItemIndex(Control::ESLOCATION, 3);
  });
  EXPECT_TRUE(test::FindingsOf(text).empty()) << test::Described(test::FindingsOf(text));

  DocumentLines doc(text);
  // 93.00 of item A and 19.20 of ΑΒΟΚΑΝΤΟ at 1.20; 0.01 less is no item's amount.
  SetTotal(doc[13], "112.19");
  SetTotal(doc[14], "25.80");
  SetTotal(doc[15], "137.99");
  const auto findings = test::FindingsOf(doc.Text());
  ASSERT_EQ(findings.size(), 1u) << test::Described(findings);
  EXPECT_EQ(findings[0].rule, Rule::kNet);
  EXPECT_EQ(findings[0].Text(),
            "net value 112.19 less the amount 93.00 is no other item's amount for 1 to 20");
}

}  // namespace
}  // namespace halyard

// One composed document as the tester reads it: heading, customer block, item table, totals, and
// the ESEND line between its separators where the form asks for it.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "composer_fixture.h"
#include "document_reader.h"
#include "esend/esend_line.h"
#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/tables.h"
#include "support/ansi_str_split.h"
#include "support/cp1253.h"
#include "support/text_format.h"

namespace halyard {
namespace {

using test::AmountOf;
using test::Composer;
using test::LinesOf;
using test::ReadItemLine;
using test::ReadTable;
using test::TextOf;

// Documents are in code page 1253, while the literals here are UTF-8. Converting the document's
// side lets it be compared with a plain literal and keeps failure messages readable.
std::string U8(std::string_view bytes) {
  return Cp1253ToUtf8(bytes);
}
// The other direction, for expected text that is compared byte by byte or padded: one Greek letter
// is then one byte, so byte offsets equal printed columns.
std::string Cp(std::string_view utf8) {
  return Utf8ToCp1253(utf8);
}

// A printed amount read back whatever the C locale's decimal mark.
double Number(const std::string& printed) {
  // from_chars does not consult the locale. Its error code is not looked at: text that does not
  // start with a number gives 0.
  double value = 0;
  std::from_chars(printed.data(), printed.data() + printed.size(), value);
  return value;
}

std::string Fixed2(double value) {
  std::string s;
  AppendFixed(s, value, 2);
  return s;
}

// "12.36" as 1236.
std::int64_t CentsOf(const std::string& printed) {
  // Whole cents let sums be compared exactly, without the drift of doubles. The text must have a
  // point and exactly two decimals: "12.36" gives 12 * 100 + 36 = 1236, but "12.5" would give
  // 1205.
  const std::size_t point = printed.find('.');
  return std::stoll(printed.substr(0, point)) * 100 + std::stoll(printed.substr(point + 1));
}

// The width counts bytes, so Greek text has to be in code page 1253 already. Longer text comes
// back uncut.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

TEST(ComposerLayoutTest, LaysTheDocumentOutLineByLine) {
  Composer c;
  c.ReadableEsend();
  // Entry 0 of the list stands for a random customer, so entry 3 is Customers()[2].
  c.form.SetItemIndex(Control::CUSTOMER, 3);
  const Customer& customer = Customers()[2];
  const cPRDOC doc = c.Compose(161, 123);
  const auto lines = LinesOf(TextOf(doc));

  // Two heading lines, an empty one, six of the customer block, rule, titles, two items, rule,
  // three totals, separator and ESEND line make 19. The fixed indices below rest on this count.
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[0], *DocTypeTable::Instance().Name(161) + " *****");
  EXPECT_EQ(U8(lines[1]), "ΚΛ  7   05-03-2024 14:07:09  ΚΑΤΑΣΤΗΜΑ 123");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], customer.name);
  EXPECT_EQ(lines[4], customer.activity);
  EXPECT_EQ(lines[5], customer.street);
  EXPECT_EQ(lines[6], customer.postcodeTown);
  EXPECT_EQ(lines[7], Cp("ΑΦΜ ") + customer.vatNumber);
  EXPECT_EQ(lines[8], Cp("ΔΟΥ ") + Padded(customer.taxOffice, 20));
  EXPECT_EQ(lines[9], std::string(59, '-'));
  EXPECT_EQ(lines[10], test::ColumnTitles());

  // Two item lines of two different table items, each with its own amount.
  std::vector<std::string> amounts;
  std::set<std::string> codes;
  for (std::size_t i = 11; i <= 12; ++i) {
    // The columns are 6, 29, 4, 7 and 8 wide with four single blanks between them: 54 + 4 = 58. So
    // the quantity starts at 37, the price at 42 and the amount at 50, with blanks at 41 and 49.
    ASSERT_EQ(lines[i].size(), 58u) << i;
    const auto line = ReadItemLine(lines[i]);
    const Item* item = nullptr;
    for (const Item& candidate : Items()) {
      if (candidate.code == line.code) item = &candidate;
    }
    ASSERT_NE(item, nullptr) << line.code;
    EXPECT_EQ(lines[i].substr(0, 37),
              Padded(item->code, 6) + " " + Padded(item->description, 29) + " ");
    EXPECT_EQ(lines[i][41], ' ');
    EXPECT_EQ(lines[i][49], ' ');
    EXPECT_GE(line.quantity, 1);
    EXPECT_LE(line.quantity, 20);
    EXPECT_EQ(line.price, Fixed2(item->price));
    // The expected amount is worked out from the table's price and the printed quantity, and
    // brought to cents for the line itself, before any summing.
    EXPECT_EQ(line.amount, Fixed2(cents(line.quantity * item->price)));
    amounts.push_back(line.amount);
    codes.insert(line.code);
  }
  EXPECT_EQ(codes.size(), 2u);

  EXPECT_EQ(lines[13], std::string(59, '-'));
  const std::string net = AmountOf(lines[14]), vat = AmountOf(lines[15]),
                    total = AmountOf(lines[16]);
  const char* labels[] = {"Καθαρη αξια", "ΦΠΑ", "ΣΥΝΟΛΟ"};
  for (std::size_t i = 14; i <= 16; ++i) {
    ASSERT_EQ(lines[i].size(), 58u) << i;
    EXPECT_EQ(lines[i].substr(0, 50), Padded(Cp(labels[i - 14]), 50));
    // The amount is right-aligned in its 8 columns: "123.00" has 6 characters, so 2 blanks come
    // before it.
    EXPECT_EQ(lines[i].substr(50).find_first_not_of(' '), 8 - AmountOf(lines[i]).size());
  }
  // The net value is the sum of the printed line amounts, and the total that of the printed net
  // and VAT, to the cent. A tester adding up the printout gets the same figures.
  EXPECT_EQ(CentsOf(net), CentsOf(amounts[0]) + CentsOf(amounts[1]));
  EXPECT_EQ(CentsOf(total), CentsOf(net) + CentsOf(vat));

  EXPECT_EQ(lines[17], "~~~ESEND~~~");
  // Fields 9, 10 and 11 are the code passed to Compose and the series and number set by the
  // fixture; 14, 19 and 21 repeat the printed net, VAT and total. Field 4 is present though empty.
  EXPECT_EQ(U8(lines[18]), "1=999999993;2=" + customer.vatNumber + ";4=;9=161;10=ΚΛ;11=7;14=" +
                               net + ";19=" + vat + ";21=" + total + ";22=EUR");

  // The three parts: body up to the last item line, totals from the rule, tail from the separator.
  EXPECT_TRUE(doc.body.ends_with(lines[12] + "\r\n"));
  EXPECT_TRUE(doc.totals.starts_with(std::string(59, '-') + "\r\n"));
  EXPECT_TRUE(doc.totals.ends_with(lines[16] + "\r\n"));
  EXPECT_EQ(doc.tail, "~~~ESEND~~~\r\n" + lines[18]);
}

// The general form of the ESEND line shows the amounts with all their digits, so it tells a
// VAT brought to cents from one that only prints like it.
TEST(ComposerAmountsTest, VatIsTwentyThreePerCentBroughtToCents) {
  struct Case {
    double amountA, amountB;
    const char *net, *vat, *total;
  };
  // Each row is traced as net = A + B, vat = 23% of it in cents, total = net + vat. For 23.12 and
  // 1.20 the net is 24.32, 23% of that is 5.5936, the VAT 5.59 and the total 29.91.
  const Case cases[] = {
      {85.00, 15.00, "100", "23", "123"},
      {7.00, 3.05, "10.05", "2.31", "12.36"},   // 2.3115 goes down
      {0.30, 0.20, "0.5", "0.12", "0.62"},      // 0.115 goes up
      {23.12, 1.20, "24.32", "5.59", "29.91"},  // 5.5936
  };
  for (const Case& c : cases) {
    const DocumentAmounts a = WorkOutAmounts(c.amountA, c.amountB);
    EXPECT_EQ(GeneralForm(a.net, '.'), c.net);
    EXPECT_EQ(GeneralForm(a.vat, '.'), c.vat) << c.net;
    EXPECT_EQ(GeneralForm(a.total, '.'), c.total) << c.net;
    // Compared exactly on purpose: the total is the plain sum of the two doubles, with no further
    // step in between.
    EXPECT_EQ(a.total, a.net + a.vat);
  }
  EXPECT_EQ(Fixed2(WorkOutAmounts(7.00, 3.05).total), "12.36");
  EXPECT_EQ(Fixed2(cents(2.3115)), "2.31");
  // 0.125 has an exact binary form, so this is a true half; 0.115 above has none and lies slightly
  // off the half.
  EXPECT_EQ(Fixed2(cents(0.125)), "0.13");  // an exact half goes up
  EXPECT_EQ(Fixed2(cents(3 * 23.12)), "69.36");
}

// A document writes its amounts from their whole cents: for every pair of items and quantities
// it can hold, the cents print as its doubles print, with two decimals and in the general form.
TEST(ComposerAmountsTest, CentsPrintAsTheDoublesForEveryPairOfItems) {
  auto fixed = [](std::int64_t cents) {
    char text[32];
    return std::string(PutCentsBefore(text + sizeof text, cents), text + sizeof text);
  };
  auto generalOfCents = [&](std::int64_t cents) {
    std::string out;
    TextBuilder builder(out);
    builder.AddGeneralOfCents(fixed(cents), ',');
    builder.Flush();
    return out;
  };
  for (const Item& a : Items()) {
    for (const Item& b : Items()) {
      for (int qa = 1; qa <= 20; ++qa) {
        for (int qb = 1; qb <= 20; ++qb) {
          const CentsAmount lineA = InCents(qa * a.price), lineB = InCents(qb * b.price);
          ASSERT_EQ(lineA.value, cents(qa * a.price));
          ASSERT_EQ(fixed(lineA.cents), Fixed2(lineA.value));
          const DocumentAmounts d = WorkOutAmounts(lineA, lineB);
          const DocumentAmounts fromDoubles = WorkOutAmounts(lineA.value, lineB.value);
          ASSERT_EQ(d.total, fromDoubles.total);
          const std::pair<double, std::int64_t> amounts[] = {
              {d.net, d.netCents}, {d.vat, d.vatCents}, {d.total, d.totalCents}};
          for (const auto& [value, inCents] : amounts) {
            ASSERT_EQ(fixed(inCents), Fixed2(value))
                << qa << " x " << a.code << " + " << qb << " x " << b.code;
            ASSERT_EQ(generalOfCents(inCents), GeneralForm(value, ','))
                << qa << " x " << a.code << " + " << qb << " x " << b.code;
          }
        }
      }
    }
  }
}

// Seed 2211 draws 6 × 11.50 and 5 × 6.20: a net value of exactly 100.00.
TEST(ComposerAmountsTest, ANetValueOfOneHundredPrintsVatAndTotalAndCarriesThemToEsend) {
  Composer c(2211);
  c.ReadableEsend();
  const auto lines = c.Lines();
  const auto table = ReadTable(lines);
  ASSERT_TRUE(table.found);
  EXPECT_EQ(AmountOf(table.totalsLines[0]), "100.00");
  EXPECT_EQ(AmountOf(table.totalsLines[1]), "23.00");
  EXPECT_EQ(AmountOf(table.totalsLines[2]), "123.00");
  EXPECT_TRUE(lines.back().ends_with(";14=100.00;19=23.00;21=123.00;22=EUR")) << lines.back();

  // The same seed draws the same items, so this document has the same amounts as the one above and
  // differs in the ESEND layout alone.
  Composer positional(2211);  // the default layout writes the amounts in the general form
  const std::string esend = LinesOf(TextOf(positional.Compose())).back();
  const auto fields = cANSISTRSPLIT(esend, ";", 36);
  // The split counts from 0 and the fields from 1, so field 14 (net) is at index 13, field 19
  // (VAT) at 18 and field 21 (total) at 20.
  EXPECT_EQ(fields[13], "100");
  EXPECT_EQ(fields[18], "23");
  EXPECT_EQ(fields[20], "123");
}

TEST(ComposerHeadingTest, TimeIsTakenFromTheClockForEachDocument) {
  struct Case {
    LocalTime now;
    const char* printed;
  };
  const Case cases[] = {
      {{2024, 3, 5, 14, 7, 9}, "05-03-2024 14:07:09"},
      {{1999, 12, 31, 0, 0, 0}, "31-12-1999 00:00:00"},
      {{2038, 1, 19, 23, 59, 59}, "19-01-2038 23:59:59"},
  };
  // One composer serves all rows, so a time read once and kept would fail from the second row on.
  Composer c;
  for (const Case& k : cases) {
    c.clock.Set(k.now);
    EXPECT_EQ(U8(c.Lines()[1]), std::string("ΚΛ  7   ") + k.printed + "  ΚΑΤΑΣΤΗΜΑ 123");
  }
}

TEST(ComposerHeadingTest, FirstTwoLinesFollowTheFormAndTheState) {
  const std::string name161 = U8(*DocTypeTable::Instance().Name(161));
  struct Case {
    const char* what;
    const char* copyDetect;
    bool copies;
    std::int32_t code, docNumber, store;
    std::string first, second;
  };
  // The blank before the keyword stays when the keyword is empty, and also when the code has no
  // name, so that line starts with a blank. The last row sets the counter to the lowest 32-bit
  // value, which must print with its sign and all its digits.
  const Case cases[] = {
      {"defaults", "*****", false, 161, 7, 123, name161 + " *****",
       "ΚΛ  7   05-03-2024 14:07:09  ΚΑΤΑΣΤΗΜΑ 123"},
      {"empty keyword", "", false, 161, 7, 123, name161 + " ",
       "ΚΛ  7   05-03-2024 14:07:09  ΚΑΤΑΣΤΗΜΑ 123"},
      {"copy mark", "KW", true, 161, 7, 123, name161 + " KW",
       "ΚΛ  7   05-03-2024 14:07:09  ΚΑΤΑΣΤΗΜΑ 123 #copy#"},
      {"code without a name", "*****", false, 1, 7, 123, " *****",
       "ΚΛ  7   05-03-2024 14:07:09  ΚΑΤΑΣΤΗΜΑ 123"},
      {"wrapped counter", "*****", false, 161, std::numeric_limits<std::int32_t>::min(), 400,
       name161 + " *****", "ΚΛ  -2147483648   05-03-2024 14:07:09  ΚΑΤΑΣΤΗΜΑ 400"},
  };
  for (const Case& k : cases) {
    Composer c;
    c.form.SetText(Control::COPYDETECT, k.copyDetect);
    c.form.SetChecked(Control::COPIES, k.copies);
    c.generator.State().docNumber = k.docNumber;
    const auto lines = c.Lines(k.code, k.store);
    EXPECT_EQ(U8(lines[0]), k.first) << k.what;
    EXPECT_EQ(U8(lines[1]), k.second) << k.what;
    EXPECT_EQ(lines[2], "") << k.what;
  }
}

TEST(ComposerCustomerBlockTest, EmailFollowsTheTaxOfficeFieldOnItsLine) {
  for (const std::string email : {"", "info@example.gr"}) {
    Composer c;
    c.form.SetItemIndex(Control::CUSTOMER, 1);
    c.form.SetText(Control::EMAIL, email);
    const auto lines = c.Lines();
    // The tax office is filled up to 20 columns whether or not an e-mail follows, so the e-mail
    // starts at the same column for tax offices of up to 20 characters, and without one the line
    // ends in blanks.
    const std::string taxOffice = Cp("ΔΟΥ ") + Padded(Customers()[0].taxOffice, 20);
    EXPECT_EQ(lines[8], email.empty() ? taxOffice : taxOffice + " Email: " + email);
    EXPECT_EQ(lines[9], std::string(59, '-'));
  }
}

TEST(ComposerCustomerTest, RandomOrNoChoiceDrawsCustomersAChosenOneStays) {
  struct Case {
    int entry;  // CUSTOMER item; -1 selects none
    bool varies;
  };
  for (const Case k : {Case{0, true}, Case{-1, true}, Case{1, false}, Case{23, false}}) {
    SCOPED_TRACE("entry " + std::to_string(k.entry));
    Composer c;
    c.ReadableEsend();
    c.form.SetItemIndex(Control::CUSTOMER, k.entry);
    // Makes sure the form took the entry as given; otherwise a refused index would test some other
    // choice.
    ASSERT_EQ(c.form.ItemIndex(Control::CUSTOMER), k.entry);
    std::set<std::string> seen;
    for (int n = 0; n < 40; ++n) {
      const auto lines = c.Lines();
      // The printed name leads back to the table entry, and the VAT number is then checked in the
      // customer block and in the ESEND line: both must come from the same draw.
      const Customer* customer = nullptr;
      for (const Customer& candidate : Customers()) {
        if (candidate.name == lines[3]) customer = &candidate;
      }
      ASSERT_NE(customer, nullptr) << U8(lines[3]);
      EXPECT_EQ(lines[7], Cp("ΑΦΜ ") + customer->vatNumber);
      EXPECT_TRUE(lines.back().starts_with("1=999999993;2=" + customer->vatNumber + ";"));
      if (!k.varies) {
        // Entry 0 is the random choice, so entry k stands for Customers()[k - 1]: entry 23 is the
        // customer at index 22.
        EXPECT_EQ(customer, &Customers()[static_cast<std::size_t>(k.entry - 1)]);
      }
      seen.insert(customer->name);
    }
    // With a fixed seed the 40 draws are the same on every run, so this does not fail by chance.
    EXPECT_EQ(seen.size() > 1, k.varies);
  }
}

// Documents composed from the same seed draw the same items A and B first, so the one-line and
// five-line documents can be held against the two-line one.
TEST(ComposerItemLinesTest, LinesFollowOflinesWhileItemsAAndBAloneMakeTheTotals) {
  // A new composer for each call starts the random sequence afresh. With a shared one, the
  // documents would have different items and could not be compared.
  const auto compose = [](const char* lines) {
    Composer c(77);
    c.form.SetText(Control::OFLINES, lines);
    return ReadTable(c.Lines());
  };
  const auto two = compose("2");
  ASSERT_TRUE(two.found);
  ASSERT_EQ(two.itemLines.size(), 2u);

  struct Case {
    const char* oflines;
    std::size_t printed;
  };
  // Zero, negative, empty and non-numeric text all give one line, and so does "2x": its leading
  // digit is not used.
  const Case cases[] = {{"1", 1},  {"0", 1},  {"", 1},  {"abc", 1},
                        {"-4", 1}, {"2x", 1}, {"5", 5}, {"12", 12}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string("OFLINES \"") + k.oflines + "\"");
    const auto t = compose(k.oflines);
    ASSERT_TRUE(t.found);
    ASSERT_EQ(t.itemLines.size(), k.printed);
    EXPECT_EQ(t.itemLines[0], two.itemLines[0]);
    if (k.printed >= 2) {
      EXPECT_EQ(t.itemLines[1], two.itemLines[1]);
    }
    // This holds for the one-line documents too: item B is counted in the net value even when its
    // line is not printed.
    EXPECT_EQ(t.totalsLines, two.totalsLines);
    for (const std::string& line : t.itemLines) EXPECT_EQ(line.size(), 58u);
  }

  // Beyond the second line the amounts are printed only: here they no longer add up.
  const auto five = compose("5");
  std::int64_t printed = 0;
  for (const std::string& line : five.itemLines) printed += CentsOf(ReadItemLine(line).amount);
  EXPECT_NE(printed, CentsOf(AmountOf(five.totalsLines[0])));
}

TEST(ComposerItemLinesTest, ItemsAAndBDifferWhileFurtherLinesMayRepeatThem) {
  Composer c(5);
  c.form.SetText(Control::OFLINES, "5");
  int repeats = 0;
  for (int n = 0; n < 500; ++n) {
    const auto table = ReadTable(c.Lines());
    ASSERT_EQ(table.itemLines.size(), 5u);
    std::vector<std::string> codes;
    for (const std::string& line : table.itemLines) codes.push_back(ReadItemLine(line).code);
    // Just the first two codes are compared, since they make the totals; a later line may repeat
    // either of them or another later line.
    ASSERT_NE(codes[0], codes[1]) << "document " << n;
    if (std::set<std::string>(codes.begin(), codes.end()).size() < codes.size()) ++repeats;
  }
  EXPECT_GT(repeats, 0);
}

TEST(ComposerWithholdingTest, EightPerCentOfTheTotalUnroundedOnlyWhileTicked) {
  Composer c;
  c.form.SetChecked(Control::COMPLEX, false);  // the positional layout then holds field 27
  // Ticked, unticked and ticked again on one composer, so a withholding left over from the
  // document before would show as a value other than 0.
  for (const bool ticked : {true, false, true}) {
    c.form.SetChecked(Control::PARAKRATISI, ticked);
    const auto lines = c.Lines();
    const double total = Number(AmountOf(ReadTable(lines).totalsLines[2]));
    // Read after the document is composed, because composing is what works it out.
    const double withholding = c.generator.State().withholding;
    const std::string field27 = cANSISTRSPLIT(lines.back(), ";", 36)[26];
    if (ticked) {
      // The total is read back from its printed form, so a small tolerance is allowed for the
      // binary rounding of the product.
      EXPECT_NEAR(withholding, total * 0.08, 1e-9);
      // This needs totals whose 8% does not fall on a whole cent, which the fixed seed supplies:
      // 123.45 gives 9.876, not 9.88, while 100.00 would give exactly 8 and prove nothing.
      EXPECT_NE(withholding, cents(withholding)) << "total " << total;  // no rounding
      EXPECT_EQ(field27, GeneralForm(withholding, '.'));
    } else {
      EXPECT_EQ(withholding, 0);
      EXPECT_EQ(field27, "0");
    }
  }
}

// Where the ESEND line and its separators stand, by ESLOCATION.
TEST(ComposerEsendPlacementTest, EachPositionPlacesOneLineBetweenSeparators) {
  struct Case {
    int position;
    const char* separator;
    int layout;
    int separators, esendLines;
  };
  // Position 0 puts the line at the top, 1 between customer block and table, 2 at the end. 3 and
  // no selection leave out both the line and its separators.
  const Case cases[] = {
      {0, "~~~ESEND~~~", kEnumeratedSingleLine, 1, 1},
      {1, "~~~ESEND~~~", kEnumeratedSingleLine, 2, 1},
      {2, "~~~ESEND~~~", kEnumeratedSingleLine, 1, 1},
      {3, "~~~ESEND~~~", kEnumeratedSingleLine, 0, 0},
      {-1, "~~~ESEND~~~", kEnumeratedSingleLine, 0, 0},
      {1, "", kEnumeratedSingleLine, 2, 1},
      {2, "~~~ESEND~~~", -1, 1, 0},  // no layout selected: an empty line, separators still there
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("position " + std::to_string(k.position) + " separator \"" + k.separator +
                 "\" layout " + std::to_string(k.layout));
    Composer c;
    c.form.SetItemIndex(Control::ESLOCATION, k.position);
    c.form.SetText(Control::SEPARAT, k.separator);
    c.form.SetItemIndex(Control::ORGANOSIS, k.layout);
    c.form.SetChecked(Control::COMPLEX, false);
    const cPRDOC doc = c.Compose();
    const std::string text = TextOf(doc);
    const auto lines = LinesOf(text);
    const auto table = ReadTable(lines);
    ASSERT_TRUE(table.found);

    int separators = 0, esendLines = 0;
    for (const std::string& line : lines) {
      // The comparison adds 1 for a match and 0 otherwise.
      separators += line == k.separator;
      esendLines += line.starts_with("1=999999993;2=");
    }
    EXPECT_EQ(esendLines, k.esendLines);
    const std::size_t rule = table.titlesLine - 1;  // the rule above the column titles
    switch (k.position) {
      case 0:
        EXPECT_TRUE(lines[0].starts_with("1=999999993;2="));
        EXPECT_EQ(lines[1], k.separator);
        EXPECT_EQ(lines[2], *DocTypeTable::Instance().Name(161) + " *****");
        EXPECT_TRUE(doc.tail.empty());
        EXPECT_EQ(separators, k.separators);
        break;
      case 1:
        EXPECT_TRUE(lines[rule - 4].starts_with(Cp("ΔΟΥ ")));
        EXPECT_EQ(lines[rule - 3], k.separator);
        EXPECT_TRUE(lines[rule - 2].starts_with("1=999999993;2="));
        EXPECT_EQ(lines[rule - 1], k.separator);
        EXPECT_TRUE(doc.tail.empty());
        // With an empty separator the count would be 3 instead of 2.
        if (*k.separator) {  // an empty separator line looks like the empty third line
          EXPECT_EQ(separators, k.separators);
        }
        break;
      case 2:
        EXPECT_EQ(doc.tail.substr(0, std::string(k.separator).size() + 2),
                  std::string(k.separator) + "\r\n");
        EXPECT_EQ(lines[table.totalsRuleLine + 4], k.separator);
        // The three totals follow the rule, so the separator is at rule + 4 and the ESEND line at
        // rule + 5, which makes rule + 6 lines. Without a layout the text ends right after the
        // separator's line end, and LinesOf does not count the empty remainder.
        EXPECT_EQ(lines.size(), table.totalsRuleLine + (k.layout < 0 ? 5 : 6));
        EXPECT_EQ(text.ends_with("\r\n"), k.layout < 0);
        EXPECT_EQ(separators, k.separators);
        break;
      default:
        EXPECT_TRUE(doc.tail.empty());
        // Both rows that get here have a separator with text in it; an empty one would be found at
        // position 0.
        EXPECT_EQ(text.find(k.separator), std::string::npos);
        EXPECT_TRUE(text.ends_with(lines[table.totalsRuleLine + 3] + "\r\n"));
        // The customer block is directly followed by the rule. In code page 1253 the label and its
        // blank take 4 bytes.
        EXPECT_EQ(lines[rule - 1].substr(0, 4), Cp("ΔΟΥ "));
        break;
    }
  }
}

TEST(ComposerEsendTest, RelativeDocumentComesFromTheCodeAndOnlyFor215FromTheList) {
  struct Case {
    std::int32_t code;
    std::string ending;
  };
  // For 215, field 31 is the 161 chosen in the list. For -751 it is the code without its sign,
  // although the same choice stands in the list, while field 9 keeps the sign. A plain 161 has no
  // relative document at all.
  const Case cases[] = {
      {215, ";22=EUR;31=161;32=5000001;33=ΑΒ"},
      {161, ";22=EUR"},
      {-751, ";22=EUR;31=751;32=5000001;33=ΑΒ"},
  };
  for (const Case& k : cases) {
    Composer c;
    c.ReadableEsend();
    c.form.SetText(Control::RELDOCTYPE, "161# " + *DocTypeTable::Instance().Name(161));
    // The text must match an entry of the list, or nothing is selected and the row for 215 has no
    // code to take.
    ASSERT_GE(c.form.ItemIndex(Control::RELDOCTYPE), 0);
    const std::string esend = U8(c.Lines(k.code).back());
    EXPECT_TRUE(esend.ends_with(k.ending)) << esend;
    EXPECT_NE(esend.find(";9=" + std::to_string(k.code) + ";"), std::string::npos) << esend;
  }
}

TEST(ComposerEsendTest, OnlyThePositionalLayoutTakesTheRegionalDecimalMark) {
  Composer c;
  c.generator.SetDecimalMark(',');
  const auto lines = c.Lines();
  const auto table = ReadTable(lines);
  const auto fields = cANSISTRSPLIT(lines.back(), ";", 36);
  for (int k = 0; k < 3; ++k) {
    const std::string printed = AmountOf(table.totalsLines[static_cast<std::size_t>(k)]);
    // The printed totals keep the point even with a comma set, so the mark reaches the ESEND line
    // but not the table.
    ASSERT_NE(printed.find('.'), std::string::npos);
    EXPECT_EQ(fields[k == 0 ? 13 : k == 1 ? 18 : 20], GeneralForm(Number(printed), ','));
  }
  // A whole amount such as 100 shows no mark in the general form. This makes sure at least one
  // comma was there to be tested.
  EXPECT_NE(lines.back().find(','), std::string::npos) << lines.back();
}

// A run composes every document into the one before it: whatever that one held (a longer
// document, its ESEND line elsewhere, a tail, bytes a defect put in), the bytes are a new
// document's.
TEST(ComposerReuseTest, ADocumentComposedIntoAnotherIsANewOnesBytes) {
  struct Step {
    const char* lines;
    int position;
    const char* email;
  };
  const Step steps[] = {
      {"100", 2, ""},  {"2", 0, ""},     {"1", 1, "a@b.gr"}, {"3", 3, ""},
      {"2", 2, "x@y"}, {"50", 0, "x@y"}, {"2", -1, ""},      {"2", 2, ""},
  };
  Composer fresh, reused;
  cPRDOC doc;
  doc.body = "left from before";
  doc.totals = std::string(400, 'T');
  for (const Step& k : steps) {
    SCOPED_TRACE(std::string("lines ") + k.lines + " position " + std::to_string(k.position));
    for (Composer* c : {&fresh, &reused}) {
      c->form.SetText(Control::OFLINES, k.lines);
      c->form.SetItemIndex(Control::ESLOCATION, k.position);
      c->form.SetText(Control::EMAIL, k.email);
    }
    const cPRDOC made = fresh.Compose();
    reused.generator.ComposeDocument(161, 123, doc);
    EXPECT_EQ(doc.body, made.body);
    EXPECT_EQ(doc.totals, made.totals);
    EXPECT_EQ(doc.tail, made.tail);
    doc.tail += "a defect's bytes";
  }
}

}  // namespace
}  // namespace halyard

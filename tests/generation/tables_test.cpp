/*
 * Checks the fixed data that documents are composed from: document types, customers, one item and
 * the currencies. The cases read the tables directly, without a form or a generator, and compare
 * counts, order, lookups and the exact Windows-1253 bytes of the Greek text. Expected Greek is
 * given either as raw byte escapes or as UTF-8 source text passed through Utf8ToCp1253. Positions
 * matter as much as contents, because the form's lists show types, customers and currencies in
 * table order and the tests of those lists count on the same indexes.
 */
#include "generation/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/cp1253.h"

namespace halyard {
namespace {

const std::vector<DocType>& DocTypes() {
  return DocTypeTable::Instance().Entries();
}

// An empty string is refused explicitly, since std::all_of is true for an empty range.
bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TEST(DocTypeTableTest, HoldsTheCodesInAscendingOrderFromLowestToHighest) {
  const auto& entries = DocTypes();
  // Fatal, so that the fixed index 8 below is read only from a table of the expected size.
  ASSERT_EQ(entries.size(), 123u);
  EXPECT_EQ(entries.front().code, -763);
  EXPECT_EQ(entries[8].code, 40);  // the first ordinary type follows the eight cancellations
  EXPECT_EQ(entries.back().code, 763);
  for (std::size_t i = 1; i < entries.size(); ++i) {
    // Strictly less, so a code entered twice fails here as well as one out of order.
    EXPECT_LT(entries[i - 1].code, entries[i].code) << "at entry " << i;
  }
}

TEST(DocTypeTableTest, OrdinaryCodesLieBetween40And501AndTheRestAreAcceptanceCodes) {
  std::vector<std::int32_t> relative;
  std::set<std::int32_t> outside;
  for (const DocType& entry : DocTypes()) {
    // Splits the table in two: codes from 1 to 749 are ordinary types, and the rest, negative
    // codes included, must be exactly the acceptance codes. 215 lies in the ordinary range but
    // goes into neither collection, so it is looked up on its own below.
    if (entry.code > 0 && entry.code < 750) {
      if (entry.code != 215) relative.push_back(entry.code);
    } else {
      outside.insert(entry.code);
    }
  }
  ASSERT_EQ(relative.size(), 106u);
  EXPECT_EQ(relative.front(), 40);
  EXPECT_EQ(relative.back(), 501);
  EXPECT_TRUE(DocTypeTable::Instance().Contains(215));

  const std::set<std::int32_t> acceptance = {-763, -762, -761, -760, -753, -752, -751, -750,
                                             750,  751,  752,  753,  760,  761,  762,  763};
  // Comparing whole sets catches a missing code as well as an extra one.
  EXPECT_EQ(outside, acceptance);
}

TEST(DocTypeTableTest, NameFindsEveryEntryItself) {
  const DocTypeTable& table = DocTypeTable::Instance();
  for (const DocType& entry : table.Entries()) {
    // Compares addresses, not texts: the lookup must return the name inside the table's own entry.
    // Two entries with one code would fail here even if their names were equal, because one lookup
    // can give only one of the two addresses.
    EXPECT_EQ(table.Name(entry.code), &entry.name) << "code " << entry.code;
  }
}

TEST(DocTypeTableTest, NameIsNullForCodesNotInTheTable) {
  const DocTypeTable& table = DocTypeTable::Instance();
  // Mostly the neighbours of the ranges in use, such as 39 and 502 around 40 to 501, where a
  // search is likeliest to be off by one. -40 and -215 show that an ordinary type has no negative
  // twin. The two limits test extreme input; the minimum has no positive counterpart in 32 bits,
  // so a lookup that negated its argument would overflow.
  const std::int32_t absent[] = {0,
                                 1,
                                 39,
                                 214,
                                 216,
                                 502,
                                 749,
                                 754,
                                 759,
                                 764,
                                 -1,
                                 -40,
                                 -215,
                                 -749,
                                 -754,
                                 -764,
                                 std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
  for (std::int32_t code : absent) {
    EXPECT_EQ(table.Name(code), nullptr) << "code " << code;
    EXPECT_FALSE(table.Contains(code)) << "code " << code;
  }
}

TEST(DocTypeTableTest, NamesAreWindows1253BytesExactly) {
  struct Case {
    std::int32_t code;
    std::string_view bytes;
  };
  // The bytes are spelled as escapes so that the expectation depends neither on the encoding of
  // this source nor on the converter. The samples include a name with a Latin first letter,
  // accented lower case, and punctuation such as the semicolon in 259.
  const Case cases[] = {
      // ΕΙΔΙΚΟ ΑΚΥΡΩΤΙΚΟ ΣΤΟΙΧΕΙΟ
      {215,
       "\xC5\xC9\xC4\xC9\xCA\xCF \xC1\xCA\xD5\xD1\xD9\xD4\xC9\xCA\xCF "
       "\xD3\xD4\xCF\xC9\xD7\xC5\xC9\xCF"},
      // Aποδοχή Τιμολογίου Αγοράς, with a Latin A first
      {750,
       "A\xF0\xEF\xE4\xEF\xF7\xDE \xD4\xE9\xEC\xEF\xEB\xEF\xE3\xDF\xEF\xF5 "
       "\xC1\xE3\xEF\xF1\xDC\xF2"},
      // ΤΙΜΟΛΟΓΙΟ (Αγοράς αγροτικών προϊόντων) - ΔΕΛΤΙΟ ΑΠΟΣΤΟΛΗΣ
      {225,
       "\xD4\xC9\xCC\xCF\xCB\xCF\xC3\xC9\xCF (\xC1\xE3\xEF\xF1\xDC\xF2 "
       "\xE1\xE3\xF1\xEF\xF4\xE9\xEA\xFE\xED \xF0\xF1\xEF\xFA\xFC\xED\xF4\xF9\xED) - "
       "\xC4\xC5\xCB\xD4\xC9\xCF \xC1\xD0\xCF\xD3\xD4\xCF\xCB\xC7\xD3"},
      // ΒΙΒΛΙΟ ΕΠΙΣΚΕΨΗΣ ΑΣΘΕΝΩΝ - ΑΠΟΔ.ΠΑΡΟΧΗΣ ΥΠΗΡΕΣΙΩΝ (ιατροί;οδοντ)
      {259,
       "\xC2\xC9\xC2\xCB\xC9\xCF \xC5\xD0\xC9\xD3\xCA\xC5\xD8\xC7\xD3 "
       "\xC1\xD3\xC8\xC5\xCD\xD9\xCD - \xC1\xD0\xCF\xC4.\xD0\xC1\xD1\xCF\xD7\xC7\xD3 "
       "\xD5\xD0\xC7\xD1\xC5\xD3\xC9\xD9\xCD (\xE9\xE1\xF4\xF1\xEF\xDF;\xEF\xE4\xEF\xED\xF4)"},
  };
  for (const Case& c : cases) {
    const std::string* name = DocTypeTable::Instance().Name(c.code);
    // Fatal, because the pointer is dereferenced next.
    ASSERT_NE(name, nullptr) << "code " << c.code;
    EXPECT_EQ(*name, c.bytes) << "code " << c.code;
  }
}

TEST(DocTypeTableTest, EveryNameIsMadeOfDefinedWindows1253Bytes) {
  for (const DocType& entry : DocTypes()) {
    EXPECT_FALSE(entry.name.empty()) << "code " << entry.code;
    // A character that cannot be converted often ends up as a question mark, so one in a name
    // would point to lost text.
    EXPECT_EQ(entry.name.find('?'), std::string::npos) << "code " << entry.code;
    for (char byte : entry.name) {
      // The cast keeps Greek bytes in the range 0x80 to 0xFF where char is signed. U+FFFD is
      // Unicode's replacement character.
      EXPECT_NE(Cp1253ToUnicode(static_cast<unsigned char>(byte)), U'\uFFFD')
          << "code " << entry.code;
    }
  }
}

// Apart from "DVD", the only Latin letters are these ten, each standing where a Greek capital of
// the same shape would be; the Greek capital alpha (0xC1) is used everywhere else.
TEST(DocTypeTableTest, LatinLettersAppearOnlyWhereExpected) {
  // The position is a byte offset from 0, which is also the character offset, since Windows-1253
  // uses one byte for each character.
  struct Latin {
    std::int32_t code;
    std::size_t position;
    char letter;
  };
  // Listed by ascending code, the order in which the scan below meets them, because the results
  // are compared index by index. The A at 0 in 750 stands at 10 in -750, and the other pairs are
  // shifted by the same ten bytes.
  const std::vector<Latin> expected = {
      {-761, 10, 'A'}, {-760, 10, 'A'}, {-751, 10, 'A'}, {-750, 10, 'A'}, {253, 60, 'N'},
      {279, 36, 'A'},  {750, 0, 'A'},   {751, 0, 'A'},   {760, 0, 'A'},   {761, 0, 'A'},
  };
  const std::set<std::int32_t> withDvd = {298, 299, 301, 302, 303, 304, 306, 307};

  std::vector<Latin> found;
  for (const DocType& entry : DocTypes()) {
    std::string name = entry.name;
    const std::size_t dvd = name.find("DVD");
    // Tests both directions: a listed type must contain "DVD" and an unlisted one must not.
    EXPECT_EQ(dvd != std::string::npos, withDvd.count(entry.code) == 1) << "code " << entry.code;
    // Three characters replace three, so offsets after the word stay true while its own letters
    // are not counted. Only the first occurrence is masked; a second would show up as stray
    // letters.
    if (dvd != std::string::npos) name.replace(dvd, 3, "___");
    for (std::size_t i = 0; i < name.size(); ++i) {
      const char c = name[i];
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) found.push_back({entry.code, i, c});
    }
  }
  // Fatal, since the loop below indexes both lists by the length of the expected one.
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(found[i].code, expected[i].code);
    EXPECT_EQ(found[i].position, expected[i].position) << "code " << expected[i].code;
    EXPECT_EQ(found[i].letter, expected[i].letter) << "code " << expected[i].code;
  }

  // The same places in names without the oddity hold the Greek capitals alpha and nu.
  const struct {
    std::int32_t code;
    std::size_t position;
    unsigned char byte;
  } greek[] = {{752, 0, 0xC1}, {-752, 10, 0xC1}, {40, 18, 0xC1}, {174, 25, 0xCD}};
  for (const auto& g : greek) {
    const std::string* name = DocTypeTable::Instance().Name(g.code);
    ASSERT_NE(name, nullptr) << "code " << g.code;
    ASSERT_LT(g.position, name->size()) << "code " << g.code;
    EXPECT_EQ(static_cast<unsigned char>((*name)[g.position]), g.byte) << "code " << g.code;
  }
}

// Capital Greek letters, digits and a little punctuation; no lower case, no Latin letters.
bool IsCapitalGreekText(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char ch) {
    const auto b = static_cast<unsigned char>(ch);
    // In Windows-1253 the capitals alpha to omega run from 0xC1 to 0xD9, with 0xD2 unassigned
    // between rho and sigma. Accented capitals lie outside this range and are refused.
    if (b >= 0xC1 && b <= 0xD9) return b != 0xD2;
    return (b >= '0' && b <= '9') || b == ' ' || b == '.' || b == '&' || b == '/' || b == '-';
  });
}

TEST(CustomersTest, FieldsHaveTheirForms) {
  // Legal forms a customer name ends with, as Windows-1253 bytes.
  const std::vector<std::string> legalForms = {
      Utf8ToCp1253("ΑΕ"),  Utf8ToCp1253("ΕΠΕ"),  Utf8ToCp1253("ΟΕ"),  Utf8ToCp1253("ΕΕ"),
      Utf8ToCp1253("ΙΚΕ"), Utf8ToCp1253("ΑΕΒΕ"), Utf8ToCp1253("ΜΕΠΕ")};
  struct Field {
    const char* label;
    // A pointer to member lets one loop check five fields of Customer; the VAT number has a form
    // of its own and is checked separately.
    std::string Customer::*member;
    // Both bounds are inclusive and count bytes.
    std::size_t shortest, longest;
  };
  const Field fields[] = {
      {"name", &Customer::name, 11, 25},
      {"activity", &Customer::activity, 6, 14},
      {"street", &Customer::street, 8, 15},
      {"postcode and town", &Customer::postcodeTown, 10, 19},
      {"tax office", &Customer::taxOffice, 4, 12},
  };

  for (std::size_t k = 0; k < Customers().size(); ++k) {
    const Customer& customer = Customers()[k];
    SCOPED_TRACE("customer " + std::to_string(k));
    for (const Field& field : fields) {
      const std::string& value = customer.*field.member;
      EXPECT_GE(value.size(), field.shortest) << field.label;
      EXPECT_LE(value.size(), field.longest) << field.label;
      EXPECT_TRUE(IsCapitalGreekText(value)) << field.label;
    }
    const std::string& name = customer.name;
    // Without a blank, rfind gives npos, and npos + 1 wraps to 0, so a name of one word is taken
    // whole.
    const std::string lastWord = name.substr(name.rfind(' ') + 1);
    EXPECT_NE(std::find(legalForms.begin(), legalForms.end(), lastWord), legalForms.end());

    const std::string& street = customer.street;
    EXPECT_TRUE(street.back() >= '0' && street.back() <= '9') << "street ends with its number";

    const std::string& place = customer.postcodeTown;
    // The postcode is the first five bytes, offsets 0 to 4; the blank is at 5 and the town starts
    // at 6.
    EXPECT_TRUE(IsDigits(std::string_view(place).substr(0, 5)));
    // Fatal, so that offsets 5 and 6 exist when they are read below.
    ASSERT_GT(place.size(), 6u);
    EXPECT_EQ(place[5], ' ');
    EXPECT_FALSE(IsDigits(std::string_view(place).substr(6, 1))) << "town follows the postcode";

    EXPECT_EQ(customer.vatNumber.size(), 9u);
    EXPECT_TRUE(IsDigits(customer.vatNumber));
  }
}

TEST(CustomersTest, VatNumbersAreDistinct) {
  std::set<std::string> vats;
  for (const Customer& customer : Customers()) vats.insert(customer.vatNumber);
  // The set drops duplicates, so two customers sharing a number would leave it smaller than the
  // count.
  EXPECT_EQ(vats.size(), static_cast<std::size_t>(kCustomerCount));
}

// The golden documents show every item with its code and price but this one.
TEST(ItemsTest, TheItemNoGoldenDocumentShows) {
  const Item& item = Items()[6];
  EXPECT_EQ(item.code, "1478");
  EXPECT_EQ(item.description, Utf8ToCp1253("ΧΟΙΡΙΝΟ"));
  // 17 has an exact binary form, so plain equality holds without a tolerance.
  EXPECT_EQ(item.price, 17.00);
}

TEST(CurrenciesTest, CodesAreTheIsoListInAlphabeticalOrder) {
  // The pieces join into one string; each but the last ends with a blank, so the codes stay
  // separated across the breaks.
  const std::string_view codes =
      "AED AFN ALL AMD ANG AOA ARS AUD AWG AZN BAM BBD BDT BGN BHD BIF BMD BND BOB BOV BRL BSD "
      "BTN BWP BYR BZD CAD CDF CHE CHF CHW CLF CLP CNY COP COU CRC CUC CUP CVE CZK DJF DKK DOP "
      "DZD EGP ERN ETB EUR FJD FKP GBP GEL GHS GIP GMD GNF GTQ GYD HKD HNL HRK HTG HUF IDR ILS "
      "INR IQD IRR ISK JMD JOD JPY KES KGS KHR KMF KPW KRW KWD KYD KZT LAK LBP LKR LRD LSL LTL "
      "LVL LYD MAD MDL MGA MKD MMK MNT MOP MRO MUR MVR MWK MXN MXV MYR MZN NAD NGN NIO NOK NPR "
      "NZD OMR PAB PEN PGK PHP PKR PLN PYG QAR RON RSD RUB RWF SAR SBD SCR SDG SEK SGD SHP SLL "
      "SOS SRD SSP STD SYP SZL THB TJS TMT TND TOP TRY TTD TWD TZS UAH UGX USD USN USS UYI UYU "
      "UZS VEF VND VUV WST XAF XAG XAU XBA XBB XBC XBD XCD XDR XFU XOF XPD XPF XPT XTS XXX YER "
      "ZAR ZMW";
  std::string joined;
  for (const Currency& currency : Currencies()) {
    // The blank goes before each code but the first, which leaves none at the end to upset the
    // comparison.
    if (!joined.empty()) joined += ' ';
    joined += currency.code;
  }
  EXPECT_EQ(joined, codes);
  for (std::size_t i = 1; i < Currencies().size(); ++i) {
    EXPECT_LT(Currencies()[i - 1].code, Currencies()[i].code) << "at " << i;
  }
  // The form's currency list starts on index 48, so a code inserted before EUR would move that
  // selection to another currency.
  EXPECT_EQ(Currencies()[48].code, "EUR");
}

TEST(CurrenciesTest, NamesArePrintableEnglishText) {
  struct Named {
    const char* code;
    const char* name;
  };
  const Named named[] = {
      {"EUR", "Euro"},
      {"USD", "United States dollar"},
      {"GBP", "Pound sterling"},
      {"CHF", "Swiss franc"},
      {"XTS", "Code reserved for testing purposes"},
      {"XXX", "No currency"},
  };
  for (const Named& n : named) {
    const auto it = std::find_if(Currencies().begin(), Currencies().end(),
                                 [&](const Currency& c) { return c.code == n.code; });
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(it, Currencies().end()) << n.code;
    EXPECT_EQ(it->name, n.name) << n.code;
  }
  for (const Currency& currency : Currencies()) {
    // Needed beside the character check, which an empty name would pass.
    EXPECT_FALSE(currency.name.empty()) << currency.code;
    EXPECT_TRUE(std::all_of(currency.name.begin(), currency.name.end(), [](char c) {
      // Accepts 0x20 to 0x7E. A byte from 0x80 up fails either way: as a negative number where
      // char is signed, or above the upper bound where it is not.
      return c >= 0x20 && c < 0x7F;
    })) << currency.code;
  }
}

}  // namespace
}  // namespace halyard

// Whole documents composed with a fixed seed and clock, held byte for byte against the files in
// tests/data/golden, and each file read back by verify with the options it was made with.
//
// After a deliberate change of the layout, write the files anew with
//   HALYARD_UPDATE_GOLDEN=1 build/test/tests/generation/generation_test --gtest_filter='Golden*'
// and read them (iconv -f CP1253) before committing them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/scratch_folder.h"
#include "composer_fixture.h"
#include "document_reader.h"
#include "generation/tables.h"
#include "support/cp1253.h"
#include "verify/document_check.h"

namespace halyard {
namespace {

using test::Composer;
using test::LinesOf;
using test::ReadTable;
using test::TextOf;

struct GoldenCase {
  const char* file;
  std::function<void(Composer&)> setup;
  std::int32_t code = 161;
  std::size_t itemLines = 2;
  bool endsWithEsend = true;  // the ESEND line closes the document, with no line end after it
};

// A special cancelling document 215 cancelling an invoice 161, withheld, dated and fuelled, as
// a Greek desktop with a decimal comma composes it.
void WithOptionalData(Composer& c) {
  GenerationState& s = c.generator.State();
  s.civilCard = "AK123456";
  s.docDate = "20240305";
  s.fuelType = 10;
  s.fuelQuantity = 12.345;
  s.stationLicence = "777";
  c.form.SetText(Control::RELDOCTYPE, "161# " + *DocTypeTable::Instance().Name(161));
  c.form.SetChecked(Control::PARAKRATISI, true);
  c.generator.SetDecimalMark(',');
}

std::function<void(Composer&)> AtPosition(int position) {
  return [position](Composer& c) { c.form.SetItemIndex(Control::ESLOCATION, position); };
}

std::function<void(Composer&)> InLayout(int layout, bool complexTicked) {
  return [=](Composer& c) {
    WithOptionalData(c);
    c.form.SetItemIndex(Control::ORGANOSIS, layout);
    c.form.SetChecked(Control::COMPLEX, complexTicked);
  };
}

const GoldenCase kCases[] = {
    {"position-beginning.txt", AtPosition(0), 161, 2, false},
    {"position-middle.txt", AtPosition(1), 161, 2, false},
    {"position-end.txt", AtPosition(2)},
    {"position-nowhere.txt", AtPosition(3), 161, 2, false},
    {"layout0-plain.txt", InLayout(0, false), 215},
    {"layout0-complex.txt", InLayout(0, true), 215},
    {"layout1-plain.txt", InLayout(1, false), 215},
    {"layout1-complex.txt", InLayout(1, true), 215},
    {"layout2-plain.txt", InLayout(2, false), 215},
    {"layout2-complex.txt", InLayout(2, true), 215},
    {"layout3-plain.txt", InLayout(3, false), 215},
    {"layout3-complex.txt", InLayout(3, true), 215},
    {"every-option.txt",
     [](Composer& c) {
       WithOptionalData(c);
       c.form.SetItemIndex(Control::ORGANOSIS, 0);
       c.form.SetChecked(Control::COMPLEX, false);
       c.form.SetItemIndex(Control::ESLOCATION, 1);
       c.form.SetText(Control::SEPARAT, "=== ESEND ===");
       c.form.SetItemIndex(Control::CUSTOMER, 5);
       c.form.SetText(Control::COPYDETECT, "COPYDETECT");
       c.form.SetChecked(Control::COPIES, true);
       c.form.SetText(Control::EMAIL, "invoices@example.gr");
       c.form.SetText(Control::OFLINES, "3");
     },
     215, 3, false},
    {"five-lines.txt", [](Composer& c) { c.form.SetText(Control::OFLINES, "5"); }, 161, 5},
};

std::filesystem::path GoldenPath(const char* file) {
  return std::filesystem::path(HALYARD_TEST_DATA) / "golden" / file;
}

bool UpdateRequested() {
  const char* update = std::getenv("HALYARD_UPDATE_GOLDEN");
  return update && *update && std::string(update) != "0";
}

// Whether the bytes hold a well-formed UTF-8 sequence of two or more bytes anywhere.
bool HasUtf8Sequence(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || i + length > bytes.size()) continue;
    bool continued = true;
    for (std::size_t k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      continued = continued && b >= 0x80 && b <= 0xBF;
    }
    if (continued) return true;
  }
  return false;
}

class GoldenDocumentTest : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenDocumentTest, MatchesItsFileWhichHasTheDocumentForm) {
  const GoldenCase& k = GetParam();
  Composer c;
  k.setup(c);
  const std::string composed = TextOf(c.Compose(k.code, 123));
  const std::filesystem::path path = GoldenPath(k.file);
  if (UpdateRequested()) test::WriteBytes(path, composed);

  ASSERT_TRUE(std::filesystem::exists(path))
      << "missing " << path << "; HALYARD_UPDATE_GOLDEN=1 writes it";
  const std::string golden = test::ReadBytes(path);
  EXPECT_EQ(composed, golden) << "composed:\n" << Cp1253ToUtf8(composed);

  // Read back as verify reads it, with the form's options: line ends, columns, rules, fixed
  // texts, arithmetic and the ESEND line against the printed document.
  verify::VerifyOptions asked;
  asked.position = c.form.ItemIndex(Control::ESLOCATION);
  asked.layout = c.form.ItemIndex(Control::ORGANOSIS);
  asked.separator = c.form.Text(Control::SEPARAT);
  asked.decimalMark = c.generator.DecimalMark();
  verify::FindingList findings;
  verify::CheckDocument(golden, asked, findings);
  for (const verify::Finding& f : findings.All())
    ADD_FAILURE() << verify::RuleId(f.rule) << ": " << f.Text();
  EXPECT_EQ(golden.ends_with("\r\n"), !k.endsWithEsend);
  ASSERT_EQ(ReadTable(LinesOf(golden)).itemLines.size(), k.itemLines);

  // Windows-1253: capital alpha is 0xC1, every byte is a character of the code page, and the
  // Greek text is not UTF-8.
  EXPECT_NE(golden.find("\xC1"), std::string::npos);
  EXPECT_NE(Cp1253ToUtf8(golden).find("ΚΑΤΑΣΤΗΜΑ"), std::string::npos);
  EXPECT_EQ(Utf8ToCp1253(Cp1253ToUtf8(golden)), golden) << "bytes outside the code page";
  EXPECT_FALSE(HasUtf8Sequence(golden));
}

std::string CaseName(const testing::TestParamInfo<GoldenCase>& info) {
  std::string name = info.param.file;
  name = name.substr(0, name.find('.'));
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenDocumentTest, testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace halyard

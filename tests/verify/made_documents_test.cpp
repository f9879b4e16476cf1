// Whatever the form says, the documents the composer makes verify: batches over many seeds with
// every option of the form drawn at random (";" in the texts and as the decimal mark among
// them), read back with the run's options and without them.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/tables.h"
#include "output/file_channel.h"
#include "output/document.h"
#include "support/cp1253.h"
#include "support/integers.h"
#include "support/text_format.h"
#include "verify/document_check.h"
#include "verify/document_text.h"
#include "verify/verify.h"

namespace halyard {
namespace {

using verify::VerifyOptions;

template <typename T>
const T& Pick(std::mt19937& draw, const std::vector<T>& choices) {
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(draw)];
}

// One batch as a run with these choices makes it, and the options a run would record.
struct MadeBatch {
  std::string bytes;
  VerifyOptions runOptions;
  bool textsWithDelimiter = false;  // a text of the ESEND line holds ";"
  std::string description;
};

MadeBatch MakeBatch(std::uint32_t seed) {
  std::mt19937 draw(seed);
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(draw) < percent;
  };
  auto number = [&](int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(draw);
  };

  MemoryForm form;
  Random random(seed);
  FixedClock clock{{2000 + number(0, 38), number(1, 12), number(1, 28), number(0, 23),
                    number(0, 59), number(0, 59)}};
  Generator generator(form, random, clock);

  const int position = Pick(draw, std::vector<int>{0, 1, 2, 3, -1, 7});
  const int layout = Pick(draw, std::vector<int>{0, 1, 2, 3, -1});
  const std::string separator =
      Pick(draw, std::vector<std::string>{"~~~ESEND~~~", "", "=== ESEND ===", "-- x --"});
  const char mark = Pick(draw, std::vector<char>{',', '.', ';'});
  form.SetItemIndex(Control::ESLOCATION, position);
  form.SetItemIndex(Control::ORGANOSIS, layout);
  form.SetText(Control::SEPARAT, separator);
  form.SetChecked(Control::COMPLEX, chance(50));
  form.SetChecked(Control::PARAKRATISI, chance(50));
  form.SetChecked(Control::COPIES, chance(30));
  form.SetItemIndex(Control::CUSTOMER, number(0, kCustomerCount));
  form.SetText(Control::OFLINES, std::to_string(number(0, 6)));
  form.SetText(Control::EMAIL, chance(50) ? "invoices@example.gr" : "");
  form.SetText(Control::COPYDETECT, Pick(draw, std::vector<std::string>{"*****", "", "COPY ME"}));
  const std::string issuerVat =
      Pick(draw, std::vector<std::string>{"999999993", "094019245", "99;99", ";"});
  form.SetText(Control::ISSUERVATNR, issuerVat);
  form.SetItemIndex(Control::RELDOCTYPE,
                    number(0, static_cast<int>(form.Items(Control::RELDOCTYPE).size()) - 1));
  generator.SetDecimalMark(mark);

  // The run-wide values, drawn as the run draws them from the form's choices.
  form.SetItemIndex(Control::FUELTYPE, chance(50) ? number(1, kFuelItemCount - 1) : 0);
  form.SetChecked(Control::FUELLIC, chance(50));
  if (chance(50)) {
    form.SetChecked(Control::DOCDATE, true);
    const int month = number(10, 12);
    form.SetDate(Control::DOCDATE, {2024, month, number(10, 28)});
  }
  form.SetText(Control::CIVILCARD,
               Pick(draw, std::vector<std::string>{"AK123456", "", "AK;12;", ";"}));
  form.SetItemIndex(Control::CURRENCY, number(0, kCurrencyCount - 1));
  generator.DrawRunValues();

  // One batch: its series and store, consecutive numbers (now and then across the wrap).
  const std::int32_t store = generator.DrawBatchValues();
  GenerationState& state = generator.State();
  state.docNumber =
      chance(10) ? std::numeric_limits<std::int32_t>::max() - 1 : random(2000) * 1000000;
  state.relDocNumber = random(2000) * 1000000 + 1;
  const auto& types = DocTypeTable::Instance().Entries();
  const std::int32_t code =
      chance(20) ? 215 : types[std::size_t(number(0, static_cast<int>(types.size()) - 1))].code;
  Batch batch;
  for (int k = number(1, 4); k > 0; --k) {
    state.docNumber = NextCounter(state.docNumber);
    state.relDocNumber = NextCounter(state.relDocNumber);
    batch.push_back(generator.ComposeDocument(code, store));
  }

  MadeBatch made;
  made.bytes = (chance(30) ? std::string(kSapHeader) : std::string()) + BatchText(batch);
  made.runOptions.separator = separator;
  made.runOptions.layout = layout;
  made.runOptions.position = position;
  made.runOptions.decimalMark = mark;
  made.runOptions.issuerVat = issuerVat;
  made.runOptions.civilCard = state.civilCard;
  made.textsWithDelimiter = (issuerVat + state.civilCard).find(';') != std::string::npos;
  made.description = "seed " + std::to_string(seed) + ", code " + std::to_string(code) +
                     ", position " + std::to_string(position) + ", layout " +
                     std::to_string(layout) + ", separator \"" + separator + "\", mark '" + mark +
                     "', issuer VAT \"" + issuerVat + "\", civil card \"" + state.civilCard + "\"";
  return made;
}

std::string Verified(const VerifyOptions& options, const MadeBatch& made) {
  verify::Verifier verifier(options);
  verifier.CheckBytes("batch", made.bytes);
  std::ostringstream report;
  verifier.Report(report);
  return report.str();
}

TEST(MadeDocumentsTest, EveryBatchTheComposerMakesVerifies) {
  for (std::uint32_t seed = 1; seed <= 600; ++seed) {
    const MadeBatch made = MakeBatch(seed);
    const std::string withRunOptions = Verified(made.runOptions, made);
    ASSERT_TRUE(withRunOptions.ends_with(": all pass\n"))
        << made.description << "\n"
        << withRunOptions << Cp1253ToUtf8(made.bytes);
    // Without them the layout and the decimal mark show themselves; a ";" in a text can only
    // be told from the line's own by the texts the run recorded.
    if (made.textsWithDelimiter) continue;
    const std::string withoutOptions = Verified({}, made);
    ASSERT_TRUE(withoutOptions.ends_with(": all pass\n"))
        << made.description << "\n"
        << withoutOptions << Cp1253ToUtf8(made.bytes);
  }
}

// The VAT and total verify expects are those the composer prints, for every pair of items and
// quantities a document can hold.
TEST(MadeDocumentsTest, AmountsAgreeWithTheComposerForEveryPairOfItems) {
  auto printed = [](double amount) {
    std::string text;
    AppendFixed(text, amount, 2);
    return *verify::ParseCents(text);
  };
  for (const Item& a : Items()) {
    for (const Item& b : Items()) {
      for (int qa = 1; qa <= 20; ++qa) {
        for (int qb = 1; qb <= 20; ++qb) {
          const DocumentAmounts d = WorkOutAmounts(cents(qa * a.price), cents(qb * b.price));
          const std::int64_t net = printed(d.net);
          ASSERT_EQ(printed(d.vat), verify::VatOf(net))
              << qa << " x " << a.code << " + " << qb << " x " << b.code;
          ASSERT_EQ(printed(d.total), net + printed(d.vat));
        }
      }
    }
  }
}

}  // namespace
}  // namespace halyard

#pragma once
// Runs made as the generation run makes them, with the real composer over a form whose options
// a seed draws, and with or without faults put in; each batch then read back by verify, as the
// files of one run verified together.

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "defects/defect_maker.h"
#include "defects/reconcile.h"
#include "generation/generator.h"
#include "generation/memory_form.h"
#include "generation/tables.h"
#include "output/document.h"
#include "support/cp1253.h"
#include "support/integers.h"
#include "support/text_format.h"
#include "verify/verify.h"

namespace halyard::test {

struct RunChoice {
  std::uint32_t seed = 1;
  int layout = 1;    // ORGANOSIS
  int position = 2;  // ESLOCATION
  int batches = 3;
  int batchSize = 4;
};

struct MadeRun {
  std::vector<Batch> batches;
  std::vector<std::vector<std::optional<defects::DefectKind>>> marks;  // by batch and place
  verify::VerifyOptions options;  // as the run would record them
  std::int32_t nextDraw = 0;      // the run's random source after the run
  std::string description;
};

// A run of the choice with every other option of the form drawn from its seed; the faults of
// `plan`, if given, put in as the documents are made.
inline MadeRun MakeRun(const RunChoice& choice, const std::optional<defects::DefectPlan>& plan) {
  std::mt19937 draw(choice.seed);
  auto chance = [&](int percent) {
    return std::uniform_int_distribution<int>(0, 99)(draw) < percent;
  };
  auto number = [&](int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(draw);
  };
  static const char* const kSeparators[] = {"~~~ESEND~~~", "", "=== ESEND ==="};
  static const char* const kKeywords[] = {"*****", "", "COPY ME"};

  MemoryForm form;
  Random random(choice.seed);
  FixedClock clock{{2024, 3, 5, 14, 7, 9}};
  Generator generator(form, random, clock);
  const std::string separator = kSeparators[number(0, 2)];
  const char mark = chance(50) ? ',' : '.';
  form.SetItemIndex(Control::ESLOCATION, choice.position);
  form.SetItemIndex(Control::ORGANOSIS, choice.layout);
  form.SetText(Control::SEPARAT, separator);
  form.SetChecked(Control::COMPLEX, chance(50));
  form.SetChecked(Control::PARAKRATISI, chance(50));
  form.SetChecked(Control::COPIES, chance(30));
  form.SetItemIndex(Control::CUSTOMER, number(0, kCustomerCount));
  form.SetText(Control::OFLINES, std::to_string(number(0, 5)));
  form.SetText(Control::EMAIL, chance(50) ? "invoices@example.gr" : "");
  form.SetText(Control::COPYDETECT, kKeywords[number(0, 2)]);
  form.SetItemIndex(Control::RELDOCTYPE,
                    number(0, static_cast<int>(form.Items(Control::RELDOCTYPE).size()) - 1));
  generator.SetDecimalMark(mark);

  form.SetItemIndex(Control::FUELTYPE, chance(50) ? number(1, kFuelItemCount - 1) : 0);
  form.SetChecked(Control::FUELLIC, chance(50));
  form.SetChecked(Control::DOCDATE, chance(50));
  form.SetDate(Control::DOCDATE, {2024, 12, 24});
  form.SetText(Control::CIVILCARD, chance(50) ? "AK123456" : "");
  generator.DrawRunValues();  // the currency is the form's first choice, EUR

  GenerationState& state = generator.State();
  state.docNumber =
      chance(10) ? std::numeric_limits<std::int32_t>::max() - 5 : random(2000) * 1000000;
  state.relDocNumber = random(2000) * 1000000 + 1;

  std::optional<defects::DefectMaker> maker;
  if (plan) maker.emplace(*plan, choice.seed);
  MadeRun run;
  const auto& types = DocTypeTable::Instance().Entries();
  for (int b = 0; b < choice.batches; ++b) {
    const std::int32_t store = generator.DrawBatchValues();
    const std::int32_t code =
        chance(20) ? 215 : types[std::size_t(number(0, static_cast<int>(types.size()) - 1))].code;
    if (maker) maker->StartBatch();
    Batch& batch = run.batches.emplace_back();
    auto& marks = run.marks.emplace_back();
    for (int k = 0; k < choice.batchSize; ++k) {
      state.docNumber = NextCounter(state.docNumber);
      state.relDocNumber = NextCounter(state.relDocNumber);
      cPRDOC doc = generator.ComposeDocument(code, store);
      marks.push_back(maker ? maker->Next(doc, state.docNumber,
                                          defects::EsendFormOf(form, generator.DecimalMark()))
                            : std::nullopt);
      batch.push_back(std::move(doc));
    }
  }
  run.options.separator = separator;
  run.options.layout = choice.layout;
  run.options.position = choice.position;
  run.options.decimalMark = mark;
  run.nextDraw = random.Value31();
  run.description = "seed " + std::to_string(choice.seed) + ", layout " +
                    std::to_string(choice.layout) + ", position " +
                    std::to_string(choice.position) + ", separator \"" + separator + "\"";
  return run;
}

inline std::string FileName(std::size_t batch) {
  return "batch" + std::to_string(batch + 1);
}

// The run's batches verified together, one file each.
inline std::vector<verify::Finding> VerifyRun(const MadeRun& run,
                                              const verify::VerifyOptions& options) {
  verify::Verifier verifier(options);
  for (std::size_t b = 0; b < run.batches.size(); ++b)
    verifier.CheckBytes(FileName(b), BatchText(run.batches[b]));
  return verifier.AllFindings();
}

// The rules each document fails, by batch and place.
inline std::vector<std::vector<std::set<verify::Rule>>> RulesByDocument(
    const MadeRun& run, const std::vector<verify::Finding>& findings) {
  std::vector<std::vector<std::set<verify::Rule>>> rules;
  for (const Batch& batch : run.batches) rules.emplace_back(batch.size());
  for (const verify::Finding& f : findings) {
    const std::size_t b = std::stoul(f.file.substr(5)) - 1;
    if (f.document > 0) rules[b][static_cast<std::size_t>(f.document - 1)].insert(f.rule);
  }
  return rules;
}

// The marks as verify names the documents.
inline std::vector<defects::MarkedDocument> MarksOf(const MadeRun& run) {
  std::vector<defects::MarkedDocument> marks;
  for (std::size_t b = 0; b < run.marks.size(); ++b) {
    for (std::size_t i = 0; i < run.marks[b].size(); ++i)
      marks.push_back({FileName(b), static_cast<int>(i + 1), run.marks[b][i]});
  }
  return marks;
}

inline std::string Described(const std::vector<verify::Finding>& findings) {
  std::string text;
  for (const verify::Finding& f : findings)
    text += f.file + ":" + std::to_string(f.document) + ": " + verify::RuleId(f.rule) + ": " +
            f.Text() + "\n";
  return text.empty() ? "no finding\n" : text;
}

}  // namespace halyard::test

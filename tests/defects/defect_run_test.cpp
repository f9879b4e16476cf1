// Runs with faults put in, over many seeds and every ESEND layout and position, held against the
// same runs made without them: each faulty document is the good one with its one fault, verify
// fails it for its kind's rules alone, and every other document is byte for byte the good one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "defect_fixture.h"
#include "verify/document_check.h"
#include "verify/document_text.h"
#include "verify/values.h"

namespace halyard {
namespace {

using defects::DefectKind;
using defects::DefectPlan;
using test::MadeRun;
using test::MakeRun;
using test::RunChoice;
using verify::Rule;

// Layout -1 and position 3 are the choices without an ESEND line. Of the 5 x 4 = 20 pairs, 4 x 3 =
// 12 have one, and in the other 8 the kinds that need the line must leave the documents alone.
constexpr int kLayouts[] = {0, 1, 2, 3, -1};
constexpr int kPositions[] = {0, 1, 2, 3};
// One kind is tried on 5 x 4 x 8 = 160 choices, and each choice is made twice, with and without
// the fault.
constexpr std::uint32_t kSeeds = 8;

bool HasEsendLine(int layout, int position) {
  return layout >= 0 && layout <= 3 && position >= 0 && position <= 2;
}

// Joins the three parts in print order, so that a change in any of them shows in a plain text
// comparison.
std::string Text(const cPRDOC& doc) {
  return doc.body + doc.totals + doc.tail;
}

// Copies the lines [from, to) into strings of their own. An empty range gives an empty list.
std::vector<std::string> Texts(const std::vector<verify::Line>& lines, std::size_t from,
                               std::size_t to) {
  std::vector<std::string> texts;
  for (std::size_t i = from; i < to; ++i) texts.emplace_back(lines[i].text);
  return texts;
}

// A document as lines, its ESEND line apart.
struct Split {
  std::vector<std::string> lines;  // every line but the ESEND line's
  std::string esend;               // its lines joined by CR LF
  std::size_t heading = 0;         // the heading's first line among `lines`
};

// Cuts the text into lines, finds where the ESEND line stands and moves its lines out, so that the
// other lines can be compared index by index whatever the layout.
Split SplitOff(std::string_view text) {
  const verify::DocumentParts parts = verify::FindParts(text);
  Split split;
  // When no place is found the range stays empty at the end of the text. All lines then go to
  // `lines` and `esend` stays empty.
  std::size_t first = parts.lines.size(), last = first;
  for (const auto* place : {&parts.beginning, &parts.middle, &parts.end}) {
    if (place->found) first = place->first, last = place->last;
  }
  split.lines = Texts(parts.lines, 0, first);
  for (const std::string& line : Texts(parts.lines, last, parts.lines.size()))
    split.lines.push_back(line);
  for (const std::string& line : Texts(parts.lines, first, last))
    split.esend += (split.esend.empty() ? "" : "\r\n") + line;
  split.heading = parts.heading < first ? parts.heading : parts.heading - (last - first);
  return split;
}

// The ESEND line's parts and the field each holds.
struct EsendPart {
  // The field's number, or 0 for a part past the ninth in layout 3, which has no number to give.
  int field;
  std::string text;
};
// Splits the line at its delimiter and numbers each part by what the layout offers: the number
// written before '=', the place in the line, or the fixed list of nine.
std::vector<EsendPart> EsendParts(const std::string& line, int layout) {
  // Layout 3 writes no numbers, so its parts take theirs from this list in order: the third part
  // is field 9, the eighth field 21.
  static constexpr int kNine[] = {2, 4, 9, 10, 11, 14, 19, 21, 22};
  std::vector<EsendPart> parts;
  // Without this an absent line would count as one empty part, and layout 2 would take a character
  // off an empty view.
  if (line.empty()) return parts;
  const std::string delimiter = layout == 0 ? "\r\n" : ";";
  std::string_view rest = line;
  // Layout 2 closes its last field with ';' as well. Left in, that delimiter would add an empty
  // part after the last field.
  if (layout == 2) rest.remove_suffix(1);
  // The loop ends at the break: when no delimiter is left, substr takes the whole rest as the last
  // part.
  for (std::size_t i = 0;; ++i) {
    const std::size_t at = rest.find(delimiter);
    const std::string text(rest.substr(0, at));
    // atoi stops at the '=', so "21=12.36" gives 21.
    const int field = layout <= 1   ? std::atoi(text.c_str())
                      : layout == 2 ? static_cast<int>(i + 1)
                                    : (i < 9 ? kNine[i] : 0);
    parts.push_back({field, text});
    if (at == std::string_view::npos) break;
    rest.remove_prefix(at + delimiter.size());
  }
  return parts;
}

// The amount a totals line or an ESEND field ends with: in the general form with `mark`, or
// with two decimals when there is no mark.
std::int64_t Amount(const std::string& text, std::optional<char> mark) {
  // An ESEND part such as "21=12.36" is read from after the '='. A totals line has its amount as
  // the last word, and so does a part without a number, being the amount alone.
  const std::size_t eq = text.find('=');
  const std::string_view word =
      eq != std::string::npos ? std::string_view(text).substr(eq + 1) : verify::LastWord(text);
  // Both ways of reading give whole cents, so the callers can test for a difference of exactly 1
  // without any rounding.
  return (mark ? verify::ReadGeneral(word, mark)->In(2) : verify::ParseCents(word)).value();
}

// Reads the number through the checker itself. The findings are dropped, because the document may
// be one that is meant to fail.
std::optional<std::int32_t> PrintedNumber(std::string_view doc) {
  verify::FindingList ignored;
  return verify::CheckDocument(doc, {}, ignored).number;
}

// What differs between a good document and the same document with the fault `kind`, told when
// it is more than the fault; empty when the faulty one is the good one with its fault alone.
std::string FaultAlone(const std::string& good, const std::string& bad, DefectKind kind, int layout,
                       std::optional<char> mark, std::optional<std::int32_t> previous) {
  // This kind touches the line ends throughout, so it is compared as a whole text before anything
  // is split into lines.
  if (kind == DefectKind::kLfLineEnds) {
    std::string lf = good;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
    return bad == lf ? "" : "not the good document with LF for CR LF";
  }
  const Split g = SplitOff(good), b = SplitOff(bad);
  // The remaining kinds keep the number of lines outside the ESEND line. The check must come
  // first, since the loop below reads both lists at the same index.
  if (g.lines.size() != b.lines.size()) return "another number of lines";
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < g.lines.size(); ++i) {
    if (g.lines[i] != b.lines[i]) changed.push_back(i);
  }
  const auto gParts = EsendParts(g.esend, layout), bParts = EsendParts(b.esend, layout);
  std::vector<int> changedFields;
  // Fields are compared by place, which has meaning only when both lines have as many parts.
  // Otherwise the list stays empty, and the kinds that ask for exactly field 21 or 11 report a
  // difference.
  if (gParts.size() == bParts.size()) {
    for (std::size_t i = 0; i < gParts.size(); ++i) {
      if (gParts[i].text != bParts[i].text) changedFields.push_back(gParts[i].field);
    }
  }
  const bool sameEsend = g.esend == b.esend;
  // Gives the first line that starts with the label, or the line count when there is none. That
  // count is never in `changed`, so an absent label cannot pass as a match.
  auto lineWith = [&](const std::string& start) {
    for (std::size_t i = 0; i < g.lines.size(); ++i) {
      if (g.lines[i].starts_with(start)) return i;
    }
    return g.lines.size();
  };

  switch (kind) {
    case DefectKind::kEsendTotal: {
      if (!changed.empty() || changedFields != std::vector<int>{21}) return "more than field 21";
      // The check above has shown that field 21 is among the parts and that both lists are equally
      // long, so this index holds in both.
      const auto at = static_cast<std::size_t>(
          std::find_if(gParts.begin(), gParts.end(), [](auto& p) { return p.field == 21; }) -
          gParts.begin());
      // Only layout 2 writes amounts in the general form with the run's decimal mark. The others
      // print two decimals.
      const auto esendMark = layout == 2 ? mark : std::nullopt;
      if (std::abs(Amount(gParts[at].text, esendMark) - Amount(bParts[at].text, esendMark)) != 1)
        return "the ESEND total is not one cent off";
      return "";
    }
    case DefectKind::kVatRounding: {
      const std::size_t vat = lineWith(verify::VatLabel()), total = lineWith(verify::TotalLabel());
      // `changed` runs upwards, so this also asks that the VAT line stand above the total line.
      if (changed != std::vector<std::size_t>{vat, total}) return "more than the VAT and total";
      // The sign is kept so that both amounts must move the same way: VAT 2.31 to 2.32 goes with a
      // total of 12.36 to 12.37, not 12.35.
      const std::int64_t cent = Amount(b.lines[vat], {}) - Amount(g.lines[vat], {});
      if (std::abs(cent) != 1 || Amount(b.lines[total], {}) - Amount(g.lines[total], {}) != cent)
        return "VAT and total not one and the same cent off";
      // The VAT and total fields may follow the fault, and so may the withholding, which is field
      // 27 or, in the complex form, the part after '$' in field 9.
      for (const int field : changedFields) {
        if (field != 19 && field != 21 && field != 27 && field != 9) return "ESEND field changed";
      }
      return "";
    }
    case DefectKind::kMissingField: {
      // Left out: one of the fields every line holds (two equal neighbours may stand for it).
      static constexpr int kMandatory[] = {1, 2, 4, 9, 10, 11, 14, 19, 21, 22};
      if (!changed.empty()) return "lines outside the ESEND line changed";
      if (bParts.size() + 1 != gParts.size()) return "not one ESEND field fewer";
      // Takes out each good field in turn and looks for the faulty line. A match on an optional
      // field does not end the search: if fields 3 and 4 are both empty, leaving out either gives
      // the same line, and the later match on field 4 is the one that counts.
      for (std::size_t gone = 0; gone < gParts.size(); ++gone) {
        auto rest = gParts;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(gone));
        bool same = true;
        for (std::size_t i = 0; i < rest.size(); ++i) same = same && rest[i].text == bParts[i].text;
        if (same && std::ranges::find(kMandatory, gParts[gone].field) != std::end(kMandatory))
          return "";
      }
      return "not the good line with one of its mandatory fields left out";
    }
    case DefectKind::kUndefinedByte: {
      if (!sameEsend || changed.size() != 1 || changed[0] != g.heading)
        return "more than the first line";
      const std::string &was = g.lines[changed[0]], &now = b.lines[changed[0]];
      std::size_t differ = 0;
      for (std::size_t i = 0; i < std::min(was.size(), now.size()); ++i) differ += was[i] != now[i];
      // Either one byte was replaced in place, or one was added at the end. In the longer line no
      // shared column may differ, so the extra byte can only be the last.
      const bool one = (now.size() == was.size() && differ == 1) ||
                       (now.size() == was.size() + 1 && differ == 0);
      return one && verify::HasUndefinedByte(now) ? "" : "not one undefined byte more";
    }
    case DefectKind::kLongLine: {
      if (!sameEsend || changed.size() != 1) return "not one line changed";
      const std::string &was = g.lines[changed[0]], &now = b.lines[changed[0]];
      if (now.size() != was.size() + 1) return "the line is not one column longer";
      // Finds the first column that differs. If the extra character is the last one, `was[at]`
      // reads the null that ends a std::string, and the scan stops there.
      std::size_t at = 0;
      while (was[at] == now[at]) ++at;
      // From the inserted character on, the rest must be the old line moved by one. "a b" to "a
      // b" differs first at 2: the new text from 3 and the old from 2 are both "b".
      return now.substr(at + 1) == was.substr(at) && (now[at] == ' ' || now[at] == '-')
                 ? ""
                 : "not one blank or hyphen more";
    }
    case DefectKind::kDuplicateNumber: {
      // The number stands on the line after the heading's first and again in ESEND field 11.
      // Without an ESEND line only the printed line is asked for.
      if (changed.size() != 1 || changed[0] != g.heading + 1 ||
          (!g.esend.empty() && changedFields != std::vector<int>{11}))
        return "more than the number";
      return PrintedNumber(bad) == previous ? "" : "not the number of the document before";
    }
    default:
      return "";
  }
}

std::string Name(DefectKind kind) {
  return defects::DefectName(kind);
}

TEST(DefectRunTest, EachKindIsTheGoodDocumentWithItsFaultAloneAndFailsItsRulesAlone) {
  for (const DefectKind kind : defects::kDefectKinds) {
    for (const int layout : kLayouts) {
      for (const int position : kPositions) {
        for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
          const RunChoice choice{seed, layout, position};
          const MadeRun good = MakeRun(choice, std::nullopt);
          // At rate 1 every document that can take the kind must carry it, so the expected marks
          // follow from the layout, the position and the place in the batch alone.
          const MadeRun bad = MakeRun(choice, DefectPlan{{kind}, 1});
          SCOPED_TRACE(Name(kind) + ", " + bad.description);
          const auto expected = defects::DefectRules(kind, layout);
          // Compared as sets: the order of the rules does not matter, nor how often one of them is
          // broken.
          const std::set<Rule> expectedRules(expected.begin(), expected.end());
          const bool needsEsend =
              kind == DefectKind::kEsendTotal || kind == DefectKind::kMissingField;
          const auto withOptions = test::VerifyRun(bad, bad.options);
          const auto rules = test::RulesByDocument(bad, withOptions);
          // Verified once more without the run's options, since the fault must show by the same
          // rules to a reader who knows only the documents.
          const auto rulesWithout = test::RulesByDocument(bad, test::VerifyRun(bad, {}));
          // The good run must have no findings, or those of the faulty run could not be put down
          // to its fault.
          ASSERT_TRUE(test::VerifyRun(good, good.options).empty());
          // Faults must not shift the run's draws. If they did, later documents would differ for
          // reasons other than their own fault.
          ASSERT_EQ(bad.nextDraw, good.nextDraw);
          for (std::size_t b = 0; b < bad.batches.size(); ++b) {
            for (std::size_t i = 0; i < bad.batches[b].size(); ++i) {
              SCOPED_TRACE("batch " + std::to_string(b + 1) + " document " + std::to_string(i + 1));
              // The first document of each batch has none before it whose number it could repeat.
              const bool fits = (!needsEsend || HasEsendLine(layout, position)) &&
                                (kind != DefectKind::kDuplicateNumber || i > 0);
              const std::string badText = Text(bad.batches[b][i]);
              ASSERT_EQ(bad.marks[b][i].has_value(), fits);
              if (!fits) {
                ASSERT_EQ(badText, Text(good.batches[b][i]));
                continue;
              }
              ASSERT_EQ(bad.marks[b][i], kind);
              ASSERT_EQ(rules[b][i], expectedRules) << test::Described(withOptions);
              ASSERT_EQ(rulesWithout[b][i], expectedRules);
              // Taken from the faulty run, because the document before may itself repeat a number:
              // with 7, 8, 9 all but the first print 7.
              const auto previous =
                  i > 0 ? PrintedNumber(Text(bad.batches[b][i - 1])) : std::nullopt;
              ASSERT_EQ(FaultAlone(Text(good.batches[b][i]), badText, kind, layout,
                                   bad.options.decimalMark, previous),
                        "")
                  << Cp1253ToUtf8(Text(good.batches[b][i])) << "\n---\n"
                  << Cp1253ToUtf8(badText);
            }
          }
        }
      }
    }
  }
}

TEST(DefectRunTest, MixedFaultsAtHalfTheDocumentsMarkExactlyTheFailingOnes) {
  DefectPlan plan{{defects::kDefectKinds.begin(), defects::kDefectKinds.end()}, 0.5};
  int marked = 0, unmarked = 0;
  for (const int layout : kLayouts) {
    for (const int position : kPositions) {
      // Seeds 100 to 107 keep these runs apart from the 1 to 8 of the test above.
      for (std::uint32_t seed = 100; seed < 100 + kSeeds; ++seed) {
        const RunChoice choice{seed, layout, position, 3, 6};
        const MadeRun good = MakeRun(choice, std::nullopt);
        const MadeRun bad = MakeRun(choice, plan);
        SCOPED_TRACE(bad.description);
        ASSERT_EQ(bad.nextDraw, good.nextDraw);
        for (std::size_t b = 0; b < bad.batches.size(); ++b) {
          for (std::size_t i = 0; i < bad.batches[b].size(); ++i) {
            if (bad.marks[b][i]) {
              ++marked;
              // A mark without a change in the text would be a fault claimed but not made.
              EXPECT_NE(Text(bad.batches[b][i]), Text(good.batches[b][i]));
            } else {
              ++unmarked;
              ASSERT_EQ(Text(bad.batches[b][i]), Text(good.batches[b][i]));
            }
          }
        }
        const auto findings = test::VerifyRun(bad, bad.options);
        const auto known = defects::ReconcileDefects(test::MarksOf(bad), findings, layout);
        std::string told;
        for (const auto& m : known.mismatches) told += m.Text() + "\n";
        ASSERT_TRUE(known.Exact()) << told << test::Described(findings);
        // Reconciled again with neither options nor layout given: the marks must still account for
        // the findings exactly.
        const auto unknown =
            defects::ReconcileDefects(test::MarksOf(bad), test::VerifyRun(bad, {}), std::nullopt);
        ASSERT_TRUE(unknown.Exact());
      }
    }
  }
  // Both counts guard the loops above over the 160 runs: a plan that marked almost nothing, or
  // almost everything, would otherwise pass with half of the checks hardly used.
  EXPECT_GT(marked, 300);
  EXPECT_GT(unmarked, 300);
}

TEST(DefectRunTest, RateZeroLeavesTheRunAsItIs) {
  const DefectPlan plan{{defects::kDefectKinds.begin(), defects::kDefectKinds.end()}, 0};
  for (std::uint32_t seed = 1; seed <= 20; ++seed) {
    // The remainders by 4 and by 3 meet in each of their 12 pairs within 12 seeds in a row, so 20
    // seeds cover every layout and position with an ESEND line. Seed 5 gives layout 1, position 2.
    const RunChoice choice{seed, static_cast<int>(seed % 4), static_cast<int>(seed % 3)};
    const MadeRun good = MakeRun(choice, std::nullopt);
    const MadeRun none = MakeRun(choice, plan);
    ASSERT_EQ(none.nextDraw, good.nextDraw);
    for (std::size_t b = 0; b < good.batches.size(); ++b) {
      ASSERT_EQ(BatchText(none.batches[b]), BatchText(good.batches[b]));
      for (const auto& mark : none.marks[b]) ASSERT_FALSE(mark.has_value());
    }
  }
}

}  // namespace
}  // namespace halyard

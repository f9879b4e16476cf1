#include "generation/document_list.h"

#include <algorithm>
#include <array>

#include "generation/tables.h"
#include "support/integers.h"

namespace halyard {
namespace {

// A random entry is random(764), or with "Negative" random(1527) - 763, drawn again until it is
// a code of the table.
constexpr std::int32_t kPositiveDraw = DocTypeTable::kHighest + 1;
constexpr std::int32_t kSignedDraw = DocTypeTable::kHighest - DocTypeTable::kLowest + 1;
constexpr std::int32_t kSignedOffset = -DocTypeTable::kLowest;

bool Admitted(std::int32_t code, bool negative) {
  return code > 0 || negative;
}

}  // namespace

DocumentList::DocumentList(const FormView& form, Random& random, std::int64_t rounds)
    : replay_(random) {
  rounds = std::max<std::int64_t>(rounds, 0);
  const DocTypeTable& table = DocTypeTable::Instance();
  negative_ = form.Checked(Control::NEGATIVEDOC);
  if (form.Checked(Control::DOCENUM1)) {
    mode_ = Mode::kAllDocs;
    round_ = AllDocsRound(negative_);
    size_ = round_ * rounds;
  } else if (form.Checked(Control::DOCENUM2)) {
    mode_ = Mode::kRandom;
    size_ = std::max(WholeInteger(form.Text(Control::OFDOCS)), 0);
    std::array<std::uint8_t, kSignedDraw> accepted{};
    const std::int32_t draw = negative_ ? kSignedDraw : kPositiveDraw;
    const std::int32_t offset = negative_ ? kSignedOffset : 0;
    for (std::int32_t value = 0; value < draw; ++value) {
      accepted[static_cast<std::size_t>(value)] = table.Contains(value - offset);
    }
    random.SkipAcceptedDraws(draw, std::span(accepted.data(), static_cast<std::size_t>(draw)),
                             static_cast<std::uint64_t>(size_));
  } else if (form.Checked(Control::DOCENUM3)) {
    mode_ = Mode::kSpecific;
    size_ = rounds;
    specific_ = LeadingInteger(form.Text(Control::SPECIFIC));
  }
}

std::int64_t DocumentList::AllDocsRound(bool negative) {
  const auto& entries = DocTypeTable::Instance().Entries();
  return std::count_if(entries.begin(), entries.end(),
                       [&](const DocType& type) { return Admitted(type.code, negative); });
}

bool DocumentList::Next(std::int32_t& code) {
  if (given_ == size_) return false;
  ++given_;
  switch (mode_) {
    case Mode::kAllDocs: {
      const auto& entries = DocTypeTable::Instance().Entries();
      if ((given_ - 1) % round_ == 0) tableIndex_ = 0;  // a round begins
      while (!Admitted(entries[tableIndex_].code, negative_)) ++tableIndex_;
      code = entries[tableIndex_++].code;
      return true;
    }
    case Mode::kRandom:
      do {
        code = negative_ ? replay_(kSignedDraw) - kSignedOffset : replay_(kPositiveDraw);
      } while (!DocTypeTable::Instance().Contains(code));
      return true;
    case Mode::kSpecific:
      code = specific_;
      return true;
    case Mode::kNone:
      break;
  }
  return false;
}

}  // namespace halyard

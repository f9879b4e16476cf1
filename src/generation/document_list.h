#pragma once
// The document list of a run: the document type codes it works through, one batch each, in
// order. The entries are made as the batches ask for them rather than kept, so a run of any
// count starts at once and holds nothing of its list but where it has got to.

#include <cstdint>

#include "generation/form_view.h"
#include "support/random.h"

namespace halyard {

class DocumentList {
 public:
  // The list of the form's mode, read now: "All docs" (every code of the table in ascending
  // order; zero and below only with "Negative"), "Random" (`OFDOCS` codes drawn from the
  // table) or "Specific" (the one code chosen); empty with none of them. In Random mode the
  // random source is moved on past every draw of the list at once, as drawing the list whole
  // would move it, while a copy of the source as it was draws the entries again in turn.
  // `rounds` makes the All docs and Specific lists that many times over, one after the other;
  // a Random list is drawn once, its size the form's.
  DocumentList(const FormView& form, Random& random, std::int64_t rounds = 1);

  std::int64_t Size() const { return size_; }
  // The entries of one round of All docs: the codes of the table above zero, with `negative`
  // those of zero and below too.
  static std::int64_t AllDocsRound(bool negative);
  // The next entry's code; false once every entry has been given.
  bool Next(std::int32_t& code);

 private:
  enum class Mode { kNone, kAllDocs, kRandom, kSpecific };
  Mode mode_ = Mode::kNone;
  bool negative_ = false;  // codes of zero and below admitted
  std::int64_t size_ = 0, given_ = 0;
  std::int64_t round_ = 0;      // All docs: the entries of one round
  std::size_t tableIndex_ = 0;  // All docs: the next entry of the table to look at
  std::int32_t specific_ = 0;
  Random replay_;  // Random: the source as the list's first draw found it
};

}  // namespace halyard

#pragma once
// The generator behind the main form: the counters and run-wide values, the reference data,
// and the composition of one document. It reads the form through the seam at the moment of use.

#include <array>
#include <cstdint>
#include <string_view>

#include "output/document.h"
#include "generation/form_view.h"
#include "generation/generation_state.h"
#include "support/clock.h"
#include "support/random.h"

namespace halyard {

class Generator {
 public:
  // Draws the two counters' start values and fills the form's lists of document types,
  // relative document types, currencies and customers with their first selections. The
  // random source comes seeded (from the clock, unless a run asks for a fixed seed).
  Generator(FormView& form, Random& random, Clock& clock);

  // The values every ESEND line of a run carries, read from the form and drawn at the run's
  // start, in this order: the fuel type, its quantity, the station licence, the document date,
  // the civil card and the currency code.
  void DrawRunValues();
  // A batch's own values: the series and the relative document's series in the state, and the
  // store number, returned.
  std::int32_t DrawBatchValues();

  // Seeds the random source afresh with `seed` and makes the counters' start draws again
  // without taking them: the source is then where the constructor leaves a new form's (and the
  // command line's) with that seed, and the counters go on where they were.
  void Reseed(std::uint32_t seed);

  // One document of type `code` for the batch's store number. Sets the state's withholding.
  cPRDOC ComposeDocument(std::int32_t code, std::int32_t storeNumber);
  // The same, composed into `doc` in place of what it held. Its strings keep the room they
  // have, so that a caller composing document after document into one (as a run does) asks
  // the allocator for nothing once a document of the form's size is made; it then holds the
  // room of the largest document so far. The bytes are those of a new document; after an
  // error raised on the way `doc` holds part of one.
  void ComposeDocument(std::int32_t code, std::int32_t storeNumber, cPRDOC& doc);

  GenerationState& State() { return state_; }
  const GenerationState& State() const { return state_; }
  FormView& Form() { return form_; }
  Random& Rng() { return random_; }
  Clock& Time() { return clock_; }

  // The regional decimal mark used by the positional ESEND layout.
  void SetDecimalMark(char mark) { decimalMark_ = mark; }
  char DecimalMark() const { return decimalMark_; }

 private:
  void FillLists();
  // "dd-mm-yyyy hh:nn:ss" of `now`: written when the time differs from the last document's.
  std::string_view Timestamp(const LocalTime& now);

  FormView& form_;
  Random& random_;
  Clock& clock_;
  GenerationState state_;
  char decimalMark_ = '.';
  bool stamped_ = false;
  LocalTime stampTime_;
  std::array<char, 19> stamp_{};
};

// An amount brought to two decimals, halves going up.
double cents(double x);

// An amount brought to two decimals as cents() brings it, and its cents as a whole number (of
// an amount within 2^62 cents).
struct CentsAmount {
  double value = 0;
  std::int64_t cents = 0;
};
CentsAmount InCents(double x);

// The three amounts a document prints and its ESEND line carries, made from the amounts of
// its items A and B alone: net value, VAT of 23 per cent brought to cents, total; beside each
// its whole cents, which are what "%.2lf" prints of it (the doubles lie a little off them).
struct DocumentAmounts {
  double net = 0, vat = 0, total = 0;
  std::int64_t netCents = 0, vatCents = 0, totalCents = 0;
};
DocumentAmounts WorkOutAmounts(CentsAmount amountA, CentsAmount amountB);
// The same from two amounts in cents, their cents taken as the nearest.
DocumentAmounts WorkOutAmounts(double amountA, double amountB);

}  // namespace halyard

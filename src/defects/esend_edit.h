#pragma once
// The ESEND line of a composed document, found where the run placed it and cut into its fields,
// so that a field can be changed or left out and the line put back in its place.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "esend/esend_line.h"
#include "generation/form_view.h"
#include "output/document.h"

namespace halyard::defects {

// Where a run places its ESEND line and how it lays it out: the form's "Mode" and "Position"
// and the regional decimal mark of the positional layout.
struct EsendForm {
  int layout = kAllFieldsPositional;  // 0 to 3; any other value: an empty line
  int position = 2;                   // 0 beginning, 1 middle, 2 end; any other value: none
  char decimalMark = '.';

  // Whether the documents carry an ESEND line with fields in it.
  bool HasLine() const;
};

// The form's choices of this moment, with the generator's decimal mark.
EsendForm EsendFormOf(const FormView& form, char decimalMark);

class EsendEdit {
 public:
  // The ESEND line of `document`, placed and laid out as `form` says; nothing when the document
  // has no such line there. The document must outlive the edit.
  static std::optional<EsendEdit> Find(cPRDOC& document, const EsendForm& form);

  // The fields the line holds, in its order.
  std::vector<int> Fields() const;
  // The value of field `number` (an esend_field) as written; null when the line has no such field.
  std::string* Value(int number);
  // An amount field (net value, VAT, total) in cents, read in the layout's number form.
  std::optional<std::int64_t> Cents(int number);
  // Writes an amount in the layout's number form into a field the line holds.
  void SetCents(int number, std::int64_t cents);
  // The withholding of a document whose total is `totalCents`, wherever the line carries one:
  // its own field, or the "$" part of the code field in the complex form. A withholding of 0 stays
  // 0.
  void SetWithholding(std::int64_t totalCents);
  // Leaves field `number` out of the line, with its delimiter.
  void Remove(int number);

  // Puts the line, as changed, back into the document.
  void Store();

 private:
  struct Part {
    int field = 0;    // 0 for a part that is no field of the layout
    std::string key;  // "21=" in the enumerated layouts, else empty
    std::string value;
  };
  EsendEdit(std::string& text, std::size_t offset, std::size_t size, const EsendForm& form);
  Part* PartOf(int number);
  bool GeneralNumbers() const { return form_.layout == kAllFieldsPositional; }

  std::string* text_;
  std::size_t offset_, size_;
  EsendForm form_;
  std::vector<Part> parts_;
};

}  // namespace halyard::defects

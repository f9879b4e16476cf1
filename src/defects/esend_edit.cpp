#include "defects/esend_edit.h"

#include <algorithm>
#include <string_view>

#include "support/text_format.h"
#include "verify/document_text.h"
#include "verify/esend_read.h"
#include "verify/values.h"

namespace halyard::defects {
namespace {

constexpr std::size_t npos = verify::DocumentParts::npos;
constexpr std::string_view kLineEnd = "\r\n";
namespace field = esend_field;

std::string_view Delimiter(int layout) {
  return layout == kEnumeratedPerLine ? kLineEnd : std::string_view(";");
}

// The withholding the composer works out for a total: 8 per cent, unrounded.
double WithholdingOf(std::int64_t totalCents) {
  return static_cast<double>(totalCents) / 100 * 8 * 0.01;
}

}  // namespace

bool EsendForm::HasLine() const {
  return layout >= kEnumeratedPerLine && layout <= kNineFieldsComplex && position >= 0 &&
         position <= 2;
}

EsendForm EsendFormOf(const FormView& form, char decimalMark) {
  EsendForm f;
  f.layout = form.ItemIndex(Control::ORGANOSIS);
  f.position = form.ItemIndex(Control::ESLOCATION);
  f.decimalMark = decimalMark;
  return f;
}

std::optional<EsendEdit> EsendEdit::Find(cPRDOC& document, const EsendForm& form) {
  if (!form.HasLine()) return std::nullopt;
  std::string* text = &document.body;
  std::size_t first = 0, end = 0;
  if (form.position == 2) {
    // The tail: the separator, a line end, and the ESEND line to the document's end.
    text = &document.tail;
    const std::size_t lf = text->find('\n');
    if (lf == std::string::npos) return std::nullopt;
    first = lf + 1;
    end = text->size();
  } else {
    const verify::DocumentParts parts = verify::FindParts(document.body);
    const auto& lines = parts.lines;
    if (form.position == 0) {
      // From the start to the line end before the separator above the heading.
      if (parts.heading == npos || parts.heading < 1) return std::nullopt;
      end = lines[parts.heading - 1].offset;
    } else {
      // Between the separator lines after the customer block and before the item table.
      if (parts.taxOffice == npos || parts.tableRule == npos ||
          parts.tableRule < parts.taxOffice + 4)
        return std::nullopt;
      first = lines[parts.taxOffice + 2].offset;
      end = lines[parts.tableRule - 1].offset;
    }
    if (end < first + kLineEnd.size()) return std::nullopt;
    end -= kLineEnd.size();
  }
  if (end <= first) return std::nullopt;
  return EsendEdit(*text, first, end - first, form);
}

EsendEdit::EsendEdit(std::string& text, std::size_t offset, std::size_t size, const EsendForm& form)
    : text_(&text), offset_(offset), size_(size), form_(form) {
  const std::string_view line = std::string_view(text).substr(offset, size);
  auto parts = verify::Split(line, Delimiter(form.layout));
  if (form.layout == kAllFieldsPositional && parts.size() > 1 && parts.back().empty())
    parts.pop_back();  // every value is followed by ";", the last one too
  for (std::size_t i = 0; i < parts.size(); ++i) {
    Part part;
    switch (form.layout) {
      case kEnumeratedPerLine:
      case kEnumeratedSingleLine:
        part.field = std::max(verify::FieldKey(parts[i]), 0);
        part.key = parts[i].substr(0, part.field == 0 ? 0 : parts[i].find('=') + 1);
        part.value = parts[i].substr(part.key.size());
        break;
      case kAllFieldsPositional:
        part.field = static_cast<int>(i + 1);
        part.value = parts[i];
        break;
      default:
        part.field = i < std::size(field::kNine) ? field::kNine[i] : 0;
        part.value = parts[i];
        break;
    }
    parts_.push_back(std::move(part));
  }
}

std::vector<int> EsendEdit::Fields() const {
  std::vector<int> fields;
  for (const Part& part : parts_) {
    if (part.field != 0) fields.push_back(part.field);
  }
  return fields;
}

EsendEdit::Part* EsendEdit::PartOf(int number) {
  const auto part = std::find_if(parts_.begin(), parts_.end(),
                                 [number](const Part& p) { return p.field == number; });
  return part == parts_.end() ? nullptr : &*part;
}

std::string* EsendEdit::Value(int number) {
  Part* part = PartOf(number);
  return part ? &part->value : nullptr;
}

std::optional<std::int64_t> EsendEdit::Cents(int number) {
  const std::string* value = Value(number);
  if (!value) return std::nullopt;
  if (!GeneralNumbers()) return verify::ParseCents(*value);
  const auto decimal = verify::ReadGeneral(*value, form_.decimalMark);
  return decimal ? decimal->In(2) : std::nullopt;
}

void EsendEdit::SetCents(int number, std::int64_t cents) {
  std::string* value = Value(number);
  if (!value) return;
  *value = GeneralNumbers() ? GeneralForm(static_cast<double>(cents) / 100, form_.decimalMark)
                            : verify::CentsText(cents);
}

void EsendEdit::SetWithholding(std::int64_t totalCents) {
  const double withholding = WithholdingOf(totalCents);
  if (std::string* value = Value(field::kWithholding); value && !value->empty() && *value != "0") {
    value->clear();
    if (GeneralNumbers())
      AppendGeneral(*value, withholding, form_.decimalMark);
    else
      AppendFixed(*value, withholding, 2);
  }
  if (std::string* code = Value(field::kCode)) {
    const std::size_t dollar = code->find('$');
    if (dollar != std::string::npos) {
      code->erase(dollar + 1);
      AppendFixed(*code, withholding, 2);
    }
  }
}

void EsendEdit::Remove(int number) {
  std::erase_if(parts_, [number](const Part& p) { return p.field == number; });
}

void EsendEdit::Store() {
  const std::string_view delimiter = Delimiter(form_.layout);
  std::string line;
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    if (i > 0) line += delimiter;
    line += parts_[i].key;
    line += parts_[i].value;
  }
  if (form_.layout == kAllFieldsPositional) line += ';';
  text_->replace(offset_, size_, line);
  size_ = line.size();
}

}  // namespace halyard::defects

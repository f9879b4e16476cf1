#include "verify/esend_read.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

#include "esend/esend_line.h"

namespace halyard::verify {
namespace {

namespace n = esend_field;

bool AllDigits(std::string_view text, std::size_t count) {
  if (text.size() != count) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

const char* LayoutName(int layout) {
  switch (layout) {
    case 0:
      return "layout 0 (enumerated, one field a line)";
    case 1:
      return "layout 1 (enumerated, one line)";
    case 2:
      return "layout 2 (all fields, one line)";
    case 3:
      return "layout 3 (nine fields, always complex)";
    default:
      return "no layout (an empty line)";
  }
}

// Field 9 of the complex form: the code, then "$" and the withholding when there is one.
void UnpackCode(std::string_view value, EsendFields& f) {
  const std::size_t dollar = value.find('$');
  f.code = value.substr(0, dollar);
  if (dollar != std::string_view::npos) f.withholding = value.substr(dollar + 1);
}

// Field 10 of the complex form: the series, then "#type#number#series" of the relative document.
void UnpackSeries(std::string_view value, EsendFields& f, FindingList& findings) {
  const std::size_t hash = value.find('#');
  f.series = value.substr(0, hash);
  if (hash == std::string_view::npos) return;
  const auto parts = Split(value.substr(hash + 1), "#");
  if (parts.size() != 3) {
    findings.Add(Rule::kEsendField,
                 "ESEND field 10: the relative document is not \"#type#number#series\"");
    return;
  }
  f.relDocType = parts[0], f.relDocNumber = parts[1], f.relSeries = parts[2];
}

// Field 4 of the complex form: the civil card, "#" and the date, "?fuel!quantity" and "]" with
// the station licence, each part only when given.
void UnpackCivilCard(std::string_view value, EsendFields& f, FindingList& findings) {
  const std::size_t question = value.rfind('?');
  if (question != std::string_view::npos) {
    std::string_view fuel = value.substr(question + 1);
    const std::size_t bracket = fuel.find(']');
    if (bracket != std::string_view::npos) {
      f.stationLicence = fuel.substr(bracket + 1);
      fuel = fuel.substr(0, bracket);
    }
    const std::size_t bang = fuel.find('!');
    if (bang == std::string_view::npos) {
      findings.Add(Rule::kEsendField, "ESEND field 4: the fuel is not \"?type!quantity\"");
    } else {
      f.fuelType = fuel.substr(0, bang);
      f.fuelQuantity = fuel.substr(bang + 1);
    }
    value = value.substr(0, question);
  }
  if (value.size() >= 9 && value[value.size() - 9] == '#' &&
      AllDigits(value.substr(value.size() - 8), 8)) {
    f.docDate = value.substr(value.size() - 8);
    value = value.substr(0, value.size() - 9);
  }
  f.civilCard = value;
}

void UnpackComplex(EsendFields& f, FindingList& findings) {
  f.complexForm = true;
  if (const auto& card = f.field[n::kCivilCard]) UnpackCivilCard(*card, f, findings);
  if (const auto& code = f.field[n::kCode]) UnpackCode(*code, f);
  if (const auto& series = f.field[n::kSeries]) UnpackSeries(*series, f, findings);
}

void TakePlain(EsendFields& f) {
  f.civilCard = f.field[n::kCivilCard], f.code = f.field[n::kCode];
  f.series = f.field[n::kSeries];
  f.withholding = f.field[n::kWithholding], f.docDate = f.field[n::kDocDate];
  f.fuelType = f.field[n::kFuelType], f.fuelQuantity = f.field[n::kFuelQuantity];
  f.stationLicence = f.field[n::kStationLicence];
  f.relDocType = f.field[n::kRelDocType], f.relDocNumber = f.field[n::kRelDocNumber];
  f.relSeries = f.field[n::kRelSeries];
}

// Where `delimiter` stands in `text` from `from`. A delimiter of one byte is looked for byte by
// byte: the values between are short.
std::size_t Find(std::string_view text, std::string_view delimiter, std::size_t from) {
  if (delimiter.size() != 1) return text.find(delimiter, from);
  for (std::size_t at = from; at < text.size(); ++at) {
    if (text[at] == delimiter[0]) return at;
  }
  return std::string_view::npos;
}

// The length of the key "n=" of field `number` when `part` begins with it, else 0.
std::size_t KeyLength(std::string_view part, int number) {
  const std::string key = std::to_string(number) + '=';
  return part.starts_with(key) ? key.size() : 0;
}

// Where a part that begins at `start` ends: at the next delimiter, after `known` when the part
// begins with it.
std::size_t PartEnd(std::string_view text, std::size_t start, std::string_view delimiter,
                    const std::optional<std::string>& known) {
  std::size_t from = start;
  if (known && !known->empty() && text.substr(start).starts_with(*known)) from += known->size();
  return Find(text, delimiter, from);
}

// Layouts 0 and 1 split into their "number=value" fields, the issuer's VAT number and the civil
// card after their known texts.
std::vector<std::string_view> SplitEnumerated(std::string_view text, std::string_view delimiter,
                                              const EsendTexts& known) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::string_view rest = text.substr(start);
    std::size_t key = KeyLength(rest, n::kIssuerVat);
    const std::optional<std::string>* value = &known.issuerVat;
    if (key == 0) key = KeyLength(rest, n::kCivilCard), value = &known.civilCard;
    const std::size_t at =
        key > 0 ? PartEnd(text, start + key, delimiter, *value) : Find(text, delimiter, start);
    if (at == std::string_view::npos) {
      parts.push_back(rest);
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + delimiter.size();
  }
}

// Layouts 0 and 1: "number=value" fields joined by CR LF or by ";".
bool ReadEnumerated(std::string_view text, std::string_view delimiter, EsendFields& f,
                    FindingList& findings, const EsendTexts& known) {
  const auto parts = SplitEnumerated(text, delimiter, known);
  constexpr auto& kMandatory = n::kMandatory;
  constexpr auto& kOptional = n::kOptional;
  std::size_t next = 0;  // index into kMandatory, then kOptional
  constexpr std::size_t kOrder = std::size(kMandatory) + std::size(kOptional);
  auto orderAt = [](std::size_t i) {
    return i < std::size(kMandatory) ? kMandatory[i] : kOptional[i - std::size(kMandatory)];
  };
  for (std::string_view part : parts) {
    const int number = FieldKey(part);
    if (number < 0) {
      findings.Add(Rule::kEsendField, "ESEND text \"" + std::string(part.substr(0, 20)) +
                                          "\" is not a numbered field");
      continue;
    }
    std::size_t at = next;
    while (at < kOrder && orderAt(at) != number) ++at;
    if (at == kOrder) {
      findings.Add(Rule::kEsendField,
                   "ESEND field " + std::to_string(number) + " is out of order or not a field");
      continue;
    }
    for (std::size_t skipped = next; skipped < at && skipped < std::size(kMandatory); ++skipped) {
      findings.Add(Rule::kEsendField,
                   "ESEND line has no field " + std::to_string(kMandatory[skipped]));
    }
    f.field[static_cast<std::size_t>(number)] = part.substr(part.find('=') + 1);
    next = at + 1;
  }
  for (std::size_t missing = next; missing < std::size(kMandatory); ++missing) {
    findings.Add(Rule::kEsendField,
                 "ESEND line has no field " + std::to_string(kMandatory[missing]));
  }
  bool optional = false;
  for (int k : kOptional) optional = optional || f.field[static_cast<std::size_t>(k)];
  const auto& code = f.field[n::kCode];
  const auto& series = f.field[n::kSeries];
  const bool packed = (code && code->find('$') != std::string_view::npos) ||
                      (series && series->find('#') != std::string_view::npos);
  if (optional && packed) {
    findings.Add(Rule::kEsendField,
                 "ESEND line holds both the complex form and the plain fields 27 to 36");
  }
  if (packed) {
    UnpackComplex(f, findings);
  } else {
    TakePlain(f);
  }
  return true;
}

// The fields the positional layout writes in the general number form.
constexpr int kGeneralNumbers[] = {n::kNet, n::kVat, n::kTotal, n::kWithholding, n::kFuelQuantity};

bool Contains(std::span<const int> fields, std::size_t k) {
  return std::find(fields.begin(), fields.end(), static_cast<int>(k)) != fields.end();
}

bool Digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Layout 2's `count` values, each followed by ";", fields 1 and 4 after their known texts. With
// ";" as the decimal mark a number may hold one ";" more: each is tried without and with
// decimals, and the split kept is the first in which every position holds a value it can (an
// empty one where nothing is ever written, a date of eight digits, a number of digits) and the
// values end the line.
class PositionalSplit {
 public:
  PositionalSplit(std::string_view text, const EsendTexts& known, bool semicolonMark)
      : text_(text), known_(known), semicolonMark_(semicolonMark) {}

  bool Split(std::size_t count, std::vector<std::string_view>& parts) {
    count_ = count;
    parts.assign(count, {});
    parts_ = &parts;
    return semicolonMark_ ? From(1, 0) : InOrder();
  }

 private:
  // Without ";" as a mark each value ends at the first ";" after it: one split to try.
  bool InOrder() {
    std::size_t start = 0;
    for (std::size_t k = 1; k <= count_; ++k) {
      const std::size_t end = PartEnd(text_, start, ";", KnownText(k));
      if (end == std::string_view::npos) return false;
      (*parts_)[k - 1] = text_.substr(start, end - start);
      start = end + 1;
    }
    return start == text_.size();
  }

  const std::optional<std::string>& KnownText(std::size_t k) const {
    static const std::optional<std::string> none;
    return k == n::kIssuerVat ? known_.issuerVat : k == n::kCivilCard ? known_.civilCard : none;
  }

  bool From(std::size_t k, std::size_t start) {
    if (k > count_) return start == text_.size();
    const std::size_t end = PartEnd(text_, start, ";", KnownText(k));
    if (end == std::string_view::npos) return false;
    std::size_t ends[2] = {end, std::string_view::npos};
    if (semicolonMark_ && Contains(kGeneralNumbers, k)) {
      const std::size_t next = text_.find(';', end + 1);
      if (next != std::string_view::npos && next > end + 1 &&
          Digits(text_.substr(end + 1, next - end - 1)))
        ends[1] = next;
    }
    for (const std::size_t at : ends) {
      if (at == std::string_view::npos) continue;
      const std::string_view value = text_.substr(start, at - start);
      if (semicolonMark_ && !Holds(k, value)) continue;
      (*parts_)[k - 1] = value;
      if (From(k + 1, at + 1)) return true;
    }
    return false;
  }

  // Whether position `k` can hold `value`, as far as telling one split from another needs.
  static bool Holds(std::size_t position, std::string_view value) {
    const int k = static_cast<int>(position);
    if (!n::Carries(k)) return value.empty();
    if (k == n::kDocDate) return value.empty() || (value.size() == 8 && Digits(value));
    if (k == n::kDocNumber || k == n::kRelDocNumber)
      return Digits(value.starts_with('-') ? value.substr(1) : value);
    if (k == n::kFuelType || k == n::kRelDocType || k == n::kStationLicence) return Digits(value);
    return true;
  }

  std::string_view text_;
  const EsendTexts& known_;
  bool semicolonMark_;
  std::size_t count_ = 0;
  std::vector<std::string_view>* parts_ = nullptr;
};

// The decimal mark most of the amounts show, if any shows one.
std::optional<char> MarkShown(const EsendFields& f) {
  // The first mark of each of the three amounts; among equals the lowest byte as a char.
  constexpr int kAmounts[] = {n::kNet, n::kVat, n::kTotal};
  std::optional<char> marks[std::size(kAmounts)];
  for (std::size_t k = 0; k < std::size(kAmounts); ++k) {
    const auto& value = f.field[static_cast<std::size_t>(kAmounts[k])];
    if (!value) continue;
    for (const char c : *value) {
      if ((c < '0' || c > '9') && c != '-') {
        marks[k] = c;
        break;
      }
    }
  }
  std::optional<char> most;
  int mostCount = 0;
  for (const auto& mark : marks) {
    if (!mark) continue;
    const int count = static_cast<int>(std::count(std::begin(marks), std::end(marks), mark));
    if (count > mostCount || (count == mostCount && *mark < *most)) most = mark, mostCount = count;
  }
  return most;
}

// Layout 2: the values of fields 1 to N, each followed by ";", N 22 (complex) or 36.
bool ReadPositional(std::string_view text, EsendFields& f, FindingList& findings,
                    const EsendTexts& known) {
  std::vector<std::string_view> parts;
  std::optional<char> mark = known.decimalMark;
  const auto split = [&](bool semicolonMark) {
    PositionalSplit positions(text, known, semicolonMark);
    return positions.Split(n::kComplexPositions, parts) || positions.Split(n::kAllPositions, parts);
  };
  bool whole = split(mark == ';');
  if (!whole && !mark && split(true)) {
    whole = true;
    mark = ';';
  }
  std::size_t count = parts.size();
  if (!whole) {
    parts = Split(text, ";");
    count = parts.size() - 1;  // the text after the last ";" is no field
    findings.Add(Rule::kEsendLayout, "ESEND line in layout 2 holds " + std::to_string(count) +
                                         " \";\"" +
                                         (parts.back().empty() ? "" : " and text after the last") +
                                         ", not 22 or 36 ending the line");
    if (count != n::kComplexPositions && count != n::kAllPositions) return false;
  }
  for (std::size_t k = 1; k <= count; ++k) f.field[k] = parts[k - 1];
  f.generalNumbers = true;
  f.decimalMark = mark ? mark : MarkShown(f);
  for (std::size_t k = 1; k <= count; ++k) {
    const auto& value = f.field[k];
    if (!n::Carries(static_cast<int>(k)) && !value->empty()) {
      findings.Add(Rule::kEsendField,
                   "ESEND position " + std::to_string(k) + " holds a value; it is always empty");
    }
  }
  if (count == n::kComplexPositions) {
    UnpackComplex(f, findings);
  } else {
    TakePlain(f);
    // Empty optional positions stand for data not given; the withholding is always there.
    for (auto* part : {&f.docDate, &f.fuelType, &f.fuelQuantity, &f.stationLicence, &f.relDocType,
                       &f.relDocNumber, &f.relSeries}) {
      if (*part && (*part)->empty()) part->reset();
    }
  }
  return true;
}

// Layout 3: the values of its nine fields joined by ";", the civil card after its known text.
bool ReadNine(std::string_view text, EsendFields& f, FindingList& findings,
              const EsendTexts& known) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const bool civilCard =
        parts.size() < std::size(n::kNine) && n::kNine[parts.size()] == n::kCivilCard;
    const std::size_t at =
        civilCard ? PartEnd(text, start, ";", known.civilCard) : text.find(';', start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  if (parts.size() != std::size(n::kNine)) {
    findings.Add(Rule::kEsendLayout,
                 "ESEND line in layout 3 holds " + std::to_string(parts.size()) + " values, not 9");
    return false;
  }
  for (std::size_t i = 0; i < parts.size(); ++i)
    f.field[static_cast<std::size_t>(n::kNine[i])] = parts[i];
  UnpackComplex(f, findings);
  return true;
}

}  // namespace

int FieldKey(std::string_view part) {
  const std::size_t eq = part.substr(0, 3).find('=');
  if (eq == 0 || eq == std::string_view::npos) return -1;
  int number = 0;
  for (std::size_t i = 0; i < eq; ++i) {
    if (part[i] < '0' || part[i] > '9') return -1;
    number = number * 10 + (part[i] - '0');
  }
  return number;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view delimiter) {
  std::vector<std::string_view> parts;
  parts.reserve(40);  // the longest layout has 37 parts
  std::size_t start = 0;
  for (std::size_t at; (at = Find(text, delimiter, start)) != std::string_view::npos;
       start = at + delimiter.size()) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

int EsendLayoutOf(std::string_view text) {
  if (text.empty()) return kNoLayout;
  if (text.find("\r\n") != std::string_view::npos) return 0;
  // Layout 1 starts with a numbered field; the others start with a value.
  const std::size_t eq = text.substr(0, text.find(';')).find('=');
  if (eq >= 1 && eq <= 2 && text[0] >= '0' && text[0] <= '9' &&
      (eq == 1 || (text[1] >= '0' && text[1] <= '9')))
    return 1;
  if (text.ends_with(';')) return 2;
  return 3;
}

std::optional<EsendFields> ReadEsend(std::string_view text, std::optional<int> layout,
                                     FindingList& findings, const EsendTexts& known) {
  const int shown = EsendLayoutOf(text);
  if (layout && *layout != shown) {
    findings.Add(Rule::kEsendLayout, std::string("ESEND line is in ") + LayoutName(shown) +
                                         ", not in " + LayoutName(*layout));
    return std::nullopt;
  }
  EsendFields f;
  f.layout = shown;
  bool read = true;
  switch (shown) {
    case 0:
      read = ReadEnumerated(text, "\r\n", f, findings, known);
      break;
    case 1:
      read = ReadEnumerated(text, ";", f, findings, known);
      break;
    case 2:
      read = ReadPositional(text, f, findings, known);
      break;
    case 3:
      read = ReadNine(text, f, findings, known);
      break;
    default:
      break;
  }
  if (!read) return std::nullopt;
  return f;
}

}  // namespace halyard::verify

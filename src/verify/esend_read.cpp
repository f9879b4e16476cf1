#include "verify/esend_read.h"

#include <algorithm>
#include <map>
#include <span>
#include <vector>

namespace halyard::verify {
namespace {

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
  if (f.field[4]) UnpackCivilCard(*f.field[4], f, findings);
  if (f.field[9]) UnpackCode(*f.field[9], f);
  if (f.field[10]) UnpackSeries(*f.field[10], f, findings);
}

void TakePlain(EsendFields& f) {
  f.civilCard = f.field[4], f.code = f.field[9], f.series = f.field[10];
  f.withholding = f.field[27], f.docDate = f.field[28];
  f.fuelType = f.field[29], f.fuelQuantity = f.field[30], f.stationLicence = f.field[36];
  f.relDocType = f.field[31], f.relDocNumber = f.field[32], f.relSeries = f.field[33];
}

// The optional fields, in the order the enumerated layouts write them.
constexpr int kMandatory[] = {1, 2, 4, 9, 10, 11, 14, 19, 21, 22};
constexpr int kOptional[] = {27, 28, 29, 30, 36, 31, 32, 33};

// Where a part that begins at `start` ends: at the next delimiter, after `known` when the part
// begins with it.
std::size_t PartEnd(std::string_view text, std::size_t start, std::string_view delimiter,
                    const std::optional<std::string>& known) {
  std::size_t from = start;
  if (known && !known->empty() && text.substr(start).starts_with(*known)) from += known->size();
  return text.find(delimiter, from);
}

// Layouts 0 and 1 split into their "number=value" fields, fields 1 and 4 after their known texts.
std::vector<std::string_view> SplitEnumerated(std::string_view text, std::string_view delimiter,
                                              const EsendTexts& known) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::string_view rest = text.substr(start);
    const std::optional<std::string> none;
    const std::optional<std::string>& value = rest.starts_with("1=")   ? known.issuerVat
                                              : rest.starts_with("4=") ? known.civilCard
                                                                       : none;
    const std::size_t at =
        value ? PartEnd(text, start + 2, delimiter, value) : text.find(delimiter, start);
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
  std::size_t next = 0;  // index into kMandatory, then kOptional
  constexpr std::size_t kOrder = std::size(kMandatory) + std::size(kOptional);
  auto orderAt = [](std::size_t i) {
    return i < std::size(kMandatory) ? kMandatory[i] : kOptional[i - std::size(kMandatory)];
  };
  for (std::string_view part : parts) {
    const std::size_t eq = part.find('=');
    int number = 0;
    bool numbered = eq != std::string_view::npos && eq > 0 && eq <= 2;
    for (std::size_t i = 0; numbered && i < eq; ++i) {
      numbered = part[i] >= '0' && part[i] <= '9';
      number = number * 10 + (part[i] - '0');
    }
    if (!numbered) {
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
    f.field[static_cast<std::size_t>(number)] = part.substr(eq + 1);
    next = at + 1;
  }
  for (std::size_t missing = next; missing < std::size(kMandatory); ++missing) {
    findings.Add(Rule::kEsendField,
                 "ESEND line has no field " + std::to_string(kMandatory[missing]));
  }
  bool optional = false;
  for (int k : kOptional) optional = optional || f.field[static_cast<std::size_t>(k)];
  const bool packed = (f.field[9] && f.field[9]->find('$') != std::string_view::npos) ||
                      (f.field[10] && f.field[10]->find('#') != std::string_view::npos);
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

constexpr int kNeverWritten[] = {3, 5, 6, 7, 8, 12, 13, 15, 16, 17, 18, 20, 23, 24, 25, 26, 34, 35};
constexpr int kGeneralNumbers[] = {14, 19, 21, 27, 30};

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
    return From(1, 0);
  }

 private:
  bool From(std::size_t k, std::size_t start) {
    if (k > count_) return start == text_.size();
    const std::optional<std::string> none;
    const std::size_t end = PartEnd(text_, start, ";",
                                    k == 1   ? known_.issuerVat
                                    : k == 4 ? known_.civilCard
                                             : none);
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
  static bool Holds(std::size_t k, std::string_view value) {
    if (Contains(kNeverWritten, k)) return value.empty();
    if (k == 28) return value.empty() || (value.size() == 8 && Digits(value));
    if (k == 11 || k == 32) return Digits(value.starts_with('-') ? value.substr(1) : value);
    if (k == 29 || k == 31 || k == 36) return Digits(value);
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
  std::map<char, int> counts;
  for (const int k : {14, 19, 21}) {
    const auto& value = f.field[static_cast<std::size_t>(k)];
    if (!value) continue;
    for (const char c : *value) {
      if ((c < '0' || c > '9') && c != '-') {
        ++counts[c];
        break;
      }
    }
  }
  const auto most =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most == counts.end()) return std::nullopt;
  return most->first;
}

// Layout 2: the values of fields 1 to N, each followed by ";", N 22 (complex) or 36.
bool ReadPositional(std::string_view text, EsendFields& f, FindingList& findings,
                    const EsendTexts& known) {
  std::vector<std::string_view> parts;
  std::optional<char> mark = known.decimalMark;
  const auto split = [&](bool semicolonMark) {
    PositionalSplit positions(text, known, semicolonMark);
    return positions.Split(22, parts) || positions.Split(36, parts);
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
    if (count != 22 && count != 36) return false;
  }
  for (std::size_t k = 1; k <= count; ++k) f.field[k] = parts[k - 1];
  f.generalNumbers = true;
  f.decimalMark = mark ? mark : MarkShown(f);
  for (int k : kNeverWritten) {
    const auto& value = f.field[static_cast<std::size_t>(k)];
    if (value && !value->empty()) {
      findings.Add(Rule::kEsendField,
                   "ESEND position " + std::to_string(k) + " holds a value; it is always empty");
    }
  }
  if (count == 22) {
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

// Layout 3: the values of fields 2, 4, 9, 10, 11, 14, 19, 21 and 22 joined by ";", field 4 after
// its known text.
bool ReadNine(std::string_view text, EsendFields& f, FindingList& findings,
              const EsendTexts& known) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t at =
        parts.size() == 1 ? PartEnd(text, start, ";", known.civilCard) : text.find(';', start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  if (parts.size() != 9) {
    findings.Add(Rule::kEsendLayout,
                 "ESEND line in layout 3 holds " + std::to_string(parts.size()) + " values, not 9");
    return false;
  }
  constexpr int kFields[] = {2, 4, 9, 10, 11, 14, 19, 21, 22};
  for (std::size_t i = 0; i < 9; ++i) f.field[static_cast<std::size_t>(kFields[i])] = parts[i];
  UnpackComplex(f, findings);
  return true;
}

}  // namespace

std::vector<std::string_view> Split(std::string_view text, std::string_view delimiter) {
  std::vector<std::string_view> parts;
  parts.reserve(40);  // the longest layout has 37 parts
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(delimiter, start)) != std::string_view::npos;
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

#include "verify/values.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "support/cp1253.h"
#include "verify/document_text.h"

namespace halyard::verify {

std::string LineNumber(std::size_t lineIndex) {
  return std::to_string(lineIndex + 1);
}

// A document's text for a reason: UTF-8, quoted, long texts cut.
std::string Quoted(std::string_view cp1253) {
  constexpr std::size_t kLongest = 40;
  std::string shown = "\"" + Cp1253ToUtf8(cp1253.substr(0, kLongest));
  if (cp1253.size() > kLongest) shown += "...";
  return shown + "\"";
}

namespace {

bool IsSeriesLetter(unsigned char byte) {
  // Capital alpha to omega of Windows-1253, the final sigma's place 0xD2 left out.
  return byte >= 0xC1 && byte <= 0xD9 && byte != 0xD2;
}

}  // namespace

bool IsSeries(std::string_view text) {
  return text.size() == 2 && IsSeriesLetter(static_cast<unsigned char>(text[0])) &&
         IsSeriesLetter(static_cast<unsigned char>(text[1]));
}

bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

int TwoDigits(std::string_view text, std::size_t at) {
  if (at + 2 > text.size() || !IsDigits(text.substr(at, 2))) return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

}  // namespace

namespace {

bool IsDate(int year, int month, int day) {
  if (year < 0 || month < 1 || day < 1) return false;
  return std::chrono::year_month_day{std::chrono::year{year},
                                     std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}}
      .ok();
}

}  // namespace

// "dd-mm-yyyy hh:mm:ss", a real date and time.
bool IsTimestamp(std::string_view t) {
  if (t.size() != 19 || t[2] != '-' || t[5] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':')
    return false;
  const int century = TwoDigits(t, 6), year = TwoDigits(t, 8);
  if (century < 0 || year < 0) return false;
  const int hour = TwoDigits(t, 11), minute = TwoDigits(t, 14), second = TwoDigits(t, 17);
  return IsDate(century * 100 + year, TwoDigits(t, 3), TwoDigits(t, 0)) && hour >= 0 && hour < 24 &&
         minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// "yyyymmdd", a real date.
bool IsDocDate(std::string_view t) {
  if (t.size() != 8 || !IsDigits(t)) return false;
  return IsDate(TwoDigits(t, 0) * 100 + TwoDigits(t, 2), TwoDigits(t, 4), TwoDigits(t, 6));
}

// Bytes that Windows-1253 leaves undefined.
const std::array<bool, 256>& UndefinedBytes() {
  static const auto table = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = Cp1253ToUnicode(static_cast<unsigned char>(b)) == 0xFFFD;
    return t;
  }();
  return table;
}

// All undefined bytes but 0xD2 and 0xFF lie in 0x80 to 0xBF, bytes that documents seldom hold,
// so sixteen bytes at a time are tested for those three kinds and for a CR without an LF after
// it at once, and only a block that has one is looked at byte by byte: this is the one pass
// over every byte.
ByteFaults FaultsIn(std::string_view bytes) {
  using Block = unsigned char __attribute__((vector_size(16)));
  const auto& undefined = UndefinedBytes();
  ByteFaults faults;
  const auto look = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const auto c = static_cast<unsigned char>(bytes[k]);
      faults.undefinedByte = faults.undefinedByte || undefined[c];
      faults.crWithoutLf =
          faults.crWithoutLf || (c == '\r' && (k + 1 == bytes.size() || bytes[k + 1] != '\n'));
    }
  };
  std::size_t i = 0;
  for (; i + sizeof(Block) < bytes.size(); i += sizeof(Block)) {
    Block block, after;
    std::memcpy(&block, bytes.data() + i, sizeof block);
    std::memcpy(&after, bytes.data() + i + 1, sizeof after);
    const auto suspect = ((block & 0xC0) == 0x80) | (block == 0xD2) | (block == 0xFF) |
                         ((block == '\r') & (after != '\n'));  // 10xxxxxx, 0xD2, 0xFF, CR
    std::uint64_t halves[2];
    std::memcpy(halves, &suspect, sizeof halves);
    if ((halves[0] | halves[1]) != 0) look(i, i + sizeof(Block));
  }
  look(i, bytes.size());
  return faults;
}

bool HasUndefinedByte(std::string_view bytes) {
  return FaultsIn(bytes).undefinedByte;
}

namespace {

// The standard hash of a text, in a type of its own: the library then hashes the key of every
// look-up rather than comparing it with each entry of a small table in turn.
struct TextHash {
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};
template <typename Entry>
using Index = std::unordered_map<std::string_view, const Entry*, TextHash>;

// A table's entries by a text of theirs, the first of equals kept.
template <typename Entry, typename Entries>
Index<Entry> IndexBy(const Entries& entries, std::string Entry::*key) {
  Index<Entry> index;
  for (const Entry& e : entries) index.try_emplace(e.*key, &e);
  return index;
}

template <typename Entry>
const Entry* Find(const Index<Entry>& index, std::string_view key) {
  const auto found = index.find(key);
  return found == index.end() ? nullptr : found->second;
}

}  // namespace

const Customer* CustomerByVat(std::string_view vat) {
  static const auto index = IndexBy<Customer>(Customers(), &Customer::vatNumber);
  return Find(index, vat);
}

const Item* ItemByCode(std::string_view code) {
  static const auto index = IndexBy<Item>(Items(), &Item::code);
  return Find(index, code);
}

std::int64_t PriceCents(const Item& item) {
  return static_cast<std::int64_t>(item.price * 100 + 0.5);
}

bool IsCurrency(std::string_view code) {
  // Every ISO 4217 code is three capital letters: one bit for each such text.
  static const std::bitset<26 * 26 * 26> codes = [] {
    std::bitset<26 * 26 * 26> bits;
    for (const Currency& c : Currencies())
      bits.set(static_cast<std::size_t>(((c.code[0] - 'A') * 26 + (c.code[1] - 'A')) * 26 +
                                        (c.code[2] - 'A')));
    return bits;
  }();
  if (code.size() != 3) return false;
  for (char c : code) {
    if (c < 'A' || c > 'Z') return false;
  }
  return codes.test(
      static_cast<std::size_t>(((code[0] - 'A') * 26 + (code[1] - 'A')) * 26 + (code[2] - 'A')));
}

bool IsFuelType(std::int32_t code) {
  for (const std::string& item : FuelTypeItems()) {
    const auto blank = item.find(' ');
    if (blank != std::string::npos && ParseInt32(std::string_view(item).substr(0, blank)) == code)
      return true;
  }
  return false;
}

// The document type whose name, followed by a blank, begins the line: the longest such name.
// Such a name begins with the line's first word: the types are looked up by their names' first
// words, and only those of the line's are held against it.
const DocType* TypeNamedIn(std::string_view line) {
  static const auto byFirstWord = [] {
    std::unordered_map<std::string_view, std::vector<const DocType*>, TextHash> index;
    for (const DocType& t : DocTypeTable::Instance().Entries()) {
      const std::string_view name = t.name;
      index[name.substr(0, name.find(' '))].push_back(&t);
    }
    return index;
  }();
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return nullptr;
  const auto types = byFirstWord.find(line.substr(0, blank));
  if (types == byFirstWord.end()) return nullptr;
  const DocType* found = nullptr;
  for (const DocType* t : types->second) {
    if (line.size() > t->name.size() && line.starts_with(t->name) && line[t->name.size()] == ' ' &&
        (!found || t->name.size() > found->name.size()))
      found = t;
  }
  return found;
}

std::optional<std::int64_t> Decimal::In(int wanted) const {
  if (scale > wanted) return std::nullopt;
  std::int64_t v = digits;
  for (int k = scale; k < wanted; ++k) v *= 10;
  return v;
}

// A number with exactly `decimals` decimals after a full stop ("%.2lf", "%.3lf").
std::optional<Decimal> ReadFixed(std::string_view text, int decimals) {
  const std::size_t point = text.find('.');
  if (point == 0 || point == std::string_view::npos ||
      text.size() - point - 1 != static_cast<std::size_t>(decimals) ||
      !IsDigits(text.substr(0, point)) || !IsDigits(text.substr(point + 1)) || point > 15)
    return std::nullopt;
  Decimal d;
  for (char c : text) {
    if (c != '.') d.digits = d.digits * 10 + (c - '0');
  }
  d.scale = decimals;
  return d;
}

// The general number form: digits, and a decimal mark with digits that do not end in 0.
std::optional<Decimal> ReadGeneral(std::string_view text, std::optional<char> mark) {
  std::size_t point = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') continue;
    const bool markHere = mark ? text[i] == *mark : (text[i] == '.' || text[i] == ',');
    if (!markHere || point != std::string_view::npos) return std::nullopt;
    point = i;
  }
  if (text.empty() || point == 0 || text.size() > 16) return std::nullopt;
  if (point != std::string_view::npos && (point + 1 == text.size() || text.back() == '0'))
    return std::nullopt;
  if (text.size() > 1 && text[0] == '0' && point != 1) return std::nullopt;
  Decimal d;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != point) d.digits = d.digits * 10 + (text[i] - '0');
  }
  d.scale = point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
  return d;
}

}  // namespace halyard::verify

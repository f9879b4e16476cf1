#include "options.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <functional>
#include <map>

#include "generation/channel_defaults.h"
#include "support/cp1253.h"
#include "support/integers.h"

namespace halyard::cli {
namespace {

[[noreturn]] void Bad(const std::string& message) {
  throw BadArgument(message);
}

template <typename T>
T ParseNumber(const std::string& option, const std::string& value) {
  T out{};
  const auto r = std::from_chars(value.data(), value.data() + value.size(), out);
  if (r.ec != std::errc{} || r.ptr != value.data() + value.size())
    Bad("--" + option + ": not a number: " + value);
  return out;
}

// Selects the item of a coded list whose leading integer is `code`.
void SelectCode(FormView& form, Control list, const std::string& option, const std::string& value) {
  const int code = ParseNumber<int>(option, value);
  const auto items = form.Items(list);
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (!items[k].empty() && LeadingInteger(items[k]) == code) {
      form.SetItemIndex(list, static_cast<int>(k));
      return;
    }
  }
  Bad("--" + option + ": no such code: " + value);
}

// The number in the `count` digits at `pos`; -1 unless they are all digits.
int DigitsAt(const std::string& v, std::size_t pos, std::size_t count) {
  if (pos + count > v.size()) return -1;
  int n = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (v[i] < '0' || v[i] > '9') return -1;
    n = n * 10 + (v[i] - '0');
  }
  return n;
}

// A calendar date "YYYY-MM-DD" at the start of `v`, when it is one.
std::optional<CalendarDate> DateAt(const std::string& v) {
  const CalendarDate d{DigitsAt(v, 0, 4), DigitsAt(v, 5, 2), DigitsAt(v, 8, 2)};
  if (v.size() < 10 || v[4] != '-' || v[7] != '-' || d.year < 0 || d.month < 0 || d.day < 0)
    return std::nullopt;
  const std::chrono::year_month_day ymd{std::chrono::year{d.year},
                                        std::chrono::month{static_cast<unsigned>(d.month)},
                                        std::chrono::day{static_cast<unsigned>(d.day)}};
  if (!ymd.ok()) return std::nullopt;
  return d;
}

using Setter = std::function<void(FormView&, const std::string& value)>;

struct FormOption {
  bool takesValue;
  Setter set;
};

Setter Text(Control c) {
  return [c](FormView& f, const std::string& v) { f.SetText(c, Utf8ToCp1253(v)); };
}
Setter Tick(Control c, bool on = true) {
  return [c, on](FormView& f, const std::string&) { f.SetChecked(c, on); };
}
Setter Index(Control c, const char* option) {
  return [c, option](FormView& f, const std::string& v) {
    f.SetItemIndex(c, ParseNumber<int>(option, v));
  };
}

const std::map<std::string, FormOption>& FormOptions() {
  static const std::map<std::string, FormOption> options = {
      {"mode",
       {true,
        [](FormView& f, const std::string& v) {
          if (v == "all")
            f.SetChecked(Control::DOCENUM1, true);
          else if (v == "random")
            f.SetChecked(Control::DOCENUM2, true);
          else if (v == "specific")
            f.SetChecked(Control::DOCENUM3, true);
          else
            Bad("--mode: expected all, random or specific: " + v);
        }}},
      {"count", {true, Text(Control::OFDOCS)}},
      {"type",
       {true,
        [](FormView& f, const std::string& v) { SelectCode(f, Control::SPECIFIC, "type", v); }}},
      {"negative", {false, Tick(Control::NEGATIVEDOC)}},
      {"batch", {true, Text(Control::OFBATCH)}},
      {"lines", {true, Text(Control::OFLINES)}},
      {"interval", {true, Text(Control::INTERVAL)}},
      {"customer", {true, Index(Control::CUSTOMER, "customer")}},
      {"copies", {false, Tick(Control::COPIES)}},
      {"email", {true, Text(Control::EMAIL)}},
      {"copy-keyword", {true, Text(Control::COPYDETECT)}},
      {"position", {true, Index(Control::ESLOCATION, "position")}},
      {"separator", {true, Text(Control::SEPARAT)}},
      {"layout", {true, Index(Control::ORGANOSIS, "layout")}},
      {"no-complex", {false, Tick(Control::COMPLEX, false)}},
      {"issuer-vat", {true, Text(Control::ISSUERVATNR)}},
      {"rel-type",
       {true, [](FormView& f,
                 const std::string& v) { SelectCode(f, Control::RELDOCTYPE, "rel-type", v); }}},
      {"fuel",
       {true,
        [](FormView& f, const std::string& v) { SelectCode(f, Control::FUELTYPE, "fuel", v); }}},
      {"station-licence", {false, Tick(Control::FUELLIC)}},
      {"withholding", {false, Tick(Control::PARAKRATISI)}},
      {"civil-card", {true, Text(Control::CIVILCARD)}},
      {"date",
       {true,
        [](FormView& f, const std::string& v) {
          const auto d = v.size() == 10 ? DateAt(v) : std::nullopt;
          if (!d) Bad("--date: expected YYYY-MM-DD: " + v);
          f.SetDate(Control::DOCDATE, *d);
          f.SetChecked(Control::DOCDATE, true);
        }}},
      {"currency",
       {true,
        [](FormView& f, const std::string& v) {
          const auto items = f.Items(Control::CURRENCY);
          const auto it = std::find_if(items.begin(), items.end(), [&](const std::string& item) {
            return item.starts_with(v + " ");
          });
          if (v.empty() || it == items.end()) Bad("--currency: no such currency: " + v);
          f.SetItemIndex(Control::CURRENCY, static_cast<int>(it - items.begin()));
        }}},
  };
  return options;
}

LocalTime ParseNow(const std::string& v) {
  const auto date = DateAt(v);
  const int hour = DigitsAt(v, 11, 2), minute = DigitsAt(v, 14, 2), second = DigitsAt(v, 17, 2);
  if (!date || v.size() != 19 || v[10] != ' ' || v[13] != ':' || v[16] != ':' || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    Bad("--now: expected \"YYYY-MM-DD hh:mm:ss\": " + v);
  return {date->year, date->month, date->day, hour, minute, second};
}

Channel ParseChannel(const std::string& v) {
  static const std::map<std::string, Channel> channels = {{"ascii", Channel::kAscii},
                                                          {"sap", Channel::kSap},
                                                          {"port", Channel::kPort},
                                                          {"virtual", Channel::kVirtual},
                                                          {"printer", Channel::kPrinter}};
  const auto it = channels.find(v);
  if (it == channels.end()) Bad("--channel: expected ascii, sap, port, virtual or printer: " + v);
  return it->second;
}

}  // namespace

Options Parse(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--") || arg.size() == 2) Bad("unexpected argument: " + arg);
    std::string name = arg.substr(2), value;
    bool inlineValue = false;
    if (const auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      inlineValue = true;
    }
    const auto& formOptions = FormOptions();
    const auto formOption = formOptions.find(name);
    const bool flag = name == "quiet" || name == "help" || name == "version" ||
                      (formOption != formOptions.end() && !formOption->second.takesValue);
    const bool known = flag || formOption != formOptions.end() || name == "channel" ||
                       name == "target" || name == "seed" || name == "now" ||
                       name == "decimal-separator" || name == "spooler-library";
    if (!known) Bad("unknown option: --" + name);
    if (flag && inlineValue) Bad("--" + name + " takes no value");
    if (!flag && !inlineValue) {
      if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
        Bad("--" + name + " needs a value");
      value = args[++i];
    }
    if (name == "quiet")
      o.quiet = true;
    else if (name == "help")
      o.help = true;
    else if (name == "version")
      o.version = true;
    else if (name == "channel")
      o.channel = ParseChannel(value);
    else if (name == "target")
      o.target = value;
    else if (name == "seed")
      o.seed = ParseNumber<std::uint64_t>("seed", value);
    else if (name == "now")
      o.now = ParseNow(value);
    else if (name == "spooler-library")
      o.spoolerLibrary = value;
    else if (name == "decimal-separator") {
      if (value.size() != 1) Bad("--decimal-separator: expected one character: " + value);
      o.decimalMark = value[0];
    } else {
      o.formSettings.emplace_back(name, value);
    }
  }
  return o;
}

void ApplyToForm(const Options& options, FormView& form) {
  static const std::map<Channel, Control> radios = {{Channel::kAscii, Control::OUT_ASCII},
                                                    {Channel::kSap, Control::OUT_SAP},
                                                    {Channel::kPort, Control::OUT_DOSPORT},
                                                    {Channel::kVirtual, Control::OUT_VIRTUAL},
                                                    {Channel::kPrinter, Control::OUT_WINPRINT}};
  form.SetChecked(radios.at(options.channel), true);
  std::string target;
  if (options.target) {
    target = Utf8ToCp1253(*options.target);
  } else if (options.channel == Channel::kPort) {
    target = channel_defaults::kPort;
  } else if (options.channel == Channel::kVirtual) {
    target = channel_defaults::kVirtualPrinter;
  } else if (options.channel != Channel::kPrinter) {
    target = channel_defaults::kFolder;
  }
  form.SetText(Control::OUTPRINTER, target);

  const bool modeGiven = std::any_of(options.formSettings.begin(), options.formSettings.end(),
                                     [](const auto& s) { return s.first == "mode"; });
  for (const auto& [name, value] : options.formSettings) {
    FormOptions().at(name).set(form, value);
    if (name == "type" && !modeGiven) form.SetChecked(Control::DOCENUM3, true);
  }
}

std::string Usage() {
  return R"(Usage: halyard-cli [OPTION]...
Makes test documents as the Create button of the window does, without a window.

What to make
  --mode all|random|specific   all document types, a number of random ones (default), or one
  --count TEXT                 how many random documents ("Random" count, default 1)
  --type CODE                  the document type of "Specific" (implies --mode specific)
  --negative                   admit the cancelling (negative) document types
  --batch TEXT                 documents per batch (default 1)
  --lines TEXT                 item lines per document (default 2)
  --interval TEXT              pause in milliseconds after each batch, Random mode only
Where they go
  --channel ascii|sap|port|virtual|printer   (default ascii)
  --target TEXT                folder, port, virtual printer address or printer name
                               (default: what choosing the channel puts there); the
                               printer is a CUPS queue, printed to without a dialog
  --spooler-library FILE       the virtual printer's library (default libcorvapi.so, looked
                               for beside halyard-cli, then in the system's library path)
Document
  --customer N                 customer entry, 0 = Random (default)
  --copies                     add the copy mark
  --email TEXT                 e-mail for the e-invoice
  --copy-keyword TEXT          copy detect keyword (default *****)
ESEND data line
  --position N                 0 beginning, 1 middle, 2 end (default), 3 nowhere
  --separator TEXT             separator line (default ~~~ESEND~~~)
  --layout N                   0-3 (default 2, all fields in one line)
  --no-complex                 untick "Complex"
  --issuer-vat TEXT            issuer VAT number (default 999999993)
  --rel-type CODE              relative document type of a special cancelling document
  --fuel CODE                  fuel type code
  --station-licence            draw a station licence
  --withholding                8 per cent withholding
  --civil-card TEXT            civil card
  --date YYYY-MM-DD            document date
  --currency CODE              currency (default EUR)
Run
  --seed N                     seed of the random source (default: the clock)
  --now "YYYY-MM-DD hh:mm:ss"  fixed local time printed on the documents (default: the clock)
  --decimal-separator C        decimal mark of the positional layout (default: the locale's)
  --quiet                      no summary line
  --help, --version
Exit status: 0 every batch delivered, 1 a batch failed, 2 a bad argument,
3 the run ended before its first batch.
)";
}

}  // namespace halyard::cli

#include "recorder/form_options.h"

#include <algorithm>

#include "generation/form_defaults.h"
#include "manifest/manifest_record.h"
#include "support/integers.h"

namespace halyard {
namespace {

constexpr std::int64_t kInt32Max = 2147483647;

constexpr std::string_view kWhatToMake = "What to make";
constexpr std::string_view kDocument = "Document";
constexpr std::string_view kEsendLine = "ESEND data line";

std::string Default(std::string_view value) {
  return " (default " + std::string(value) + ")";
}

// "0 enumerated fields, one to a line; ...; 2 all fields on one line (default); ...".
std::string LayoutHelp() {
  std::string help;
  const auto& layouts = LayoutDescriptions();
  for (std::size_t k = 0; k < layouts.size(); ++k) {
    help += (k == 0 ? "" : "; ") + std::to_string(k) + " " + layouts[k];
    if (static_cast<int>(k) == form_defaults::kOrganosisIndex) help += " (default)";
  }
  return help;
}

std::vector<FormOption> MakeFormOptions() {
  namespace d = form_defaults;
  using K = FormOptionKind;
  return {
      {.name = "mode",
       .kind = K::kRadio,
       .group = kWhatToMake,
       .valueName = "all|random|specific",
       .help = "every document type in turn, a number of random ones (default), or one",
       .choices = {{"all", Control::DOCENUM1},
                   {"random", Control::DOCENUM2},
                   {"specific", Control::DOCENUM3}}},
      {.name = "count",
       .kind = K::kNumber,
       .control = Control::OFDOCS,
       .group = kWhatToMake,
       .valueName = "N",
       .help = "how many document types --mode random draws, 0 to 2147483647, each making one "
               "batch of --batch documents; refused beside another mode" +
               Default(d::kOfDocs),
       .least = 0,
       .most = kInt32Max,
       .reading = WholeInteger,
       .modes = {"random"}},
      {.name = "type",
       .kind = K::kNumberCode,
       .control = Control::SPECIFIC,
       .group = kWhatToMake,
       .valueName = "CODE",
       .help = "the document type code of --mode specific (implies it)",
       .item = "document type",
       .listedIn = "types",
       .modes = {"specific"}},
      {.name = "negative",
       .kind = K::kFlag,
       .control = Control::NEGATIVEDOC,
       .group = kWhatToMake,
       .help = "admit the cancelling (negative) document types to --mode all and random",
       .modes = {"all", "random"}},
      {.name = "batch",
       .kind = K::kNumber,
       .control = Control::OFBATCH,
       .group = kWhatToMake,
       .valueName = "N",
       .help = "documents per batch, 0 to 99" + Default(d::kOfBatch),
       .least = 0,
       .most = 99,
       .reading = LeadingInteger},
      {.name = "lines",
       .kind = K::kNumber,
       .control = Control::OFLINES,
       .group = kWhatToMake,
       .valueName = "N",
       .help = "item lines per document, 1 to 999999" + Default(d::kOfLines),
       .least = 1,
       .most = 999999,
       .reading = WholeInteger},
      {.name = "interval",
       .kind = K::kNumber,
       .control = Control::INTERVAL,
       .group = kWhatToMake,
       .valueName = "MS",
       .help = "pause in milliseconds after each batch of --mode random, refused beside "
               "another mode" +
               Default(d::kInterval),
       .least = 0,
       .most = kInt32Max,
       .reading = WholeInteger,
       .modes = {"random"}},
      {.name = "customer",
       .kind = K::kIndex,
       .control = Control::CUSTOMER,
       .group = kDocument,
       .valueName = "N",
       .help = "0 Random (default) or a sample customer, 1 to 23",
       .listedIn = "customers"},
      {.name = "copies",
       .kind = K::kFlag,
       .control = Control::COPIES,
       .group = kDocument,
       .help = "add the copy mark"},
      {.name = "email",
       .kind = K::kText,
       .control = Control::EMAIL,
       .group = kDocument,
       .valueName = "TEXT",
       .help = "e-mail address of the e-invoice (default none)"},
      {.name = "copy-keyword",
       .kind = K::kText,
       .control = Control::COPYDETECT,
       .group = kDocument,
       .valueName = "TEXT",
       .help = "copy detect keyword" + Default(d::kCopyDetect)},
      {.name = kPositionOption,
       .kind = K::kIndex,
       .control = Control::ESLOCATION,
       .group = kEsendLine,
       .valueName = "N",
       .help = "0 at the beginning, 1 in the middle, 2 at the end (default), 3 nowhere"},
      {.name = kSeparatorOption,
       .kind = K::kText,
       .control = Control::SEPARAT,
       .group = kEsendLine,
       .valueName = "TEXT",
       .help = "separator line around the data line" + Default(d::kSeparator),
       .positions = kWithTheLine},
      {.name = kLayoutOption,
       .kind = K::kIndex,
       .control = Control::ORGANOSIS,
       .group = kEsendLine,
       .valueName = "N",
       .help = LayoutHelp(),
       .listedIn = "layouts",
       .positions = kWithTheLine},
      {.name = "no-complex",
       .kind = K::kClearingFlag,
       .control = Control::COMPLEX,
       .group = kEsendLine,
       .help = "untick \"Complex\"",
       .layouts = {0, 1, 2},  // of LayoutDescriptions: the fourth is always complex
       .otherLayouts = "is always complex",
       .positions = kWithTheLine},
      {.name = kIssuerVatOption,
       .kind = K::kText,
       .control = Control::ISSUERVATNR,
       .group = kEsendLine,
       .valueName = "TEXT",
       .help = "issuer VAT number" + Default(d::kIssuerVat),
       .layouts = {0, 1, 2},  // the fourth leaves the issuer's field out
       .otherLayouts = "has no field of the issuer",
       .positions = kWithTheLine},
      {.name = "rel-type",
       .kind = K::kNumberCode,
       .control = Control::RELDOCTYPE,
       .group = kEsendLine,
       .valueName = "CODE",
       .help = "relative document type of a special cancelling document (default the first)",
       .item = "relative document type",
       .listedIn = "rel-types",
       .positions = kWithTheLine,
       .types = {215}},  // the special cancelling document
      {.name = "fuel",
       .kind = K::kNumberCode,
       .control = Control::FUELTYPE,
       .group = kEsendLine,
       .valueName = "CODE",
       .help = "fuel type code, 10 to 50, or 0 for none (the default)",
       .item = "fuel type",
       .listedIn = "fuels",
       .positions = kWithTheLine},
      {.name = "station-licence",
       .kind = K::kFlag,
       .control = Control::FUELLIC,
       .group = kEsendLine,
       .help = "draw a station licence"},
      {.name = "withholding",
       .kind = K::kFlag,
       .control = Control::PARAKRATISI,
       .group = kEsendLine,
       .help = "8 per cent withholding",
       .positions = kWithTheLine},
      {.name = kCivilCardOption,
       .kind = K::kText,
       .control = Control::CIVILCARD,
       .group = kEsendLine,
       .valueName = "TEXT",
       .help = "civil card (default none)",
       .positions = kWithTheLine},
      {.name = "date",
       .kind = K::kDate,
       .control = Control::DOCDATE,
       .group = kEsendLine,
       .valueName = "YYYY-MM-DD",
       .help = "document date (default none)",
       .positions = kWithTheLine},
      {.name = "currency",
       .kind = K::kWordCode,
       .control = Control::CURRENCY,
       .group = kEsendLine,
       .valueName = "CODE",
       .help = "currency code (default EUR)",
       .item = "currency",
       .listedIn = "currencies",
       .positions = kWithTheLine},
  };
}

// Each option that not every layout or position reads says so: "...; taken by --layout 0, 1
// and 2 alone", "...; refused beside --position 3".
std::vector<FormOption> WithReadersTold(std::vector<FormOption> options) {
  for (FormOption& option : options) {
    if (!option.layouts.empty())
      option.help += "; taken by " + IndexesPhrase("--layout", option.layouts) + " alone";
    if (!option.types.empty()) {
      std::vector<int> types(option.types.begin(), option.types.end());
      option.help += "; refused beside " + IndexesPhrase("a --type other than", types);
    }
    if (!option.positions.empty())
      option.help +=
          "; refused beside " + IndexesPhrase("--position", PositionsOtherThan(option.positions));
  }
  return options;
}

}  // namespace

std::string OptionPhrase(std::string_view option, const std::vector<std::string>& values) {
  std::string phrase = std::string(option);
  for (std::size_t k = 0; k < values.size(); ++k)
    phrase += (k == 0 ? " " : k + 1 == values.size() ? " and " : ", ") + values[k];
  return phrase;
}

std::string IndexesPhrase(std::string_view option, const std::vector<int>& indexes) {
  std::vector<std::string> texts;
  for (const int index : indexes) texts.push_back(std::to_string(index));
  return OptionPhrase(option, texts);
}

std::vector<int> PositionsOtherThan(const std::vector<int>& positions) {
  std::vector<int> others;
  for (int k = 0; k < static_cast<int>(form_defaults::kEsLocationItems.size()); ++k)
    if (std::find(positions.begin(), positions.end(), k) == positions.end()) others.push_back(k);
  return others;
}

const std::vector<FormOption>& FormOptions() {
  static const std::vector<FormOption> kOptions = WithReadersTold(MakeFormOptions());
  return kOptions;
}

const FormOption* FindFormOption(std::string_view name) {
  const auto& all = FormOptions();
  const auto it =
      std::find_if(all.begin(), all.end(), [&](const FormOption& o) { return o.name == name; });
  return it == all.end() ? nullptr : &*it;
}

bool ReadInMode(const FormOption& option, std::string_view mode) {
  return option.modes.empty() ||
         std::find(option.modes.begin(), option.modes.end(), mode) != option.modes.end();
}

bool ReadForType(const FormOption& option, std::int32_t code) {
  return option.types.empty() ||
         std::find(option.types.begin(), option.types.end(), code) != option.types.end();
}

bool ReadAtPosition(const FormOption& option, int position) {
  return option.positions.empty() || std::find(option.positions.begin(), option.positions.end(),
                                               position) != option.positions.end();
}

bool ReadInLayout(const FormOption& option, int layout) {
  return option.layouts.empty() ||
         std::find(option.layouts.begin(), option.layouts.end(), layout) != option.layouts.end();
}

const std::vector<std::string>& LayoutDescriptions() {
  static const std::vector<std::string> kLayouts = {
      "enumerated fields, one to a line",
      "enumerated fields on one line",
      "all fields on one line",
      "fields 2, 4, 9, 10, 11, 12, 17 and 21 on one line, always complex",
  };
  return kLayouts;
}

}  // namespace halyard

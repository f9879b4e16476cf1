#include "options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "generation/channel_defaults.h"
#include "generation/form_defaults.h"
#include "listing.h"
#include "recorder/form_options.h"
#include "run_options.h"
#include "support/integers.h"
#include "support/text_format.h"
#include "values.h"

namespace halyard::cli {
namespace {

constexpr std::size_t kHelpWidth = 80;
constexpr std::size_t kHelpColumn = 30;

[[noreturn]] void Bad(const std::string& message) {
  throw BadArgument(message);
}

// A list index inside its list.
int ListIndex(const FormView& form, Control list, const std::string& option,
              const std::string& value) {
  const auto count = static_cast<std::int64_t>(form.Items(list).size());
  return static_cast<int>(WholeNumber(option, value, 0, count - 1));
}

// "; halyard-cli list TABLE lists them": where a tester finds the values an option takes.
std::string Listed(std::string_view table) {
  return "; halyard-cli list " + std::string(table) + " lists them";
}

// "all, random or specific".
std::string ChoiceList(const std::vector<RadioChoice>& choices) {
  std::string list;
  for (std::size_t k = 0; k < choices.size(); ++k)
    list += (k == 0 ? "" : k + 1 == choices.size() ? " or " : ", ") + std::string(choices[k].value);
  return list;
}

void SelectRadio(FormView& form, const FormOption& o, const std::string& option,
                 const std::string& value) {
  for (const RadioChoice& choice : o.choices) {
    if (value == choice.value) {
      form.SetChecked(choice.radio, true);
      return;
    }
  }
  Bad(option + ": expected " + ChoiceList(o.choices) + ": " + value);
}

// A list index; with a listing table, a value out of range says where the list is shown.
void SelectIndex(FormView& form, const FormOption& o, const std::string& option,
                 const std::string& value) {
  try {
    form.SetItemIndex(o.control, ListIndex(form, o.control, option, value));
  } catch (const BadArgument& bad) {
    if (o.listedIn.empty()) throw;
    Bad(bad.what() + Listed(o.listedIn));
  }
}

// Selects the item of a coded list whose leading integer is the code given. A list with an
// empty item (the fuel types: none) takes 0 for it, the code a run record holds for it.
void SelectNumberCode(FormView& form, const FormOption& o, const std::string& option,
                      const std::string& value) {
  const auto code = WholeNumber(option, value, kInt32Min, kInt32Max);
  const auto items = form.Items(o.control);
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].empty() ? code == 0 : LeadingInteger(items[k]) == code) {
      form.SetItemIndex(o.control, static_cast<int>(k));
      return;
    }
  }
  Bad(option + ": no such " + std::string(o.item) + ": " + value + Listed(o.listedIn));
}

// Selects the item of a list that begins with the word given; a word in the wrong case is
// told its upper-case spelling.
void SelectWordCode(FormView& form, const FormOption& o, const std::string& option,
                    const std::string& value) {
  const auto items = form.Items(o.control);
  const auto startsWithWord = [&](const std::string& word) {
    return std::find_if(items.begin(), items.end(),
                        [&](const std::string& item) { return item.starts_with(word + " "); });
  };
  const auto it = startsWithWord(value);
  if (value.empty() || it == items.end()) {
    std::string upper = value;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const bool cased = !value.empty() && startsWithWord(upper) != items.end();
    Bad(option + ": no such " + std::string(o.item) + ": " + value +
        (cased ? "; the codes are upper case: " + upper : Listed(o.listedIn)));
  }
  form.SetItemIndex(o.control, static_cast<int>(it - items.begin()));
}

// Sets the option's control from the value typed, or throws BadArgument naming `option`.
void SetFromOption(FormView& form, const FormOption& o, const std::string& option,
                   const std::string& value) {
  switch (o.kind) {
    case FormOptionKind::kFlag:
      form.SetChecked(o.control, true);
      return;
    case FormOptionKind::kClearingFlag:
      form.SetChecked(o.control, false);
      return;
    case FormOptionKind::kNumber: {
      std::string digits;
      AppendInt(digits, WholeNumber(option, value, o.least, o.most));
      form.SetText(o.control, digits);
      return;
    }
    case FormOptionKind::kText:
      form.SetText(o.control, DocumentText(option, value));
      return;
    case FormOptionKind::kIndex:
      SelectIndex(form, o, option, value);
      return;
    case FormOptionKind::kNumberCode:
      SelectNumberCode(form, o, option, value);
      return;
    case FormOptionKind::kWordCode:
      SelectWordCode(form, o, option, value);
      return;
    case FormOptionKind::kDate:
      form.SetDate(o.control, DateValue(option, value));
      form.SetChecked(o.control, true);
      return;
    case FormOptionKind::kRadio:
      SelectRadio(form, o, option, value);
      return;
  }
}

// Breaks `text` into lines of at most `width` columns at blanks.
std::string Wrapped(const std::string& text, std::size_t width) {
  std::istringstream words(text);
  std::string out, line, word;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

// The text up to its first colon or full stop.
std::string FirstSentence(const std::string& text) {
  return text.substr(0, text.find_first_of(":."));
}

// GNU-style help: the usage line first, option names joined by ", ", the value's name after
// them, descriptions wrapped within the help width, groups apart by one blank line.
class HelpFormatter final : public CLI::Formatter {
 public:
  HelpFormatter() { column_width(kHelpColumn); }

  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode) const override {
    std::string out = make_usage(app, name);
    out += Wrapped(app->get_description(), kHelpWidth) + "\n\nOptions:\n";
    for (const std::string& group : app->get_groups()) {
      const auto opts = app->get_options([&](const CLI::Option* opt) {
        return opt->get_group() == group && opt->nonpositional();
      });
      constexpr bool kNotPositional = false;
      if (!group.empty() && !opts.empty()) out += make_group(group, kNotPositional, opts);
    }
    out += make_subcommands(app, CLI::AppFormatMode::Normal);
    if (!app->get_footer().empty()) out += "\n" + app->get_footer() + "\n";
    return out;
  }
  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string usage = "Usage: " + name + " [OPTION]...";
    for (const CLI::Option* opt :
         app->get_options([](const CLI::Option* o) { return o->get_positional(); }))
      usage += opt->get_items_expected_max() > 1 ? " [" + opt->get_type_name() + "]..."
                                                 : " " + opt->get_type_name();
    if (!app->get_subcommands({}).empty())
      usage += "\n  or:  " + name + " COMMAND [OPTION]... [ARGUMENT]...";
    return usage + "\n";
  }
  // A command as an option is shown: its name, then its description in the help's column.
  std::string make_subcommand(const CLI::App* command) const override {
    const std::string name = "  " + command->get_name();
    const std::string indent(kHelpColumn, ' ');
    std::string out = name + std::string(kHelpColumn - std::min(name.size(), kHelpColumn), ' ');
    const std::string text = FirstSentence(command->get_description()) + " (" +
                             command->get_parent()->get_name() + " " + command->get_name() +
                             " --help tells more)";
    for (const char c : Wrapped(text, kHelpWidth - kHelpColumn))
      out += c == '\n' ? "\n" + indent : std::string(1, c);
    return out + "\n";
  }
  // The description beside the name, two blanks apart at least, or on the lines below it.
  std::string make_option(const CLI::Option* opt, bool positional) const override {
    const std::string name = "  " + make_option_name(opt, positional) + make_option_opts(opt);
    const std::string indent(kHelpColumn, ' ');
    std::string out = name;
    if (name.size() + 2 > kHelpColumn) {
      out += "\n" + indent;
    } else {
      out.append(kHelpColumn - name.size(), ' ');
    }
    for (const char c : make_option_desc(opt)) out += c == '\n' ? "\n" + indent : std::string(1, c);
    return out + "\n";
  }
  std::string make_option_name(const CLI::Option* opt, bool) const override {
    std::string names;
    for (const std::string& s : opt->get_snames()) names += (names.empty() ? "-" : ", -") + s;
    for (const std::string& l : opt->get_lnames()) names += (names.empty() ? "--" : ", --") + l;
    return names;
  }
  std::string make_option_opts(const CLI::Option* opt) const override {
    return opt->get_expected_max() > 0 ? " " + opt->get_type_name() : std::string();
  }
  std::string make_option_desc(const CLI::Option* opt) const override {
    return Wrapped(opt->get_description(), kHelpWidth - kHelpColumn);
  }
};

const char* const kFooter =
    R"(Exit status:
  0    every batch was delivered, or the reader of --target - or --show went
       away early
  1    a batch failed (a port that cannot be opened fails each batch), or the
       manifest could not be written to the end
  2    a bad argument: nothing was made
  3    the run ended before its first batch: its folder, printer, spooler
       library or manifest could not be had, or it would replace files there
  130  stopped by SIGINT (Ctrl-C) after the batch under way; a second SIGINT
       ends the run at once, removing the file being written
  143  stopped by SIGTERM after the batch under way

Examples:
  $ halyard-cli --count 100 --batch 5 --target docs
  $ halyard-cli --mode all --seed 42 --now "2026-12-18 09:00:00" --target out
  $ halyard-cli --channel sap --type 173 --lines 10 --overwrite --target sap
  $ CORVAPI_SPOOL_DIR=spool halyard-cli --channel virtual --target lane@host
  $ halyard-cli --mode all --rounds 2 --append --target out --summary json
  $ halyard-cli --type 173 --show
  $ halyard-cli --count 3 --target - > three-batches.txt)";

// "types, rel-types, customers, currencies, fuels or layouts".
std::string TableNames() {
  std::string names;
  const auto& tables = ListedTables();
  for (std::size_t k = 0; k < tables.size(); ++k)
    names += (k == 0 ? "" : k + 1 == tables.size() ? " or " : ", ") + tables[k];
  return names;
}

const char* const kListFooter =
    R"(Tables:
  types       the document types of --type, their codes and Greek names
  rel-types   the relative document types of --rel-type
  customers   the sample customers of --customer, by index (0 draws one)
  currencies  the currency codes of --currency
  fuels       the fuel type codes of --fuel
  layouts     the ESEND data line's layouts of --layout

Examples:
  $ halyard-cli list currencies
  $ halyard-cli list types --json)";

void AddListCommand(CLI::App& app, ListRequest& r) {
  CLI::App* command = app.add_subcommand(
      "list",
      "Lists one of the tables the form options take their values from: the codes, indexes and "
      "names, aligned, in UTF-8, or with --json as one JSON array for scripts.");
  command->group("Commands");
  command->footer(kListFooter);
  command->set_help_flag();
  command->allow_extras();  // reported by Parse in the words of this program
  command->parse_complete_callback([&r] { r.chosen = true; });
  command
      ->add_flag_callback(
          "--json", [&r] { r.json = true; }, "one JSON array instead of columns")
      ->group("Run");
  command
      ->add_flag_callback(
          "-h,--help", [&r] { r.help = true; }, "show this help and exit")
      ->group("Run");
  command
      ->add_option_function<std::string>(
          "TABLE",
          [&r](const std::string& v) {
            const auto& tables = ListedTables();
            if (std::find(tables.begin(), tables.end(), v) == tables.end())
              Bad("list: expected " + TableNames() + ": " + PlainText("list", v));
            r.table = v;
          },
          "the table")
      ->type_name("TABLE");
}

// The command line's options bound to `o`. The values are read by the callbacks as typed.
std::unique_ptr<CLI::App> MakeApp(Options& o) {
  auto app = std::make_unique<CLI::App>(
      "Makes Greek fiscal test documents as the window's Create button does, without a window, "
      "and hands them batch by batch to the channel chosen.",
      "halyard-cli");
  app->formatter(std::make_shared<HelpFormatter>());
  app->option_defaults()->disable_flag_override()->multi_option_policy(
      CLI::MultiOptionPolicy::Throw);
  app->allow_extras();  // reported by Parse in the words of this program
  app->footer(kFooter);
  app->set_help_flag();

  const auto value = [&](const std::string& name, std::string_view group,
                         const std::string& valueName, const std::string& help,
                         std::function<void(const std::string&)> take) {
    app->add_option_function<std::string>(name, std::move(take), help)
        ->type_name(valueName)
        ->group(std::string(group))
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  };
  const auto flag = [&](const std::string& name, std::string_view group, const std::string& help,
                        std::function<void()> take) {
    app->add_flag_callback(name, std::move(take), help)
        ->group(std::string(group))
        ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  };

  for (const FormOption& f : FormOptions()) {
    const std::string name = "--" + std::string(f.name);
    if (f.valueName.empty()) {
      flag(name, f.group, f.help, [&o, name] { o.formSettings.emplace_back(name, ""); });
    } else {
      value(name, f.group, std::string(f.valueName), f.help,
            [&o, name](const std::string& v) { o.formSettings.emplace_back(name, v); });
    }
  }
  for (const RunOption& r : RunOptions()) {
    const auto take = r.take;
    const std::string& name = r.name;
    if (r.valueName.empty())
      flag(r.name, r.group, r.help, [&o, take, &name] {
        o.runOptionsGiven.push_back(name);
        take(o, "");
      });
    else
      value(r.name, r.group, r.valueName, r.help, [&o, take, &name](const std::string& v) {
        o.runOptionsGiven.push_back(name);
        take(o, v);
      });
  }
  AddVerifyCommand(*app, o.verify);
  AddListCommand(*app, o.list);
  return app;
}

// What the option parser would take silently: a value that is the next option, an option
// given twice, a value given to a flag; an empty value after "=" is passed on as one.
std::vector<std::string> CheckedShape(const CLI::App& app, const std::vector<std::string>& args) {
  std::vector<std::string> out;
  std::set<const CLI::Option*> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    // A command's own options are checked by the same rules, as its own.
    const auto commands = app.get_subcommands({});
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const CLI::App* c) { return c->check_name(arg); });
    if (command != commands.end()) {
      out.push_back(arg);
      const auto rest = CheckedShape(
          **command,
          std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()));
      out.insert(out.end(), rest.begin(), rest.end());
      break;
    }
    const auto eq = arg.find('=');
    const std::string name = arg.starts_with("--") ? arg.substr(0, eq) : arg;
    const CLI::Option* opt = arg.starts_with("-") ? app.get_option_no_throw(name) : nullptr;
    if (!opt) {
      out.push_back(arg);
      continue;
    }
    if (!seen.insert(opt).second) Bad(name + ": given more than once");
    const bool takesValue = opt->get_expected_max() > 0;
    if (!takesValue) {
      if (eq != std::string::npos) Bad(name + ": takes no value");
      out.push_back(arg);
    } else if (eq != std::string::npos) {
      out.push_back(name);
      out.push_back(arg.substr(eq + 1));  // empty too: "--civil-card=" is an empty text
    } else {
      const bool nextIsOption =
          i + 1 < args.size() &&
          (args[i + 1].starts_with("--") || app.get_option_no_throw(args[i + 1]) != nullptr);
      if (i + 1 >= args.size() || nextIsOption)
        Bad(name + ": needs a value (write " + name + "=VALUE for one that begins with --)");
      out.push_back(name);
      out.push_back(args[++i]);
    }
  }
  return out;
}

// The options that make no sense together, each refused with both named.
void CheckRunShape(const Options& o) {
  const auto valueOf = [&](std::string_view name) -> std::optional<std::string> {
    for (const auto& [given, value] : o.formSettings)
      if (given == name) return value;
    return std::nullopt;
  };
  const std::optional<std::string> mode = valueOf("--mode");
  // The mode the form runs in: --type implies specific, the form's own default is random.
  const std::string runMode = mode ? *mode : valueOf("--type") ? "specific" : "random";
  const std::string modeGiven = mode ? "--mode " + *mode : "--type";
  // A value the mode would not read is refused, each saying what reads it instead (a mode
  // that is none is refused as the form is set).
  const bool known = runMode == "all" || runMode == "random" || runMode == "specific";
  for (const auto& [given, value] : o.formSettings) {
    if (!known || ReadInMode(*FindFormOption(std::string_view(given).substr(2)), runMode)) continue;
    if (given == "--count")
      Bad("--count: the number of types --mode random draws, but " + modeGiven +
          " makes its own list; give one of them (--rounds repeats that list)");
    if (given == "--type")
      Bad("--type: the type of --mode specific, but " + modeGiven + " makes its own list");
    if (given == "--interval")
      Bad("--interval: the pause after each batch of --mode random, but " + modeGiven +
          " makes no pause");
    if (given == "--negative")
      Bad("--negative: admits the cancelling types to --mode random and --mode all, but --type "
          "names its type itself");
    Bad(given + ": " + modeGiven + " does not read it");
  }
  if (o.rounds && runMode == "random")
    Bad("--rounds: repeats the list of --mode all or --mode specific; --mode random draws "
        "--count types instead");
  if (o.append && o.counters)
    Bad("--counters: its file number and --append both say where the files are numbered on "
        "from; give one of them");
  if (o.quiet && o.summary == Options::Summary::kText && o.Given("--summary"))
    Bad("--summary text: --quiet prints no text summary; give one of them (--summary json is "
        "printed with --quiet too)");
}

// The index of a list the run takes (--layout, --position): the one given, the form's own by
// default; -1 for one that names none, which the form refuses as it is set.
int RunIndex(const Options& o, std::string_view name, std::size_t count, int byDefault) {
  for (const auto& [given, value] : o.formSettings) {
    if (std::string_view(given).substr(2) != name) continue;
    try {
      return static_cast<int>(WholeNumber(given, value, 0, static_cast<std::int64_t>(count) - 1));
    } catch (const BadArgument&) {
      return -1;
    }
  }
  return byDefault;
}

// The options given that the run's channel, ESEND line position or layout would not read.
void CheckWhatTheRunReads(const Options& o) {
  namespace d = form_defaults;
  const RunPlace place{
      RunIndex(o, kPositionOption, d::kEsLocationItems.size(), d::kEsLocationIndex),
      RunIndex(o, kLayoutOption, LayoutDescriptions().size(), d::kOrganosisIndex)};
  for (const auto& [given, value] : o.formSettings) {
    const FormOption& f = *FindFormOption(std::string_view(given).substr(2));
    if (place.position >= 0 && !ReadAtPosition(f, place.position))
      Bad(NotReadHere(given, "read by " + IndexesPhrase("--position", f.positions),
                      IndexesPhrase("--position", {place.position}) + " " + std::string(kNoLine)));
    if (place.layout >= 0 && !ReadInLayout(f, place.layout))
      Bad(NotReadHere(
          given, "read by " + IndexesPhrase("--layout", f.layouts),
          IndexesPhrase("--layout", {place.layout}) + " " + std::string(f.otherLayouts)));
  }
  for (const RunOption& r : RunOptions())
    if (o.Given(r.name)) CheckReadByRun(r, o, place);
}

// The options of where the documents go that do not fit together, or name nothing.
void CheckDeliveryShape(const Options& o) {
  if (o.target && o.target->empty())
    Bad("--target: an empty text names no folder, port, printer address or print queue");
  if (o.manifest && o.manifest->empty()) Bad("--manifest: an empty text names no file");
  if (o.target && *o.target == "-" && o.channel != Channel::kAscii && !o.show)
    Bad("--target: - is standard output, which takes the documents of --channel ascii only "
        "(--show shows those of any channel)");
  if (!o.Preview()) return;
  const std::string preview = o.show ? "--show" : "--target -";
  if (o.spoolerLibrary) Bad("--spooler-library: " + preview + " loads no library");
  if (o.manifest) Bad("--manifest: " + preview + " delivers nothing to record");
  if (o.append) Bad("--append: " + preview + " numbers no files");
  if (o.overwrite) Bad("--overwrite: " + preview + " replaces no file");
  if (o.jobs) Bad("--jobs: " + preview + " writes no files");
  if (o.summary == Options::Summary::kJson)
    Bad("--summary json: the documents of " + preview +
        " take standard output; the summary goes to standard error");
}

}  // namespace

Options Parse(const std::vector<std::string>& args) {
  Options o;
  const auto app = MakeApp(o);
  std::vector<std::string> reversed = CheckedShape(*app, args);
  std::reverse(reversed.begin(), reversed.end());  // the order the parser takes them in
  try {
    app->parse(reversed);
  } catch (const CLI::ParseError& error) {
    Bad(error.what());
  }
  bool optionsEnded = false;
  constexpr bool kCommandsToo = true;  // the arguments left by the commands as well
  for (const std::string& extra : app->remaining(kCommandsToo)) {
    if (extra == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && extra.size() > 1 && extra.starts_with("-"))
      Bad("unknown option: " + extra.substr(0, extra.find('=')));
    Bad("unexpected argument: " + extra);
  }
  if (o.defectRate && !o.defectKinds)
    Bad("--defect-rate: only with --defect, which names the faults" + defects::DefectKindsNamed());
  CheckRunShape(o);
  CheckWhatTheRunReads(o);
  CheckDeliveryShape(o);
  if (o.list.chosen) {
    if (args.front() != "list")
      Bad("list: the command comes first, the run's options have no place before it");
    if (!o.list.help && o.list.table.empty()) Bad("list: name the table: " + TableNames());
  }
  if (o.verify.chosen) {
    if (args.front() != "verify")
      Bad("verify: the command comes first, the run's options have no place before it");
    CheckVerifyRequest(o.verify);
  }
  return o;
}

void ApplyToForm(const Options& options, FormView& form) {
  static const std::map<Channel, Control> kRadios = {{Channel::kAscii, Control::OUT_ASCII},
                                                     {Channel::kSap, Control::OUT_SAP},
                                                     {Channel::kPort, Control::OUT_DOSPORT},
                                                     {Channel::kVirtual, Control::OUT_VIRTUAL},
                                                     {Channel::kPrinter, Control::OUT_WINPRINT}};
  form.SetChecked(kRadios.at(options.channel), true);
  std::string target;
  if (options.target) {
    target = DocumentText("--target", *options.target);
  } else if (options.channel == Channel::kPort) {
    target = channel_defaults::kPort;
  } else if (options.channel == Channel::kVirtual) {
    target = channel_defaults::kVirtualPrinter;
  } else if (options.channel != Channel::kPrinter) {
    target = channel_defaults::kFolder;
  }
  form.SetText(Control::OUTPRINTER, target);

  const auto given = [&](std::string_view name) {
    return std::any_of(options.formSettings.begin(), options.formSettings.end(),
                       [&](const auto& s) { return s.first == name; });
  };
  for (const auto& [name, value] : options.formSettings) {
    SetFromOption(form, *FindFormOption(std::string_view(name).substr(2)), name, value);
    if (name == "--type" && !given("--mode")) form.SetChecked(Control::DOCENUM3, true);
  }
  // The one type of --mode specific, once the list is there to say which it is: a value that
  // no document of it reads is refused.
  if (!form.Checked(Control::DOCENUM3)) return;
  const std::int32_t code = LeadingInteger(form.Text(Control::SPECIFIC));
  for (const auto& [name, value] : options.formSettings) {
    const FormOption& f = *FindFormOption(std::string_view(name).substr(2));
    if (ReadForType(f, code)) continue;
    std::vector<int> types(f.types.begin(), f.types.end());
    Bad(NotReadHere(name, "read by the documents of " + IndexesPhrase("type", types),
                    "--mode specific makes type " + std::to_string(code) + " alone"));
  }
}

std::string Usage() {
  Options unused;
  return MakeApp(unused)->help();
}

std::string ListUsage() {
  Options unused;
  const auto app = MakeApp(unused);
  return app->get_subcommand("list")->help(app->get_name());
}

std::string VerifyUsage() {
  Options unused;
  const auto app = MakeApp(unused);
  return app->get_subcommand("verify")->help(app->get_name());
}

}  // namespace halyard::cli

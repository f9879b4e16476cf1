// The command line's options: what it refuses, and what it tells about itself.
#include <algorithm>
#include <set>
#include <sstream>

#include "cli_fixture.h"

namespace halyard::test {
namespace {

// One command line that must be refused. The args hold only what is peculiar to the case, since
// the loop below puts a --target before them, and the message is compared in full, not searched
// for.
struct BadCase {
  std::vector<std::string> args;
  std::string message;  // the first line on standard error, after the program's name
};

// Every refusal exits 2 before anything is made, naming the option and the reason.
TEST_F(CliTest, BadValuesExitTwoNamingTheOptionAndTheReason) {
  const BadCase cases[] = {
      // whole numbers within the field's range
      {{"--count", "abc"}, "--count: \"abc\" is not a whole number"},
      {{"--count", "5 "}, "--count: \"5 \" is not a whole number"},
      {{"--count", " 5"}, "--count: \" 5\" is not a whole number"},
      {{"--count", "+5"}, "--count: \"+5\" is not a whole number"},
      {{"--count", "1e3"}, "--count: \"1e3\" is not a whole number"},
      {{"--count", ""}, "--count: \"\" is not a whole number"},
      {{"--count", "-"}, "--count: \"-\" is not a whole number"},
      {{"--count", "2147483648"}, "--count: 2147483648 is out of range (0 to 2147483647)"},
      {{"--count", "99999999999999999999"},
       "--count: 99999999999999999999 is out of range (0 to 2147483647)"},
      {{"--count", "-1"}, "--count: -1 is out of range (0 to 2147483647)"},
      {{"--batch", "xyz"}, "--batch: \"xyz\" is not a whole number"},
      {{"--batch", "100"}, "--batch: 100 is out of range (0 to 99)"},
      {{"--lines", "0"}, "--lines: 0 is out of range (1 to 999999)"},
      {{"--lines", "1000000"}, "--lines: 1000000 is out of range (1 to 999999)"},
      {{"--interval", "-1"}, "--interval: -1 is out of range (0 to 2147483647)"},
      {{"--seed", "4294967296"}, "--seed: 4294967296 is out of range (-2147483648 to 4294967295)"},
      {{"--seed", "-2147483649"},
       "--seed: -2147483649 is out of range (-2147483648 to 4294967295)"},
      {{"--counters", "1,2"},
       "--counters: expected three whole numbers of 32 bits, DOC,REL,FILE: 1,2"},
      {{"--counters", "1,2,+3"},
       "--counters: expected three whole numbers of 32 bits, DOC,REL,FILE: 1,2,+3"},
      {{"--counters", "1,2,2147483648"},
       "--counters: expected three whole numbers of 32 bits, DOC,REL,FILE: 1,2,2147483648"},
      {{"--counters", "1,2,3 "},
       "--counters: expected three whole numbers of 32 bits, DOC,REL,FILE: 1,2,3 "},
      {{"--counters", "1,2,3", "--append"},
       "--counters: its file number and --append both say where the files are numbered on from; "
       "give one of them"},
      // list indexes inside their lists, codes that the lists hold
      {{"--customer", "24"},
       "--customer: 24 is out of range (0 to 23); halyard-cli list customers lists them"},
      {{"--customer", "-1"},
       "--customer: -1 is out of range (0 to 23); halyard-cli list customers lists them"},
      {{"--position", "4"}, "--position: 4 is out of range (0 to 3)"},
      {{"--layout", "7"},
       "--layout: 7 is out of range (0 to 3); halyard-cli list layouts lists them"},
      {{"--layout", "-1"},
       "--layout: -1 is out of range (0 to 3); halyard-cli list layouts lists them"},
      {{"--jobs", "0"}, "--jobs: 0 is out of range (1 to 64)"},
      {{"--jobs", "65"}, "--jobs: 65 is out of range (1 to 64)"},
      {{"--type", "5"}, "--type: no such document type: 5; halyard-cli list types lists them"},
      {{"--type", "173x"}, "--type: \"173x\" is not a whole number"},
      {{"--rel-type", "-750"},
       "--rel-type: no such relative document type: -750; halyard-cli list rel-types lists them"},
      {{"--fuel", "99"}, "--fuel: no such fuel type: 99; halyard-cli list fuels lists them"},
      {{"--currency", "ZZZ"},
       "--currency: no such currency: ZZZ; halyard-cli list currencies lists them"},
      {{"--currency", "euro"},
       "--currency: no such currency: euro; halyard-cli list currencies lists them"},
      {{"--currency", "eur"}, "--currency: no such currency: eur; the codes are upper case: EUR"},
      // texts: no control characters, nothing Windows-1253 cannot hold
      {{"--civil-card", "a\nb"}, "--civil-card: control character U+000A (line feed) not allowed"},
      {{"--separator", "~\r~"},
       "--separator: control character U+000D (carriage return) not allowed"},
      {{"--email", "a\tb"}, "--email: control character U+0009 (tab) not allowed"},
      {{"--copy-keyword", "\f"},
       "--copy-keyword: control character U+000C (form feed) not allowed"},
      {{"--email",
        "stra\xC3\x9F"
        "e"},
       "--email: Windows-1253 cannot hold \"\xC3\x9F\" (U+00DF)"},
      {{"--issuer-vat", "\xE2\x84\x96"},
       "--issuer-vat: Windows-1253 cannot hold \"\xE2\x84\x96\" (U+2116)"},
      {{"--decimal-separator", ",,"}, "--decimal-separator: expected one character: ,,"},
      {{"--decimal-separator", "\xE2\x80\xA7"},
       "--decimal-separator: Windows-1253 cannot hold \"\xE2\x80\xA7\" (U+2027)"},
      // dates, times, words
      {{"--date", "2026-13-01"}, "--date: expected a date YYYY-MM-DD: \"2026-13-01\""},
      {{"--date", "2023-02-29"}, "--date: expected a date YYYY-MM-DD: \"2023-02-29\""},
      {{"--date", "2024-1-123"}, "--date: expected a date YYYY-MM-DD: \"2024-1-123\""},
      {{"--now", "2026-01-02 24:00:00"},
       "--now: expected a time \"YYYY-MM-DD hh:mm:ss\": \"2026-01-02 24:00:00\""},
      {{"--mode", "some"}, "--mode: expected all, random or specific: some"},
      {{"--mode", "some", "--count", "2"}, "--mode: expected all, random or specific: some"},
      {{"--summary", "xml"}, "--summary: expected text or json: xml"},
      {{"--summary", "text", "--quiet"},
       "--summary text: --quiet prints no text summary; give one of them (--summary json is "
       "printed with --quiet too)"},
      {{"--mode", "all", "--rounds", "0"}, "--rounds: 0 is out of range (1 to 1000000)"},
      // options that do not go together
      {{"--mode", "all", "--count", "3"},
       "--count: the number of types --mode random draws, but --mode all makes its own list; "
       "give one of them (--rounds repeats that list)"},
      {{"--count", "3", "--type", "173"},
       "--count: the number of types --mode random draws, but --type makes its own list; give "
       "one of them (--rounds repeats that list)"},
      {{"--mode", "all", "--interval", "10"},
       "--interval: the pause after each batch of --mode random, but --mode all makes no pause"},
      {{"--type", "173", "--interval", "0"},
       "--interval: the pause after each batch of --mode random, but --type makes no pause"},
      {{"--mode", "all", "--type", "173"},
       "--type: the type of --mode specific, but --mode all makes its own list"},
      {{"--mode", "random", "--type", "173"},
       "--type: the type of --mode specific, but --mode random makes its own list"},
      {{"--mode", "specific", "--negative"},
       "--negative: admits the cancelling types to --mode random and --mode all, but --type "
       "names its type itself"},
      {{"--rounds", "2"},
       "--rounds: repeats the list of --mode all or --mode specific; --mode random draws --count "
       "types instead"},
      {{"--channel", "sap", "--append"},
       "--append: numbers on the files of --channel ascii; the sap channel numbers no files"},
      // options that the channel or the layout never reads
      {{"--channel", "port", "--jobs", "2"},
       "--jobs: the batch files written at once by --channel ascii and sap; the port channel "
       "writes no files"},
      {{"--channel", "virtual", "--jobs", "1"},
       "--jobs: the batch files written at once by --channel ascii and sap; the virtual channel "
       "writes no files"},
      {{"--channel", "printer", "--jobs", "4"},
       "--jobs: the batch files written at once by --channel ascii and sap; the printer channel "
       "writes no files"},
      {{"--channel", "port", "--overwrite"},
       "--overwrite: replaces what is there already of --channel ascii and sap or --manifest; "
       "the port channel writes no files, and no --manifest is given"},
      {{"--channel", "virtual", "--overwrite"},
       "--overwrite: replaces what is there already of --channel ascii and sap or --manifest; "
       "the virtual channel writes no files, and no --manifest is given"},
      {{"--channel", "printer", "--overwrite"},
       "--overwrite: replaces what is there already of --channel ascii and sap or --manifest; "
       "the printer channel writes no files, and no --manifest is given"},
      {{"--layout", "1", "--decimal-separator", ","},
       "--decimal-separator: the decimal mark of --layout 2; --layout 1 writes its amounts in a "
       "fixed form"},
      {{"--decimal-separator", ",", "--layout=3"},
       "--decimal-separator: the decimal mark of --layout 2; --layout 3 writes its amounts in a "
       "fixed form"},
      {{"--layout", "3", "--no-complex"},
       "--no-complex: read by --layout 0, 1 and 2; --layout 3 is always complex"},
      {{"--type", "173", "--rel-type", "40"},
       "--rel-type: read by the documents of type 215; --mode specific makes type 173 alone"},
      {{"--mode", "specific", "--rel-type", "40"},
       "--rel-type: read by the documents of type 215; --mode specific makes type -763 alone"},
      {{"--issuer-vat", "123", "--layout", "3"},
       "--issuer-vat: read by --layout 0, 1 and 2; --layout 3 has no field of the issuer"},
      {{"--position", "3", "--currency", "USD"},
       "--currency: read by --position 0, 1 and 2; --position 3 puts no ESEND line into the "
       "documents"},
      {{"--position=3", "--decimal-separator", ","},
       "--decimal-separator: the decimal mark of --layout 2; --position 3 puts no ESEND line "
       "into the documents"},
      {{"--channel", "fax"}, "--channel: expected ascii, sap, port, virtual or printer: fax"},
      // the shape of the command line
      {{"--bogus"}, "unknown option: --bogus"},
      {{"--cou", "3"}, "unknown option: --cou"},
      {{"-x"}, "unknown option: -x"},
      {{"stray"}, "unexpected argument: stray"},
      // what is echoed back cannot move the cursor or start a line of its own
      {{"\x1B[2Jstray"}, "unexpected argument: \\x1B[2Jstray"},
      {{"a\nhalyard-cli: b"}, "unexpected argument: a\\x0Ahalyard-cli: b"},
      {{"--bogus\xC2\x9B"
        "1m"},
       "unknown option: --bogus\\u009B1m"},
      {{"--bogus\x7F"}, "unknown option: --bogus\\x7F"},
#ifndef _WIN32  // Windows hands a program its arguments as UTF-16: no byte arrives as it is
      {{"--bogus\xFF"}, "unknown option: --bogus\\xFF"},
#endif
      {{"--fuel", "1\xC2\x85"}, "--fuel: \"1\\u0085\" is not a whole number"},
      {{"--", "--count"}, "unexpected argument: --count"},
      {{"--count"}, "--count: needs a value (write --count=VALUE for one that begins with --)"},
      {{"--count", "--quiet"},
       "--count: needs a value (write --count=VALUE for one that begins with --)"},
      {{"--email", "-h"},
       "--email: needs a value (write --email=VALUE for one that begins with --)"},
      {{"--count", "2", "--count=3"}, "--count: given more than once"},
      {{"--quiet", "--quiet"}, "--quiet: given more than once"},
      {{"--quiet=yes"}, "--quiet: takes no value"},
  };
  const fs::path untouched = dir_ / "out";
  for (const BadCase& c : cases) {
    std::vector<std::string> args = {"--target=" + untouched.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << c.message;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "halyard-cli: " + c.message);
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(line.rfind("halyard-cli: ", 0), 0u) << line;
    EXPECT_EQ(r.out, "") << c.message;
  }
  EXPECT_FALSE(fs::exists(untouched));
}

// The values at the edges of their ranges, and the spellings an option parser should take.
TEST_F(CliTest, ValuesAtTheEdgesAndEveryOptionSpellingAreTaken) {
  const std::vector<std::vector<std::string>> accepted = {
      {"--count=0", "--batch", "99", "--lines", "999999", "--interval=2147483647"},
      {"--count", "-0", "--customer", "23", "--position", "0", "--layout", "3"},
      {"--count", "0", "--seed", "-2147483648", "--civil-card=", "--email", ""},
      {"--count", "0", "--seed=4294967295", "--separator", "-~-", "--decimal-separator", "\xC2\xB7",
       "--layout", "2"},
      // the manifest that --overwrite replaces on any channel
      {"--count", "0", "--channel", "port", "--overwrite", "--manifest",
       (dir_ / "m.jsonl").string()},
      {"--batch", "0", "--type", "-763", "--fuel", "50", "--currency", "USD"},
      {"--count", "0", "--jobs", "1", "--negative"},
      {"--count", "0", "--jobs=64"},
      {"--count", "0", "--"},
  };
  for (const auto& args : accepted) {
    std::vector<std::string> run = args;
    run.insert(run.begin(), "--target=" + (dir_ / "out").string());
    const CliResult r = Run(run);
    EXPECT_EQ(r.exitCode, 0) << args[0] << " " << args[1] << ": " << r.err;
  }
}

// A negative seed is the same 32 bits as its unsigned spelling, and the summary names that one.
TEST_F(CliTest, NegativeSeedIsItsThirtyTwoBits) {
  // The time is pinned because the two runs may start in different seconds. Only the seed and the
  // folder then differ between them.
  const std::vector<std::string> run = {"--now", "2026-01-02 03:04:05", "--count", "2"};
  std::vector<std::string> args = run;
  args.insert(args.end(), {"--seed", "-1", "--target", (dir_ / "a").string()});
  const CliResult negative = Run(args);
  args = run;
  // This run gets a folder of its own, as the names it writes are the same as those of the first
  // run.
  args.insert(args.end(), {"--seed", "4294967295", "--target", (dir_ / "b").string()});
  const CliResult positive = Run(args);
  ASSERT_EQ(negative.exitCode, 0) << negative.err;
  // -1 taken modulo 2^32 is 4294967296 - 1 = 4294967295.
  EXPECT_EQ(SummarySeed(negative.out), "4294967295");
  // The second file is compared because it shows that both runs still agree after the first batch
  // has been made.
  EXPECT_EQ(Slurp(dir_ / "a" / "2.txt"), Slurp(dir_ / "b" / "2.txt"));
}

// --counters goes on from the numbers a window's earlier runs left: the documents' numbers after
// DOC and REL, the files' after FILE; the summary tells how to repeat the run with them.
TEST_F(CliTest, CountersGoOnFromTheNumbersGiven) {
  const fs::path out = dir_ / "out";
  const CliResult r = Run({"--now", "2026-01-02 03:04:05", "--seed", "7", "--count", "2",
                           "--counters", "5000000,-1,4", "--target", out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(FileNamesIn(out), (std::vector<std::string>{"5.txt", "6.txt"}));
  EXPECT_NE(Slurp(out / "5.txt").find(" 5000001 "), std::string::npos) << Slurp(out / "5.txt");
  EXPECT_NE(Slurp(out / "6.txt").find(" 5000002 "), std::string::npos) << Slurp(out / "6.txt");
  EXPECT_NE(r.out.find("--counters 5000000,-1,4)"), std::string::npos) << r.out;
}

// The help is what the manual page is made from: a usage line, the options with their
// defaults, examples and the exit status, within 80 columns.
TEST_F(CliTest, HelpFitsEightyColumnsAndTellsDefaultsExamplesAndExitStatus) {
  for (const char* flag : {"--help", "-h"}) {
    const CliResult r = Run({flag});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("Usage: halyard-cli [OPTION]...\n", 0), 0u) << r.out;
    std::istringstream lines(r.out);
    // size() counts bytes, so a character outside ASCII would use up more than one of the 80.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    // The headings are sought with the line ends around them, so that the same word inside a
    // sentence does not count.
    for (const char* text : {"\nExamples:\n", "\nExit status:\n", "  130  stopped by SIGINT",
                             "  143  stopped by SIGTERM", "(default /tmp/2)", "(default /dev/lp2)",
                             "(default halyard.test@127.0.0.1)",
                             "--channel ascii|sap|port|virtual|printer", "--overwrite"}) {
#ifdef _WIN32
      // The defaults for the folder and the printer port differ on Windows. text is the loop's own
      // pointer, so changing it affects this round only.
      if (std::string(text).find("/tmp/2") != std::string::npos) text = "(default c:\\tmp\\2)";
      if (std::string(text).find("/dev/lp2") != std::string::npos) text = "(default LPT3)";
#endif
      EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
  }
  // The command's help, in the same form; the main help names the command.
  const CliResult verify = Run({"verify", "--help"});
  EXPECT_EQ(verify.exitCode, 0);
  EXPECT_EQ(verify.out.rfind("Usage: halyard-cli verify [OPTION]... [FILE]...\n", 0), 0u)
      << verify.out;
  std::istringstream lines(verify.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  for (const char* text : {"\nExamples:\n", "\nExit status:\n", "  2    a bad argument",
                           "  --manifest FILE ", "  --decimal-separator C "})
    EXPECT_NE(verify.out.find(text), std::string::npos) << text;
  // The blank after "verify" makes sure that the whole word is the command's name, and the text
  // before it that it is the first one listed.
  EXPECT_NE(Run({"--help"}).out.find("\nCommands:\n  verify "), std::string::npos);

  const CliResult version = Run({"--version"});
  // The whole output is compared, so this line has to change together with the program's version.
  EXPECT_EQ(version.out, "halyard-cli 1.4.0.0\n");
}

#ifndef _WIN32
// The long options of --help, in order.
std::vector<std::string> HelpOptions(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    // Reading stops at the first word without a leading dash, so an option mentioned in a
    // description is not collected. From "-h, --help  Show this" the words "-h," and "--help" are
    // read, the comma is dropped, only "--help" is kept, and "Show" ends the line.
    for (std::string word; words >> word && word.starts_with("-");) {
      if (word.back() == ',') word.pop_back();
      if (word.starts_with("--")) names.push_back(word);
    }
  }
  return names;
}

// Runs the completion function on a command line whose last word is being completed.
std::string Complete(const std::string& words) {
  const std::string script = std::string(HALYARD_SOURCE_DIR) + "/cli/halyard-cli.bash-completion";
  // The program the line names is looked up in PATH, as bash does: the built one.
  const std::string folder = fs::path(HALYARD_CLI).parent_path().string();
  const std::string command = "PATH=\"" + folder + ":$PATH\" bash -c 'source \"" + script +
                              "\"; COMP_WORDS=(" + words +
                              "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _halyard_cli; "
                              "echo \"${COMPREPLY[*]}\"'";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The bash completion knows every option the help lists, and the words of the enumerations.
TEST_F(CliTest, CompletionOffersEveryOptionAndTheChannelWords) {
  const std::vector<std::string> help = HelpOptions(Run({"--help"}).out);
  ASSERT_GT(help.size(), 20u);
  std::istringstream offered(Complete("halyard-cli --"));
  std::set<std::string> completed;
  for (std::string word; offered >> word;) completed.insert(word);
  for (const std::string& option : help) EXPECT_TRUE(completed.count(option)) << option;
  EXPECT_EQ(completed.size(), std::set<std::string>(help.begin(), help.end()).size());

  // The verify command, and its own options after it.
  EXPECT_EQ(Complete("halyard-cli ve"), "verify");
  const std::vector<std::string> verifyHelp = HelpOptions(Run({"verify", "--help"}).out);
  std::istringstream verifyOffered(Complete("halyard-cli verify --"));
  std::set<std::string> verifyCompleted;
  for (std::string word; verifyOffered >> word;) verifyCompleted.insert(word);
  EXPECT_EQ(verifyCompleted, std::set<std::string>(verifyHelp.begin(), verifyHelp.end()));
  EXPECT_EQ(Complete("halyard-cli verify --layout \"\""), "0 1 2 3");

  EXPECT_EQ(Complete("halyard-cli --channel \"\""), "ascii sap port virtual printer");
  EXPECT_EQ(Complete("halyard-cli --channel = v"), "virtual");
  EXPECT_EQ(Complete("halyard-cli --mode s"), "specific");
  EXPECT_EQ(Complete("halyard-cli --count \"\""), "");

  // The tables' values, as halyard-cli list gives them, and the tables of list.
  EXPECT_EQ(Complete("halyard-cli li"), "list");
  EXPECT_EQ(Complete("halyard-cli list c"), "customers currencies");
  EXPECT_EQ(Complete("halyard-cli --currency EU"), "EUR");
  EXPECT_EQ(Complete("halyard-cli --fuel 1"), "10 11 12 13");
  EXPECT_EQ(Complete("halyard-cli --type -76"), "-763 -762 -761 -760");
  EXPECT_EQ(Complete("halyard-cli --rel-type 21"), "210 211 212 213 217 218 219");
  EXPECT_EQ(Complete("halyard-cli --customer 2"), "2 20 21 22 23");
  EXPECT_EQ(Complete("halyard-cli --layout \"\""), "0 1 2 3");
}
#endif

}  // namespace
}  // namespace halyard::test

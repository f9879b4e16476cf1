// The examples of README and of the help, run as a tester types them, each in a folder of its
// own, and the exit status and manual pages they describe.
#include <regex>
#include <sstream>

#include "cli_fixture.h"

namespace halyard::test {
namespace {

// One command typed after "$ " (with its continuation lines) and what the example shows it
// answer; `shown` is empty when nothing is shown.
struct Step {
  std::string command;
  std::vector<std::string> shown;
};

struct Example {
  std::string where;  // "README.md:57" or "halyard-cli --help"
  std::vector<Step> steps;
  bool answersShown = true;  // README shows what each command answers, the help does not
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// README's console blocks: "$ " begins a command, a line ending in "\" goes on with the next,
// every other line is part of what the command answers.
std::vector<Example> ReadmeExamples() {
  const auto lines = Lines(Slurp(fs::path(HALYARD_SOURCE_DIR) / "README.md"));
  std::vector<Example> examples;
  bool inBlock = false, continued = false;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (!inBlock) {
      if (line == "```console") {
        inBlock = true;
        examples.push_back({"README.md:" + std::to_string(k + 1), {}});
      }
      continue;
    }
    if (line == "```") {
      inBlock = false;
    } else if (continued) {
      examples.back().steps.back().command += "\n" + line;
    } else if (line.starts_with("$ ")) {
      examples.back().steps.push_back({line.substr(2), {}});
    } else {
      EXPECT_FALSE(examples.back().steps.empty()) << "output before a command at line " << k + 1;
      if (!examples.back().steps.empty()) examples.back().steps.back().shown.push_back(line);
    }
    continued = inBlock && !line.empty() && line.back() == '\\' && !examples.back().steps.empty();
  }
  return examples;
}

// The lines "  $ command" after "Examples:" of a help text: one example, in the order given.
Example HelpExamples(const std::string& where, const std::string& help) {
  Example example{where, {}, false};
  bool inExamples = false;
  for (const std::string& line : Lines(help)) {
    if (line == "Examples:") {
      inExamples = true;
    } else if (inExamples && line.starts_with("  $ ")) {
      example.steps.push_back({line.substr(4), {}});
    } else if (inExamples && !line.empty()) {
      inExamples = false;
    }
  }
  return example;
}

// What an example shows, as a pattern: "..." stands for any text within a line, and a line of
// "..." alone for any number of lines.
std::regex ShownPattern(const std::vector<std::string>& shown) {
  std::string pattern;
  for (const std::string& line : shown) {
    if (line == "...") {
      pattern += "(?:[^\\n]*\\n)*";
      continue;
    }
    std::string escaped;
    for (const char c : line) {
      if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) escaped += '\\';
      escaped += c;
    }
    pattern += std::regex_replace(escaped, std::regex("\\\\\\.\\\\\\.\\\\\\."), "[^\\n]*") + "\\n";
  }
  return std::regex(pattern);
}

class DocExamplesTest : public CliTest {
 protected:
  // Runs every step of the example with bash in a fresh folder, the built halyard-cli first in
  // PATH; each must succeed and answer what the example shows (its output and errors together),
  // nothing when it shows nothing.
  void RunExample(const Example& example) {
    ASSERT_FALSE(example.steps.empty()) << example.where;
    ScratchFolder folder("example");
    const std::string path = "PATH=" + fs::path(HALYARD_CLI).parent_path().string() + ":" +
                             (std::getenv("PATH") ? std::getenv("PATH") : "");
    for (const Step& step : example.steps) {
      const CliResult r = RunProgram("bash", {"-c", "{\n" + step.command + "\n} 2>&1"},
                                     {.env = {path}, .folder = folder.Path()});
      EXPECT_EQ(r.exitCode, 0) << example.where << ": " << step.command << "\n" << r.out;
      if (example.answersShown) {
        EXPECT_TRUE(std::regex_match(r.out, ShownPattern(step.shown)))
            << example.where << ": " << step.command << "\nanswered:\n"
            << r.out;
      }
    }
  }
};

TEST_F(DocExamplesTest, ReadmeExamplesRunAsWritten) {
  // Every example of the command line is one that runs: none hides in a plain shell block (those
  // hold the build's and the installation's commands).
  bool inShell = false;
  for (const std::string& line : Lines(Slurp(fs::path(HALYARD_SOURCE_DIR) / "README.md"))) {
    if (line.starts_with("```")) inShell = line == "```sh";
    EXPECT_FALSE(inShell && line.find("halyard-cli") != std::string::npos) << line;
  }
  const auto examples = ReadmeExamples();
  ASSERT_GE(examples.size(), 5u);
  for (const Example& example : examples) RunExample(example);
}

TEST_F(DocExamplesTest, HelpExamplesRunAsWritten) {
  for (const std::vector<std::string>& help :
       {std::vector<std::string>{"--help"}, {"verify", "--help"}, {"list", "--help"}}) {
    const CliResult r = Run(help);
    ASSERT_EQ(r.exitCode, 0);
    RunExample(HelpExamples("halyard-cli " + help[0], r.out));
  }
}

// The table of exit codes is one: --help's is README's, word for word, and the manual page's.
TEST_F(DocExamplesTest, ExitStatusTableIsTheSameInHelpReadmeAndManualPage) {
  const std::string help = Run({"--help"}).out;
  const std::size_t start = help.find("Exit status:\n");
  ASSERT_NE(start, std::string::npos);
  const std::string table = help.substr(start, help.find("\n\n", start) - start + 1);
  const std::string readme = Slurp(fs::path(HALYARD_SOURCE_DIR) / "README.md");
  EXPECT_NE(readme.find("```text\n" + table + "```\n"), std::string::npos) << table;
#ifdef HALYARD_MAN_DIR
  // The page as man shows it, without hyphens, its words joined by single blanks, holds each
  // code with its meaning.
  const CliResult page =
      RunProgram("sh", {"-c", "groff -man -rHY=0 -Tutf8 -P -cbou \"$0\" | tr -s ' \\n' '  '",
                        std::string(HALYARD_MAN_DIR) + "/halyard-cli.1"});
  ASSERT_EQ(page.exitCode, 0) << page.err;
  std::vector<std::string> entries;
  for (const std::string& line : Lines(table.substr(table.find('\n') + 1))) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (std::isdigit(static_cast<unsigned char>(word[0])))
      entries.push_back(word);
    else
      entries.back() += " " + word;
    for (; words >> word;) entries.back() += " " + word;
  }
  ASSERT_EQ(entries.size(), 6u);
  for (const std::string& entry : entries)
    EXPECT_NE(page.out.find(" " + entry + " "), std::string::npos) << entry;
#endif
}

#ifdef HALYARD_MAN_DIR
// Every manual page passes the checks of groff and of mandoc (its style hints too) and renders as
// text alone: no byte of a font change or of anything else that a terminal would take for a
// command.
TEST_F(DocExamplesTest, ManualPagesHaveNoWarningsAndRenderWithoutControlBytes) {
  for (const char* page : {"halyard-cli.1", "halyard-cli-verify.1", "halyard.1"}) {
    const fs::path file = fs::path(HALYARD_MAN_DIR) / page;
    if (!fs::exists(file)) continue;  // the window's page, in a build without the window
    const CliResult checked =
        RunProgram("groff", {"-w", "all", "-man", "-Tutf8", "-z", file.string()});
    EXPECT_EQ(checked.exitCode, 0) << page;
    EXPECT_EQ(checked.err, "") << page;
    const CliResult linted = RunProgram("mandoc", {"-T", "lint", "-W", "all", file.string()});
    EXPECT_EQ(linted.exitCode, 0) << page << ": " << linted.err
                                  << (linted.exitCode < 0
                                          ? "mandoc: scripts/install-deps --tests installs it"
                                          : "");
    EXPECT_EQ(linted.out + linted.err, "") << page;
    const CliResult shown = RunProgram("groff", {"-man", "-Tutf8", "-P", "-cbou", file.string()});
    ASSERT_EQ(shown.exitCode, 0) << page;
    for (const char c : shown.out) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 || c == '\n') << page << ": control byte " << int{byte};
    }
    EXPECT_EQ(Slurp(file).find('\f'), std::string::npos) << page;
  }
}
#endif

}  // namespace
}  // namespace halyard::test

// The order a run checks where it writes in: what cannot be written is said first, with the
// folder or file and the system's reason, before any question of replacing what is there.
#ifndef _WIN32
#include <unistd.h>

#include "cli_fixture.h"

namespace halyard::test {
namespace {

class CheckOrderTest : public CliTest {
 protected:
  void SetUp() override {
    // A folder the run may not write in, holding the names a run writes; a file in the place
    // of a folder.
    fs::create_directory(dir_ / "ro");
    WriteBytes(dir_ / "ro" / "1.txt", "x");
    WriteBytes(dir_ / "ro" / "m.jsonl", "x");
    fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    WriteBytes(dir_ / "file", "x");
    fs::create_directory(dir_ / "w");
    WriteBytes(dir_ / "w" / "1.txt", "x");
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(dir_ / "w", fs::perms::all);
  }

  // The command line as a user without the rights of the folder's owner: root's rights pass
  // every check, so as root it runs as nobody.
  CliResult RunAsUser(const std::vector<std::string>& args) {
    std::vector<std::string> command = args;
    std::string program = HALYARD_CLI;
    if (::geteuid() == 0) {
      command.insert(command.begin(),
                     {"--reuid=65534", "--regid=65534", "--clear-groups", HALYARD_CLI});
      program = "setpriv";
    }
    return RunProgram(program, command, {.folder = dir_});
  }
};

TEST_F(CheckOrderTest, WhatCannotBeWrittenIsSaidBeforeAnyQuestionOfReplacing) {
  const struct {
    std::vector<std::string> args;
    std::string message;  // the first line, after the program's name
  } cases[] = {
      {{"--target", "ro"}, "Cannot write into the output folder \"ro\": Permission denied"},
      {{"--target", "ro", "--overwrite"},
       "Cannot write into the output folder \"ro\": Permission denied"},
      {{"--target", "ro/sub"}, "Could not create ro/sub: Permission denied"},
      {{"--target", "file/sub"}, "Could not create file/sub: Not a directory"},
      {{"--target", "file"}, "Could not create file: File exists"},
      {{"--target", "w", "--manifest", "ro/m.jsonl"},
       "Cannot create manifest \"ro/m.jsonl\": Permission denied"},
      {{"--target", "new", "--manifest", "none/m.jsonl"},
       "Cannot create manifest \"none/m.jsonl\": No such file or directory"},
      // where the question can be answered, it is asked
      {{"--target", "w"},
       "Not overwriting: w already holds 1.txt (1 of the names 1.txt to 1.txt that this run "
       "writes); --overwrite replaces them"},
  };
  for (const auto& c : cases) {
    const CliResult r = RunAsUser(c.args);
    EXPECT_EQ(r.exitCode, 3) << c.message;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "halyard-cli: " + c.message);
    EXPECT_EQ(r.out, "") << "no summary of a run that made nothing";
  }
  // Nothing was made on the way: no folder of a run that could not keep its manifest.
  EXPECT_FALSE(fs::exists(dir_ / "new"));
  EXPECT_EQ(Slurp(dir_ / "w" / "1.txt"), "x");
}

}  // namespace
}  // namespace halyard::test
#endif

#pragma once
// The command line as the program's options read it: UTF-8 texts, the program name left out.

#include <string>
#include <vector>

namespace halyard::cli {

std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Makes the console show the UTF-8 that the program writes to it.
void PrepareConsole();

}  // namespace halyard::cli

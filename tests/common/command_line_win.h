#pragma once
// Building a Windows command line from UTF-8 arguments.

#include <string>
#include <vector>

namespace halyard::test {

std::wstring Wide(const std::string& utf8);

// The program and its arguments as one command line that the C runtime's parser splits back
// into exactly these arguments.
std::wstring CommandLine(const std::string& program, const std::vector<std::string>& args);

}  // namespace halyard::test

#include "arguments.h"

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>

namespace halyard::cli {
namespace {

std::string Utf8(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string text(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
  text.pop_back();  // the terminating nul
  return text;
}

}  // namespace

// The arguments as typed, from the wide command line: the narrow argv holds them in the ANSI
// code page, which loses every character it lacks.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv + 1, argv + argc);
  std::vector<std::string> args;
  for (int k = 1; k < count; ++k) args.push_back(Utf8(wide[k]));
  LocalFree(wide);
  return args;
}

namespace {
UINT consoleCodePage = 0;
void RestoreConsole() {
  SetConsoleOutputCP(consoleCodePage);
}
}  // namespace

// The console keeps its code page after the program: it gets its own back at the end.
void PrepareConsole() {
  consoleCodePage = GetConsoleOutputCP();
  if (consoleCodePage == 0 || consoleCodePage == CP_UTF8) return;  // no console, or UTF-8 already
  SetConsoleOutputCP(CP_UTF8);
  std::atexit(RestoreConsole);
}

}  // namespace halyard::cli

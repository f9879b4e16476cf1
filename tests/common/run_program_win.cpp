#include "common/run_program.h"

#include <windows.h>

#include "common/command_line_win.h"

#include <cwchar>
#include <cwctype>

namespace halyard::test {
namespace {

// This process's environment block with the changes made: "NAME=value" entries, the names
// compared without regard to case as Windows does.
std::wstring Environment(const std::vector<std::string>& changes) {
  std::vector<std::wstring> entries;
  for (const std::string& c : changes) entries.push_back(Wide(c));
  auto nameOf = [](const std::wstring& entry) {
    std::wstring name = entry.substr(0, entry.find(L'=', 1));
    for (wchar_t& ch : name) ch = static_cast<wchar_t>(towupper(ch));
    return name;
  };
  std::wstring block;
  wchar_t* current = GetEnvironmentStringsW();
  for (const wchar_t* e = current; *e; e += wcslen(e) + 1) {
    const std::wstring entry(e);
    bool replaced = false;
    for (const std::wstring& c : entries) replaced = replaced || nameOf(c) == nameOf(entry);
    if (!replaced) block += entry + L'\0';
  }
  FreeEnvironmentStringsW(current);
  for (const std::wstring& c : entries) block += c + L'\0';
  return block + L'\0';
}

HANDLE OpenInherited(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& outputFile, const std::string& errorFile,
               const std::vector<std::string>& env) {
  const std::wstring path = Wide(program);
  std::wstring line = CommandLine(program, args);

  const HANDLE input = OpenInherited(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE output = OpenInherited(Wide(outputFile), GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE errors = OpenInherited(Wide(errorFile), GENERIC_WRITE, CREATE_ALWAYS);
  int exitCode = -1;
  if (input != INVALID_HANDLE_VALUE && output != INVALID_HANDLE_VALUE &&
      errors != INVALID_HANDLE_VALUE) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = errors;
    PROCESS_INFORMATION process{};
    std::wstring environment = Environment(env);
    if (CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                       &process)) {
      DWORD code = 0;
      if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(process.hProcess, &code)) {
        exitCode = static_cast<int>(code);
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  for (HANDLE h : {input, output, errors}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  return exitCode;
}

unsigned long CurrentProcessId() {
  return GetCurrentProcessId();
}

}  // namespace halyard::test

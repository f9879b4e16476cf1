#include "common/run_program.h"

#include <windows.h>

#include "common/command_line_win.h"
#include "common/start_process_win.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace halyard::test {
namespace {

// This process's environment block with the changes made, the names compared without regard to
// case as Windows does.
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
  for (const std::wstring& c : entries) {
    if (c.find(L'=', 1) != std::wstring::npos) block += c + L'\0';
  }
  return block + L'\0';
}

HANDLE OpenInherited(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int RunProgramTo(const std::string& program, const std::vector<std::string>& args,
                 const RunOptions& options, const std::filesystem::path& outputFile,
                 const std::filesystem::path& errorFile) {
  const std::wstring path = Wide(program);
  std::wstring line = CommandLine(program, args);

  const HANDLE input = OpenInherited(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE output = OpenInherited(outputFile.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE errors = OpenInherited(errorFile.wstring(), GENERIC_WRITE, CREATE_ALWAYS);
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
    std::wstring environment = Environment(options.env);
    const std::wstring folder = options.folder.wstring();
    if (StartProcess(path.c_str(), line.data(), TRUE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), folder.empty() ? nullptr : folder.c_str(), &startup,
                     &process)) {
      DWORD code = 0;
      const DWORD wait =
          options.timeout.count() > 0 ? static_cast<DWORD>(options.timeout.count()) : INFINITE;
      const DWORD waited = WaitForSingleObject(process.hProcess, wait);
      if (waited == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &code)) {
        exitCode = static_cast<int>(code);
      } else {
        if (waited != WAIT_TIMEOUT)
          std::fprintf(stderr, "the end of %s could not be told: wait %lu, error %lu\n",
                       program.c_str(), waited, GetLastError());
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  } else {
    std::fprintf(stderr, "the streams of %s could not be opened: CreateFileW error %lu\n",
                 program.c_str(), GetLastError());
  }
  for (HANDLE h : {input, output, errors}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  return exitCode;
}

}  // namespace halyard::test

// RefuseWhileRunning, an immediate custom action of the installer: when a process runs a program
// from the folder the installation would change (INSTALLDIR), it tells the tester which one and
// stops the installation, or the removal, before a file is touched. Windows would otherwise
// replace a running program only at the next restart, and a quiet installation would end as if
// it had worked.
#include <windows.h>
// windows.h first
#include <msi.h>
#include <msiquery.h>
#include <tlhelp32.h>

#include <string>

namespace {

std::wstring Property(MSIHANDLE install, const wchar_t* name) {
  DWORD size = 0;
  wchar_t empty[1] = {};
  if (MsiGetPropertyW(install, name, empty, &size) != ERROR_MORE_DATA) return L"";
  std::wstring value(size + 1, L'\0');
  size = static_cast<DWORD>(value.size());
  if (MsiGetPropertyW(install, name, value.data(), &size) != ERROR_SUCCESS) return L"";
  value.resize(size);
  return value;
}

// The full path of the program process `id` runs; empty when it cannot be asked.
std::wstring ProgramOf(DWORD id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return L"";
  std::wstring path(MAX_PATH * 4, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  const BOOL known = QueryFullProcessImageNameW(process, 0, path.data(), &size);
  CloseHandle(process);
  if (!known) return L"";
  path.resize(size);
  return path;
}

// Whether `path` lies inside `folder` (which ends with a backslash), as Windows compares names.
bool IsInside(const std::wstring& path, const std::wstring& folder) {
  if (path.size() <= folder.size()) return false;
  return CompareStringOrdinal(path.c_str(), static_cast<int>(folder.size()), folder.c_str(),
                              static_cast<int>(folder.size()), TRUE) == CSTR_EQUAL;
}

// The first process other than this one that runs a program from `folder`, as
// "halyard.exe (process 1234)"; empty when there is none.
std::wstring RunningFrom(const std::wstring& folder) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return L"";
  std::wstring found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && found.empty();
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) continue;
    const std::wstring program = ProgramOf(entry.th32ProcessID);
    if (IsInside(program, folder)) {
      found = program.substr(program.find_last_of(L'\\') + 1) + L" (process " +
              std::to_wstring(entry.th32ProcessID) + L")";
    }
  }
  CloseHandle(snapshot);
  return found;
}

}  // namespace

extern "C" __declspec(dllexport) UINT __stdcall RefuseWhileRunning(MSIHANDLE install) {
  std::wstring folder = Property(install, L"INSTALLDIR");
  if (folder.empty()) return ERROR_SUCCESS;
  if (folder.back() != L'\\') folder += L'\\';
  const std::wstring running = RunningFrom(folder);
  if (running.empty()) return ERROR_SUCCESS;

  const std::wstring text = L"Halyard is running from " + folder + L": " + running +
                            L". Close every Halyard window and command line, then try again.";
  // Field 0 formats field 1 as it stands, so that no bracket of a path is read as a property.
  MSIHANDLE record = MsiCreateRecord(1);
  MsiRecordSetStringW(record, 0, L"[1]");
  MsiRecordSetStringW(record, 1, text.c_str());
  MsiProcessMessage(install, INSTALLMESSAGE(INSTALLMESSAGE_ERROR | MB_OK | MB_ICONERROR), record);
  MsiCloseHandle(record);
  return ERROR_INSTALL_FAILURE;
}

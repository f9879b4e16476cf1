// The window on Windows beside the command line, both started as a tester's script starts them
// (CreateProcess), in pairs of alternating order, each pair's ratio told and their median:
//   --start PAIRS [PROGRAM]  halyard.exe (or another window program whose window is titled
//                            "Halyard") from its start to its window shown, against
//                            halyard-cli.exe --version from its start to its end;
//   --run PAIRS DOCS FOLDER  DOCS documents (Random, one a batch) into FOLDER from the window,
//                            from the press of Create to the end of the run, against
//                            halyard-cli.exe --count DOCS --target FOLDER from its start to its
//                            end.
// Runs under Wine on a display (see bench/README.md); the window's settings are the account's.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_line_win.h"
#include "window_win/window_driver.h"

namespace {

using halyard::test::DesignControl;
using halyard::test::SetText;
using halyard::test::Wide;
using halyard::test::WindowProgram;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr wchar_t kTitle[] = L"Halyard";
constexpr DWORD kLongest = 600000;  // no pass takes ten minutes

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits, looking every millisecond, until `done` holds; false when it did not in time.
template <typename Condition>
bool Until(Condition done, DWORD milliseconds = kLongest) {
  return halyard::test::WaitUntil(done, milliseconds, 1);
}

// A program started and waited for to its end; its wall time, or a negative one on failure.
double ProcessPass(const std::wstring& program, const std::wstring& args) {
  const auto start = Clock::now();
  WindowProgram process(program, args);
  if (!process.Started() || process.WaitForExit(kLongest) != std::optional<DWORD>(0)) return -1;
  return Since(start);
}

// A window program started and waited for until its window "Halyard" shows; then closed.
double WindowStartPass(const std::wstring& path) {
  const auto start = Clock::now();
  WindowProgram program(path);
  HWND window = nullptr;
  if (!program.Started() ||
      !Until([&] { return (window = halyard::test::FindTopWindow(program.Id(), kTitle, L"")); },
             halyard::test::kWaitMilliseconds))
    return -1;
  const double seconds = Since(start);
  program.Close(window);
  return seconds;
}

std::size_t FilesIn(const fs::path& folder) {
  std::error_code ec;
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder, ec), fs::directory_iterator()));
}

// A run from the window into a fresh folder: Create pressed, the run waited for to its end.
double WindowRunPass(int documents, const fs::path& folder) {
  fs::remove_all(folder);
  WindowProgram program(Wide(HALYARD_WINDOW_PROGRAM));
  HWND window = nullptr;
  if (!program.Started() ||
      !Until([&] { return (window = halyard::test::FindTopWindow(program.Id(), kTitle, L"")); },
             halyard::test::kWaitMilliseconds))
    return -1;
  SetText(DesignControl(window, "OUTPRINTER"), folder.wstring());
  SetText(DesignControl(window, "OFDOCS"), std::to_wstring(documents));
  const HWND create = DesignControl(window, "ButtonCreate");
  const HWND stop = DesignControl(window, "ButtonStop");
  const auto start = Clock::now();
  PostMessageW(create, BM_CLICK, 0, 0);
  // Under way once Stop is enabled; over once it is not and Create is again.
  const bool ran = Until([&] { return IsWindowEnabled(stop) || !IsWindowEnabled(create); }) &&
                   Until([&] { return IsWindowEnabled(create) && !IsWindowEnabled(stop); });
  const double seconds = Since(start);
  program.Close(window);
  if (!ran || FilesIn(folder) != static_cast<std::size_t>(documents)) return -1;
  return seconds;
}

double CommandLineRunPass(int documents, const fs::path& folder) {
  fs::remove_all(folder);
  const double seconds =
      ProcessPass(Wide(HALYARD_CLI), L"--count " + std::to_wstring(documents) + L" --target \"" +
                                         folder.wstring() + L"\" --quiet");
  return FilesIn(folder) == static_cast<std::size_t>(documents) ? seconds : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// PAIRS pairs of A and B in alternating order; prints each and the medians. 1 when a pass failed.
template <typename A, typename B>
int Paired(int pairs, const char* nameA, A a, const char* nameB, B b) {
  std::vector<double> as, bs, ratios;
  for (int k = 0; k < pairs; ++k) {
    double ta, tb;
    if (k % 2 == 0) {
      ta = a();
      tb = b();
    } else {
      tb = b();
      ta = a();
    }
    if (ta < 0 || tb < 0) {
      std::fprintf(stderr, "pair %d: a pass failed (%s %.3f s, %s %.3f s)\n", k + 1, nameA, ta,
                   nameB, tb);
      return 1;
    }
    std::printf("pair %2d: %s %.4f s, %s %.4f s, ratio %.3f\n", k + 1, nameA, ta, nameB, tb,
                ta / tb);
    as.push_back(ta);
    bs.push_back(tb);
    ratios.push_back(ta / tb);
  }
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  std::printf("median: %s %.4f s, %s %.4f s, ratio %.3f (%.3f-%.3f)\n", nameA, Median(as), nameB,
              Median(bs), Median(ratios), *low, *high);
  return 0;
}

int Usage() {
  std::fputs(
      "usage: halyard-window-bench --start PAIRS [WINDOW-PROGRAM]\n"
      "       halyard-window-bench --run PAIRS DOCUMENTS FOLDER\n",
      stderr);
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return Usage();
  const std::wstring what = argv[1];
  const int pairs = _wtoi(argv[2]);
  if (pairs < 1) return Usage();
  if (what == L"--start" && (argc == 3 || argc == 4)) {
    const std::wstring window = argc == 4 ? argv[3] : Wide(HALYARD_WINDOW_PROGRAM);
    return Paired(
        pairs, "window", [&] { return WindowStartPass(window); }, "halyard-cli --version",
        [] { return ProcessPass(Wide(HALYARD_CLI), L"--version"); });
  }
  if (what == L"--run" && argc == 5) {
    const int documents = _wtoi(argv[3]);
    const fs::path folder = argv[4];
    if (documents < 1) return Usage();
    return Paired(
        pairs, "window", [&] { return WindowRunPass(documents, folder); }, "halyard-cli",
        [&] { return CommandLineRunPass(documents, folder); });
  }
  return Usage();
}

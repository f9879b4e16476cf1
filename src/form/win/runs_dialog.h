#pragma once
// The Runs view on the system's own controls: the manifest setting, the session's runs in a list
// view, and the verify of the run chosen with its findings, a filter, Copy, the verdict and the
// progress with Cancel. A window of its own, "Halyard: Runs", modal to the main window; the
// view's logic (RunsView) does the work.

#include <windows.h>

#include "form/runs_view.h"

namespace halyard {

inline constexpr wchar_t kRunsWindowClass[] = L"HalyardRuns";
inline constexpr wchar_t kRunsWindowTitle[] = L"Halyard: Runs";

// The ids of its controls, for a tester's UI automation.
enum RunsControlId : int {
  kRunsManifestOn = 201,  // check box
  kRunsManifestFolder,    // read-only edit
  kRunsManifestChoose,    // "..."
  kRunsList,              // list view, one row per run
  kRunsVerify,
  kRunsProgress,  // progress bar
  kRunsProgressText,
  kRunsCancel,
  kRunsFilter,  // edit
  kRunsCopy,
  kRunsFindings,  // list view, one row per finding
  kRunsVerdict,   // read-only edit
  kRunsClose,
};

// Shows the Runs view over `owner`, which it disables meanwhile, until the tester closes it.
void ShowRunsDialog(RunsView& view, HWND owner, HFONT font);

}  // namespace halyard

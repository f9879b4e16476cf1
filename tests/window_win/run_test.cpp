// Runs started from the window: into a folder whose name is Greek and holds a blank, read back
// by the command line's verify; verified in the Runs view, a long verify cancelled there;
// stopped in the middle; remembered for the next start; refused with one box, after which the
// window goes on.

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "common/command_line_win.h"
#include "common/run_program.h"
#include "window_win/halyard_window.h"

namespace halyard::test {
namespace {

namespace fs = std::filesystem;

// "Έξοδος δοκιμής": Greek letters, one with a tonos, and a blank.
const std::wstring kGreekFolder =
    L"\u0388\u03be\u03bf\u03b4\u03bf\u03c2 \u03b4\u03bf\u03ba\u03b9\u03bc\u03ae\u03c2";

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

fs::path FromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

class RunTest : public HalyardWindowTest {
 protected:
  // Presses Create and waits until the run is over and its handler has returned.
  bool CreateAndWait() {
    Click("ButtonCreate");
    // The label goes blank as the run starts and shows the count at its end.
    return WaitUntil([&] { return Text("LabelStatus") != L"Status"; }) && WaitForRunEnd() &&
           Responds(Window());
  }
};

// Runs opens the session's runs; Verify there reads the run's files back against its manifest
// and tells the byte changed in one of them as a finding, which the filter keeps.
TEST_F(RunTest, VerifyInTheRunsViewFindsAByteChangedInADeliveredFile) {
  const fs::path manifests = Scratch() / "manifests";
  fs::create_directory(manifests);
  WriteSetting(L"Manifest", manifests.wstring());
  ASSERT_NE(Start(), nullptr);
  const fs::path out = Scratch() / "out";
  Type("OUTPRINTER", out.wstring());
  Type("OFDOCS", L"3");
  ASSERT_TRUE(CreateAndWait());
  const fs::path second = out / "2.txt";
  std::string bytes = ReadBytes(second);
  const std::size_t at = bytes.find("*****");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = '+';
  WriteBytes(second, bytes);

  Click("ButtonRuns");
  const HWND runs = Program().WaitForWindow(L"Halyard: Runs", L"HalyardRuns");
  ASSERT_NE(runs, nullptr);
  constexpr int kList = 204, kVerify = 205, kFilter = 209, kFindings = 211, kVerdict = 212;
  EXPECT_EQ(Ask(ChildWithId(runs, kList), LVM_GETITEMCOUNT), 1);
  EXPECT_EQ(IsWindowEnabled(Window()), FALSE) << "the Runs view is modal";
  Press(ChildWithId(runs, kVerify));
  const HWND verdict = ChildWithId(runs, kVerdict);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(verdict).find(L"fail") != std::wstring::npos; }))
      << Narrow(TextOf(verdict));
  const HWND findings = ChildWithId(runs, kFindings);
  EXPECT_GE(Ask(findings, LVM_GETITEMCOUNT).value_or(0), 1);
  ASSERT_TRUE(SetText(ChildWithId(runs, kFilter), L"HASH"));
  EXPECT_TRUE(WaitUntil([&] { return Ask(findings, LVM_GETITEMCOUNT) == 1; }))
      << Ask(findings, LVM_GETITEMCOUNT).value_or(-1);
  PostMessageW(runs, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(runs); }));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(Window()) != FALSE; }));
}

// A verify of a run of many files shows how far it is while it goes; Cancel ends it without a
// verdict, the view ready for another.
TEST_F(RunTest, AVerifyUnderWayShowsItsProgressAndCancelEndsItWithoutAVerdict) {
  const fs::path manifests = Scratch() / "manifests";
  fs::create_directory(manifests);
  WriteSetting(L"Manifest", manifests.wstring());
  ASSERT_NE(Start(), nullptr);
  constexpr int kFiles = 2000;  // one document each: a verify that takes seconds
  Type("OUTPRINTER", (Scratch() / "many").wstring());
  Type("OFDOCS", std::to_wstring(kFiles));
  Click("ButtonCreate");
  ASSERT_TRUE(WaitUntil([&] { return Enabled("ButtonStop"); }));
  ASSERT_TRUE(WaitForRunEnd(120000));

  Click("ButtonRuns");
  const HWND runs = Program().WaitForWindow(L"Halyard: Runs", L"HalyardRuns");
  ASSERT_NE(runs, nullptr);
  constexpr int kVerify = 205, kProgress = 206, kProgressText = 207, kCancel = 208, kFindings = 211,
                kVerdict = 212;
  const HWND progress = ChildWithId(runs, kProgress), cancel = ChildWithId(runs, kCancel);
  const HWND verdict = ChildWithId(runs, kVerdict);
  EXPECT_FALSE(IsWindowVisible(progress)) << "a progress bar before any verify";
  EXPECT_FALSE(IsWindowEnabled(cancel));
  Press(ChildWithId(runs, kVerify));

  // Going: the bar over the run's files, moving on, and its text.
  const auto position = [&] { return Ask(progress, PBM_GETPOS).value_or(-1); };
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(progress) && position() > 0; }))
      << "no progress shown";
  const LRESULT first = position();
  ASSERT_TRUE(WaitUntil([&] { return position() > first; }, kWaitMilliseconds, 5))
      << "the bar stays at " << first;
  EXPECT_EQ(Ask(progress, PBM_GETRANGE, FALSE), kFiles);
  const std::wstring shown = TextOf(ChildWithId(runs, kProgressText));
  EXPECT_TRUE(shown.starts_with(L"Verifying: ") &&
              shown.find(L" of 2,000 files, ") != std::wstring::npos)
      << Narrow(shown);
  EXPECT_TRUE(IsWindowEnabled(cancel));
  EXPECT_EQ(TextOf(verdict), L"");

  Press(cancel);
  ASSERT_TRUE(WaitUntil([&] { return TextOf(verdict).starts_with(L"Cancelled: "); }))
      << Narrow(TextOf(verdict));
  EXPECT_TRUE(TextOf(verdict).ends_with(L"; no verdict")) << Narrow(TextOf(verdict));
  EXPECT_EQ(TextOf(verdict).find(L"pass"), std::wstring::npos) << Narrow(TextOf(verdict));
  EXPECT_LT(position(), kFiles) << "it ended before Cancel";
  EXPECT_EQ(Ask(ChildWithId(runs, kFindings), LVM_GETITEMCOUNT), 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(progress); }));
  EXPECT_FALSE(IsWindowEnabled(cancel));
  EXPECT_TRUE(IsWindowEnabled(ChildWithId(runs, kVerify)));
  PostMessageW(runs, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(runs) && IsWindowEnabled(Window()) != FALSE; }));
}

// The check box of the Runs view asks for the manifests' folder in the system's folder picker;
// the next run writes its manifest there.
TEST_F(RunTest, TheManifestIsSwitchedOnInTheRunsViewAndTheNextRunWritesOne) {
  const fs::path manifests = Scratch() / "manifests";
  fs::create_directory(manifests);
  ASSERT_NE(Start(), nullptr);
  Click("ButtonRuns");
  const HWND runs = Program().WaitForWindow(L"Halyard: Runs", L"HalyardRuns");
  ASSERT_NE(runs, nullptr);
  constexpr int kManifestOn = 201, kManifestFolder = 202;
  Press(ChildWithId(runs, kManifestOn));
  const HWND picker = Program().WaitForWindow(L"Folder of the runs' manifests");
  ASSERT_NE(picker, nullptr) << "no folder picker";
  ASSERT_TRUE(Activate(picker));
  TypeText(manifests.wstring());
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(picker); })) << "the picker stays";
  EXPECT_TRUE(WaitUntil([&] {
    return TextOf(ChildWithId(runs, kManifestFolder)) == manifests.wstring();
  })) << Narrow(TextOf(ChildWithId(runs, kManifestFolder)));
  EXPECT_EQ(Ask(ChildWithId(runs, kManifestOn), BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(ReadSetting(L"Manifest"), manifests.wstring());
  PostMessageW(runs, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(runs) && IsWindowEnabled(Window()) != FALSE; }));

  Type("OUTPRINTER", (Scratch() / "out").wstring());
  ASSERT_TRUE(CreateAndWait());
  EXPECT_EQ(FileNamesIn(manifests).size(), 1u);
}

TEST_F(RunTest, ARunIntoAGreekFolderWithABlankIsReadBackWhole) {
  const fs::path manifests = Scratch() / "manifests";
  fs::create_directory(manifests);
  WriteSetting(L"Manifest", manifests.wstring());
  ASSERT_NE(Start(), nullptr);
  const fs::path out = Scratch() / kGreekFolder;
  Type("OUTPRINTER", out.wstring());
  Type("OFDOCS", L"3");
  ASSERT_TRUE(CreateAndWait());

  EXPECT_TRUE(WaitUntil([&] { return Text("LabelStatus") == L"3"; }))
      << Narrow(Text("LabelStatus"));
  EXPECT_EQ(FileNamesIn(out), (std::vector<std::string>{"1.txt", "2.txt", "3.txt"}));
  const std::vector<std::string> records = FileNamesIn(manifests);
  ASSERT_EQ(records.size(), 1u);
  const ProgramResult verify = RunProgram(
      HALYARD_CLI, {"verify", "--manifest", Utf8(manifests / FromUtf8(records.front()))});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
}

TEST_F(RunTest, StopEndsALongRunAfterTheBatchUnderWayAndTheWindowAnswersThroughout) {
  ASSERT_NE(Start(), nullptr);
  const fs::path out = Scratch() / "long";
  Type("OUTPRINTER", out.wstring());
  Type("OFDOCS", L"100000");
  Click("ButtonCreate");
  ASSERT_TRUE(WaitUntil([&] { return Enabled("ButtonStop"); }));
  EXPECT_FALSE(Enabled("ButtonCreate"));

  // The count on the label grows while the window answers.
  std::wstring seen = Text("LabelStatus");
  int changes = 0;
  WaitUntil([&] {
    EXPECT_TRUE(Responds(Window(), 5000));
    const std::wstring now = Text("LabelStatus");
    if (now != seen) ++changes;
    seen = now;
    return changes >= 3;
  });
  EXPECT_GE(changes, 3) << "the label stays " << Narrow(seen);

  Click("ButtonStop");
  ASSERT_TRUE(WaitForRunEnd(60000)) << "the run goes on after Stop";
  const size_t made = FileNamesIn(out).size();
  EXPECT_GT(made, 0u);
  EXPECT_LT(made, 100000u);
  // One document a batch, one file each: the count shown is the files made.
  EXPECT_TRUE(WaitUntil([&] { return Text("LabelStatus") == std::to_wstring(made); }))
      << Narrow(Text("LabelStatus")) << " shown, " << made << " files";
  EXPECT_TRUE(Responds(Window(), 5000));
}

TEST_F(RunTest, TheGreekFolderOfARunIsRememberedAndShownAtTheNextStart) {
  ASSERT_NE(Start(), nullptr);
  const fs::path out = Scratch() / kGreekFolder;
  Type("OUTPRINTER", out.wstring());
  ASSERT_TRUE(CreateAndWait());
  ASSERT_TRUE(fs::exists(out / "1.txt"));
  EXPECT_EQ(ReadSetting(L"AsciiFolder1"), out.wstring());
  ASSERT_EQ(Program().Close(Window()), std::optional<DWORD>(0));

  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(Narrow(Text("OUTPRINTER")), Narrow(out.wstring()));
  EXPECT_EQ(Ask(Control("OUTPRINTER"), CB_GETCOUNT), 1) << "the remembered folder alone";
}

// The system's box under the names of its two choices; Cancel, which Esc gives too, stops.
TEST_F(RunTest, AFailedBatchAsksGoOnOrStopOnceAndAClickOnTheCountShowsTheRunsReport) {
  ForgetSettings();
  ASSERT_NE(Start(), nullptr);
  Click("OUT_DOSPORT");
  EXPECT_TRUE(WaitUntil([&] { return Ticked("OUT_DOSPORT"); }));
  Type("OUTPRINTER", (Scratch() / "missing" / "port").wstring());
  Type("OFDOCS", L"5");
  Click("ButtonCreate");
  const HWND box = WaitForBox();
  ASSERT_NE(box, nullptr) << "no box";
  EXPECT_EQ(TextOf(GetDlgItem(box, IDOK)), L"Go on");
  EXPECT_EQ(TextOf(GetDlgItem(box, IDCANCEL)), L"Stop");
  EXPECT_NE(BoxText(box).find(L"No such port"), std::wstring::npos) << Narrow(BoxText(box));
  Answer(box, IDCANCEL);
  ASSERT_TRUE(WaitForRunEnd());
  EXPECT_EQ(BoxCount(), 0u) << "a second box after the first";
  EXPECT_TRUE(WaitUntil([&] { return Text("LabelStatus") == L"1"; })) << "stopped after one batch";

  const HWND label = Control("LabelStatus");
  PostMessageW(Window(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(label), STN_CLICKED),
               reinterpret_cast<LPARAM>(label));
  const HWND report = WaitForBox();
  ASSERT_NE(report, nullptr) << "no report";
  EXPECT_NE(BoxText(report).find(L"Stopped: 1 document made; 0 batches delivered, 1 failed."),
            std::wstring::npos)
      << Narrow(BoxText(report));
  Answer(report, IDOK);
  ASSERT_EQ(Program().Close(Window()), std::optional<DWORD>(0));
}

TEST_F(RunTest, ARefusedRunShowsOneBoxAndTheWindowGoesOn) {
  struct Case {
    const char* what;
    std::function<std::wstring()> prepare;       // gives the message the box must hold
    std::function<std::wstring()> program = {};  // the copy to start, when not the built one
  };
  const std::vector<Case> cases = {
      {"a port that is not there",
       [this] {
         Click("OUT_DOSPORT");
         EXPECT_TRUE(WaitUntil([&] { return Ticked("OUT_DOSPORT"); }));
         Type("OUTPRINTER", (Scratch() / "missing" / "port").wstring());
         return std::wstring(L"No such port");
       }},
      {"no spooler library beside the program",
       [this] {
         Click("OUT_VIRTUAL");
         EXPECT_TRUE(WaitUntil([&] { return Ticked("OUT_VIRTUAL"); }));
         return std::wstring(L"LoadLibrary error 126");
       },
       [this] {
         // A copy of the program alone in a folder: its loader looks there and in System32.
         const std::filesystem::path alone = Scratch() / "alone" / "halyard.exe";
         std::filesystem::create_directories(alone.parent_path());
         std::filesystem::copy_file(Wide(HALYARD_WINDOW_PROGRAM), alone);
         return alone.wstring();
       }},
      {"a folder under a file",
       [this] {
         WriteBytes(Scratch() / "file", "not a folder");
         const std::wstring folder = (Scratch() / "file" / "out").wstring();
         Type("OUTPRINTER", folder);
         return L"Could not create " + folder;
       }},
      {"a printer that is not there",
       [this] {
         Click("OUT_WINPRINT");
         EXPECT_TRUE(WaitUntil([&] { return Ticked("OUT_WINPRINT"); }));
         Type("OUTPRINTER", L"nowhere");
         return std::wstring(L"Printer \"nowhere\" not found, error 1801");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetSettings();
    ASSERT_NE(Start(c.program ? c.program() : std::wstring()), nullptr);
    const std::wstring message = c.prepare();
    Click("ButtonCreate");
    const HWND box = WaitForBox();
    ASSERT_NE(box, nullptr) << "no box";
    EXPECT_NE(BoxText(box).find(message), std::wstring::npos) << Narrow(BoxText(box));
    EXPECT_EQ(BoxCount(), 1u);
    Answer(box, IDOK);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_TRUE(Responds(Window()));
    EXPECT_EQ(BoxCount(), 0u) << "a second box after the first";

    Click("ButtonAbout");
    const HWND about = WaitForBox();
    ASSERT_NE(about, nullptr) << "About shows nothing";
    EXPECT_NE(BoxText(about).find(L"Version " + Wide(HALYARD_VERSION)), std::wstring::npos)
        << Narrow(BoxText(about));
    Answer(about, IDOK);
    ASSERT_EQ(Program().Close(Window()), std::optional<DWORD>(0));
  }
}

}  // namespace
}  // namespace halyard::test

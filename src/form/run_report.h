#pragma once
// What the window tells of a run once it has ended: how it ended, what it made and delivered,
// its first failure, what its channel noted, where its batches went, the command line that
// repeats it and its manifest.

#include <cstdint>
#include <optional>
#include <string>

#include "generation/run.h"
#include "recorder/recorded_options.h"

namespace halyard {

// What a run did, as the form sees it go.
struct RunAccount {
  Channel channel = Channel::kNone;
  std::string start;       // its clock at the start, as --now takes a time
  std::string end;         // its clock at the end, the same way
  std::string choices;     // the command line's options for its choices (ChoiceOptions)
  std::uint32_t seed = 0;  // the random source's seed at the start
  std::string counters;    // where the counters went on from, as --counters takes them; "" for
                           // a program's first run, whose counters a seed draws anew
  std::string asked;       // the form's target as the run began
  std::string firstTarget, lastTarget;  // of the batches delivered: files, port, address...
  std::int64_t failures = 0;
  std::int64_t firstFailedBatch = 0;  // from 1
  std::string firstFailedTarget, firstFailure;
  std::string notStarted;   // why it ended before its first batch: "" for no message
  std::string madeNothing;  // the field whose value made no documents, as the status line says
  std::string manifest;     // the file written, "" for none
  std::string manifestFailure;

  // The first failure, told once.
  void Failed(const DeliveredBatch& batch);
  // A batch handed over: its target counts where it was delivered.
  void Delivered(const DeliveredBatch& batch);
};

// A run of this session that has ended.
struct PastRun {
  RunAccount account;
  RunSummary summary;
};

// The report, Windows-1253 lines ended by CR LF.
std::string RunReportText(const RunAccount& account, const RunSummary& summary);

// The command line's options that repeat the run's random draws and clock: "--seed S --now 'T'",
// and "--counters D,R,F" after a program's first run.
std::string RepeatOptions(const RunAccount& account);

// The command line's options that make the choices a run started with (`run`, as
// RecordedOptions reads them), so that they need not be on the form any more: "--channel C
// --target=T", then "--NAME=VALUE" (a flag "--NAME") for each choice that is not the window's
// own default (`defaults`, read the same way from the form as it opened), in the order of the
// options. Each goes only beside a mode (and the type of Specific), a layout and a position of
// the ESEND line that read it (ReadInMode, ReadForType, ReadInLayout, ReadAtPosition), as the
// command line takes them; the decimal mark goes with the layout that prints it, where the
// documents show the line.
std::string ChoiceOptions(Channel channel, const RecordedOptionList& run,
                          const RecordedOptionList& defaults);

// A text as one word of the desktop's shell: as it stands when nothing in it is special there,
// else quoted ('...' for a POSIX shell, "..." for the Windows command line).
std::string ShellWord(std::string_view text);

}  // namespace halyard

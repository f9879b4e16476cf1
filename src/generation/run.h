#pragma once
// The generation run started by Create: the document list, the channel's preparation, the
// batches, Stop, and the auto reset afterwards.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <unordered_set>
#include <vector>

#include "generation/channel.h"
#include "generation/generator.h"
#include "output/delivery.h"
#include "output/gdi_printer.h"
#include "output/output_folder.h"
#include "output/virtual_printer.h"
#include "support/outcome.h"

namespace halyard {

// One document of a run, right after it is composed.
struct ComposedDocument {
  std::int64_t batch = 0;  // the batch's number in the run, from 1
  std::int64_t index = 0;  // the document's place in its batch, from 1
  std::int32_t type = 0;   // the document type code
  std::int32_t store = 0;
  const cPRDOC& document;        // until the next document is composed into it
  const GenerationState& state;  // its series and number
  // The target when the channel has one before the hand-over (the port, the virtual printer's
  // address, the printer); empty for the file channels, whose file is named at the batch's end.
  std::string_view target;
};

// What became of one batch once its delivery is known.
struct DeliveredBatch {
  std::int64_t batch = 0;  // from 1
  std::string_view target;
  std::int64_t documents = 0;  // made for it
  const Delivery& delivery;    // its bytes, or the message of its failure
};

// Watches a run for a record of what it made; a hook left empty is not called. The run's seed
// and options are its caller's to tell.
struct RunObserver {
  // The channel is prepared and the first batch is about to be made.
  std::function<void(Channel)> started = {};
  std::function<void(const ComposedDocument&)> composed = {};
  // Once for each batch, in the order of the batches.
  std::function<void(const DeliveredBatch&)> delivered = {};
};

// The services a run may need beside the form; an empty one is not available in this build.
struct RunServices {
  // Saves the remembered settings, before the channel is prepared. May throw.
  std::function<void()> saveSettings = {};
  GdiPrinter* printer = nullptr;
  SpoolerLoader* spooler = nullptr;
  RunObserver observer = {};
  // Sees each document as soon as it is composed, before the observer and the channel, and may
  // change it; `index` is its place in its batch from 1, the state's number its own.
  std::function<void(cPRDOC& document, std::int64_t index)> alter = {};
  // The batch files the file channels write at once; 1 writes each batch as it is made.
  int jobs = 1;
  // Whether a SAP file's name is taken (by a file there, for a run that must replace none). A
  // name that is, or that this run has given a file already, is drawn again. Empty: only the
  // run's own names are.
  std::function<bool(const std::string& target)> sapNameTaken = {};
  // Where the batches go instead of the channel's own sink, when set: a preview of the
  // documents. The channel is then not prepared (no folder made, no library loaded).
  BatchSink* preview = nullptr;
  // A batch's failure, told here instead of in the form's message box when it is set.
  std::function<void(const DeliveredBatch&)> failed = {};
  // The All docs and Specific lists made this many times over in one run.
  std::int64_t rounds = 1;
  // The ASCII file number the run's first file follows: its files are numbered on from the
  // next one.
  std::int32_t fileNumbersAfter = 0;
};

// The batch files written at once unless the tester says otherwise: one for each processor,
// up to four.
int DefaultJobs();

// A batch handed to its channel, as the run tells what became of it.
struct HandedBatch {
  std::int64_t number = 0;  // from 1, in the order of the run
  std::string target;       // the file, port, address or printer it went to
  std::int64_t documents = 0;
};

// What became of one run, for the command line's summary and exit code.
struct RunSummary {
  bool started = false;  // the channel was prepared and the batches began
  bool stopped = false;  // Stop ended it before the end of its document list
  std::int64_t documents = 0;
  std::int64_t batches = 0;  // batches handed to the channel
  std::int64_t failedBatches = 0;
  std::uint64_t bytes = 0;  // bytes the channels took of the batches delivered
  // The notes of the batches' deliveries, each once, in the order they were first given.
  std::vector<std::string> notes;
};

// The channel of the form's radios: the first ticked of "Ascii file", "SAP", "GDI printer",
// "Virtual printer", "DOS port".
Channel SelectedChannel(const FormView& form);

class GenerationRun {
 public:
  GenerationRun(Generator& generator, RunServices services)
      : gen_(generator), services_(services), fileCounter_(services_.fileNumbersAfter) {}

  // Clears the stop request, enables Stop, runs, applies the auto reset and disables Stop.
  // Refused (returns an empty summary) while a run is under way. An error of the settings
  // store or of an empty folder text leaves it as an exception, after Stop is disabled.
  RunSummary ButtonCreateClick();
  void ButtonStopClick() { gen_.State().stopRequested = true; }
  bool Running() const { return running_; }
  // The last ASCII file number, from which the next run's files go on.
  std::int32_t FileCounter() const { return fileCounter_; }
  void SetFileCounter(std::int32_t counter) { fileCounter_ = counter; }

 private:
  RunSummary RunGeneration();
  // What became of a batch, told in the order of the batches once its delivery is known (with
  // several file writers, a few batches later): counted in the summary, a failure shown.
  void Delivered(const HandedBatch& batch, const Delivery& delivery, RunSummary& summary);
  // What a run holds from its preparation to its end: the spooler library of the virtual
  // printer, the claim on the file channels' output folder.
  struct Held {
    std::unique_ptr<SpoolerLibrary> library;
    std::optional<OutputFolder> folder;
  };
  // Prepares the channel with the target text of this moment. An empty folder text is raised,
  // as the folder creation raises it.
  using Prepared = Result<Held>;
  Prepared Prepare(Channel channel);
  // The name of a batch's file in `folder`: "%s\%d.txt" with the next file number, or
  // "%s\%d-%d.SAP" with two draws of the 15-bit value, drawn again while the name is one this
  // run has used or one that is taken.
  std::string FileTarget(Channel channel, const std::string& folder);
  // "Ascii out on " and the target, on the status label.
  void ShowTarget(const std::string& target);
  // The one place where a batch's delivery is taken in: counted, its failure shown, and told
  // to the observer.
  void Delivered(const DeliveredBatch& batch, RunSummary& summary);
  // The count of documents made so far, on the status label, redrawn at once.
  void ShowCount(std::int64_t documents);
  void AutoReset();

  Generator& gen_;
  RunServices services_;
  bool running_ = false;
  Channel channel_ = Channel::kNone;  // the channel of the run under way
  std::int32_t fileCounter_ = 0;  // the last ASCII file number; never reset while the program runs
  std::string target_, label_;    // kept from batch to batch so a long run does not allocate them
  // The SAP names of the run under way, each its two numbers as one.
  std::unordered_set<std::uint32_t> sapNames_;
};

}  // namespace halyard

#pragma once
// Stand-ins for the services a run uses beside the form: the settings store, the printer and
// the spooler library. Each writes what it was asked into a shared log, so a test can see the
// order of the run's calls.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generation/run.h"
#include "output/document.h"
#include "support/errors.h"

namespace halyard::test {

using CallLog = std::vector<std::string>;

class FakeSettings {
 public:
  explicit FakeSettings(CallLog& log) : log_(log) {}
  void SaveSettings() {
    log_.push_back("save");
    if (onSave) onSave();
    if (fail) throw HalyardError("Cannot write the settings");
  }
  bool fail = false;
  std::function<void()> onSave;

 private:
  CallLog& log_;
};

class FakePrinter final : public GdiPrinter {
 public:
  explicit FakePrinter(CallLog& log) : log_(log) {}
  Outcome Prepare(const std::string& printerName) override {
    log_.push_back("prepare " + printerName);
    if (raisePrepare) throw HalyardError(failure);
    if (cancel) return kCancelled;
    if (!failure.empty()) return Failure{failure};
    return {};
  }
  void Begin(const std::string&) override { job_.clear(); }
  void Add(const cPRDOC& document) override { job_.push_back(document); }
  Delivery Finish() override {
    log_.push_back("print");
    if (raisePrint-- > 0) throw HalyardError("The printer has become unavailable");
    printed.push_back(job_);
    return Delivery(BatchText(job_).size());
  }
  void Abandon() override {
    log_.push_back("abandon");
    job_.clear();
  }
  bool cancel = false;        // the tester cancels the print dialog
  std::string failure;        // when set, the selection fails with this message
  bool raisePrepare = false;  // the selection raises `failure` instead of answering
  int raisePrint = 0;         // this many first batches raise an error
  std::vector<Batch> printed;

 private:
  CallLog& log_;
  Batch job_;  // the batch under way
};

// The spooler: each batch handed to its entry point is logged as "call NAME@HOST" and kept.
class FakeSpooler final : public SpoolerLoader {
 public:
  explicit FakeSpooler(CallLog& log) : log_(log) {}
  Result<std::unique_ptr<SpoolerLibrary>> Load() override;
  std::string failure;  // when set, loading fails with this message
  std::vector<std::string> texts;

 private:
  friend class FakeSpoolerLibrary;
  CallLog& log_;
};

}  // namespace halyard::test

#include "generation/run.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "generation/channel_defaults.h"
#include "generation/form_defaults.h"
#include "generation/tables.h"
#include "output/ascii_out.h"
#include "support/ansi_str_split.h"
#include "support/errors.h"
#include "support/integers.h"
#include "support/native_path.h"
#include "support/text_format.h"

namespace halyard {
namespace {

// Capital alpha to omega without the final sigma, as Windows-1253 bytes.
constexpr std::string_view kSeriesLetters =
    "\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD3\xD4\xD5\xD6\xD7\xD8"
    "\xD9";
static_assert(kSeriesLetters.size() == 24);

std::string TwoLetters(Random& random) {
  std::string s(2, ' ');
  s[0] = kSeriesLetters[static_cast<std::size_t>(random(24))];
  s[1] = kSeriesLetters[static_cast<std::size_t>(random(24))];
  return s;
}

// yyyymmdd, the year in four digits.
std::string DateText(const CalendarDate& d) {
  std::string s;
  for (int scale = 1000; scale > 1 && d.year < scale; scale /= 10) s += '0';
  AppendInt(s, d.year);
  if (d.month < 10) s += '0';
  AppendInt(s, d.month);
  if (d.day < 10) s += '0';
  AppendInt(s, d.day);
  return s;
}

// Makes sure an output folder exists, creating missing parents. An empty text is an error of
// its own, raised rather than reported, as the folder creation itself fails on it.
bool EnsureFolder(const std::string& folder) {
  if (folder.empty()) throw HalyardError("Unable to create directory");
  const std::filesystem::path path(NativePath(folder));
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return true;
  std::filesystem::create_directories(path, ec);
  return std::filesystem::is_directory(path, ec);
}

// Disables Stop however the run ends.
struct StopButtonGuard {
  FormView& form;
  bool& running;
  ~StopButtonGuard() {
    form.SetEnabled(Control::ButtonStop, false);
    running = false;
  }
};

}  // namespace

Channel SelectedChannel(const FormView& form) {
  if (form.Checked(Control::OUT_ASCII)) return Channel::kAscii;
  if (form.Checked(Control::OUT_SAP)) return Channel::kSap;
  if (form.Checked(Control::OUT_WINPRINT)) return Channel::kPrinter;
  if (form.Checked(Control::OUT_VIRTUAL)) return Channel::kVirtual;
  if (form.Checked(Control::OUT_DOSPORT)) return Channel::kPort;
  return Channel::kNone;
}

RunSummary GenerationRun::ButtonCreateClick() {
  if (running_) return {};
  running_ = true;
  FormView& form = gen_.Form();
  StopButtonGuard guard{form, running_};
  gen_.State().stopRequested = false;
  form.SetEnabled(Control::ButtonStop, true);
  const RunSummary summary = RunGeneration();
  AutoReset();
  return summary;
}

void GenerationRun::AutoReset() {
  namespace d = form_defaults;
  FormView& form = gen_.Form();
  if (form.Checked(Control::DOCAUTORESET)) {
    form.SetText(Control::OFLINES, d::kResetLines);
    form.SetText(Control::OFBATCH, d::kResetBatch);
    form.SetChecked(Control::DOCENUM2, true);
    form.SetText(Control::OFDOCS, d::kResetDocs);
    form.SetChecked(Control::NEGATIVEDOC, false);
  }
  if (form.Checked(Control::ESEAUTORESET)) {
    form.SetItemIndex(Control::FUELTYPE, 0);
    form.SetChecked(Control::FUELLIC, false);
    form.SetChecked(Control::PARAKRATISI, false);
    form.SetText(Control::CIVILCARD, "");
    form.SetChecked(Control::DOCDATE, false);
  }
}

std::vector<std::int32_t> GenerationRun::DocumentList() {
  FormView& form = gen_.Form();
  const DocTypeTable& table = DocTypeTable::Instance();
  const bool negative = form.Checked(Control::NEGATIVEDOC);
  std::vector<std::int32_t> list;
  if (form.Checked(Control::DOCENUM1)) {
    for (const DocType& type : table.Entries()) {
      if (type.code > 0 || negative) list.push_back(type.code);
    }
  } else if (form.Checked(Control::DOCENUM2)) {
    const std::int32_t n = WholeInteger(form.Text(Control::OFDOCS));
    list.reserve(n > 0 ? static_cast<std::size_t>(n) : 0);
    for (std::int32_t k = 0; k < n; ++k) {
      std::int32_t code;
      do {
        code = negative ? gen_.Rng()(1527) - 763 : gen_.Rng()(764);
      } while (!table.Contains(code));
      list.push_back(code);
    }
  } else if (form.Checked(Control::DOCENUM3)) {
    list.push_back(LeadingInteger(form.Text(Control::SPECIFIC)));
  }
  return list;
}

RunSummary GenerationRun::RunGeneration() {
  FormView& form = gen_.Form();
  GenerationState& state = gen_.State();
  Random& random = gen_.Rng();
  RunSummary summary;

  form.SetText(Control::LabelStatus, "");
  form.RedrawNow(Control::LabelStatus);

  const std::vector<std::int32_t> list = DocumentList();
  const bool randomMode = form.Checked(Control::DOCENUM2);
  const std::int32_t pause = randomMode ? WholeInteger(form.Text(Control::INTERVAL)) : 0;

  if (services_.saveSettings) services_.saveSettings();

  const Channel channel = SelectedChannel(form);
  if (channel == Channel::kNone) return summary;
  Prepared prepared = Prepare(channel);
  if (!prepared.Ok()) {
    if (prepared.Failed()) form.ShowMessage(prepared.Message());
    return summary;  // a cancelled print dialog ends the run without a message
  }
  const std::unique_ptr<SpoolerLibrary> library = std::move(*prepared);
  summary.started = true;
  const RunObserver& observer = services_.observer;
  if (observer.started) observer.started(channel);
  const bool fileChannel = channel == Channel::kAscii || channel == Channel::kSap;

  const std::int32_t batchSize = LeadingInteger(form.Text(Control::OFBATCH));

  // The run-wide values the ESEND line carries.
  state.fuelType = LeadingInteger(form.Text(Control::FUELTYPE));
  state.fuelQuantity = random(99000) * 0.001 + 1.0;
  state.stationLicence.clear();
  if (form.Checked(Control::FUELLIC)) AppendInt(state.stationLicence, random(999999999));
  state.docDate =
      form.Checked(Control::DOCDATE) ? DateText(form.Date(Control::DOCDATE)) : std::string();
  state.civilCard = form.Text(Control::CIVILCARD);
  state.currencyCode = cANSISTRSPLIT(form.Text(Control::CURRENCY), " ", 2)[0];

  Batch batch;
  std::int64_t batchNumber = 0;
  std::string knownTarget;
  for (const std::int32_t code : list) {
    batch.clear();
    if (state.stopRequested) break;
    ++batchNumber;
    state.series = TwoLetters(random);
    state.relSeries = TwoLetters(random);
    const std::int32_t storeNumber = random(300) + 101;
    if (observer.composed && !fileChannel) knownTarget = form.Text(Control::OUTPRINTER);
    for (std::int32_t k = 0; k < batchSize; ++k) {
      ++summary.documents;
      state.docNumber = NextCounter(state.docNumber);
      state.relDocNumber = NextCounter(state.relDocNumber);
      batch.push_back(gen_.ComposeDocument(code, storeNumber));
      if (observer.composed)
        observer.composed(
            {batchNumber, k + 1, code, storeNumber, batch.back(), state, knownTarget});
    }

    // A channel reports its own errors; whatever else goes wrong in one batch's hand-over is
    // that batch's failure, and the run goes on.
    target_.clear();
    Delivery delivery;
    try {
      delivery = HandOver(channel, batch, library.get());
    } catch (const std::exception& error) {
      delivery = Failure{error.what()};
    }
    Delivered({batchNumber, target_, static_cast<std::int64_t>(batch.size()), delivery}, summary);

    std::string count;
    AppendInt(count, summary.documents);
    form.SetText(Control::LabelStatus, count);
    form.RedrawNow(Control::LabelStatus);
    if (randomMode && pause > 0) gen_.Time().SleepMs(pause);
    form.ProcessPendingEvents();
  }
  return summary;  // the library, when this run loaded one, is released here
}

void GenerationRun::Delivered(const DeliveredBatch& batch, RunSummary& summary) {
  ++summary.batches;
  summary.bytes += batch.delivery.bytes;
  if (!batch.delivery.Ok()) {
    ++summary.failedBatches;
    gen_.Form().ShowMessage(batch.delivery.Message());
  }
  if (services_.observer.delivered) services_.observer.delivered(batch);
}

GenerationRun::Prepared GenerationRun::Prepare(Channel channel) {
  FormView& form = gen_.Form();
  const std::string text = form.Text(Control::OUTPRINTER);
  switch (channel) {
    case Channel::kAscii:
    case Channel::kSap:
      if (!EnsureFolder(text)) return Failure{"Could not create " + text};
      break;
    case Channel::kPrinter:
      if (!services_.printer) return Failure{"The printer channel is not available in this build"};
      // An error raised by the selection or the dialog is the preparation's failure.
      try {
        if (Outcome ready = services_.printer->Prepare(text); !ready.Ok()) return Prepared(ready);
      } catch (const std::exception& error) {
        return Failure{error.what()};
      }
      break;
    case Channel::kVirtual:
      if (text.empty()) return Failure{"Virtual printer not defined!"};
      if (!services_.spooler) {
        return Failure{"The virtual printer channel is not available in this build"};
      }
      return services_.spooler->Load();
    case Channel::kPort:
    case Channel::kNone:
      break;
  }
  return nullptr;
}

Delivery GenerationRun::HandOver(Channel channel, const Batch& batch, SpoolerLibrary* library) {
  FormView& form = gen_.Form();
  Random& random = gen_.Rng();
  const std::string text = form.Text(Control::OUTPRINTER);
  switch (channel) {
    case Channel::kAscii:
    case Channel::kSap:
    case Channel::kPort:
      target_ = text;
      if (channel == Channel::kAscii) {
        fileCounter_ = NextCounter(fileCounter_);
        target_ += channel_defaults::kPathSeparator;
        AppendInt(target_, fileCounter_);
        target_ += ".txt";
      } else if (channel == Channel::kSap) {
        target_ += channel_defaults::kPathSeparator;
        AppendInt(target_, random.Value15());
        target_ += '-';
        AppendInt(target_, random.Value15());
        target_ += ".SAP";
      }
      label_.assign("Ascii out on ").append(target_);
      form.SetText(Control::LabelStatus, label_);
      return AsciiOut(target_, batch, channel == Channel::kSap);
    case Channel::kPrinter:
      target_ = text;
      return services_.printer->Print(batch);
    case Channel::kVirtual:
      target_ = text;
      return VirtualPrinterOut(library->Entry(), text, batch);
    case Channel::kNone:
      break;
  }
  return {};
}

}  // namespace halyard

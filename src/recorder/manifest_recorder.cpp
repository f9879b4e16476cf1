#include "recorder/manifest_recorder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "generation/channel_defaults.h"
#include "manifest/sha256.h"
#include "support/native_path.h"
#include "verify/record_values.h"

namespace halyard {

std::string ManifestFileFor(const std::string& setting, const LocalTime& t) {
  std::error_code ec;
  if (!std::filesystem::is_directory(NativePath(setting), ec)) return setting;
  char name[64];
  std::snprintf(name, sizeof name, "halyard-%04d%02d%02d-%02d%02d%02d.jsonl", t.year, t.month,
                t.day, t.hour, t.minute, t.second);
  std::string path = setting;
  if (!path.ends_with(channel_defaults::kPathSeparator)) path += channel_defaults::kPathSeparator;
  return path + name;
}

DocumentRecord RecordOf(const ComposedDocument& d) {
  const verify::RecordValues printed = verify::ReadRecordValues(d.document);
  DocumentRecord r;
  r.batch = d.batch;
  r.index = d.index;
  r.target = d.target;
  r.type = d.type;
  r.series = d.state.series;
  r.number = d.state.docNumber;
  r.store = d.store;
  r.customerVat = printed.customerVat;
  r.net = printed.net;
  r.vat = printed.vat;
  r.total = printed.total;
  r.esend = printed.esend;
  r.sha256 = Sha256Hex({d.document.body, d.document.totals, d.document.tail});
  return r;
}

ManifestRecorder::ManifestRecorder(ManifestWriter writer, RunRecord run, FailureHook failed)
    : writer_(std::move(writer)), failedHook_(std::move(failed)) {
  Check(writer_.Write(run));
}

RunObserver ManifestRecorder::Observer() {
  return RunObserver{
      .composed = [this](const ComposedDocument& d) { Composed(d); },
      .delivered = [this](const DeliveredBatch& b) { Delivered(b); },
  };
}

void ManifestRecorder::Composed(const ComposedDocument& document,
                                const std::optional<RecordedDefect>& defect) {
  ++summary_.documents;
  if (failed_) return;
  DocumentRecord& record = waiting_[document.batch].emplace_back(RecordOf(document));
  if (defect) {
    record.defect = defect->name;
    record.number = defect->number;
  }
}

void ManifestRecorder::Delivered(const DeliveredBatch& batch) {
  ++summary_.batches;
  ++(batch.delivery.Ok() ? summary_.delivered : summary_.failed);
  const auto documents = waiting_.extract(batch.batch);
  if (failed_) return;
  if (documents) {
    for (DocumentRecord& d : documents.mapped()) {
      d.target = batch.target;
      writer_.Write(d);
    }
  }
  BatchRecord record;
  record.batch = batch.batch;
  record.target = batch.target;
  record.documents = batch.documents;
  record.bytes = batch.delivery.bytes;
  record.delivered = batch.delivery.Ok();
  if (!record.delivered) record.error = batch.delivery.Message();
  if (!batch.delivery.answer.empty()) record.reply = batch.delivery.answer;
  if (!batch.delivery.placed.empty()) record.spoolFile = batch.delivery.placed;
  Check(writer_.Write(record));
}

bool ManifestRecorder::End(int exitCode) {
  if (ended_) return !failed_;
  ended_ = true;
  summary_.exit = exitCode;
  if (!failed_) Check(writer_.Write(summary_));
  Check(writer_.Close());
  return !failed_;
}

void ManifestRecorder::Check(const Outcome& written) {
  if (written.Ok() || failed_) return;
  failed_ = true;
  waiting_.clear();
  if (failedHook_) failedHook_(written.Message());
}

}  // namespace halyard

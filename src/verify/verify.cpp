#include "verify/verify.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "output/file_channel.h"
#include "support/cp1253.h"
#include "support/errors.h"
#include "support/integers.h"
#include "support/os.h"
#include "support/piece_reader.h"
#include "support/processors.h"
#include "support/regular_file.h"
#include "support/text_compare.h"
#include "verify/document_text.h"

namespace halyard::verify {
namespace {

std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Threads that read and check files at once: a few are enough to outrun the disk.
constexpr std::size_t kMostThreads = 8;

// Room for the facts of the documents of a file taken at once: a batch of the command line's
// largest size.
constexpr std::size_t kFactsRoom = 100;

}  // namespace

Result<std::string> ReadWholeFile(const std::string& name) {
  const OpenedFile opened = OpenRegularFile(PathOf(name));
  if (!opened.file) return Failure{Cp1253ToUtf8(NotOpenedReason(opened))};
  std::string bytes;
  if (!ReadAll(opened.file.Get(), bytes))
    return Failure{"cannot be read: " + Cp1253ToUtf8(SystemErrorText(errno))};
  return bytes;
}

namespace {

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
  return name.size() >= suffix.size() &&
         TextEqualNoCase(name.substr(name.size() - suffix.size()), suffix);
}

std::string Counted(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string PlaceText(const std::string& file, int document) {
  return file + ":" + std::to_string(document);
}

// The value most of the documents share, the first seen among equals.
template <typename T>
std::optional<T> MostCommon(const std::vector<std::optional<T>>& values) {
  // Mostly every document shows the same: then that is it, without counting.
  const std::optional<T>* shown = nullptr;
  bool same = true;
  for (const auto& v : values) {
    if (!v) continue;
    if (!shown) shown = &v;
    same = same && *v == **shown;
  }
  if (same) return shown ? *shown : std::nullopt;
  std::map<T, int> counts;
  std::optional<T> best;
  int bestCount = 0;
  for (const auto& v : values) {
    if (!v) continue;
    const int c = ++counts[*v];
    if (c > bestCount) best = *v, bestCount = c;
  }
  return best;
}

// The same, with whether more share it than any other value and where it is first seen: where
// as many share another, none can be told the odd one.
template <typename T>
struct Common {
  T value;
  bool most;          // more share it than any other value
  std::size_t first;  // its first place among the values
};
template <typename T>
std::optional<Common<T>> CommonValue(const std::vector<std::optional<T>>& values) {
  const std::optional<T> best = MostCommon(values);
  if (!best) return std::nullopt;
  const auto first = std::find(values.begin(), values.end(), best) - values.begin();
  const bool alone = std::all_of(values.begin(), values.end(),
                                 [&](const std::optional<T>& v) { return !v || *v == *best; });
  if (alone) return Common<T>{*best, true, static_cast<std::size_t>(first)};
  std::map<T, int> counts;
  for (const auto& v : values)
    if (v) ++counts[*v];
  const int bestCount = counts[*best];
  const bool most = std::count_if(counts.begin(), counts.end(),
                                  [&](const auto& c) { return c.second == bestCount; }) == 1;
  return Common<T>{*best, most, static_cast<std::size_t>(first)};
}

// Whether a document would be a Halyard document if its UTF-8 were Windows-1253, as when a file
// was converted on its way.
bool LooksLikeUtf8Document(std::string_view document) {
  const std::string converted = Utf8ToCp1253(document);
  if (converted == document) return false;
  FindingList ignored;
  return CheckDocument(converted, {}, ignored).halyard;
}

}  // namespace

FileText SplitFile(std::string_view bytes) {
  FileText text;
  text.sapHeader = bytes.starts_with(kSapHeader);
  if (text.sapHeader) bytes.remove_prefix(kSapHeader.size());
  text.documents = SplitDocuments(bytes);
  return text;
}

FileResult& Verifier::AddOtherFile(const std::string& name) {
  FileResult& file = files_.emplace_back();
  file.name = name;
  file.documentFile = false;
  return file;
}

FileResult& Verifier::CheckFile(const std::string& path, const DocumentHook& eachDocument) {
  return Add(Read(path, eachDocument));
}

FileResult& Verifier::CheckBytes(const std::string& name, std::string_view bytes,
                                 const DocumentHook& eachDocument) {
  return Add(Check(name, bytes, eachDocument));
}

std::vector<FileResult*> Verifier::CheckFiles(const std::vector<std::string>& paths,
                                              const FilesHook& eachDocument) {
  // The threads take the files in their order, each reading and checking one at a time, at
  // most a window of files ahead of the one to be added; this thread adds each once it is
  // ready, in their order, while the others go on with the files after it.
  const std::size_t threads =
      std::min({paths.size(), static_cast<std::size_t>(UsableProcessors()), kMostThreads});
  std::vector<FileResult*> results;
  results.reserve(paths.size());
  if (progress_ && filesToRead_ == FilesToRead::kAddedByEachCheck) progress_->files += paths.size();
  const auto hookOf = [&eachDocument](std::size_t k) {
    DocumentHook hook;
    if (eachDocument) {
      hook = [&eachDocument, k](int place, std::string_view bytes, const DocumentFacts& facts,
                                FindingList& findings) {
        eachDocument(k, place, bytes, facts, findings);
      };
    }
    return hook;
  };
  if (threads <= 1) {  // one file, or one processor: each file read and added here
    for (std::size_t k = 0; k < paths.size() && !Cancelled(); ++k)
      results.push_back(&Add(Read(paths[k], hookOf(k))));
    return results;
  }
  std::vector<std::optional<CheckedFile>> window(std::min(paths.size(), threads * 16));
  std::mutex mutex;
  std::condition_variable ready, room;
  // Under `mutex`: the files taken and added, the threads still working, and who waits.
  std::size_t taken = 0, added = 0, working = threads - 1, waitingForRoom = 0;
  bool waitingForNext = false;
  const auto mayTake = [&] {
    return taken < paths.size() && taken < added + window.size() && !Cancelled();
  };
  // Reads and checks the next file into its place of the window; with `lock` held, and again
  // held after.
  const auto takeOne = [&](std::unique_lock<std::mutex>& lock) {
    const std::size_t k = taken++;
    lock.unlock();
    CheckedFile file = Read(paths[k], hookOf(k));
    lock.lock();
    window[k % window.size()] = std::move(file);
    if (waitingForNext && k == added) ready.notify_one();
  };
  auto work = [&] {
    std::unique_lock lock(mutex);
    for (;;) {
      while (!mayTake() && taken < paths.size() && !Cancelled()) {
        ++waitingForRoom;
        room.wait(lock);
        --waitingForRoom;
      }
      if (!mayTake()) break;
      takeOne(lock);
    }
    --working;
    if (waitingForNext) ready.notify_one();
  };
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work);
  {
    // This thread adds the files in their order, and while the next is not ready it reads one
    // itself: it waits only when every file of the window is being read.
    std::unique_lock lock(mutex);
    for (std::size_t k = 0; k < paths.size(); ++k) {
      std::optional<CheckedFile>& slot = window[k % window.size()];
      while (!slot) {
        if (mayTake()) {
          takeOne(lock);
        } else if (working == 0 && k >= taken) {
          break;  // not taken when the threads have ended: left for a cancel
        } else {
          waitingForNext = true;
          ready.wait(lock);
          waitingForNext = false;
        }
      }
      if (!slot) break;
      CheckedFile file = std::move(*slot);
      slot.reset();
      ++added;
      const bool wake = waitingForRoom > 0;
      lock.unlock();
      if (wake) room.notify_one();
      results.push_back(&Add(std::move(file)));
      lock.lock();
    }
  }
  for (std::thread& worker : workers) worker.join();
  return results;
}

class Verifier::FileCheck {
 public:
  FileCheck(const VerifyOptions& options, const std::string& name, const DocumentHook& hook)
      : options_(options), hook_(hook) {
    checked_.result.name = name;
    checked_.result.read = true;
  }

  // `last`: it ends the file; `cut`: it went on beyond kMostDocumentBytes, of which it holds
  // the first.
  void Document(std::string_view document, bool last, bool cut) {
    FileResult& file = checked_.result;
    const int place = ++file.documents;
    if (facts_.size() == 1) facts_.reserve(kFactsRoom);  // a file of more than one
    DocumentFacts& facts = facts_.emplace_back();
    FindingList findings;
    if (cut) {
      findings.Add(Rule::kNotHalyard, "longer than any Halyard document: more than " +
                                          std::to_string(kMostDocumentBytes >> 20) +
                                          " MiB before the next form feed");
    } else if (document.empty()) {
      findings.Add(Rule::kEmptyDocument,
                   last ? "empty: a form feed ends the file" : "empty: two form feeds in a row");
    } else {
      facts = CheckDocument(document, options_, findings);
    }
    if (!document.empty() && !facts.halyard) {
      ++foreign_;
      if (place == 1 && !cut) utf8_ = LooksLikeUtf8Document(document);
    }
    if (hook_) hook_(place, document, facts, findings);
    std::vector<Finding>& found = file.documentFindings.emplace_back(std::move(findings.All()));
    for (Finding& f : found) {
      f.file = file.name;
      f.document = place;
    }
  }

  // The file's own findings, once its documents are checked.
  CheckedFile End(std::uint64_t size, bool sapHeader) {
    FileResult& file = checked_.result;
    file.size = size;
    if (EndsWithNoCase(file.name, ".sap") && !sapHeader)
      AddFinding(file, 0, Rule::kSignHeader, "a SAP file that does not begin with \"SIGN\" CR LF");
    if (EndsWithNoCase(file.name, ".txt") && sapHeader)
      AddFinding(file, 0, Rule::kSignHeader, "a text file that begins with the SAP header");
    // A file none of whose documents is one is foreign as a whole: told once, for the file.
    if (foreign_ > 0 && foreign_ == file.documents) {
      checked_.foreign = true;
      file.documents = 0;
      file.documentFindings.clear();
      AddFinding(file, 0, Rule::kNotHalyard,
                 utf8_ ? "UTF-8 text, not Windows-1253: not a Halyard document file"
                       : "not a Halyard document file");
    } else {
      // The rules among the file's own documents; of their facts only the numbers are kept,
      // for the rule across files.
      CheckAcrossDocuments(file, facts_);
      checked_.numbers.reserve(facts_.size());
      for (const DocumentFacts& f : facts_) checked_.numbers.push_back(f.number);
    }
    return std::move(checked_);
  }

 private:
  const VerifyOptions& options_;
  const DocumentHook& hook_;
  CheckedFile checked_;
  std::vector<DocumentFacts> facts_;  // of each document, in their order
  int foreign_ = 0;
  bool utf8_ = false;  // the first document, foreign, would be one as Windows-1253
};

Verifier::CheckedFile Verifier::Read(const std::string& path,
                                     const DocumentHook& eachDocument) const {
  const OpenedFile opened = OpenRegularFile(PathOf(path));
  if (!opened.file) {
    CheckedFile file;
    file.result.name = path;
    AddFinding(file.result, 0, Rule::kUnreadable, Cp1253ToUtf8(NotOpenedReason(opened)));
    return file;
  }
  PieceReader reader(opened.file.Get(), '\f', kMostDocumentBytes);
  FileCheck check(options_, path, eachDocument);
  std::string_view document;
  bool sapHeader = false;
  std::uint64_t told = 0;
  bool stopped = false;
  for (bool first = true; !(stopped = Cancelled()) && reader.Next(document); first = false) {
    if (progress_) {
      ++progress_->documents;
      progress_->bytes += reader.Bytes() - told;
      told = reader.Bytes();
    }
    std::string_view text = document;
    if (first && text.starts_with(kSapHeader)) {
      sapHeader = true;
      text.remove_prefix(kSapHeader.size());
      if (text.empty() && reader.Last()) break;  // the header alone: no document
    }
    check.Document(text, reader.Last(), reader.Cut());
  }
  CheckedFile checked = check.End(reader.Bytes(), sapHeader);
  if (progress_ && !stopped) ++progress_->filesRead;
  if (reader.Error() != 0)
    AddFinding(checked.result, 0, Rule::kUnreadable,
               "cannot be read after " + std::to_string(reader.Bytes()) +
                   " bytes: " + Cp1253ToUtf8(SystemErrorText(reader.Error())));
  return checked;
}

Verifier::CheckedFile Verifier::Check(const std::string& name, std::string_view bytes,
                                      const DocumentHook& eachDocument) const {
  const FileText text = SplitFile(bytes);
  FileCheck check(options_, name, eachDocument);
  for (std::size_t i = 0; i < text.documents.size(); ++i)
    check.Document(text.documents[i], i + 1 == text.documents.size(), false);
  return check.End(bytes.size(), text.sapHeader);
}

FileResult& Verifier::Add(CheckedFile checked) {
  const std::size_t fileIndex = files_.size();
  FileResult& file = files_.emplace_back(std::move(checked.result));
  if (file.read && !checked.foreign) CheckNumbersSeen(file, fileIndex, checked.numbers);
  return file;
}

void Verifier::CheckAcrossDocuments(FileResult& file, const std::vector<DocumentFacts>& facts) {
  // Where the file's numbers begin and end, for the files after it.
  for (std::size_t i = 0; i < facts.size() && !file.firstNumber; ++i) {
    if (facts[i].number) file.firstNumber = NumberAt{*facts[i].number, static_cast<int>(i + 1)};
  }
  for (std::size_t i = facts.size(); i > 0 && !file.lastNumber; --i) {
    if (facts[i - 1].number) file.lastNumber = NumberAt{*facts[i - 1].number, static_cast<int>(i)};
  }
  if (facts.size() < 2) return;  // one document agrees with itself

  auto add = [&](std::size_t i, Rule rule, std::string reason) {
    AddFinding(file, static_cast<int>(i + 1), rule, std::move(reason));
  };

  // Numbers go up by one from document to document. A document that breaks the run is told;
  // the next is held against the last one that kept it, so one stray number is one finding.
  std::optional<std::size_t> last, lastGood;
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (!facts[i].number) continue;
    const std::int32_t n = *facts[i].number;
    auto after = [&](std::size_t k) {
      std::int32_t expected = *facts[k].number;
      for (std::size_t step = k; step < i; ++step) expected = NextCounter(expected);
      return expected;
    };
    const bool follows = !last || n == after(*last) || (lastGood && n == after(*lastGood));
    if (follows) {
      lastGood = i;
    } else {
      add(i, Rule::kNumbering,
          "number " + std::to_string(n) + " does not follow " +
              std::to_string(*facts[*last].number) + " of document " + std::to_string(*last + 1));
    }
    last = i;
  }
  for (std::size_t i = 1; i < facts.size(); ++i) {
    const auto &before = facts[i - 1].relDocNumber, &now = facts[i].relDocNumber;
    if (before && now && *now != NextCounter(*before))
      add(i, Rule::kNumbering,
          "relative number " + std::to_string(*now) + " does not follow " +
              std::to_string(*before) + " of document " + std::to_string(i));
  }

  // One series and one store for the whole batch: the ones most of its documents show.
  // Each document's text of a fact, seen where the facts hold it.
  const auto shownBy = [&facts](std::optional<std::string> DocumentFacts::*fact) {
    std::vector<std::optional<std::string_view>> shown;
    shown.reserve(facts.size());
    for (const DocumentFacts& f : facts)
      shown.push_back(f.*fact ? std::optional<std::string_view>(*(f.*fact)) : std::nullopt);
    return shown;
  };
  const auto series = shownBy(&DocumentFacts::series),
             relSeries = shownBy(&DocumentFacts::relSeries);
  std::vector<std::optional<std::int32_t>> stores;
  stores.reserve(facts.size());
  for (const DocumentFacts& f : facts) stores.push_back(f.store);
  const auto batchSeries = MostCommon(series), batchRelSeries = MostCommon(relSeries);
  const auto batchStore = MostCommon(stores);
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (facts[i].series && *facts[i].series != *batchSeries)
      add(i, Rule::kSeries,
          "series " + Cp1253ToUtf8(*facts[i].series) + " is not the batch's " +
              Cp1253ToUtf8(*batchSeries));
    if (facts[i].relSeries && *facts[i].relSeries != *batchRelSeries)
      add(i, Rule::kSeries,
          "relative series " + Cp1253ToUtf8(*facts[i].relSeries) + " is not the batch's " +
              Cp1253ToUtf8(*batchRelSeries));
    if (facts[i].store && *facts[i].store != *batchStore)
      add(i, Rule::kStore,
          "store " + std::to_string(*facts[i].store) + " is not the batch's " +
              std::to_string(*batchStore));
  }

  // What the run fixes once, the same in every document of the batch: the value most of them
  // show.
  struct RunValue {
    const char* name;
    std::optional<std::string> DocumentFacts::*fact;
  };
  static constexpr RunValue kRunValues[] = {
      {"issuer VAT number", &DocumentFacts::issuerVat},
      {"currency", &DocumentFacts::currency},
      {"civil card", &DocumentFacts::civilCard},
      {"document date", &DocumentFacts::docDate},
      {"fuel type", &DocumentFacts::fuelType},
      {"station licence", &DocumentFacts::stationLicence},
      {"copy keyword", &DocumentFacts::copyKeyword},
  };
  // The value most of the batch shows, or that of the first document showing it when as many
  // show another.
  const auto whose = [](const auto& common) {
    return common.most ? std::string("the batch's")
                       : "document " + std::to_string(common.first + 1) + "'s";
  };
  for (const RunValue& value : kRunValues) {
    const auto shown = shownBy(value.fact);
    const auto batch = CommonValue(shown);
    for (std::size_t i = 0; i < facts.size(); ++i) {
      if (shown[i] && *shown[i] != batch->value)
        add(i, Rule::kRunValue,
            std::string(value.name) + " \"" + Cp1253ToUtf8(*shown[i]) + "\" is not " +
                whose(*batch) + " \"" + Cp1253ToUtf8(batch->value) + "\"");
    }
  }
  std::vector<std::optional<int>> itemLines;
  itemLines.reserve(facts.size());
  for (const DocumentFacts& f : facts) itemLines.push_back(f.itemLines);
  const auto lines = CommonValue(itemLines);
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (itemLines[i] && *itemLines[i] != lines->value)
      add(i, Rule::kRunValue,
          std::to_string(*itemLines[i]) + " item lines, not " + whose(*lines) + " " +
              std::to_string(lines->value));
  }
}

void Verifier::CheckNumbersSeen(FileResult& file, std::size_t fileIndex,
                                const std::vector<std::optional<std::int32_t>>& numbers) {
  // No number twice among all the files.
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (!numbers[i]) continue;
    const auto [seen, first] =
        numbers_.try_emplace(*numbers[i], Place{fileIndex, static_cast<int>(i + 1)});
    if (!first)
      AddFinding(file, static_cast<int>(i + 1), Rule::kRepeatedNumber,
                 "number " + std::to_string(*numbers[i]) + " is also that of " +
                     PlaceText(files_[seen->second.file].name, seen->second.document));
  }
}

void Verifier::AddFinding(FileResult& file, int document, Rule rule, std::string reason) {
  Finding f;
  f.file = file.name;
  f.document = document;
  f.rule = rule;
  f.reason = std::move(reason);
  if (document == 0) {
    file.fileFindings.push_back(std::move(f));
    return;
  }
  auto& list = file.documentFindings[static_cast<std::size_t>(document - 1)];
  const auto same =
      std::find_if(list.begin(), list.end(), [rule](const Finding& g) { return g.rule == rule; });
  if (same != list.end()) {
    ++same->more;
  } else {
    list.push_back(std::move(f));
  }
}

std::vector<Finding> Verifier::AllFindings() const {
  std::vector<Finding> all;
  for (const FileResult& file : files_) {
    all.insert(all.end(), file.fileFindings.begin(), file.fileFindings.end());
    for (const auto& findings : file.documentFindings)
      all.insert(all.end(), findings.begin(), findings.end());
  }
  return all;
}

bool Verifier::Passed() const {
  return std::all_of(files_.begin(), files_.end(), [](const FileResult& file) {
    return file.fileFindings.empty() &&
           std::all_of(file.documentFindings.begin(), file.documentFindings.end(),
                       [](const auto& findings) { return findings.empty(); });
  });
}

void Verifier::SetAside(const std::string& file, int document) {
  for (FileResult& f : files_) {
    if (f.name == file && document >= 1 &&
        static_cast<std::size_t>(document) <= f.documentFindings.size())
      f.documentFindings[static_cast<std::size_t>(document - 1)].clear();
  }
}

int Verifier::Report(std::ostream& out, std::string_view note) const {
  long long documents = 0, failedDocuments = 0, failedFiles = 0, files = 0;
  for (const FileResult& file : files_) {
    documents += file.documents;
    if (file.documentFile) ++files;
    if (!file.fileFindings.empty()) ++failedFiles;
    // Each line as a terminal may show it: a file name or a document's text quoted in it moves
    // no cursor and starts no line of its own.
    for (const Finding& f : file.fileFindings)
      out << ShownText(file.name + ": " + f.Text()) << '\n';
    for (std::size_t i = 0; i < file.documentFindings.size(); ++i) {
      const auto& findings = file.documentFindings[i];
      if (findings.empty()) continue;
      ++failedDocuments;
      std::string line = PlaceText(file.name, static_cast<int>(i + 1)) + ": ";
      for (std::size_t k = 0; k < findings.size(); ++k) {
        if (k > 0) line += "; ";
        line += findings[k].Text();
      }
      out << ShownText(line) << '\n';
    }
    for (const std::string& n : file.notes) out << ShownText(file.name + ": " + n) << '\n';
  }
  out << documents << (documents == 1 ? " document" : " documents") << " in " << files
      << (files == 1 ? " file" : " files") << ": ";
  if (failedDocuments == 0 && failedFiles == 0) {
    out << "all pass";
  } else {
    out << failedDocuments << (failedDocuments == 1 ? " document" : " documents") << " and "
        << failedFiles << (failedFiles == 1 ? " file" : " files") << " failed";
  }
  if (!note.empty()) out << "; " << ShownText(note);
  out << '\n';
  out.flush();
  return Passed() ? 0 : 1;
}

void Verifier::CheckAcrossFiles() {
  // The files of documents: read, and not foreign as a whole.
  std::vector<FileResult*> batches;
  for (FileResult& file : files_) {
    const bool foreign = std::any_of(file.fileFindings.begin(), file.fileFindings.end(),
                                     [](const Finding& f) { return f.rule == Rule::kNotHalyard; });
    if (file.documentFile && file.read && !foreign) batches.push_back(&file);
  }
  // Each file's numbers go on from the file before's, the counter stepping once a document. A
  // file that breaks them is told; the next is held against the last one that kept them too, so
  // one stray file is one finding.
  const auto due = [&](std::size_t from, std::size_t to) {
    const FileResult& before = *batches[from];
    std::int32_t expected = before.lastNumber->number;
    for (int step = before.lastNumber->document; step < before.documents; ++step)
      expected = NextCounter(expected);
    for (std::size_t k = from + 1; k < to; ++k) {
      for (int step = 0; step < batches[k]->documents; ++step) expected = NextCounter(expected);
    }
    for (int step = 0; step < batches[to]->firstNumber->document; ++step)
      expected = NextCounter(expected);
    return expected;
  };
  std::optional<std::size_t> last, lastGood;
  for (std::size_t k = 0; k < batches.size(); ++k) {
    FileResult& file = *batches[k];
    if (!file.firstNumber) continue;
    if (last) {
      const std::int32_t expected = due(*last, k);
      const bool follows = file.firstNumber->number == expected ||
                           (lastGood && file.firstNumber->number == due(*lastGood, k));
      if (!follows) {
        const FileResult& before = *batches[*last];
        AddFinding(file, file.firstNumber->document, Rule::kFileNumbering,
                   "number " + std::to_string(file.firstNumber->number) + " does not go on from " +
                       std::to_string(before.lastNumber->number) + " of " +
                       PlaceText(before.name, before.lastNumber->document) + ", where " +
                       std::to_string(expected) + " was due");
      } else {
        lastGood = k;
      }
    } else {
      lastGood = k;
    }
    last = k;
  }
  // One batch size for the run: the one most of its files hold; the last file may hold fewer,
  // the last batch of a run that was stopped.
  std::vector<std::optional<int>> sizes;
  for (const FileResult* file : batches) sizes.push_back(file->documents);
  const auto size = CommonValue(sizes);
  for (std::size_t k = 0; k < batches.size(); ++k) {
    FileResult& file = *batches[k];
    const bool lastAndFewer = k + 1 == batches.size() && file.documents < size->value;
    if (file.documents == size->value || lastAndFewer) continue;
    AddFinding(file, 0, Rule::kBatchSize,
               Counted(file.documents, "document", "documents") + " where " +
                   (size->most ? std::string("the run's other batches hold ")
                               : batches[size->first]->name + " holds ") +
                   std::to_string(size->value));
  }
}

int VerifyFiles(const VerifyOptions& options, const std::vector<std::string>& files,
                std::ostream& out) {
  Verifier verifier(options);
  verifier.CheckFiles(files);
  verifier.CheckAcrossFiles();
  return verifier.Report(out);
}

}  // namespace halyard::verify

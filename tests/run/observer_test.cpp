// What a run tells its observer: its start, each document as it is composed, and each batch
// once its delivery is known, in the order of the batches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/document.h"
#include "run/run_world.h"

namespace halyard {
namespace {

using test::ReadBytes;
using test::RunWorld;

// The observer's calls as lines: "started", "document B.I type number store target" and
// "batch B target documents bytes message"; the documents it was shown, in order.
struct Watched {
  explicit Watched(RunWorld& w) {
    w.observer.started = [this](Channel) { calls.push_back("started"); };
    w.observer.composed = [this, &w](const ComposedDocument& d) {
      EXPECT_EQ(&d.state, &w.gen.State());
      calls.push_back("document " + std::to_string(d.batch) + "." + std::to_string(d.index) + " " +
                      std::to_string(d.type) + " " + std::to_string(d.state.docNumber) + " " +
                      std::to_string(d.store) + " " + std::string(d.target));
      documents.push_back(d.document);
      series.push_back(d.state.series);
      stores.push_back(std::to_string(d.store));
    };
    w.observer.delivered = [this](const DeliveredBatch& b) {
      calls.push_back("batch " + std::to_string(b.batch) + " " + std::string(b.target) + " " +
                      std::to_string(b.documents) + " " + std::to_string(b.delivery.bytes) + " " +
                      b.delivery.Message());
    };
  }
  std::vector<std::string> calls;
  Batch documents;
  std::vector<std::string> series, stores;
};

TEST(ObserverTest, TellsEachDocumentAsComposedAndEachBatchWithItsDelivery) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_WINPRINT, true);
  w.form.SetText(Control::OUTPRINTER, "Office");
  w.form.SetChecked(Control::DOCENUM3, true);
  w.SelectItem(Control::SPECIFIC, "173#");
  w.form.SetText(Control::OFBATCH, "2");
  w.form.SetChecked(Control::DOCAUTORESET, false);
  w.printer.raisePrint = 1;  // the first batch fails
  Watched watched(w);
  const std::int32_t n = w.gen.State().docNumber;
  const auto number = [&](int k) { return std::to_string(n + k); };

  w.run.ButtonCreateClick();
  w.SelectItem(Control::SPECIFIC, "-761#");
  w.run.ButtonCreateClick();

  ASSERT_EQ(watched.documents.size(), 4u);
  ASSERT_EQ(w.printer.printed.size(), 1u);
  const std::string bytes = std::to_string(BatchText(w.printer.printed[0]).size());
  const std::vector<std::string>& store = watched.stores;
  // Each run counts its batches from 1.
  EXPECT_EQ(watched.calls, (std::vector<std::string>{
                               "started",
                               "document 1.1 173 " + number(1) + " " + store[0] + " Office",
                               "document 1.2 173 " + number(2) + " " + store[0] + " Office",
                               "batch 1 Office 2 0 The printer has become unavailable",
                               "started",
                               "document 1.1 -761 " + number(3) + " " + store[2] + " Office",
                               "document 1.2 -761 " + number(4) + " " + store[2] + " Office",
                               "batch 1 Office 2 " + bytes + " ",
                           }));
  EXPECT_EQ(store[1], store[0]);
  EXPECT_EQ(watched.series[1], watched.series[0]);
  // The documents shown are those handed over, as composed.
  EXPECT_EQ(BatchText({watched.documents[2], watched.documents[3]}),
            BatchText(w.printer.printed[0]));
}

// A file channel names its file at the hand-over: the batch tells it, with the file's size.
TEST(ObserverTest, FileChannelsTellTheFileOfEachBatch) {
  RunWorld w;
  w.form.SetText(Control::OFDOCS, "2");
  w.form.SetText(Control::OFBATCH, "1");
  Watched watched(w);
  w.run.ButtonCreateClick();
  ASSERT_EQ(watched.calls.size(), 5u);
  EXPECT_TRUE(watched.calls[1].ends_with(" ")) << "no target before the hand-over";
  for (const int b : {1, 2}) {
    const std::string file = w.folder / (std::to_string(b) + ".txt");
    EXPECT_EQ(watched.calls[static_cast<std::size_t>(2 * b)],
              "batch " + std::to_string(b) + " " + file + " 1 " +
                  std::to_string(ReadBytes(file).size()) + " ");
  }
}

// A run that ends before its first batch has not started.
TEST(ObserverTest, ARunWhosePreparationFailsTellsNothing) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_VIRTUAL, true);
  w.spooler.failure = "LoadLibrary error 126";
  Watched watched(w);
  w.run.ButtonCreateClick();
  EXPECT_TRUE(watched.calls.empty());
}

}  // namespace
}  // namespace halyard

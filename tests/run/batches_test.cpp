// The batch loop: one batch per entry of the document list, the numbering, Stop, the pause,
// the turn given to the interface, and what is read at the start and at each hand-over.

#include <gtest/gtest.h>

#include "generation/channel_defaults.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "generation/document_list.h"
#include "generation/generation_state.h"
#include "generation/tables.h"
#include "run/run_world.h"
#include "support/cp1253.h"

namespace halyard {
namespace {

using test::Heading;
using test::ReadBytes;
using test::ReadHeadings;
using test::RunWorld;

std::vector<Heading> HeadingsOf(const Batch& batch) {
  return ReadHeadings(BatchText(batch));
}

bool IsSeriesLetter(char c) {
  const std::string letters = Utf8ToCp1253("ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ");
  return letters.find(c) != std::string::npos;
}

TEST(BatchesTest, EachEntryIsOneBatchWhoseDocumentsShareSeriesAndStoreAndCountOn) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_WINPRINT, true);
  w.form.SetChecked(Control::NEGATIVEDOC, true);
  w.form.SetText(Control::OFDOCS, "6");
  w.form.SetText(Control::OFBATCH, "3");

  // A twin started from the same seed draws the same document list the run will draw.
  RunWorld twin;
  twin.form.SetChecked(Control::NEGATIVEDOC, true);
  twin.form.SetText(Control::OFDOCS, "6");
  std::vector<std::int32_t> expected;
  DocumentList list(twin.form, twin.random);
  for (std::int32_t code = 0; list.Next(code);) expected.push_back(code);

  const std::int32_t firstNumber = w.gen.State().docNumber + 1;
  const std::int32_t relStart = w.gen.State().relDocNumber;
  const RunSummary summary = w.run.ButtonCreateClick();

  ASSERT_EQ(w.printer.printed.size(), 6u);
  std::set<std::string> seriesSeen;
  std::set<int> storesSeen;
  std::int64_t number = firstNumber;
  for (std::size_t b = 0; b < 6; ++b) {
    const std::vector<Heading> docs = HeadingsOf(w.printer.printed[b]);
    ASSERT_EQ(docs.size(), 3u) << "batch " << b;
    for (const Heading& doc : docs) {
      EXPECT_EQ(doc.name, *DocTypeTable::Instance().Name(expected[b])) << "batch " << b;
      EXPECT_EQ(doc.series, docs[0].series) << "batch " << b;
      EXPECT_EQ(doc.store, docs[0].store) << "batch " << b;
      EXPECT_EQ(doc.number, number++) << "batch " << b;
    }
    ASSERT_EQ(docs[0].series.size(), 2u);
    EXPECT_TRUE(IsSeriesLetter(docs[0].series[0]) && IsSeriesLetter(docs[0].series[1]))
        << docs[0].series;
    EXPECT_GE(docs[0].store, 101);
    EXPECT_LE(docs[0].store, 400);
    seriesSeen.insert(docs[0].series);
    storesSeen.insert(docs[0].store);
  }
  EXPECT_GT(seriesSeen.size(), 1u) << "every batch draws its own series";
  EXPECT_GT(storesSeen.size(), 1u) << "every batch draws its own store number";
  EXPECT_EQ(w.gen.State().relDocNumber, relStart + 18) << "moves in step with the document number";
  EXPECT_EQ(summary.documents, 18);
  EXPECT_EQ(summary.batches, 6);
  EXPECT_EQ(w.form.Text(Control::LabelStatus), "18");
}

TEST(BatchesTest, NumbersAndFileNamesGoOnAcrossRunsAndChannels) {
  RunWorld w;
  w.form.SetChecked(Control::DOCAUTORESET, false);
  w.form.SetText(Control::OFDOCS, "2");
  w.form.SetText(Control::OFBATCH, "2");
  const std::int64_t start = w.gen.State().docNumber;
  auto numbersIn = [](const std::string& text) {
    std::vector<std::int64_t> numbers;
    for (const Heading& h : ReadHeadings(text)) numbers.push_back(h.number);
    return numbers;
  };

  w.run.ButtonCreateClick();  // Ascii file
  w.form.SetChecked(Control::OUT_WINPRINT, true);
  w.run.ButtonCreateClick();
  w.form.SetChecked(Control::OUT_SAP, true);
  w.run.ButtonCreateClick();
  w.form.SetChecked(Control::OUT_ASCII, true);
  w.run.ButtonCreateClick();

  using V = std::vector<std::int64_t>;
  EXPECT_EQ(numbersIn(ReadBytes(w.folder / "1.txt")), (V{start + 1, start + 2}));
  EXPECT_EQ(numbersIn(ReadBytes(w.folder / "2.txt")), (V{start + 3, start + 4}));
  ASSERT_EQ(w.printer.printed.size(), 2u);
  EXPECT_EQ(numbersIn(BatchText(w.printer.printed[1])), (V{start + 7, start + 8}));
  EXPECT_EQ(numbersIn(ReadBytes(w.folder / "3.txt")), (V{start + 13, start + 14}))
      << "SAP batches use no file number";
  EXPECT_EQ(numbersIn(ReadBytes(w.folder / "4.txt")), (V{start + 15, start + 16}));
  EXPECT_FALSE(std::filesystem::exists(w.folder / "5.txt"));
}

TEST(BatchesTest, CountersWrapFromTheLargestValueToTheSmallest) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  EXPECT_EQ(NextCounter(kMax), kMin);
  EXPECT_EQ(NextCounter(-1), 0);
  EXPECT_EQ(NextCounter(kMin), kMin + 1);

  RunWorld w;
  w.form.SetChecked(Control::OUT_WINPRINT, true);
  w.form.SetText(Control::OFBATCH, "3");
  w.gen.State().docNumber = kMax - 1;
  w.gen.State().relDocNumber = kMax;
  w.run.ButtonCreateClick();
  ASSERT_EQ(w.printer.printed.size(), 1u);
  const std::vector<Heading> docs = HeadingsOf(w.printer.printed[0]);
  ASSERT_EQ(docs.size(), 3u);
  EXPECT_EQ(docs[0].number, kMax);
  EXPECT_EQ(docs[1].number, kMin);
  EXPECT_EQ(docs[2].number, kMin + 1);
  EXPECT_EQ(w.gen.State().relDocNumber, kMin + 2);
}

TEST(BatchesTest, StopIsServedAfterTheBatchAndItsPauseAndStaysSetUntilTheNextCreate) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_WINPRINT, true);
  w.form.SetChecked(Control::DOCAUTORESET, false);
  w.form.SetText(Control::OFDOCS, "5");
  w.form.SetText(Control::INTERVAL, "40");
  w.form.OnPendingEvents([&] {
    EXPECT_TRUE(w.form.Enabled(Control::ButtonStop));
    if (w.form.EventTurns() == 2) w.run.ButtonStopClick();
  });

  const RunSummary stopped = w.run.ButtonCreateClick();
  EXPECT_EQ(w.printer.printed.size(), 2u)
      << "the batch under way is finished, the next is not begun";
  EXPECT_EQ(stopped.batches, 2);
  EXPECT_EQ(w.clock.Sleeps(), 2) << "the pause runs out before the press is served";
  EXPECT_EQ(w.form.Text(Control::LabelStatus), "2");
  EXPECT_TRUE(w.gen.State().stopRequested);
  EXPECT_FALSE(w.form.Enabled(Control::ButtonStop));

  w.form.OnPendingEvents(nullptr);
  w.run.ButtonCreateClick();
  EXPECT_EQ(w.printer.printed.size(), 7u) << "the next Create clears the request";
}

TEST(BatchesTest, PauseFollowsEveryBatchOnlyInRandomModeAndAboveZero) {
  const struct {
    Control mode;
    const char* interval;
    int sleeps;
    std::int64_t sleptMs;
  } cases[] = {
      {Control::DOCENUM2, "25", 3, 75},  // the last batch included
      {Control::DOCENUM2, "0", 0, 0},    {Control::DOCENUM2, "-25", 0, 0},
      {Control::DOCENUM2, "25ms", 0, 0},  // not a whole integer
      {Control::DOCENUM1, "25", 0, 0},   {Control::DOCENUM3, "25", 0, 0},
  };
  for (const auto& c : cases) {
    RunWorld w;
    w.form.SetChecked(Control::OUT_WINPRINT, true);
    w.form.SetChecked(c.mode, true);
    w.form.SetText(Control::OFDOCS, "3");
    w.form.SetText(Control::INTERVAL, c.interval);
    const RunSummary summary = w.run.ButtonCreateClick();
    const std::string which =
        std::string(ControlName(c.mode)) + " with INTERVAL \"" + c.interval + "\"";
    EXPECT_EQ(w.clock.Sleeps(), c.sleeps) << which;
    EXPECT_EQ(w.clock.SleptMs(), c.sleptMs) << which;
    EXPECT_EQ(w.form.EventTurns(), summary.batches)
        << which << ": the interface has a turn after every batch";
    EXPECT_EQ(w.form.Redraws(Control::LabelStatus), summary.batches + 1) << which;
  }
}

TEST(BatchesTest, ChannelBatchSizeAndRunWideValuesAreReadAtTheStartTheTargetAtEachHandOver) {
  RunWorld w;
  test::ScratchFolder second;
  const std::string missing = second / "typed-during-the-run";
  w.form.SetText(Control::OFDOCS, "3");
  w.form.SetText(Control::OFBATCH, "2");
  w.form.SetText(Control::INTERVAL, "10");
  w.form.SetText(Control::CIVILCARD, "AK 1234");
  w.form.OnPendingEvents([&] {
    if (w.form.EventTurns() == 1) w.form.SetText(Control::OUTPRINTER, second.Text());
    if (w.form.EventTurns() == 2) w.form.SetText(Control::OUTPRINTER, missing);
    w.form.SetChecked(Control::OUT_SAP, true);
    w.form.SetText(Control::OFBATCH, "5");
    w.form.SetText(Control::INTERVAL, "1000");
    w.form.SetText(Control::CIVILCARD, "changed");
  });

  const RunSummary summary = w.run.ButtonCreateClick();
  EXPECT_EQ(ReadHeadings(ReadBytes(w.folder / "1.txt")).size(), 2u);
  EXPECT_EQ(ReadHeadings(ReadBytes(second / "2.txt")).size(), 2u)
      << "still an Ascii file of the first batch size";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(second.Path()), {}), 1)
      << "no SAP file, no other file";
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a folder typed during the run is not created";
  ASSERT_EQ(w.form.Messages().size(), 1u);
  EXPECT_EQ(w.form.Messages()[0], "Cannot create file \"" + missing +
                                      channel_defaults::kPathSeparator +
                                      "3.txt\": No such file or directory");
  EXPECT_EQ(summary.documents, 6);
  EXPECT_EQ(summary.failedBatches, 1);
  EXPECT_EQ(w.clock.SleptMs(), 30);
  EXPECT_EQ(w.gen.State().civilCard, "AK 1234");
}

TEST(BatchesTest, PrinterIsPreparedOnceAndTheVirtualAddressIsReadAtEachHandOver) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_WINPRINT, true);
  w.form.SetText(Control::OUTPRINTER, "Office");
  w.form.SetText(Control::OFDOCS, "2");
  w.form.OnPendingEvents([&] { w.form.SetText(Control::OUTPRINTER, "Basement"); });
  w.run.ButtonCreateClick();
  EXPECT_EQ(w.log, (test::CallLog{"save", "prepare Office", "print", "print"}));

  RunWorld v;
  v.form.SetChecked(Control::OUT_VIRTUAL, true);
  v.form.SetText(Control::OUTPRINTER, "first@10.0.0.1");
  v.form.SetText(Control::OFDOCS, "2");
  v.form.OnPendingEvents([&] { v.form.SetText(Control::OUTPRINTER, "second@10.0.0.2"); });
  v.run.ButtonCreateClick();
  EXPECT_EQ(v.log, (test::CallLog{"save", "load", "call first@10.0.0.1", "call second@10.0.0.2",
                                  "release"}))
      << "the library is released once, after the last batch";
}

TEST(BatchesTest, RunWideValuesComeFromTheFormAtTheStart) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_WINPRINT, true);
  w.SelectItem(Control::FUELTYPE, "10 ");
  w.form.SetChecked(Control::FUELLIC, true);
  w.form.SetChecked(Control::DOCDATE, true);
  w.form.SetDate(Control::DOCDATE, {2024, 3, 5});
  w.form.SetText(Control::CIVILCARD, "AK 1234");
  w.SelectItem(Control::CURRENCY, "USD ");
  w.run.ButtonCreateClick();
  const GenerationState& s = w.gen.State();
  EXPECT_EQ(s.fuelType, 10);
  EXPECT_GE(s.fuelQuantity, 1.0);
  EXPECT_LE(s.fuelQuantity, 99.999);
  EXPECT_FALSE(s.stationLicence.empty());
  EXPECT_EQ(s.stationLicence.find_first_not_of("0123456789"), std::string::npos)
      << s.stationLicence;
  EXPECT_EQ(s.docDate, "20240305");
  EXPECT_EQ(s.civilCard, "AK 1234");
  EXPECT_EQ(s.currencyCode, "USD");

  // The auto reset has put the ESEND boxes back; the year keeps four digits.
  w.form.SetChecked(Control::DOCDATE, true);
  w.form.SetDate(Control::DOCDATE, {987, 11, 20});
  w.form.SetItemIndex(Control::CURRENCY, -1);
  w.run.ButtonCreateClick();
  EXPECT_EQ(s.fuelType, 0);
  EXPECT_EQ(s.stationLicence, "");
  EXPECT_EQ(s.docDate, "09871120");
  EXPECT_EQ(s.civilCard, "");
  EXPECT_EQ(s.currencyCode, "");
}

TEST(BatchesTest, CreateIsRefusedWhileARunIsUnderWay) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_WINPRINT, true);
  w.form.SetText(Control::OFDOCS, "3");
  RunSummary inner;
  inner.batches = -1;
  w.form.OnPendingEvents([&] {
    if (w.form.EventTurns() == 1) {
      EXPECT_TRUE(w.run.Running());
      inner = w.run.ButtonCreateClick();
    }
    EXPECT_TRUE(w.form.Enabled(Control::ButtonStop)) << "the refused press leaves Stop alone";
  });
  const RunSummary outer = w.run.ButtonCreateClick();
  EXPECT_FALSE(inner.started);
  EXPECT_EQ(inner.batches, 0);
  EXPECT_EQ(outer.batches, 3);
  EXPECT_EQ(w.printer.printed.size(), 3u);
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "save"), 1);
  EXPECT_FALSE(w.run.Running());
}

TEST(BatchesTest, SettingsAreSavedOncePerRunBeforeThePreparationEvenForAnEmptyList) {
  const struct {
    Control channel;
    test::CallLog calls;
  } cases[] = {
      {Control::OUT_WINPRINT, {"save", "prepare Office"}},
      {Control::OUT_VIRTUAL, {"save", "load", "release"}},
      {Control::OUT_DOSPORT, {"save"}},
  };
  for (const auto& c : cases) {
    RunWorld w;
    w.form.SetChecked(c.channel, true);
    w.form.SetText(Control::OUTPRINTER,
                   c.channel == Control::OUT_VIRTUAL ? "spool@127.0.0.1" : "Office");
    w.form.SetText(Control::OFDOCS, "0");
    const RunSummary summary = w.run.ButtonCreateClick();
    EXPECT_EQ(w.log, c.calls) << ControlName(c.channel);
    EXPECT_EQ(summary.batches, 0) << ControlName(c.channel);
    EXPECT_EQ(w.form.Text(Control::LabelStatus), "") << ControlName(c.channel);
    EXPECT_EQ(w.form.EventTurns(), 0) << ControlName(c.channel);
  }
}

}  // namespace
}  // namespace halyard

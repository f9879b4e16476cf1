// How a run ends: the early ends of the preparation with their messages, the errors that leave
// Create, the folder it creates, and the auto reset that follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "run/run_world.h"
#include "support/errors.h"

namespace halyard {
namespace {

using test::CallLog;
using test::RunWorld;
using test::WriteBytes;

// The controls the two "Auto reset" boxes put back.
struct ResetControls {
  // The order of the members is that of the list in Of, which fills them by position. Two members
  // of the same type swapped here alone would still compile, but the wrong controls would be
  // compared.
  std::string lines, batch, docs, civilCard;
  bool allDocs, random, specific, negative, fuelLicence, withholding, docDate;
  int fuelType;
  bool operator==(const ResetControls&) const = default;

  static ResetControls Of(const FormView& f) {
    return {f.Text(Control::OFLINES),     f.Text(Control::OFBATCH),
            f.Text(Control::OFDOCS),      f.Text(Control::CIVILCARD),
            f.Checked(Control::DOCENUM1), f.Checked(Control::DOCENUM2),
            f.Checked(Control::DOCENUM3), f.Checked(Control::NEGATIVEDOC),
            f.Checked(Control::FUELLIC),  f.Checked(Control::PARAKRATISI),
            f.Checked(Control::DOCDATE),  f.ItemIndex(Control::FUELTYPE)};
  }
};

// GoogleTest prints both sides of a failed comparison through this. The three modes come out as
// digits, so random mode alone reads "010".
std::ostream& operator<<(std::ostream& out, const ResetControls& c) {
  return out << "lines " << c.lines << ", batch " << c.batch << ", docs " << c.docs << ", card \""
             << c.civilCard << "\", modes " << c.allDocs << c.random << c.specific << ", negative "
             << c.negative << ", licence " << c.fuelLicence << ", withholding " << c.withholding
             << ", date " << c.docDate << ", fuel " << c.fuelType;
}

// Moves every control of the auto reset away from what it puts back; Specific mode, so a run
// makes one batch.
ResetControls Unsettle(RunWorld& w) {
  // These values have to differ from those in AfterReset, 7 lines against 2 or 9 documents against
  // 1, or a reset that did not happen would pass unseen.
  w.form.SetText(Control::OFLINES, "7");
  w.form.SetText(Control::OFBATCH, "3");
  w.form.SetChecked(Control::DOCENUM3, true);
  w.form.SetText(Control::OFDOCS, "9");
  w.form.SetChecked(Control::NEGATIVEDOC, true);
  w.form.SetItemIndex(Control::FUELTYPE, 3);
  w.form.SetChecked(Control::FUELLIC, true);
  w.form.SetChecked(Control::PARAKRATISI, true);
  w.form.SetText(Control::CIVILCARD, "AK 1234");
  w.form.SetChecked(Control::DOCDATE, true);
  return ResetControls::Of(w.form);
}

// What the controls should read after a reset, worked out from the state before it. The copy c
// keeps the values of a box that is not ticked. The two boxes touch different members, seven and
// five of the twelve, so the order of the two steps does not matter.
ResetControls AfterReset(ResetControls c, bool documentBox, bool esendBox) {
  if (documentBox) {
    c.lines = "2", c.batch = "1", c.docs = "1", c.negative = false;
    c.allDocs = false, c.random = true, c.specific = false;
  }
  if (esendBox) {
    c.fuelType = 0, c.fuelLicence = false, c.withholding = false, c.civilCard = "",
    c.docDate = false;
  }
  return c;
}

// One way for the preparation to end early. The setup runs after Unsettle and so may override it.
// The message is a function because one of the texts holds the path of the scratch folder, known
// only once that case's world exists.
struct EarlyEnd {
  const char* name;
  bool withServices;
  std::function<void(RunWorld&)> setup;
  std::function<std::string(RunWorld&)> message;  // empty text: none shown
};

TEST(RunEndTest, EachPreparationFailureEndsTheRunBeforeAnyDocumentAndTheResetStillFollows) {
  auto none = [](RunWorld&) { return std::string(); };
  auto fixed = [](const char* text) { return [text](RunWorld&) { return std::string(text); }; };
  auto virtualAt = [](RunWorld& w) {
    w.form.SetChecked(Control::OUT_VIRTUAL, true);
    w.form.SetText(Control::OUTPRINTER, "spool@127.0.0.1");
  };
  const EarlyEnd cases[] = {
      {"folder that cannot be created", true,
       [](RunWorld& w) {
         // A folder cannot be made below a plain file whatever the user's rights, so this case
         // fails for root too.
         WriteBytes(w.folder / "plain", "a file, not a folder");
         w.form.SetText(Control::OUTPRINTER, w.folder / "plain/sub");
       },
       [](RunWorld& w) {
         return "Could not create " + (w.folder / "plain/sub") + ": " +
                SystemErrorText(test::kFolderBelowAFile);
       }},
      {"no channel ticked", true, [](RunWorld& w) { w.form.SetChecked(Control::OUT_ASCII, false); },
       none},
      {"print dialog cancelled", true,
       [](RunWorld& w) {
         w.form.SetChecked(Control::OUT_WINPRINT, true);
         w.printer.cancel = true;
       },
       none},
      {"printer selection fails", true,
       [](RunWorld& w) {
         w.form.SetChecked(Control::OUT_WINPRINT, true);
         w.printer.failure = "Printer selected is not valid";
       },
       fixed("Printer selected is not valid")},
      {"printer selection raises an error", true,
       [](RunWorld& w) {
         w.form.SetChecked(Control::OUT_WINPRINT, true);
         // FakePrinter::Prepare looks at raisePrepare before failure, so the same text arrives as
         // an exception here and as a returned Failure in the case above. The run must show both
         // alike.
         w.printer.raisePrepare = true;
         w.printer.failure = "Printer selected is not valid";
       },
       fixed("Printer selected is not valid")},
      {"printer not in this build", false,
       [](RunWorld& w) { w.form.SetChecked(Control::OUT_WINPRINT, true); },
       fixed("The printer channel is not available in this build")},
      {"virtual printer address empty", true,
       [&](RunWorld& w) {
         virtualAt(w);
         w.form.SetText(Control::OUTPRINTER, "");
       },
       fixed("Virtual printer not defined!")},
      {"spooler library cannot be loaded", true,
       [&](RunWorld& w) {
         virtualAt(w);
         w.spooler.failure = "LoadLibrary error 2 (No such file or directory)";
       },
       fixed("LoadLibrary error 2 (No such file or directory)")},
      {"virtual printer not in this build", false, virtualAt,
       fixed("The virtual printer channel is not available in this build")},
  };
  for (const EarlyEnd& c : cases) {
    SCOPED_TRACE(c.name);
    RunWorld w(c.withServices);
    const ResetControls before = Unsettle(w);
    c.setup(w);
    bool stopEnabledAtSave = false;
    // The hook runs inside SaveSettings, while Create is still under way, so it can see that the
    // Stop button is enabled during the run. After the call the button is disabled again.
    w.settings.onSave = [&] { stopEnabledAtSave = w.form.Enabled(Control::ButtonStop); };

    const RunSummary summary = w.run.ButtonCreateClick();

    const std::string message = c.message(w);
    EXPECT_EQ(w.form.Messages(),
              message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message});
    ASSERT_FALSE(w.log.empty());
    EXPECT_EQ(w.log.front(), "save") << "saved before the preparation";
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "save"), 1);
    // "print" is logged by FakePrinter::Finish and "call NAME@HOST" by the spooler's entry point,
    // so neither may appear, while "prepare" and "load" may.
    EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "print"), 0);
    EXPECT_EQ(std::count_if(w.log.begin(), w.log.end(),
                            [](const std::string& s) { return s.starts_with("call"); }),
              0);
    // The count is of direct entries only. The first case leaves the one file its own setup wrote;
    // the others leave the folder empty.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(w.folder.Path()), {}),
              std::string(c.name) == "folder that cannot be created" ? 1 : 0);
    EXPECT_FALSE(summary.started);
    EXPECT_EQ(summary.documents, 0);
    EXPECT_EQ(w.form.Text(Control::LabelStatus), "");
    EXPECT_EQ(w.form.EventTurns(), 0);
    EXPECT_TRUE(stopEnabledAtSave);
    EXPECT_FALSE(w.form.Enabled(Control::ButtonStop));
    EXPECT_EQ(ResetControls::Of(w.form), AfterReset(before, true, true));
  }
}

// Here the error leaves Create as an exception instead of becoming a message, and the reset is
// skipped. The Stop button and the running state must still be put back on that way out.
TEST(RunEndTest, EmptyFolderTextAndAFailingSettingsStoreLeaveCreateWithoutTheReset) {
  const struct {
    const char* name;
    std::function<void(RunWorld&)> setup;
  } cases[] = {
      {"empty folder text", [](RunWorld& w) { w.form.SetText(Control::OUTPRINTER, ""); }},
      {"settings store fails",
       [](RunWorld& w) {
         // The printer channel would log "prepare" if the run got that far, so a log of "save"
         // alone proves that the failed save ended it.
         w.form.SetChecked(Control::OUT_WINPRINT, true);
         w.settings.fail = true;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunWorld w;
    const ResetControls before = Unsettle(w);
    c.setup(w);
    EXPECT_THROW(w.run.ButtonCreateClick(), HalyardError);
    EXPECT_EQ(w.log, CallLog{"save"}) << "nothing prepared after the error";
    EXPECT_TRUE(w.form.Messages().empty()) << "the error is shown by whoever called Create";
    EXPECT_EQ(w.form.Text(Control::LabelStatus), "");
    EXPECT_FALSE(w.form.Enabled(Control::ButtonStop));
    EXPECT_FALSE(w.run.Running()) << "a later Create may run";
    // The setups change only the printer text, the channel and the settings store, none of them
    // part of the snapshot, so the state taken before them still holds.
    EXPECT_EQ(ResetControls::Of(w.form), before);
  }
}

TEST(RunEndTest, FinishedAndStoppedRunsAreFollowedByTheResetOfEachTickedBox) {
  const struct {
    bool stopped, documentBox, esendBox;
  } cases[] = {
      {false, true, true},  {true, true, true},    {false, true, false},
      {false, false, true}, {false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stopped " << c.stopped << ", document box "
                                      << c.documentBox << ", ESEND box " << c.esendBox);
    RunWorld w;
    const ResetControls before = Unsettle(w);
    w.form.SetChecked(Control::DOCAUTORESET, c.documentBox);
    w.form.SetChecked(Control::ESEAUTORESET, c.esendBox);
    if (c.stopped) {
      // Specific mode would end after one batch anyway and prove nothing about stopping, so the
      // run is switched to all documents. Stop is then pressed from inside the run, when it lets
      // pending events through.
      w.form.SetChecked(Control::DOCENUM1, true);
      w.form.OnPendingEvents([&] { w.run.ButtonStopClick(); });
    }
    const RunSummary summary = w.run.ButtonCreateClick();
    EXPECT_EQ(summary.batches, 1);
    EXPECT_FALSE(w.form.Enabled(Control::ButtonStop));
    ResetControls expected = AfterReset(before, c.documentBox, c.esendBox);
    // The snapshot was taken in Specific mode, ahead of the switch to all documents. With the
    // document box ticked the reset overwrites the modes; without it they stay at "100" rather
    // than "001".
    if (c.stopped && !c.documentBox) expected.allDocs = true, expected.specific = false;
    EXPECT_EQ(ResetControls::Of(w.form), expected);
  }
}

TEST(RunEndTest, MissingOutputFolderIsCreatedWithItsParents) {
  RunWorld w;
  const std::string nested = w.folder / "a/b/c";
  w.form.SetText(Control::OUTPRINTER, nested);
  w.run.ButtonCreateClick();
  EXPECT_TRUE(w.form.Messages().empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(nested + "/1.txt"));
}

TEST(RunEndTest, AnErrorRaisedWhileABatchIsHandedOverFailsThatBatchOnly) {
  RunWorld w;
  w.form.SetChecked(Control::OUT_WINPRINT, true);
  w.form.SetText(Control::OFDOCS, "3");
  // FakePrinter::Finish tests the counter and then lowers it, so 1 makes the first batch throw and
  // lets the second and third through.
  w.printer.raisePrint = 1;
  const RunSummary summary = w.run.ButtonCreateClick();
  EXPECT_EQ(w.form.Messages(), std::vector<std::string>{"The printer has become unavailable"});
  // The failed batch still counts: 3 batches, of which 1 failed and 2 were printed, and the label
  // shows 3.
  EXPECT_EQ(summary.batches, 3);
  EXPECT_EQ(summary.failedBatches, 1);
  EXPECT_EQ(w.printer.printed.size(), 2u);
  EXPECT_EQ(w.form.Text(Control::LabelStatus), "3");
}

}  // namespace
}  // namespace halyard

/*
 * Drives loading, saving and channel restoring against a real settings file and compares what the
 * form shows with what the file holds. A test usually writes the file as JSON text, lets a tester
 * start, choose a channel, type and run, then reads the file back as name and JSON text pairs.
 * Choosing the ASCII or SAP channel loads the settings again, so edits made before the choice are
 * replaced by saved values. The file is the state shared between testers: a new tester on the same
 * file stands for the next start of the program.
 */
#include "form/form_settings.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "generation/channel_defaults.h"
#include "generation/form_defaults.h"
#include "common/scratch_folder.h"
#include "generation/run.h"
#include "settings_tester.h"
#include "support/errors.h"
#include "temp_store.h"

namespace halyard {
namespace {

using test::SettingsTester;
using test::StoredValues;
using test::TempStore;
using Values = std::map<std::string, std::string>;

const std::string kFolder(channel_defaults::kFolder);
const std::string kPort(channel_defaults::kPort);
const std::string kSeparator(form_defaults::kSeparator);
const std::string kIssuerVat(form_defaults::kIssuerVat);

// The key's values as a file of our own writing would hold them (JSON value texts).
std::string FileWith(const Values& values) {
  // Four backslashes here become two in the text, which JSON reads as one, so the key path matches
  // the one the store looks up. With no values the result is still a valid key with no members.
  std::string text = "{\"SOFTWARE\\\\Orvane\\\\Halyard\": {";
  const char* comma = "";
  for (const auto& [name, value] : values) {
    // The parentheses make the right side a std::string first; adding the comma pointer straight
    // to a literal would not compile. The value goes in unescaped and unquoted, so 0 stays an
    // integer and a text must bring its own quotes.
    text += comma + ("\"" + name + "\": ") + value;
    comma = ", ";
  }
  return text + "}}";
}

// Adds quotes but escapes nothing, so a text with a quote or a backslash in it would give broken
// JSON or another value.
std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

class FormSettingsTest : public ::testing::Test {
 protected:
  // Values come back as JSON texts, so an integer reads 2 and a text reads with its quotes.
  // Comparing them checks the stored type as well as the content.
  Values Stored() const { return StoredValues(config_.Read()); }
  std::vector<std::string> Folders() const { return tester_->form.Items(Control::OUTPRINTER); }
  std::string Target() const { return tester_->form.Text(Control::OUTPRINTER); }

  // Declared before tester_, so it is built first and destroyed last. The tests rely on the
  // tester's own store reaching this same file.
  TempStore config_;
  // Held by pointer so that a test can replace the tester, and with it the whole form, while the
  // file stays.
  std::unique_ptr<SettingsTester> tester_ = std::make_unique<SettingsTester>();
};

TEST_F(FormSettingsTest,
       AFreshAccountStartsWithTheAsciiChannelTheDefaultFolderAndTheFormsDefaults) {
  tester_->Start();
  const MemoryForm& form = tester_->form;
  EXPECT_TRUE(form.Checked(Control::OUT_ASCII));
  EXPECT_EQ(Target(), kFolder);
  EXPECT_EQ(Folders(), std::vector<std::string>{kFolder});
  EXPECT_TRUE(form.Enabled(Control::ButtonFind));
  EXPECT_EQ(form.ItemIndex(Control::ESLOCATION), form_defaults::kEsLocationIndex);
  EXPECT_EQ(form.Text(Control::SEPARAT), kSeparator);
  EXPECT_EQ(form.ItemIndex(Control::ORGANOSIS), form_defaults::kOrganosisIndex);
  EXPECT_EQ(form.Text(Control::ISSUERVATNR), kIssuerVat);
  EXPECT_FALSE(config_.Exists()) << "reading creates nothing";
}

TEST_F(FormSettingsTest, TheFirstRunCreatesTheKeyWithTheChannelTheFolderAndTheEsendValues) {
  tester_->Start();
  tester_->Type(Control::OUTPRINTER, "/data/out");
  tester_->Run();
  // The whole map is compared, so an extra value fails too: an ASCII run must not write
  // WinPrinter. Protocol and the two indexes are integers, the other values texts.
  EXPECT_EQ(Stored(), (Values{{"Protocol", "0"},
                              {"AsciiFolder1", "\"/data/out\""},
                              {"OutPrinter", "\"/data/out\""},
                              {"ESLOCATION", "2"},
                              {"SEPARAT", Quoted(kSeparator)},
                              {"ORGANOSIS", "2"},
                              {"ISSUERVATNR", Quoted(kIssuerVat)}}));

  // The next start brings it all back.
  tester_ = std::make_unique<SettingsTester>();
  // The new form has seen nothing of the first run, so the folder below can come from the file
  // alone.
  tester_->Start();
  EXPECT_EQ(Target(), "/data/out");
  // The default folder is not listed once another one is remembered.
  EXPECT_EQ(Folders(), std::vector<std::string>{"/data/out"});
}

TEST_F(FormSettingsTest, AFolderTypedInOtherLetterCaseIsNotRememberedTwiceANewOneIsAdded) {
  tester_->Start();
  tester_->Type(Control::OUTPRINTER, "/data/out");
  tester_->Run();
  // Differs from the remembered folder in case alone, so the run adds no AsciiFolder2. OutPrinter
  // still takes the spelling just typed, while AsciiFolder1 keeps the first one.
  tester_->Type(Control::OUTPRINTER, "/DATA/OUT");
  tester_->Run();
  Values stored = Stored();
  EXPECT_EQ(stored.count("AsciiFolder2"), 0u);
  EXPECT_EQ(stored["OutPrinter"], "\"/DATA/OUT\"");

  tester_->Type(Control::OUTPRINTER, "/data/new");
  tester_->Run();
  stored = Stored();
  EXPECT_EQ(stored["AsciiFolder1"], "\"/data/out\"");
  EXPECT_EQ(stored["AsciiFolder2"], "\"/data/new\"");
}

// The number is read leniently from what follows the family's name, whose letter case does not
// matter. In "ASCIIFOLDER  +12z" the spaces, the plus sign and the trailing z are tolerated,
// giving 12; -20 is smaller, so the next number is 13. A suffix without a number, such as X,
// counts as 0 and leads to 1. Gaps are not filled: 3 and 10 give 11.
TEST_F(FormSettingsTest, ANewFolderIsNumberedOneAboveTheLargestNumberOfTheFamily) {
  struct Case {
    std::vector<std::string> names;
    std::string next;
  };
  const std::vector<Case> cases = {
      {{}, "AsciiFolder1"},
      {{"AsciiFolder3", "asciifolder10"}, "AsciiFolder11"},
      {{"AsciiFolderX"}, "AsciiFolder1"},
      {{"ASCIIFOLDER  +12z", "AsciiFolder-20"}, "AsciiFolder13"},
      {{"AsciiFolder99999999999", "AsciiFolder2"}, "AsciiFolder3"},        // beyond 32 bits: 0
      {{"AsciiFolde7", "XAsciiFolder9", "AsciiFolder4"}, "AsciiFolder5"},  // not of the family
  };
  for (const Case& c : cases) {
    Values seed;
    // Gives every name a folder of its own, none equal to "/new", so the run must add a value
    // instead of finding the folder remembered.
    for (std::size_t k = 0; k < c.names.size(); ++k)
      seed[c.names[k]] = Quoted("/old/" + std::to_string(k));
    config_.Write(FileWith(seed));
    SettingsTester at;
    at.Start();
    at.Type(Control::OUTPRINTER, "/new");
    at.Run();
    Values stored = StoredValues(config_.Read());
    EXPECT_EQ(stored[c.next], "\"/new\"") << c.next;
    // The six others are Protocol, OutPrinter, ESLOCATION, SEPARAT, ORGANOSIS and ISSUERVATNR. The
    // seeded names must all survive beside them.
    EXPECT_EQ(stored.size(), seed.size() + 7) << c.next;  // one new folder and the six others
  }
}

TEST_F(FormSettingsTest, AFolderOfAnyMemberOfTheFamilyIsListedAndCountsAsRemembered) {
  config_.Write(FileWith({{"AsciiFolderX", "\"/x\""},
                          {"asciifolder10", "\"/b\""},
                          {"AsciiFolder3", "\"/a\""},
                          {"OutPrinter", "\"/X\""}}));
  tester_->Start();
  EXPECT_EQ(Target(), "/X");
  EXPECT_EQ(Folders(), (std::vector<std::string>{"/a", "/b", "/x"})) << "sorted, /X counted as /x";
  tester_->Run();
  // The four seeded values stay, and the run adds Protocol and the four Esend values. OutPrinter
  // was there already, and "/X" is covered by AsciiFolderX.
  EXPECT_EQ(Stored().size(), 4u + 5u) << "no new folder value";
}

TEST_F(FormSettingsTest, ASapRunKeepsTheChannelAndTheFoldersAndStillSavesTheEsendValues) {
  config_.Write(FileWith(
      {{"Protocol", "0"}, {"AsciiFolder1", "\"/data/out\""}, {"OutPrinter", "\"/data/out\""}}));
  tester_->Start();
  // Must come before the edits below, because choosing SAP reloads the saved values and would
  // overwrite them.
  tester_->Choose(Control::OUT_SAP);
  tester_->Type(Control::OUTPRINTER, "/sap/out");
  tester_->form.SetItemIndex(Control::ESLOCATION, 0);
  tester_->Type(Control::SEPARAT, "###");
  tester_->Run();
  // Protocol stays 0 and "/sap/out" appears nowhere: a SAP run leaves the remembered channel and
  // folders as they were. The index 0 and "###" are the edits made after the choice.
  EXPECT_EQ(Stored(), (Values{{"Protocol", "0"},
                              {"AsciiFolder1", "\"/data/out\""},
                              {"OutPrinter", "\"/data/out\""},
                              {"ESLOCATION", "0"},
                              {"SEPARAT", "\"###\""},
                              {"ORGANOSIS", "2"},
                              {"ISSUERVATNR", Quoted(kIssuerVat)}}));
}

TEST_F(FormSettingsTest, AGdiRunSavesTheChannelAndThePrinterAndKeepsTheFolder) {
  config_.Write(FileWith(
      {{"Protocol", "0"}, {"AsciiFolder1", "\"/data/out\""}, {"OutPrinter", "\"/data/out\""}}));
  tester_->Start();
  tester_->Choose(Control::OUT_WINPRINT);
  // Choosing the channel has already selected "Lab", the first printer, so another name shows that
  // the text in the field is what gets saved.
  tester_->Type(Control::OUTPRINTER, "Office");
  tester_->Run();
  const Values stored = Stored();
  EXPECT_EQ(stored.at("Protocol"), "1");
  EXPECT_EQ(stored.at("WinPrinter"), "\"Office\"");
  EXPECT_EQ(stored.at("OutPrinter"), "\"/data/out\"");
  EXPECT_EQ(stored.count("AsciiFolder2"), 0u);
}

TEST_F(FormSettingsTest, TheVirtualPrinterAndDosPortRunsSaveOnlyTheirChannel) {
  for (Control radio : {Control::OUT_VIRTUAL, Control::OUT_DOSPORT}) {
    // Written anew for each channel, so the second pass does not see what the first one saved.
    config_.Write(FileWith({{"OutPrinter", "\"/data/out\""}}));
    SettingsTester at;
    at.Start();
    at.Choose(radio);
    at.Run();
    const Values stored = StoredValues(config_.Read());
    EXPECT_EQ(stored.at("Protocol"), radio == Control::OUT_VIRTUAL ? "2" : "3");
    // The target field now holds the virtual printer or the port, and neither may replace the
    // remembered folder.
    EXPECT_EQ(stored.at("OutPrinter"), "\"/data/out\"");
    EXPECT_EQ(stored.count("WinPrinter") + stored.count("AsciiFolder1"), 0u);
  }
}

TEST_F(FormSettingsTest, AnIndexOfAnotherTypeIsIgnoredAndOneOutOfRangeSelectsNothing) {
  struct Case {
    std::string stored;
    int expected;  // the index after loading, from 1 before it
  };
  // A text, a real number and a boolean are not integers, so the index keeps its 1; 2.0 is not
  // rounded to 2. The integers 9 and -1 are taken but match no item, which leaves -1, no
  // selection. 0 is the lowest valid index.
  for (const Case& c : {Case{"\"2\"", 1}, Case{"2.0", 1}, Case{"true", 1}, Case{"9", -1},
                        Case{"-1", -1}, Case{"0", 0}}) {
    config_.Write(FileWith({{"ESLOCATION", c.stored}, {"ORGANOSIS", c.stored}}));
    SettingsTester at;
    // Starts from 1, which differs from the default 2 and from the stored values, so an ignored
    // value can be told from a converted or defaulted one.
    at.form.SetItemIndex(Control::ESLOCATION, 1);
    at.form.SetItemIndex(Control::ORGANOSIS, 1);
    at.Start();
    EXPECT_EQ(at.form.ItemIndex(Control::ESLOCATION), c.expected) << c.stored;
    EXPECT_EQ(at.form.ItemIndex(Control::ORGANOSIS), c.expected) << c.stored;
  }
}

TEST_F(FormSettingsTest, ChoosingSapBeforeAnyRunBringsTheSavedEsendValuesBack) {
  config_.Write(
      FileWith({{"SEPARAT", "\"<<ES>>\""}, {"ISSUERVATNR", "\"123\""}, {"ORGANOSIS", "1"}}));
  tester_->Start();
  // These edits are never saved by a run, so the load made by choosing SAP replaces them with the
  // file's values.
  tester_->Type(Control::SEPARAT, "edited");
  tester_->Type(Control::ISSUERVATNR, "edited");
  tester_->form.SetItemIndex(Control::ORGANOSIS, 3);
  tester_->Choose(Control::OUT_SAP);
  EXPECT_EQ(tester_->form.Text(Control::SEPARAT), "<<ES>>");
  EXPECT_EQ(tester_->form.Text(Control::ISSUERVATNR), "123");
  EXPECT_EQ(tester_->form.ItemIndex(Control::ORGANOSIS), 1);
}

TEST_F(FormSettingsTest, WithoutASavedFolderAFolderChannelBringsBackTheDefaultFolder) {
  // Whatever the channel before left in the target: a port, the virtual printer's address, an
  // empty text; "OutPrinter" missing or empty.
  for (const std::string& file : {std::string(), FileWith({{"OutPrinter", "\"\""}})}) {
    // The first pass has no file at all; the second has one whose OutPrinter is an empty text.
    if (!file.empty()) config_.Write(file);
    SettingsTester at;
    at.Start();
    for (const Control before : {Control::OUT_DOSPORT, Control::OUT_VIRTUAL, Control::OUT_SAP}) {
      at.Choose(before);
      if (before == Control::OUT_SAP) at.Type(Control::OUTPRINTER, "");
      // ASCII and SAP share one handler here, so either reaches the load. After SAP the switch
      // goes to ASCII so that the channel really changes.
      at.Choose(before == Control::OUT_SAP ? Control::OUT_ASCII : Control::OUT_SAP);
      EXPECT_EQ(at.form.Text(Control::OUTPRINTER), kFolder) << file;
      EXPECT_EQ(at.form.Items(Control::OUTPRINTER), std::vector<std::string>{kFolder});
    }
  }
}

// Values stored with a type the routines do not expect: which are raised, which are ignored.
TEST_F(FormSettingsTest, ATextValueStoredAsAnIntegerIsRaisedAndSkipsTheRestOfTheLoad) {
  struct Case {
    std::string name;
    bool esLocationLoaded;  // the value before the raising one in the load's order
  };
  // The load goes through the folders and OutPrinter, then ESLOCATION, SEPARAT, ORGANOSIS and
  // ISSUERVATNR. An integer in SEPARAT therefore leaves ESLOCATION loaded as 0 but ORGANOSIS at
  // its default 2, while one in ISSUERVATNR comes after both indexes are loaded.
  for (const Case& c : {Case{"AsciiFolder2", false}, Case{"OutPrinter", false},
                        Case{"SEPARAT", true}, Case{"ISSUERVATNR", true}}) {
    config_.Write(FileWith(
        {{"AsciiFolder1", "\"/a\""}, {"ESLOCATION", "0"}, {"ORGANOSIS", "0"}, {c.name, "5"}}));
    SettingsTester at;
    at.form.SetText(Control::OUTPRINTER, "halyard.test@127.0.0.1");
    EXPECT_THROW(LoadSettings(at.form, at.store), HalyardError) << c.name;
    EXPECT_EQ(at.form.ItemIndex(Control::ESLOCATION), c.esLocationLoaded ? 0 : 2) << c.name;
    EXPECT_EQ(at.form.ItemIndex(Control::ORGANOSIS), c.name == "ISSUERVATNR" ? 0 : 2) << c.name;
    // Still a folder, not what the field held before: none is remembered, so the default.
    EXPECT_EQ(at.form.Text(Control::OUTPRINTER), kFolder) << c.name;
  }
}

TEST_F(FormSettingsTest, AFolderValueStoredAsAnIntegerIsRaisedByAnAsciiRunBeforeTheEsendValues) {
  config_.Write(FileWith({{"AsciiFolder1", "5"}}));
  tester_->Type(Control::OUTPRINTER, "/data/out");
  EXPECT_THROW(tester_->Run(), HalyardError);
  // Protocol is written before the remembered folders are read, so it is in the file when the
  // error is raised. OutPrinter and the Esend values come later and are missing.
  EXPECT_EQ(Stored(), (Values{{"AsciiFolder1", "5"}, {"Protocol", "0"}}));

  tester_->Choose(Control::OUT_DOSPORT);  // lists no folders
  tester_->Run();
  EXPECT_EQ(Stored().at("SEPARAT"), Quoted(kSeparator));
}

// A store whose writes of some values fail, over the real one.
class FailingWrites final : public SettingsStore {
 public:
  // Keeps a reference to the inner store, which must outlive this one, but owns its set of failing
  // names.
  FailingWrites(SettingsStore& inner, std::set<std::string> failing)
      : inner_(inner), failing_(std::move(failing)) {}
  std::unique_ptr<SettingsKey> OpenForWriting(const std::string& keyPath) override {
    // The key refers to this store's set instead of copying it, so it must not outlive the store.
    return std::make_unique<Key>(inner_.OpenForWriting(keyPath), failing_);
  }
  std::unique_ptr<SettingsKey> OpenReadOnly(const std::string& keyPath) override {
    // Handed out unwrapped, since failures are simulated for writes alone.
    return inner_.OpenReadOnly(keyPath);
  }

 private:
  class Key final : public SettingsKey {
   public:
    Key(std::unique_ptr<SettingsKey> inner, const std::set<std::string>& failing)
        : inner_(std::move(inner)), failing_(failing) {}
    std::vector<std::string> ValueNames() const override { return inner_->ValueNames(); }
    bool ValueExists(const std::string& name) const override { return inner_->ValueExists(name); }
    std::string ReadString(const std::string& name) const override {
      return inner_->ReadString(name);
    }
    std::int32_t ReadInteger(const std::string& name) const override {
      return inner_->ReadInteger(name);
    }
    void WriteString(const std::string& name, const std::string& value) override {
      // Checked before forwarding, so a failing write leaves the inner key untouched.
      Check(name);
      inner_->WriteString(name, value);
    }
    void WriteInteger(const std::string& name, std::int32_t value) override {
      Check(name);
      inner_->WriteInteger(name, value);
    }

   private:
    void Check(const std::string& name) const {
      if (failing_.count(name)) throw HalyardError("Could not save the setting " + name);
    }
    std::unique_ptr<SettingsKey> inner_;
    const std::set<std::string>& failing_;
  };

  SettingsStore& inner_;
  std::set<std::string> failing_;
};

TEST_F(FormSettingsTest, AFailingProtocolIsIgnoredAnyOtherFailingWriteIsRaisedAndEndsTheSave) {
  tester_->Type(Control::OUTPRINTER, "/data/out");
  FailingWrites protocolFails(tester_->store, {"Protocol"});
  EXPECT_TRUE(SaveSettings(tester_->form, protocolFails).Ok());
  Values stored = Stored();
  EXPECT_EQ(stored.count("Protocol"), 0u);
  // ISSUERVATNR is the last value saved, so its presence shows that the save went on to the end
  // after Protocol failed.
  EXPECT_EQ(stored.at("ISSUERVATNR"), Quoted(kIssuerVat));

  // Removes what the first save wrote; otherwise ORGANOSIS and ISSUERVATNR would still be there
  // and the absence check below would fail.
  config_.Clear();
  FailingWrites separatorFails(tester_->store, {"SEPARAT"});
  EXPECT_THROW(static_cast<void>(SaveSettings(tester_->form, separatorFails)), HalyardError);
  stored = Stored();
  // Nothing is rolled back: values written before the failing one stay, and those after it are
  // never reached.
  EXPECT_EQ(stored.at("ESLOCATION"), "2");
  EXPECT_EQ(stored.count("ORGANOSIS") + stored.count("ISSUERVATNR"), 0u);
}

#ifndef _WIN32  // the settings file's own cases
TEST_F(FormSettingsTest, AStoreThatCannotBeOpenedForWritingSavesNothingAndTellsWhereAndWhy) {
  const std::string saved = FileWith({{"OutPrinter", "\"/data/out\""}, {"SEPARAT", "\"<<ES>>\""}});
  config_.Write(saved);
  ASSERT_EQ(::chmod(config_.File().c_str(), 0444), 0);
  tester_->Start();
  EXPECT_EQ(Target(), "/data/out") << "still read";
  EXPECT_EQ(tester_->form.Text(Control::SEPARAT), "<<ES>>");
  tester_->Type(Control::OUTPRINTER, "/data/new");
  // A store that cannot be opened is reported through the returned outcome, unlike a failing write
  // of a single value, which raises.
  EXPECT_NO_THROW(tester_->Run());
  EXPECT_TRUE(tester_->saved.Failed());
  EXPECT_EQ(tester_->saved.Message(), "The settings cannot be saved in " + config_.File().string() +
                                          ": the file is read-only");
  // Compared as raw text, so even a rewrite with the same values in another layout would fail.
  EXPECT_EQ(config_.Read(), saved);
}

TEST_F(FormSettingsTest, ADamagedStoreReadsAsAFreshAccountIsKeptAsideAndTheNextRunStartsANewOne) {
  // The two closing braces are missing, so the text does not parse although a value is readable in
  // it.
  const std::string damaged = "{\"SOFTWARE\\\\Orvane\\\\Halyard\": {\"OutPrinter\": \"/data/out\"";
  config_.Write(damaged);
  tester_->Start();
  EXPECT_EQ(Target(), kFolder);
  // The copy exists after the start alone, before any run could write over the damaged file.
  EXPECT_EQ(test::ReadBytes(config_.Folder() / "Halyard.json.corrupt-1"), damaged);
  tester_->Type(Control::OUTPRINTER, "/data/new");
  tester_->Run();
  // Number 1 shows that nothing was carried over from the damaged file.
  EXPECT_EQ(Stored().at("AsciiFolder1"), "\"/data/new\"");
}

#endif

TEST_F(FormSettingsTest, TheStartRestoresTheRememberedChannelAndTheEsendValuesWithIt) {
  struct Case {
    std::string protocol;  // the stored value, "" for none
    Control radio;         // the channel selected after the start
    std::string target;    // OUTPRINTER's text after it
  };
  const std::vector<Case> cases = {
      {"", Control::OUT_ASCII, "/data/out"},
      {"0", Control::OUT_ASCII, "/data/out"},
      {"\"1\"", Control::OUT_ASCII, "/data/out"},
      {"7", Control::OUT_ASCII, "/data/out"},
      {"-1", Control::OUT_ASCII, "/data/out"},
      {"1", Control::OUT_WINPRINT, "Office"},
      {"2", Control::OUT_VIRTUAL, std::string(channel_defaults::kVirtualPrinter)},
      {"3", Control::OUT_DOSPORT, kPort},
  };
  // Only the integers 1, 2 and 3 select another channel; a missing value, the text "1", 7 and -1
  // all fall back to ASCII. The stored printer "office" finds the listed "Office" regardless of
  // case, and the field shows the list's spelling.
  for (const Case& c : cases) {
    Values seed = {{"OutPrinter", "\"/data/out\""},
                   {"WinPrinter", "\"office\""},
                   {"SEPARAT", "\"<<ES>>\""},
                   {"ESLOCATION", "0"}};
    if (!c.protocol.empty()) seed["Protocol"] = c.protocol;
    config_.Write(FileWith(seed));
    SettingsTester at;
    at.Start();
    EXPECT_TRUE(at.form.Checked(c.radio)) << c.protocol;
    EXPECT_EQ(at.form.Text(Control::OUTPRINTER), c.target) << c.protocol;
    EXPECT_EQ(at.form.Enabled(Control::ButtonFind), c.radio == Control::OUT_ASCII) << c.protocol;
    // The printer, virtual and port handlers do not load the settings, so for these channels the
    // Esend values must come from the restore itself. Without that, the run below would save
    // defaults over them.
    EXPECT_EQ(at.form.Text(Control::SEPARAT), "<<ES>>") << c.protocol;
    EXPECT_EQ(at.form.ItemIndex(Control::ESLOCATION), 0) << c.protocol;

    at.Run();  // saves back what it restored
    EXPECT_EQ(StoredValues(config_.Read()).at("SEPARAT"), "\"<<ES>>\"") << c.protocol;
  }
}

TEST_F(FormSettingsTest, ARememberedPrinterThatIsNoLongerInstalledLeavesTheFirstPrinter) {
  // "Gone" is not among the tester's printers, and 5 is not a text. Neither raises, and the
  // selection stays on "Lab", which the channel's handler made.
  for (const std::string& printer : {std::string("\"Gone\""), std::string("5")}) {
    config_.Write(FileWith({{"Protocol", "1"}, {"WinPrinter", printer}}));
    SettingsTester at;
    at.Start();
    EXPECT_TRUE(at.form.Checked(Control::OUT_WINPRINT)) << printer;
    EXPECT_EQ(at.form.Text(Control::OUTPRINTER), "Lab") << printer;
  }
}

TEST_F(FormSettingsTest, TheRunSavesTheSettingsBeforeItPreparesItsChannelEvenWhenThatFails) {
  tester_->Start();
  const std::string folder = (config_.Root() / "file" / "out").string();
  config_.Write("");
  // A regular file stands where the parent folder would have to be, so the run cannot create its
  // output folder.
  test::WriteBytes(config_.Root() / "file", "a file where the folder would be");
  tester_->Type(Control::OUTPRINTER, folder);
  // The save is handed to the run as a callback, so the run itself decides when it happens.
  GenerationRun run(tester_->Gen(), RunServices{[&] { tester_->Run(); }});
  const RunSummary summary = run.ButtonCreateClick();
  EXPECT_FALSE(summary.started);
  // Read through the store, which gives the plain text, so the path is compared without JSON
  // quotes or escapes.
  EXPECT_EQ(tester_->store.OpenReadOnly(kRegistryKeyPath)->ReadString("OutPrinter"), folder);
}

}  // namespace
}  // namespace halyard

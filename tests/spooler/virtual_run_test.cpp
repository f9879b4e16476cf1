// Whole runs on the virtual printer channel: the real run, the real loader, the stand-in library.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "generation/memory_form.h"
#include "generation/run.h"
#include "platform/library/spooler_loader.h"
#include "spool_fixture.h"

namespace fs = std::filesystem;
using halyard::Control;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::StartsWith;

namespace halyard::test {
namespace {

// A form, a seeded random source, a still clock and the generator over them.
struct Rig {
  explicit Rig(std::uint64_t seed) : random(seed), gen(form, random, clock) {}
  halyard::MemoryForm form;
  halyard::Random random;
  halyard::FixedClock clock{halyard::LocalTime{2024, 5, 17, 10, 30, 0}};
  halyard::Generator gen;
};

// Counts the loads it passes on to the real loader.
class CountingLoader final : public halyard::SpoolerLoader {
 public:
  explicit CountingLoader(std::string file = halyard::kSpoolerLibraryFile)
      : real_(halyard::MakeSpoolerLoader(std::move(file))) {}
  halyard::Result<std::unique_ptr<halyard::SpoolerLibrary>> Load() override {
    ++loads;
    return real_->Load();
  }
  int loads = 0;

 private:
  std::unique_ptr<halyard::SpoolerLoader> real_;
};

void Configure(halyard::MemoryForm& form, Control channel, const std::string& target, int batches,
               int batchSize) {
  form.SetChecked(channel, true);
  form.SetText(Control::OUTPRINTER, target);
  form.SetChecked(Control::DOCENUM2, true);
  form.SetText(Control::OFDOCS, std::to_string(batches));
  form.SetText(Control::OFBATCH, std::to_string(batchSize));
}

TEST(VirtualRun, SpoolerReceivesEachBatchAsTheAsciiChannelWritesIt) {
  constexpr std::uint64_t kSeed = 20240517;
  ScratchFolder out;
  Rig ascii(kSeed);
  Configure(ascii.form, Control::OUT_ASCII, out.Path().string(), 3, 4);
  halyard::GenerationRun(ascii.gen, {}).ButtonCreateClick();

  SpoolRoot spool;
  CountingLoader loader;
  Rig virt(kSeed);
  Configure(virt.form, Control::OUT_VIRTUAL, "lane@spool.host", 3, 4);
  halyard::GenerationRun(virt.gen, {.spooler = &loader}).ButtonCreateClick();
  EXPECT_THAT(virt.form.Messages(), ::testing::IsEmpty());

  const std::vector<SpoolCall> calls = ReadCalls(spool.Root());
  ASSERT_EQ(calls.size(), 3u);
  for (std::size_t k = 0; k < calls.size(); ++k) {
    SCOPED_TRACE(k);
    const std::string file = ReadBytes(out.Path() / (std::to_string(k + 1) + ".txt"));
    EXPECT_EQ(std::count(file.begin(), file.end(), '\f'), 3);  // four documents
    EXPECT_EQ(calls[k].folder, fs::path("spool.host") / "lane");
    EXPECT_EQ(calls[k].text, file);
  }
}

TEST(VirtualRun, OneLoadServesEveryBatchAndTheRunReleasesIt) {
  SpoolRoot spool;
  const ScopedEnv result("CORVAPI_RESULT", "3");
  CountingLoader loader;
  Rig rig(7);
  Configure(rig.form, Control::OUT_VIRTUAL, "lane@spool.host", 3, 1);
  std::vector<bool> mapped;
  rig.form.OnPendingEvents([&] {
    mapped.push_back(IsMapped(SpoolerBesideProgram()));
    rig.form.SetText(Control::OUTPRINTER, "second@other.host");  // read again for the next batch
  });

  ASSERT_FALSE(IsMapped(SpoolerBesideProgram()));
  const halyard::RunSummary summary =
      halyard::GenerationRun(rig.gen, {.spooler = &loader}).ButtonCreateClick();
  EXPECT_EQ(loader.loads, 1);
  EXPECT_THAT(mapped, ElementsAre(true, true, true));
  EXPECT_FALSE(IsMapped(SpoolerBesideProgram()));

  // A failing result is shown for each batch and the run goes on.
  EXPECT_EQ(summary.batches, 3);
  EXPECT_EQ(summary.failedBatches, 3);
  EXPECT_THAT(rig.form.Messages(), ElementsAre("Return from MAICOMM4=3", "Return from MAICOMM4=3",
                                               "Return from MAICOMM4=3"));
  std::vector<std::string> folders;
  for (const SpoolCall& call : ReadCalls(spool.Root()))
    folders.push_back(call.folder.generic_string() + "/" + call.stem);
  EXPECT_THAT(folders, ElementsAre("other.host/second/000001", "other.host/second/000002",
                                   "spool.host/lane/000001"));
}

TEST(VirtualRun, FailedPreparationMakesNoBatch) {
  const std::string noEntry = SPOOLER_NOENTRY_LIB;
  const struct {
    std::string address, libraryFile, message;
    int loads;
  } cases[] = {
      {"", halyard::kSpoolerLibraryFile, "Virtual printer not defined!", 0},
#ifdef _WIN32
      {"lane@spool.host", "halyard-absent.dll", "LoadLibrary error 126", 1},
      {"lane@spool.host", noEntry, "GetProcAddress error 127", 1},
#else
      {"lane@spool.host", "libhalyard-absent.so", "LoadLibrary error 0: libhalyard-absent.so: ", 1},
      {"lane@spool.host", noEntry,
       "GetProcAddress error 0: " + noEntry + ": undefined symbol: _maicomm4", 1},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    SpoolRoot spool;
    CountingLoader loader(c.libraryFile);
    Rig rig(7);
    Configure(rig.form, Control::OUT_VIRTUAL, c.address, 2, 1);
    const halyard::RunSummary summary =
        halyard::GenerationRun(rig.gen, {.spooler = &loader}).ButtonCreateClick();
    EXPECT_FALSE(summary.started);
    EXPECT_EQ(summary.batches, 0);
    EXPECT_EQ(loader.loads, c.loads);
    ASSERT_EQ(rig.form.Messages().size(), 1u);
    EXPECT_THAT(rig.form.Messages()[0], StartsWith(c.message));
    EXPECT_EQ(rig.form.Text(Control::LabelStatus), "");
    EXPECT_FALSE(rig.form.Enabled(Control::ButtonStop));
    EXPECT_THAT(ReadCalls(spool.Root()), ::testing::IsEmpty());
  }
  EXPECT_FALSE(IsMapped(noEntry));
  EXPECT_FALSE(IsMapped(SpoolerBesideProgram()));
}

}  // namespace
}  // namespace halyard::test

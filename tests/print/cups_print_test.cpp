// Printing for real: a CUPS server of the test's own, a PDF queue, and each job's output kept.
#include <functional>
#include <memory>

#include <QPrinter>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "output/print/qt_gdi_printer.h"
#include "pdf_probe.h"
#include "print_fixture.h"
#include "private_cupsd.h"

namespace halyard {
namespace {

using ::testing::HasSubstr;
using namespace halyard::test;

// The tests share one server, started once for the suite, while the printer and the folder are new
// for each test. Separate queues keep the jobs apart.
class CupsPrintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<PrivateCupsd>();
    // Has to come before a test prepares a printer, since the printer objects here are never told
    // which server to use.
    server_->BecomeClientsServer();
  }
  static void TearDownTestSuite() { server_.reset(); }

  // A queue of the test's own, so that tests sharing the server do not see each other's jobs.
  std::string Queue(const std::string& suffix = "") {
    // The name of the running test makes the queue unique within the suite. A test that needs more
    // than one queue must pass a different suffix for each.
    const std::string name =
        ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
    server_->AddQueue(name);
    return name;
  }

  static std::string Title(std::int32_t number) { return "halyard " + std::to_string(number); }

  WorkFolder folder_;
  QtGdiPrinter printer_;
  static std::unique_ptr<PrivateCupsd> server_;
};

std::unique_ptr<PrivateCupsd> CupsPrintTest::server_;

TEST_F(CupsPrintTest, eachBatchIsOneJobWithItsTitleAndOnePagePerDocument) {
  const std::string queue = Queue();
  const Outcome prepared = printer_.Prepare(queue);
  ASSERT_TRUE(prepared.Ok()) << prepared.Message();

  // Job numbers go on counting through the whole process, so the expected titles start from the
  // last number used and do not depend on which tests ran before.
  const std::int32_t first = QtGdiPrinter::LastJobNumber() + 1;
  const Batch three = {Doc("ΤΙΜΟΛΟΓΙΟ Νο 1\nΠελάτης: Ελένη\n", "ΣΥΝΟΛΟ 12.30\n", "ΟΥΡΑ ά ώ\n"),
                       Doc("ΤΙΜΟΛΟΓΙΟ Νο 2\n", "ΣΥΝΟΛΟ 4.56\n"),
                       Doc("ΤΙΜΟΛΟΓΙΟ Νο 3\n", "ΣΥΝΟΛΟ 7.89\n")};
  // One preparation serves all three jobs. The last batch has no documents and must still be
  // delivered as a job.
  for (const Batch& batch : {three, Batch{Doc("ΑΠΟΔΕΙΞΗ\n", "ΣΥΝΟΛΟ 1.00\n")}, Batch{}}) {
    const Delivery delivery = printer_.Print(batch);
    EXPECT_TRUE(delivery.Ok()) << delivery.Message();
  }

  const std::vector<JobRecord> jobs = server_->WaitForFinishedJobs(queue, 3);
  ASSERT_EQ(jobs.size(), 3u);
  // Title number and page count for each job. If the last number used was 4, the jobs are 5 with
  // three pages, 6 with one and 7 with one.
  const std::pair<std::int32_t, int> expected[] = {{first, 3}, {first + 1, 1}, {first + 2, 1}};
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(jobs[i].name, Title(expected[i].first));
    EXPECT_EQ(jobs[i].state, "completed");
    EXPECT_EQ(jobs[i].impressions, expected[i].second);  // the empty batch is one blank page
  }

  const std::vector<std::string> pages = PdfPageTexts(server_->CapturedOutput(jobs[0].id));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_THAT(pages[0], HasSubstr("ΤΙΜΟΛΟΓΙΟ Νο 1"));
  EXPECT_THAT(pages[0], HasSubstr("Πελάτης: Ελένη"));
  EXPECT_THAT(pages[0], HasSubstr("ΣΥΝΟΛΟ 12.30"));
  EXPECT_THAT(pages[0], HasSubstr("ΟΥΡΑ ά ώ"));
  EXPECT_THAT(pages[2], HasSubstr("ΣΥΝΟΛΟ 7.89"));
  EXPECT_THAT(PdfPageTexts(server_->CapturedOutput(jobs[1].id)).at(0), HasSubstr("ΑΠΟΔΕΙΞΗ"));
}

// The queue is closed or deleted only after the printer has been prepared, so it is the print call
// that meets the refusal. The same printer object must then print again without another
// preparation.
TEST_F(CupsPrintTest, jobTheQueueRefusesIsReportedWithTheServersMessage) {
  struct Case {
    const char* name;
    const char* tool;    // the administration tool that refuses the queue's jobs,
    const char* option;  // with this option, if any, before the queue's name
    // Null when no tool can undo the refusal; the queue is then created anew under the same name.
    const char* restore;
    const char* message;  // what CUPS says
  };
  const Case cases[] = {
      {"not accepting", "cupsreject", nullptr, "cupsaccept", "is not accepting jobs"},
      {"deleted", "lpadmin", "-x", nullptr, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The distance from the start of the array is the case's index, so the two queues end in _0
    // and _1.
    const std::string queue = Queue("_" + std::to_string(&c - cases));
    const Outcome prepared = printer_.Prepare(queue);
    ASSERT_TRUE(prepared.Ok()) << prepared.Message();
    server_->Admin(c.tool, c.option ? std::vector<std::string>{c.option, queue}
                                    : std::vector<std::string>{queue});

    const Delivery refused = printer_.Print({Doc("ΑΠΟΡΡΙΨΗ\n")});
    EXPECT_FALSE(refused.Ok());
    EXPECT_THAT(refused.Message(), HasSubstr(c.message));
    EXPECT_THAT(refused.Message(), HasSubstr(queue));
    // A refused job uses up a number too: the last number after the failed call is the one in its
    // message.
    EXPECT_THAT(refused.Message(), HasSubstr(Title(QtGdiPrinter::LastJobNumber())));

    // Once the queue takes jobs again, the next batch prints and nothing stale is reported.
    if (c.restore) {
      server_->Admin(c.restore, {queue});
    } else {
      server_->AddQueue(queue);
    }
    const Delivery next = printer_.Print({Doc("ΕΠΟΜΕΝΗ\n")});
    EXPECT_TRUE(next.Ok()) << next.Message();
    const std::vector<JobRecord> jobs = server_->WaitForFinishedJobs(queue, 1);
    ASSERT_EQ(jobs.size(), 1u);  // the refused job left no trace
    EXPECT_EQ(jobs[0].name, Title(QtGdiPrinter::LastJobNumber()));
  }
}

// Stands in for the print dialog: it notes the printer it is shown and gives a fixed answer.
class RecordingDialog {
 public:
  explicit RecordingDialog(bool accept) : accept_(accept) {}
  bool operator()(QPrinter& printer) {
    printerName = printer.printerName().toStdString();
    resolution = printer.resolution();
    return accept_;
  }
  std::string printerName;
  int resolution = 0;

 private:
  bool accept_;
};

TEST_F(CupsPrintTest, preparationBindsTheNamedQueueThenAsksTheDialog) {
  const std::string queue = Queue();
  RecordingDialog accepting(true);
  // Passed by reference, so that the values noted during the call can be read from the test's own
  // object; a copy would keep them to itself.
  QtGdiPrinter printer(std::ref(accepting));
  const Outcome prepared = printer.Prepare(queue);
  ASSERT_TRUE(prepared.Ok()) << prepared.Message();
  EXPECT_EQ(accepting.printerName, queue);
  EXPECT_GE(accepting.resolution, 300);  // the queue's own dots, not the screen's

  RecordingDialog cancelling(false);
  QtGdiPrinter cancelled(std::ref(cancelling));
  const Outcome cancel = cancelled.Prepare(queue);
  EXPECT_TRUE(cancel.Cancelled());
  // Cancelling is an outcome of its own, with no message, unlike the failure below.
  EXPECT_EQ(cancel.Message(), "");
  EXPECT_EQ(cancelling.printerName, queue);

  // Would accept if asked, so the empty name at the end can only mean that the dialog was not
  // called.
  RecordingDialog unused(true);
  QtGdiPrinter missing(std::ref(unused));
  const Outcome failed = missing.Prepare("no_such_queue");
  EXPECT_TRUE(failed.Failed());
  EXPECT_EQ(failed.Message(), "Printer \"no_such_queue\" not found");
  EXPECT_TRUE(unused.printerName.empty());  // no dialog for a printer that is not there
}

}  // namespace
}  // namespace halyard

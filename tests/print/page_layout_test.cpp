// The printed pages, rendered into a PDF file and read back with poppler's tools.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <QPrinter>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/scratch_folder.h"
#include "output/print/qt_gdi_printer.h"
#include "pdf_probe.h"
#include "print_fixture.h"
#include "support/cp1253.h"

namespace halyard {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace halyard::test;

// 300 dots per inch: a dot is 0.24 points. A4 is 595 x 842 points.
constexpr int kDpi = 300;
// Turns printer dots into the points that the PDF tools report: 400 dots are 96 points, 20 dots
// are 4.8.
constexpr double kPointsPerDot = 72.0 / kDpi;
// Given in points, in the order QMarginsF takes them. Top and bottom differ, so mixing those two
// up would move the text and fail the position checks.
constexpr double kMarginLeft = 36, kMarginTop = 54, kMarginRight = 36, kMarginBottom = 72;
constexpr double kTextLeft = kMarginLeft + 20 * kPointsPerDot;  // 40.8
constexpr double kTextTop = kMarginTop + 400 * kPointsPerDot;   // 150
// Heights are measured from the top of the page down, so the printable area ends at 842 - 72 = 770
// points, and at 595 - 36 = 559 points across.
constexpr double kPrintableBottom = 842 - kMarginBottom;
constexpr double kPrintableRight = 595 - kMarginRight;

// Gives the first word equal to `text` as a whole, or null when there is none. The pointer leads
// into `words`, so it holds only while that vector lives and is not changed.
const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text) {
  const auto it =
      std::find_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == text; });
  return it == words.end() ? nullptr : &*it;
}

// Tops of the lines a page's words stand on, from the top down.
std::vector<double> LineTops(const std::vector<PdfWord>& words) {
  std::vector<double> tops;
  for (const PdfWord& w : words) {
    // Words within a point of each other count as one line. Lines of the 10-point face are about
    // 11.3 points apart, so neighbouring lines are not merged.
    const auto sameLine = [&](double t) { return std::abs(t - w.yMin) < 1; };
    if (std::none_of(tops.begin(), tops.end(), sameLine)) tops.push_back(w.yMin);
  }
  std::sort(tops.begin(), tops.end());
  return tops;
}

// Gives each test a printer already prepared to write A4 pages into one PDF file in a folder of
// its own. Each job replaces the file of the one before, so a test must read a job's pages before
// it prints the next.
class PageLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QMarginsF margins(kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
    printer_.UsePdfFile({pdf_, kDpi, margins});
    // A fatal failure in SetUp keeps the test's body from running, so no test prints with a
    // printer that was not prepared.
    ASSERT_TRUE(printer_.Prepare("ignored for a PDF file").Ok());
  }

  // Prints the batch and gives the words of each page.
  std::vector<std::vector<PdfWord>> PrintPages(const Batch& batch) {
    const Delivery delivery = printer_.Print(batch);
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value;
    // after a failed print the reading below still goes on.
    EXPECT_TRUE(delivery.Ok()) << delivery.Message();
    note_ = delivery.note;
    std::vector<std::vector<PdfWord>> pages;
    // The tools number pages from 1, the vector from 0: the words of page 1 are pages[0].
    for (int page = 1, n = PdfPages(pdf_); page <= n; ++page) pages.push_back(PdfWords(pdf_, page));
    return pages;
  }

  // Declared before `pdf_`, whose initializer asks it for a path; members are built in the order
  // they are declared.
  WorkFolder folder_;
  std::string pdf_ = folder_.File("job.pdf");
  QtGdiPrinter printer_;
  std::string note_;  // of the last delivery
};

TEST_F(PageLayoutTest, batchOfThree_isOneJobOfThreePagesWithTheGreekTextIntact) {
  const Batch batch = {Doc("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ Νο 1\nΠελάτης: Ελένη Παπαδοπούλου\n",
                           "ΣΥΝΟΛΟ ΑΞΙΑΣ 12.30\n", "ΣΤΟΙΧΕΙΑ ά έ ή ί ό ύ ώ ς\n"),
                       Doc("ΑΠΟΔΕΙΞΗ Νο 2\n", "ΣΥΝΟΛΟ 4.56\n"),
                       Doc("ΔΕΛΤΙΟ ΑΠΟΣΤΟΛΗΣ Νο 3\n", "ΦΠΑ 23%\n", "ΟΥΡΑ Ω\n")};
  ASSERT_TRUE(printer_.Print(batch).Ok());

  // The counter is static and has already counted this job, so it is read after printing to know
  // the title.
  EXPECT_EQ(PdfTitle(pdf_), "halyard " + std::to_string(QtGdiPrinter::LastJobNumber()));
  // Page texts rather than single words, so that phrases with blanks in them can be looked for.
  const std::vector<std::string> pages = PdfPageTexts(pdf_);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_THAT(pages[0], HasSubstr("ΤΙΜΟΛΟΓΙΟ ΠΩΛΗΣΗΣ Νο 1"));
  EXPECT_THAT(pages[0], HasSubstr("Πελάτης: Ελένη Παπαδοπούλου"));
  EXPECT_THAT(pages[0], HasSubstr("ΣΥΝΟΛΟ ΑΞΙΑΣ 12.30"));
  EXPECT_THAT(pages[0], HasSubstr("ΣΤΟΙΧΕΙΑ ά έ ή ί ό ύ ώ ς"));
  EXPECT_THAT(pages[0], Not(HasSubstr("Νο 2")));
  EXPECT_THAT(pages[1], HasSubstr("ΑΠΟΔΕΙΞΗ Νο 2"));
  EXPECT_THAT(pages[1], HasSubstr("ΣΥΝΟΛΟ 4.56"));
  EXPECT_THAT(pages[2], HasSubstr("ΔΕΛΤΙΟ ΑΠΟΣΤΟΛΗΣ Νο 3"));
  EXPECT_THAT(pages[2], HasSubstr("ΦΠΑ 23%"));
  EXPECT_THAT(pages[2], HasSubstr("ΟΥΡΑ Ω"));
}

TEST_F(PageLayoutTest, jobTitlesCountOnAcrossBatchesAndPrinterObjects) {
  // Read rather than taken as 0, because tests run earlier in the same process have moved the
  // counter on.
  const std::int32_t before = QtGdiPrinter::LastJobNumber();
  ASSERT_TRUE(printer_.Print({Doc("Α\n")}).Ok());
  EXPECT_EQ(PdfTitle(pdf_), "halyard " + std::to_string(before + 1));
  ASSERT_TRUE(printer_.Print({Doc("Β\n")}).Ok());
  EXPECT_EQ(PdfTitle(pdf_), "halyard " + std::to_string(before + 2));

  QtGdiPrinter other;
  other.UsePdfFile({pdf_, kDpi, {}});
  ASSERT_TRUE(other.Prepare("").Ok());
  // An empty batch takes a number as well, and a second printer object goes on from the first
  // one's count: hence before + 3.
  ASSERT_TRUE(other.Print({}).Ok());
  EXPECT_EQ(PdfTitle(pdf_), "halyard " + std::to_string(before + 3));
}

TEST_F(PageLayoutTest, textsStart400DotsDownAnd20InAndFollowOneAnother) {
  const auto pages = PrintPages({Doc("ΓΡΑΜΜΗ1\nΓΡΑΜΜΗ2\n", "ΣΥΝΟΛΟ\n", "ΟΥΡΑ\n")});
  ASSERT_EQ(pages.size(), 1u);
  const PdfWord* first = FindWord(pages[0], "ΓΡΑΜΜΗ1");
  const PdfWord* second = FindWord(pages[0], "ΓΡΑΜΜΗ2");
  const PdfWord* totals = FindWord(pages[0], "ΣΥΝΟΛΟ");
  const PdfWord* tail = FindWord(pages[0], "ΟΥΡΑ");
  // Ends the test before the pointers are used, as FindWord gives null for a word that is not on
  // the page.
  ASSERT_TRUE(first && second && totals && tail);

  EXPECT_NEAR(first->xMin, kTextLeft, 0.5);
  EXPECT_NEAR(first->yMin, kTextTop, 1.0);
  // Measured once and then used as the step for the parts below: the four tops come to about 150,
  // 161.3, 172.6 and 183.9 points.
  const double line = second->yMin - first->yMin;  // one 10-point line of the face
  EXPECT_NEAR(line, 11.3, 0.5);
  EXPECT_NEAR(totals->yMin - second->yMin, line, 0.2);  // the totals right under the body
  EXPECT_NEAR(tail->yMin - totals->yMin, line, 0.2);    // the tail right under the totals
  EXPECT_NEAR(totals->xMin, kTextLeft, 0.5);
  EXPECT_NEAR(tail->xMin, kTextLeft, 0.5);
  // The tail is set in 9 points, the rest in 10.
  EXPECT_NEAR((tail->yMax - tail->yMin) / (first->yMax - first->yMin), 0.9, 0.02);
}

TEST_F(PageLayoutTest, onlyTheTotalsAreSetInBold) {
  struct Case {
    const char* name;
    cPRDOC doc;
    std::vector<std::string> fonts;
  };
  // Each case lists its fonts in sorted order, to match the sorting below. A face that sets no
  // text must be missing from the file: no bold without totals, no regular face with totals alone.
  const Case cases[] = {
      {"with totals",
       Doc("ΚΕΙΜΕΝΟ\n", "ΣΥΝΟΛΟ\n", "ΟΥΡΑ\n"),
       {"LiberationMono", "LiberationMono-Bold"}},
      {"without totals", Doc("ΚΕΙΜΕΝΟ\n", "", "ΟΥΡΑ\n"), {"LiberationMono"}},
      {"totals alone", Doc("", "ΣΥΝΟΛΟ\n"), {"LiberationMono-Bold"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(printer_.Print({c.doc}).Ok());
    std::vector<std::string> fonts = PdfFontNames(pdf_);
    std::sort(fonts.begin(), fonts.end());
    EXPECT_EQ(fonts, c.fonts);
  }
}

TEST_F(PageLayoutTest, longLineBreaksAtBlanksAndUsesTheWholeWidth) {
  std::string line;
  // Fifty different words of six characters. At 6 points a character, a word and its blank take 42
  // points, and the line has 559 - 40.8 = 518.2: twelve words (498 points) fit, a thirteenth does
  // not, which makes five lines.
  for (int k = 10; k < 60; ++k) line += "λέξη" + std::to_string(k) + " ";
  const auto pages = PrintPages({Doc(line + "\n", "ΤΕΛΟΣ\n")});
  ASSERT_EQ(pages.size(), 1u);
  std::vector<PdfWord> words = pages[0];
  const PdfWord* totals = FindWord(words, "ΤΕΛΟΣ");
  ASSERT_TRUE(totals);
  // Copied before the erase, which shifts the elements and leaves `totals` pointing at something
  // else. The totals word is taken out so that the rows below hold body words alone.
  const PdfWord end = *totals;
  words.erase(words.begin() + (totals - words.data()));

  ASSERT_EQ(words.size(), 50u);  // every word whole
  for (int k = 10; k < 60; ++k) EXPECT_TRUE(FindWord(words, "λέξη" + std::to_string(k))) << k;
  const std::vector<double> tops = LineTops(words);
  ASSERT_GE(tops.size(), 3u);
  const double lineHeight = tops[1] - tops[0];
  const double column = 6.0;  // the face's advance at 10 points
  // Each top was taken from one of these words, so a row holds at least one word, and so does the
  // row after it.
  for (std::size_t l = 0; l < tops.size(); ++l) {
    std::vector<PdfWord> row;
    for (const PdfWord& w : words) {
      if (std::abs(w.yMin - tops[l]) < 1) row.push_back(w);
    }
    std::sort(row.begin(), row.end(),
              [](const PdfWord& a, const PdfWord& b) { return a.xMin < b.xMin; });
    EXPECT_NEAR(row.front().xMin, kTextLeft, 0.5) << l;
    EXPECT_LE(row.back().xMax, kPrintableRight) << l;
    // The last line was not broken, so there is no next word to measure against it.
    if (l + 1 == tops.size()) break;
    // The line was broken because the next word did not fit after it.
    const PdfWord* next = nullptr;
    for (const PdfWord& w : words) {
      // Finds the leftmost word of the next line, the one that would have come next on this line.
      if (std::abs(w.yMin - tops[l + 1]) < 1 && (!next || w.xMin < next->xMin)) next = &w;
    }
    // With twelve words the line ends near 538.8; a blank of 6 and a word of 36 would bring it to
    // 580.8, past the edge at 559.
    EXPECT_GT(row.back().xMax + column + (next->xMax - next->xMin), kPrintableRight) << l;
  }
  EXPECT_NEAR(end.yMin, tops.back() + lineHeight, 0.2);  // the totals under the last line
}

TEST_F(PageLayoutTest, wordWiderThanTheLineStaysWholeAndIsClippedAtTheRightEdge) {
  // An ESEND line in one piece: no blanks, only separators.
  const std::string esend =
      "1=999999993;2=540181120;4=ΑΚ123456;9=251;10=ΚΒ;11=1594000001;14=49.20;19=11.32;21=60.52;"
      "22=EUR;27=4.84;28=20260131;29=20;30=22.681;36=206438617;A-B/C-D";
  // The line is the tail, set in 9 points: about 150 characters of 5.4 points come to over 800,
  // against the 518 available. The empty body and totals take no height, so it stands where the
  // text starts.
  const auto pages = PrintPages({Doc("", "", esend + "\n")});
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<double> tops = LineTops(pages[0]);
  ASSERT_EQ(tops.size(), 1u);  // not broken at the separators
  EXPECT_NEAR(tops[0], kTextTop, 1.0);

  // Rendered at the printer's resolution: ink up to the printable area's right edge, none after.
  const int edge = static_cast<int>(kPrintableRight / kPointsPerDot);  // 2329 dots
  const int row = static_cast<int>(kTextTop / kPointsPerDot);
  // A box of 60 x 60 dots just inside the edge. DarkBox gives a negative left when nothing in the
  // region is dark, so 0 or more means ink.
  EXPECT_GE(RenderGrey(pdf_, 1, kDpi, edge - 60, row, 60, 60).DarkBox().left, 0);
  // The strip from two dots past the edge to the paper's right side, A4 being about 2480 dots wide
  // at this resolution.
  EXPECT_LT(RenderGrey(pdf_, 1, kDpi, edge + 2, row, 2480 - edge - 2, 60).DarkBox().left, 0);
}

TEST_F(PageLayoutTest, textLongerThanThePageIsCutAtTheBottomAndTheNextDocumentStartsAfresh) {
  std::string body;
  constexpr int kLines = 1'000'000;
  body.reserve(kLines * 9);
  // Numbers from 1000001 on all have seven digits, so each line is a single word that names its
  // own place in the order.
  for (int k = 1; k <= kLines; ++k) body += "Γ" + std::to_string(1'000'000 + k) + "\n";
  const auto pages = PrintPages({Doc(body, "ΣΥΝΟΛΟ\n", "ΟΥΡΑ\n"), Doc("ΕΠΟΜΕΝΟ\n")});
  ASSERT_EQ(pages.size(), 2u);  // no continuation pages

  const std::vector<PdfWord>& cut = pages[0];
  // Also makes sure that the first two words and the last one, used below, are there.
  ASSERT_GT(cut.size(), 10u);
  for (std::size_t i = 0; i < cut.size(); ++i) {
    // the lines in order, none missing
    ASSERT_EQ(cut[i].text, "Γ" + std::to_string(1'000'001 + i));
  }
  // The totals and the tail follow the body, so they fall off the page with the rest of it and are
  // not moved to another.
  EXPECT_EQ(FindWord(cut, "ΣΥΝΟΛΟ"), nullptr);
  EXPECT_EQ(FindWord(cut, "ΟΥΡΑ"), nullptr);
  const double line = cut[1].yMin - cut[0].yMin;
  // Lines are drawn while they start above the bottom of the printable area.
  EXPECT_LT(cut.back().yMin, kPrintableBottom);
  // One more line would have started at or below the bottom, give or take half a point. From 150
  // to 770 in steps of about 11.3 that leaves room for some 55 lines.
  EXPECT_GE(cut.back().yMin + line, kPrintableBottom - 0.5);

  ASSERT_EQ(pages[1].size(), 1u);
  EXPECT_EQ(pages[1][0].text, "ΕΠΟΜΕΝΟ");
  EXPECT_NEAR(pages[1][0].yMin, kTextTop, 1.0);
}

// A batch without its logo says so, and why, in its delivery's note.
TEST_F(PageLayoutTest, logoIsDrawnUnscaledAt20DotsWhenItLoads) {
  enum class Logo { kNone, kUnreadable, kBitmap };
  // The note is in code page 1253, so the folder's path is converted before the two are compared.
  const std::string in =
      "The logo \"logo_sample.bmp\" in \"" + Utf8ToCp1253(folder_.Path()) + "\" ";
  const std::string without = ": the pages are printed without it";
  // One printer object serves the three cases, so the bitmap written last is found only if the
  // logo is looked for again at each job.
  for (const Logo logo : {Logo::kNone, Logo::kUnreadable, Logo::kBitmap}) {
    SCOPED_TRACE(static_cast<int>(logo));
    // Clears what the previous round left; removing a file that is not there is no error.
    std::filesystem::remove("logo_sample.bmp");
    // Starts with the two letters that mark a bitmap file, so the reading has to fail on what
    // follows them.
    if (logo == Logo::kUnreadable) WriteBytes("logo_sample.bmp", "BM not really a bitmap");
    if (logo == Logo::kBitmap) WriteBlackLogo(100, 50);

    const auto pages = PrintPages({Doc("ΠΡΩΤΗ\n"), Doc("ΔΕΥΤΕΡΗ\n")});
    ASSERT_EQ(pages.size(), 2u);
    switch (logo) {
      case Logo::kNone:
        EXPECT_EQ(note_, in + "is not there" + without);
        break;
      case Logo::kUnreadable:
        // The reason in the parentheses is left open; the wording around it is fixed.
        EXPECT_THAT(note_,
                    ::testing::AllOf(::testing::StartsWith(in + "cannot be read as a bitmap ("),
                                     ::testing::EndsWith(")" + without)));
        break;
      case Logo::kBitmap:
        EXPECT_EQ(note_, "");
        break;
    }
    const std::vector<PdfImage> images = PdfImages(pdf_);
    if (logo != Logo::kBitmap) {
      EXPECT_TRUE(images.empty());
    } else {
      ASSERT_EQ(images.size(), 2u);  // on every page
      for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(images[page].page, page + 1);
        EXPECT_EQ(images[page].width, 100);
        EXPECT_EQ(images[page].height, 50);
      }
      // Rendered at the printer's resolution, the logo covers 100 x 50 dots from 20 dots
      // inside the printable area's corner (the margins are 150 and 225 dots).
      const GreyRegion top = RenderGrey(pdf_, 1, kDpi, 0, 0, 600, 600);
      // The region starts at the page's corner, so its dots are page dots, and it ends at 600,
      // above the text at about 625. The box includes its last dots: left 150 + 20 = 170, right
      // 170 + 100 - 1 = 269, top 225 + 20 = 245, bottom 245 + 50 - 1 = 294.
      const GreyRegion::Box box = top.DarkBox();
      EXPECT_NEAR(box.left, 170, 1);
      EXPECT_NEAR(box.top, 245, 1);
      EXPECT_NEAR(box.right, 269, 1);
      EXPECT_NEAR(box.bottom, 294, 1);
    }
    // The text starts at the same place with or without a logo.
    EXPECT_NEAR(pages[0][0].yMin, kTextTop, 1.0);
    EXPECT_NEAR(pages[1][0].yMin, kTextTop, 1.0);
  }
}

TEST_F(PageLayoutTest, emptyBatchIsOneJobWithNothingDrawn) {
  // With a logo there to load, a page without images shows that nothing was drawn, not that the
  // logo was missing.
  WriteBlackLogo(100, 50);
  const std::int32_t before = QtGdiPrinter::LastJobNumber();
  ASSERT_TRUE(printer_.Print({}).Ok());
  EXPECT_EQ(PdfTitle(pdf_), "halyard " + std::to_string(before + 1));
  // The job's first page, which beginning the job opens, stays blank.
  EXPECT_EQ(PdfPages(pdf_), 1);
  EXPECT_TRUE(PdfWords(pdf_, 1).empty());
  EXPECT_TRUE(PdfImages(pdf_).empty());
}

// Stands in for the print dialog: counts how often it is shown, turns the page to landscape, and
// answers as it was told to. It changes the printer even when it then refuses.
class FakeDialog {
 public:
  explicit FakeDialog(bool accept) : accept_(accept) {}
  bool operator()(QPrinter& printer) {
    ++shown;
    printer.setPageOrientation(QPageLayout::Landscape);  // the tester's own choice
    return accept_;
  }
  int shown = 0;

 private:
  bool accept_;
};

TEST_F(PageLayoutTest, printingUsesTheSettingsChosenInTheDialog) {
  FakeDialog dialog(true);
  // Passed by reference so that the count is kept in this object and not in a copy; the dialog is
  // declared first and so outlives the printer.
  QtGdiPrinter printer(std::ref(dialog));
  printer.UsePdfFile({pdf_, kDpi, {}});
  ASSERT_TRUE(printer.Prepare("").Ok());
  // Shown by Prepare, before anything is printed.
  EXPECT_EQ(dialog.shown, 1);
  ASSERT_TRUE(printer.Print({Doc("ΟΡΙΖΟΝΤΙΑ\n")}).Ok());
  // A4 on its side: the width and height of the upright page change places.
  EXPECT_EQ(PdfPageSize(pdf_), "842 x 595");
}

TEST_F(PageLayoutTest, cancelledDialogLeavesNoPrinterPrepared) {
  FakeDialog dialog(false);
  QtGdiPrinter printer(std::ref(dialog));
  printer.UsePdfFile({pdf_, kDpi, {}});
  const Outcome prepared = printer.Prepare("");
  // Cancelling is an outcome of its own, with no message to show; printing afterwards fails with
  // one.
  EXPECT_TRUE(prepared.Cancelled());
  EXPECT_TRUE(prepared.Message().empty());
  const Delivery delivery = printer.Print({Doc("Α\n")});
  EXPECT_FALSE(delivery.Ok());
  EXPECT_EQ(delivery.Message(), "No printer has been prepared");
  // SetUp has prepared the fixture's printer for this same path but printed nothing, so a file
  // here could come only from the print refused above.
  EXPECT_FALSE(std::filesystem::exists(pdf_));
}

TEST_F(PageLayoutTest, jobThatCannotBeginIsReportedAndTheNextOneStillPrints) {
  // Just a path at first: the folder is made further down, so the first job has nowhere to put its
  // file.
  const std::string folder = folder_.File("later");
  QtGdiPrinter printer;
  printer.UsePdfFile({folder + "/job.pdf", kDpi, {}});
  // Prepare succeeds without the folder; the missing place shows only when a job begins.
  ASSERT_TRUE(printer.Prepare("").Ok());

  const Delivery failed = printer.Print({Doc("Α\n")});
  EXPECT_FALSE(failed.Ok());
  EXPECT_THAT(failed.Message(), HasSubstr(folder + "/job.pdf"));

  std::filesystem::create_directory(folder);
  // The same printer object, not prepared again: a job that failed to begin does not use up the
  // preparation.
  EXPECT_TRUE(printer.Print({Doc("Β\n")}).Ok());
  EXPECT_EQ(PdfPages(folder + "/job.pdf"), 1);
}

}  // namespace
}  // namespace halyard

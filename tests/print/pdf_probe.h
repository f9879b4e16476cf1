#pragma once
// What poppler's tools read from a PDF file: pages, title, text with positions, fonts,
// images, and the grey pixels of a rendered region.

#include <string>
#include <vector>

namespace halyard::test {

struct PdfWord {
  std::string text;                               // UTF-8
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the page's top left corner
};

struct PdfImage {
  int page = 0, width = 0, height = 0;  // pixels of the image itself
};

struct GreyRegion {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // row by row, 0 black to 255 white
  // The smallest rectangle holding every pixel darker than mid grey; all -1 when none is.
  struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
  };
  Box DarkBox() const;
};

int PdfPages(const std::string& path);
std::string PdfTitle(const std::string& path);
// Page sizes in points, "595 x 842" as pdfinfo gives it.
std::string PdfPageSize(const std::string& path);
// The text of every page, laid out as on the page (pdftotext -layout).
std::vector<std::string> PdfPageTexts(const std::string& path);
// The words of one page (counted from 1) with their boxes (pdftotext -bbox).
std::vector<PdfWord> PdfWords(const std::string& path, int page);
std::vector<std::string> PdfFontNames(const std::string& path);
std::vector<PdfImage> PdfImages(const std::string& path);
// A region of one page rendered in grey at `dotsPerInch`; x, y, width and height in pixels.
GreyRegion RenderGrey(const std::string& path, int page, int dotsPerInch, int x, int y, int width,
                      int height);

}  // namespace halyard::test

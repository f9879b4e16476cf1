/*
 * Reads back what a PDF file contains by running poppler's command-line tools and parsing their
 * printed output. Document facts come from labelled lines, fonts and images from tables, words
 * from marked-up text and pixels from a binary grey map. The functions share no state and start a
 * tool on every call, so the results describe the file as it is at that moment. Pages count from
 * one, and word positions are in points from the top left corner.
 */
#include "pdf_probe.h"

#include <regex>
#include <sstream>
#include <stdexcept>

#include "common/run_program.h"

namespace halyard::test {
namespace {

// Finds the line that starts with the field's name and a colon and skips the padding: "Pages:
// 3" gives "3". An absent field and an empty one both give an empty string.
std::string PdfInfoField(const std::string& path, const std::string& field) {
  std::istringstream lines(OutputOf("pdfinfo", {path}));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(field + ":", 0) == 0) {
      const std::size_t start = line.find_first_not_of(' ', field.size() + 1);
      return start == std::string::npos ? std::string() : line.substr(start);
    }
  }
  return {};
}

std::string UnescapeXml(std::string text) {
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  // The ampersand comes last on purpose. "&amp;lt;" stands for the text "&lt;"; were the ampersand
  // replaced first, the result would be taken for an entity again and end as "<".
  for (const auto& [entity, plain] : kEntities) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) {
      text.replace(at, std::string_view(entity).size(), plain);
    }
  }
  return text;
}

// The lines of a table printed by a poppler tool, without its two heading lines.
std::vector<std::string> TableRows(const std::string& output) {
  std::vector<std::string> rows;
  std::istringstream lines(output);
  int skipped = 0;
  for (std::string line; std::getline(lines, line);) {
    // The column names and the rule of dashes under them.
    if (skipped < 2) {
      ++skipped;
    } else if (!line.empty()) {
      rows.push_back(line);
    }
  }
  return rows;
}

}  // namespace

int PdfPages(const std::string& path) {
  // A file without a page count makes the conversion throw, so it cannot pass for a file of no
  // pages.
  return std::stoi(PdfInfoField(path, "Pages"));
}
std::string PdfTitle(const std::string& path) {
  return PdfInfoField(path, "Title");
}

std::string PdfPageSize(const std::string& path) {
  const std::string size = PdfInfoField(path, "Page size");
  // "595 x 842 pts (A4)" becomes "595 x 842".
  return size.substr(0, size.find(" pts"));
}

std::vector<std::string> PdfPageTexts(const std::string& path) {
  const std::string all = OutputOf("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
  std::vector<std::string> pages;
  std::size_t start = 0;
  // The tool ends each page with a form feed, so a blank page still gives an entry and nothing is
  // added after the last one.
  for (std::size_t ff; (ff = all.find('\f', start)) != std::string::npos; start = ff + 1) {
    pages.push_back(all.substr(start, ff - start));
  }
  return pages;
}

std::vector<PdfWord> PdfWords(const std::string& path, int page) {
  const std::string p = std::to_string(page);
  const std::string html =
      OutputOf("pdftotext", {"-bbox", "-enc", "UTF-8", "-f", p, "-l", p, path, "-"});
  // The groups are the left, top, right and bottom edges and then the text. The text can run up to
  // the next "<" because the tool writes that character as an entity.
  static const std::regex kWord(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" )re"
                                R"re(xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<PdfWord> words;
  for (std::sregex_iterator it(html.begin(), html.end(), kWord), end; it != end; ++it) {
    const std::smatch& m = *it;
    words.push_back(
        {UnescapeXml(m[5]), std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
  }
  return words;
}

std::vector<std::string> PdfFontNames(const std::string& path) {
  std::vector<std::string> names;
  for (const std::string& row : TableRows(OutputOf("pdffonts", {path}))) {
    names.push_back(row.substr(0, row.find(' ')));
  }
  return names;
}

std::vector<PdfImage> PdfImages(const std::string& path) {
  std::vector<PdfImage> images;
  for (const std::string& row : TableRows(OutputOf("pdfimages", {"-list", path}))) {
    std::istringstream fields(row);
    PdfImage image;
    std::string number, type;
    // The image's number and type are read only to reach the width and height behind them.
    fields >> image.page >> number >> type >> image.width >> image.height;
    images.push_back(image);
  }
  return images;
}

// Gives the smallest box around the dark pixels, with its last row and column included. With no
// dark pixel the left edge stays negative, which callers use as the sign of an empty area.
GreyRegion::Box GreyRegion::DarkBox() const {
  Box box;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Zero is black and 255 white, so the lighter half, such as faint edges of letters, is
      // passed over.
      if (pixels[static_cast<std::size_t>(y * width + x)] >= 128) continue;
      if (box.left < 0 || x < box.left) box.left = x;
      // Rows are visited from the top down, so the first dark one sets the top and the latest one
      // the bottom.
      if (box.top < 0) box.top = y;
      if (x > box.right) box.right = x;
      box.bottom = y;
    }
  }
  return box;
}

GreyRegion RenderGrey(const std::string& path, int page, int dotsPerInch, int x, int y, int width,
                      int height) {
  const auto n = [](int v) { return std::to_string(v); };
  const ProgramResult run =
      RunProgram("pdftoppm", {"-gray", "-r", n(dotsPerInch), "-f", n(page), "-l", n(page), "-x",
                              n(x), "-y", n(y), "-W", n(width), "-H", n(height), path});
  // A binary grey map: "P5", width, height, largest value, one blank, then the pixels.
  std::istringstream in(run.out);
  std::string magic;
  GreyRegion region;
  int largest = 0;
  in >> magic >> region.width >> region.height >> largest;
  // Checked before any pixel is read. A largest value of 255 also means one byte a pixel, which
  // the size below depends on.
  if (run.exitCode != 0 || magic != "P5" || largest != 255) {
    throw std::runtime_error("pdftoppm gave no grey map of " + path + ": " + run.err);
  }
  // Skips exactly one character. Skipping all white space could swallow pixels whose values happen
  // to be those of blanks or line feeds.
  in.get();
  region.pixels.resize(static_cast<std::size_t>(region.width * region.height));
  in.read(reinterpret_cast<char*>(region.pixels.data()),
          static_cast<std::streamsize>(region.pixels.size()));
  return region;
}

}  // namespace halyard::test

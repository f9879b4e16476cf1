#include "print_fixture.h"

#include <stdexcept>

#include <QColor>
#include <QImage>

#include "support/cp1253.h"

namespace halyard::test {
namespace {

std::string Cp1253Lines(std::string_view utf8) {
  std::string crlf;
  for (const char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return Utf8ToCp1253(crlf);
}

}  // namespace

cPRDOC Doc(std::string_view body, std::string_view totals, std::string_view tail) {
  return {Cp1253Lines(body), Cp1253Lines(totals), Cp1253Lines(tail)};
}

void WriteBlackLogo(int width, int height) {
  QImage logo(width, height, QImage::Format_RGB32);
  logo.fill(Qt::black);
  if (!logo.save("logo_sample.bmp", "BMP")) throw std::runtime_error("could not write the logo");
}

}  // namespace halyard::test

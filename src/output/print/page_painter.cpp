#include "output/print/page_painter.h"

#include <algorithm>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include "support/cp1253.h"

namespace halyard {
namespace {

constexpr const char* kFace = "Courier New";

bool Blank(QChar c) {
  return c == u' ';
}

// Draws one line of the text (no line break inside) from `topLeft`, broken at blanks into lines no
// wider than `width`; a word wider than that stays whole on a line of its own and is clipped.
// The blanks at a break are not drawn. Lines are made while they start above `bottom`.
// Returns the height of the lines made.
qreal DrawParagraph(QPainter& painter, const QString& text, QPointF topLeft, qreal width,
                    qreal bottom) {
  const QFontMetricsF metrics(painter.font(), painter.device());
  const qsizetype n = text.size();
  qreal y = topLeft.y();
  for (qsizetype start = 0; start < n && y < bottom;) {
    // The most whole words, each with the blanks before it, that fit; at least one.
    qsizetype end = start;
    qreal used = 0;
    while (end < n) {
      qsizetype wordEnd = end;
      while (wordEnd < n && Blank(text[wordEnd])) ++wordEnd;
      while (wordEnd < n && !Blank(text[wordEnd])) ++wordEnd;
      const qreal advance = metrics.horizontalAdvance(text.mid(end, wordEnd - end));
      if (end > start && used + advance > width) break;
      used += advance;
      end = wordEnd;
    }
    painter.drawText(QPointF(topLeft.x(), y + metrics.ascent()), text.mid(start, end - start));
    y += metrics.height();
    start = end;
    while (start < n && Blank(text[start])) ++start;
  }
  return y - topLeft.y();
}

}  // namespace

qreal DrawWrappedText(QPainter& painter, std::string_view text, const QRectF& area) {
  const qreal bottom = area.bottom();
  if (text.empty() || area.top() >= bottom) return 0;
  const qreal emptyLine = QFontMetricsF(painter.font(), painter.device()).height();

  painter.save();
  painter.setClipRect(area, Qt::IntersectClip);
  qreal y = area.top();
  std::size_t pos = 0;
  while (pos < text.size() && y < bottom) {
    const std::size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    if (end == pos) {
      y += emptyLine;
    } else {
      const QString line = QString::fromStdString(Cp1253ToUtf8(text.substr(pos, end - pos)));
      y += DrawParagraph(painter, line, QPointF(area.left(), y), area.width(), bottom);
    }
    pos = end;
    if (pos < text.size()) {
      const bool crLf = text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
      pos += crLf ? 2 : 1;
    }
  }
  painter.restore();
  // Lines are made until one reaches the bottom, so a text that was cut ends at or below it.
  return y - area.top();
}

void DrawDocumentPage(QPainter& painter, const QRectF& printable, const QImage& logo,
                      const cPRDOC& doc) {
  QFont font(kFace);
  font.setPointSize(10);
  painter.setFont(font);

  const QPointF origin = printable.topLeft();
  if (!logo.isNull()) painter.drawImage(origin + QPointF(kLogoOffset, kLogoOffset), logo);
  painter.setBackgroundMode(Qt::TransparentMode);

  QRectF area(origin + QPointF(kTextLeft, kTextTop), printable.bottomRight());
  area.setTop(area.top() + DrawWrappedText(painter, doc.body, area));

  font.setBold(true);
  painter.setFont(font);
  area.setTop(area.top() + DrawWrappedText(painter, doc.totals, area));

  font.setBold(false);
  font.setPointSize(9);
  painter.setFont(font);
  DrawWrappedText(painter, doc.tail, area);
}

}  // namespace halyard

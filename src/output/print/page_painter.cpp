#include "output/print/page_painter.h"

#include <algorithm>

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include "support/cp1253.h"

namespace halyard {
namespace {

constexpr const char* kFace = "Courier New";

// Lays out one line of the text (no line break inside) at `top`, wrapping it into `width`,
// and draws it; stops making lines once they would start at or below `bottom`. Returns the
// height of the lines made.
qreal DrawParagraph(QPainter& painter, std::string_view bytes, QPointF topLeft, qreal width,
                    qreal bottom) {
  QTextLayout layout(QString::fromStdString(cp1253ToUtf8(bytes)), painter.font(),
                     painter.device());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal height = 0;
  while (topLeft.y() + height < bottom) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  layout.draw(&painter, topLeft);
  return height;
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
      y += DrawParagraph(painter, text.substr(pos, end - pos), QPointF(area.left(), y),
                         area.width(), bottom);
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

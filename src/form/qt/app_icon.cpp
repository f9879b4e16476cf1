#include "form/qt/app_icon.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <utility>

namespace halyard {

QImage ApplicationIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 64.0, size / 64.0);  // drawn on a 64 x 64 grid

  // The tile.
  QLinearGradient sky(0, 0, 0, 64);
  sky.setColorAt(0, QColor(0x2A, 0x6C, 0xB5));
  sky.setColorAt(1, QColor(0x14, 0x3D, 0x6E));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

  // The mast with its pennant, and the halyard down to the sheet's corner.
  p.setPen(QPen(QColor(0xE9, 0xEE, 0xF4), 2.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(52, 8), QPointF(52, 57));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xF2, 0xC1, 0x4E));
  p.drawPolygon(QPolygonF({QPointF(53, 7), QPointF(60, 10), QPointF(53, 13)}));
  p.setPen(QPen(QColor(0xF2, 0xC1, 0x4E), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(52, 9), QPointF(44, 19));
  p.drawLine(QPointF(52, 30), QPointF(44, 30));

  // The sheet, its top right corner folded.
  QPainterPath sheet;
  sheet.moveTo(12, 10);
  sheet.lineTo(36, 10);
  sheet.lineTo(44, 18);
  sheet.lineTo(44, 56);
  sheet.lineTo(12, 56);
  sheet.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFB, 0xFB, 0xF7));
  p.drawPath(sheet);
  QPainterPath fold;
  fold.moveTo(36, 10);
  fold.lineTo(36, 18);
  fold.lineTo(44, 18);
  fold.closeSubpath();
  p.setBrush(QColor(0xC9, 0xD3, 0xDF));
  p.drawPath(fold);

  // Fixed-width lines, the separators and the data line.
  p.setPen(QPen(QColor(0x6B, 0x77, 0x85), 2, Qt::SolidLine, Qt::FlatCap));
  for (const qreal y : {17.0, 22.0, 27.0}) p.drawLine(QPointF(16, y), QPointF(y < 20 ? 32 : 40, y));
  p.setPen(QPen(QColor(0x6B, 0x77, 0x85), 1.4, Qt::DashLine, Qt::FlatCap));
  p.drawLine(QPointF(16, 34), QPointF(40, 34));
  p.drawLine(QPointF(16, 44), QPointF(40, 44));
  p.setPen(QPen(QColor(0xD6, 0x3B, 0x2F), 3, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(16, 39), QPointF(40, 39));
  p.setPen(QPen(QColor(0x6B, 0x77, 0x85), 2, Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(16, 50), QPointF(30, 50));
  return image;
}

namespace {

constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

QIcon DrawnIcon() {
  QIcon icon;
  for (const int size : kIconSizes) icon.addPixmap(QPixmap::fromImage(ApplicationIconImage(size)));
  return icon;
}

// The icon drawn at its seven sizes the first time anything is asked of it, and then answered
// as that icon answers: a window that is never given an icon by its platform (offscreen) never
// draws it, and none of it is drawn before the window's first paint unless the platform asks.
class IconDrawnWhenAsked final : public QIconEngine {
 public:
  IconDrawnWhenAsked() = default;
  explicit IconDrawnWhenAsked(QIcon drawn) : drawn_(std::move(drawn)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Drawn().pixmap(size, 1.0, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Drawn().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    if (mode == QIcon::Normal && state == QIcon::Off && drawn_.isNull()) {
      QList<QSize> sizes;
      for (const int size : kIconSizes) sizes.append(QSize(size, size));
      return sizes;
    }
    return Drawn().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new IconDrawnWhenAsked(drawn_); }
  QString key() const override { return QStringLiteral("IconDrawnWhenAsked"); }
  bool isNull() override { return false; }

 private:
  const QIcon& Drawn() {
    if (drawn_.isNull()) drawn_ = DrawnIcon();
    return drawn_;
  }

  QIcon drawn_;
};

}  // namespace

QIcon ApplicationIcon() {
  return QIcon(new IconDrawnWhenAsked);
}

}  // namespace halyard

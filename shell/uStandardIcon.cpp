#include "shell/uStandardIcon.h"

#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

namespace qdl {

namespace {

class StandardIconEngine : public QIconEngine {
 public:
  explicit StandardIconEngine(QStyle::StandardPixmap which) : which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  // Asked before anything is drawn (a button falls back to another icon on a null one): the
  // style's standard icons are never null, so the answer needs no icon made.
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("qdl.standard"); }
  QIconEngine* clone() const override {
    auto* copy = new StandardIconEngine(which_);
    copy->icon_ = icon_;
    return copy;
  }

 private:
  const QIcon& Icon() {
    if (icon_.isNull()) icon_ = QApplication::style()->standardIcon(which_);
    return icon_;
  }

  QStyle::StandardPixmap which_;
  QIcon icon_;
};

}  // namespace

QIcon deferredStandardIcon(QStyle::StandardPixmap which) {
  return QIcon(new StandardIconEngine(which));
}

}  // namespace qdl

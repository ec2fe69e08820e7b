/*
 * Adapts pixel sizes to a screen whose logical DPI differs from the design's. The two global entry
 * points read the DPI from the widget's screen and hand it to the qdl functions, which take it as
 * a number. A form is resized and its children are walked recursively, while a control grows
 * itself and the table columns below it. Both work on the current geometry, so a second call
 * scales again.
 */
#include "framework/ui/uScaleForm.h"

#include <QtCore/QtMath>
#include <QtGui/QScreen>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLayout>
#include <QtWidgets/QTableView>
#include <QtWidgets/QWidget>

namespace {

int logicalDpiOf(const QWidget* widget) {
  const QScreen* screen = widget->screen();
  return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// A layout places the widget itself; only fixed-position children are scaled.
bool placedByLayout(const QWidget* widget) {
  const QWidget* parent = widget->parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(widget) >= 0;
}

// Goes into children placed by a layout as well, since they may hold fixed-position ones of their
// own. The DPI arguments come design first here, but screen first in scaleToDpi.
void scaleChildren(QWidget* parent, int design, int screen) {
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow()) continue;
    if (!placedByLayout(child)) {
      const QRect old = child->geometry();
      // Single-line controls keep the height their font gives them.
      const bool fixedHeight = child->sizePolicy().verticalPolicy() == QSizePolicy::Fixed;
      child->setGeometry(
          qdl::scaleToDpi(old.left(), screen, design), qdl::scaleToDpi(old.top(), screen, design),
          qdl::scaleToDpi(old.width(), screen, design),
          fixedHeight ? old.height() : qdl::scaleToDpi(old.height(), screen, design));
    }
    scaleChildren(child, design, screen);
  }
}

int grownBy(int value, double percent) { return value + qRound(value * percent / 100.0); }

}  // namespace

namespace qdl {

int scaleToDpi(int value, int screenPixelsPerInch, int designPixelsPerInch) {
  // Adding half the divisor rounds non-negative values to the nearest: 10 from 96 to 120 DPI gives
  // (1200 + 48) / 96 = 13.
  return (value * screenPixelsPerInch + designPixelsPerInch / 2) / designPixelsPerInch;
}

void scaleFormToDpi(QWidget* form, int designPixelsPerInch, int screenPixelsPerInch) {
  if (!form || designPixelsPerInch <= 0 || designPixelsPerInch == screenPixelsPerInch) return;
  form->resize(scaleToDpi(form->width(), screenPixelsPerInch, designPixelsPerInch),
               scaleToDpi(form->height(), screenPixelsPerInch, designPixelsPerInch));
  scaleChildren(form, designPixelsPerInch, screenPixelsPerInch);
}

void scaleControlToDpi(QWidget* control, int screenPixelsPerInch) {
  if (!control || screenPixelsPerInch == 96) return;
  // The difference in percent: 120 DPI gives (12000 - 9600) / 96 = 25, so a width of 80 becomes
  // 100.
  const double percent = (screenPixelsPerInch * 100 - 9600) / 96.0;
  control->resize(grownBy(control->width(), percent), grownBy(control->height(), percent));
  for (QTableView* table : control->findChildren<QTableView*>()) {
    QHeaderView* header = table->horizontalHeader();
    for (int column = 0; column < header->count(); ++column)
      header->resizeSection(column, grownBy(header->sectionSize(column), percent));
  }
}

}  // namespace qdl

void ScaleFormToScreen(QWidget* form, int designPixelsPerInch, int /*captionCorrection*/) {
  if (form) qdl::scaleFormToDpi(form, designPixelsPerInch, logicalDpiOf(form));
}

void ScaleControlForDpi(QWidget* control) {
  if (control) qdl::scaleControlToDpi(control, logicalDpiOf(control));
}

#include "platform/report/ReportComponents.h"

#include "platform/report/Report.h"

namespace report {

QColor colorFromValue(int value) {
  if (value < 0) return QColor(Qt::black);
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int valueFromColor(const QColor& color) {
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QFont TextComponent::MakeFont() const {
  QFont font(Font_Name);
  font.setPointSizeF(Font_Size > 0 ? Font_Size : 10);
  font.setBold(Font_Bold);
  font.setItalic(Font_Italic);
  font.setUnderline(Font_Underline);
  font.setStrikeOut(Font_Strikeout);
  // Outlines unhinted, so that widths scale alike at every resolution.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

SubReport::SubReport(QObject* parent)
    : Component(parent), Child(std::make_unique<Report>(nullptr, true)) {}

SubReport::~SubReport() = default;

}  // namespace report

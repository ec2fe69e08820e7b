/*
 * Converts between the integers of the settings files and QColor, and offers them in a combo box
 * of swatches. Each item carries the stored integer as its data, so a chosen system colour is read
 * back as a system colour and not as the tone it has on this display. The reverse conversion from
 * a QColor yields explicit colours only. SetColorValue adds an item for a value the list lacks, so
 * setting a value and reading it back gives the same integer.
 */
#include "framework/ui/ColorComboBox.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

namespace qdl {

namespace {

// The light tone of an inactive caption's gradient, where the palette has no such role.
const QColor kInactiveCaptionGradient(0xD7, 0xE4, 0xF2);

struct NamedColor {
  const char* name;
  std::uint32_t stored;
};

// The values have blue in the highest of the three bytes and red in the lowest: "Rot" is 0x0000FF
// and "Blau" is 0xFF0000.
const NamedColor kNamedColors[] = {
    {"Schwarz", 0x000000},
    {"Kastanienbraun", 0x000080},
    {"Grün", 0x008000},
    {"Olivgrün", 0x008080},
    {"Marineblau", 0x800000},
    {"Violett", 0x800080},
    {"Blaugrün", 0x808000},
    {"Grau", 0x808080},
    {"Silber", 0xC0C0C0},
    {"Rot", 0x0000FF},
    {"Hellgrün", 0x00FF00},
    {"Gelb", 0x00FFFF},
    {"Blau", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"Weiß", 0xFFFFFF},
    {"Geldgrün", 0xC0DCC0},
    {"Himmelblau", 0xF0CAA6},
    {"Creme", 0xF0FBFF},
    {"Mittelgrau", 0xA4A0A0},
    {"Hellgelb", 0xE1FFFF},
    {"Info-Hintergrund", kSystemColorFlag | 24},
    {"Fenstertext", kSystemColorFlag | 8},
    {"Inaktive Titelleiste (Verlauf)", kSystemColorFlag | 28},
    {"Fensterhintergrund", kSystemColorFlag | 5},
    {"Schaltflächen", kSystemColorFlag | 15},
};

// An index without a palette role sets `known` to false and yields WindowText. colorFromStored
// uses the role without looking at `known`, so such a colour is shown in the window text's tone.
QPalette::ColorRole RoleOf(std::uint32_t index, bool* known) {
  *known = true;
  switch (index) {
    case 5:
      return QPalette::Base;
    case 8:
      return QPalette::WindowText;
    case 13:
      return QPalette::Highlight;
    case 14:
      return QPalette::HighlightedText;
    case 15:
      return QPalette::Button;
    case 18:
      return QPalette::ButtonText;
    case 23:
      return QPalette::ToolTipText;
    case 24:
      return QPalette::ToolTipBase;
    default:
      *known = false;
      return QPalette::WindowText;
  }
}

}  // namespace

bool isSystemColor(std::int32_t stored) {
  const auto value = static_cast<std::uint32_t>(stored);
  // Both the flag byte and the two empty middle bytes are needed: 0xFF000018 is system colour 24,
  // while 0xFF000118 is read as an explicit colour from its lower three bytes.
  return (value & 0xFF000000) == kSystemColorFlag && (value & 0x00FFFF00) == 0;
}

QColor colorFromStored(std::int32_t stored) {
  const auto value = static_cast<std::uint32_t>(stored);
  if (isSystemColor(stored)) {
    const std::uint32_t index = value & 0xFF;
    // Answered before RoleOf, which has no case for 28 and would give the window text's tone.
    if (index == 28) return kInactiveCaptionGradient;
    bool known = false;
    const QPalette::ColorRole role = RoleOf(index, &known);
    return QApplication::palette().color(role);
  }
  // 0x00F0CAA6 gives red 0xA6, green 0xCA and blue 0xF0.
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

std::int32_t storedFromColor(const QColor& color) {
  // The alpha value is dropped. Red 0xD7, green 0xE4 and blue 0xF2 give 0x00F2E4D7.
  const auto value = static_cast<std::uint32_t>(color.red()) |
                     static_cast<std::uint32_t>(color.green()) << 8 |
                     static_cast<std::uint32_t>(color.blue()) << 16;
  return static_cast<std::int32_t>(value);
}

ColorComboBox::ColorComboBox(QWidget* parent) : QComboBox(parent) {
  for (const NamedColor& color : kNamedColors)
    AddColor(QString::fromUtf8(color.name), static_cast<std::int32_t>(color.stored));
}

void ColorComboBox::AddColor(const QString& name, std::int32_t stored) {
  QPixmap swatch(16, 16);
  swatch.fill(colorFromStored(stored));
  QPainter painter(&swatch);
  painter.setPen(Qt::black);
  // A one-pixel outline reaches one pixel beyond the given width and height, so 15 frames the
  // whole 16-pixel swatch.
  painter.drawRect(0, 0, 15, 15);
  addItem(QIcon(swatch), name, stored);
}

std::int32_t ColorComboBox::ColorValue() const {
  const QVariant value = currentData();
  // Without a current item the result is 0, the same value as "Schwarz".
  return value.isValid() ? value.toInt() : 0;
}

void ColorComboBox::SetColorValue(std::int32_t stored) {
  int index = findData(stored);
  if (index < 0) {
    const QColor color = colorFromStored(stored);
    // System colour 13 is listed as "Systemfarbe 13", and the explicit value 0x00332211 as
    // "#112233". The next call with the same value finds this item instead of adding another.
    AddColor(
        isSystemColor(stored) ? QStringLiteral("Systemfarbe %1").arg(stored & 0xFF) : color.name(),
        stored);
    index = count() - 1;
  }
  setCurrentIndex(index);
}

}  // namespace qdl

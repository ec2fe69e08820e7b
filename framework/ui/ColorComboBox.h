#pragma once
// Colours as the settings files store them: an integer that is either a system colour (the flag
// 0xFF000000 and the index of a display element) or 0x00BBGGRR. System colours follow the
// application's palette; the chooser writes the same integers back.

#include <QtGui/QColor>
#include <QtWidgets/QComboBox>

#include <cstdint>

namespace qdl {

inline constexpr std::uint32_t kSystemColorFlag = 0xFF000000;
// The system colours the settings use by default.
inline constexpr std::int32_t kColorInfoBk = static_cast<std::int32_t>(kSystemColorFlag | 24);
inline constexpr std::int32_t kColorWindowText = static_cast<std::int32_t>(kSystemColorFlag | 8);
inline constexpr std::int32_t kColorGradientInactiveCaption =
    static_cast<std::int32_t>(kSystemColorFlag | 28);

bool isSystemColor(std::int32_t stored);
// The colour a stored value stands for on this display.
QColor colorFromStored(std::int32_t stored);
// The stored form of an explicit colour (0x00BBGGRR).
std::int32_t storedFromColor(const QColor& color);

// A drop-down of colour swatches holding stored colour values: the usual named colours and
// system colours; a value that is none of them gets an item of its own.
class ColorComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit ColorComboBox(QWidget* parent = nullptr);

  std::int32_t ColorValue() const;
  void SetColorValue(std::int32_t stored);

 private:
  void AddColor(const QString& name, std::int32_t stored);
};

}  // namespace qdl

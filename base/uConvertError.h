#pragma once
// The conversion error raised when a text that must hold a whole number does not.

#include <QtCore/QString>

#include <stdexcept>

namespace qdl {

class ConvertError : public std::runtime_error {
 public:
  explicit ConvertError(const QString& text)
      : std::runtime_error(text.toStdString()), text_(text) {}
  QString text() const { return text_; }

 private:
  QString text_;
};

// Reads a whole number (optional sign, surrounding blanks allowed) or raises ConvertError.
int strToInt(const QString& text);

}  // namespace qdl

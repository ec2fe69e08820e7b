/*
 * Overloads in the global namespace, where the Qt types live, so that GoogleTest's
 * argument-dependent lookup finds them.
 */
#pragma once
// Lets GoogleTest print Qt values in assertion messages and failure output.

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const QString& text) {
  return out << text.toStdString();
}
// The quotes make empty texts and blanks at the ends visible.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
// Null prints as NULL, an empty text as nothing.
inline void PrintTo(const QVariant& value, std::ostream* out) {
  *out << (value.isNull() ? std::string("NULL") : value.toString().toStdString());
}

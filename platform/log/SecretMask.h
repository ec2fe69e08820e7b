#pragma once
// Secrets never reach a log: a text logged under a label that names a password is masked as a
// whole, and in any text the values of "key=value" or "key: value" pairs whose key names a
// password are masked.

#include <QtCore/QString>

namespace logpack {

inline constexpr const char* kMaskedSecret = "****";

// True for names such as "Password", "DBPassword", "Passwort", "Kennwort", "pwd", "Secret".
bool namesSecret(const QString& name);
QString maskSecrets(const QString& label, const QString& text);

}  // namespace logpack

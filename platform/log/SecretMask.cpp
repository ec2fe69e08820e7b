#include "platform/log/SecretMask.h"

#include <QtCore/QRegularExpression>

namespace logpack {

namespace {
const QString kSecretWord =
    QStringLiteral("(?:passw(?:or[dt])?|passwd|pwd|kennwort|secret|geheim)");

const QRegularExpression& SecretNamePattern() {
  static const QRegularExpression pattern(kSecretWord, QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// A key naming a secret, "=" or ":", and its value up to a separator or the end of the line.
const QRegularExpression& SecretPairPattern() {
  static const QRegularExpression pattern(
      QStringLiteral("([\\w.\\-]*") + kSecretWord +
          QStringLiteral("[\\w.\\-]*\\s*[=:]\\s*)([^;&,\\s]+)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  return pattern;
}
}  // namespace

bool namesSecret(const QString& name) { return SecretNamePattern().match(name).hasMatch(); }

QString maskSecrets(const QString& label, const QString& text) {
  if (namesSecret(label)) return QString::fromLatin1(kMaskedSecret);
  QString masked = text;
  masked.replace(SecretPairPattern(), QStringLiteral("\\1") + QLatin1String(kMaskedSecret));
  return masked;
}

}  // namespace logpack

/*
 * Prepares texts for string cells and words the note about those that were cut. excelText cleans
 * first, then escapes, then measures, because the limit applies to the escaped form.
 */
#include "platform/report/ReportXlsxText.h"

#include "base/uTextEncoders.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace report {

namespace {

QString EscapedText(const QString& text) {
  // Only the underscore is matched, the rest is looked ahead at, so in "_x0041_x0042_" both codes
  // are escaped although they share one.
  static const QRegularExpression escape(QStringLiteral("_(?=x[0-9A-Fa-f]{4}_)"));
  return QString(text).replace(escape, QStringLiteral("_x005F_"));
}

}  // namespace

QByteArray excelText(const QString& text, bool* cut) {
  const QString safe = qdl::xmlSafeText(text);
  const QString escaped = EscapedText(safe);
  if (cut) *cut = escaped.size() > kExcelMaxText;
  if (escaped.size() <= kExcelMaxText) return escaped.toUtf8();
  // The longest start whose written form fits (a shorter start never writes more), ending
  // between two characters as the reader sees them: an emoji, a letter with its accents.
  const auto fits = [&safe](qsizetype end) {
    return EscapedText(safe.left(end)).size() <= kExcelMaxText;
  };
  // Escaping never shortens a text, so no start longer than the limit can fit.
  qsizetype low = 0, high = std::min<qsizetype>(safe.size(), kExcelMaxText);
  while (low < high) {
    // Rounded up: with low 4 and high 5 the middle must be 5, or low would never move.
    const qsizetype middle = (low + high + 1) / 2;
    if (fits(middle))
      low = middle;
    else
      high = middle - 1;
  }
  QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, safe);
  // The search may end inside an emoji; stepping back only shortens the text, so it still fits.
  boundaries.setPosition(low);
  if (!boundaries.isAtBoundary()) boundaries.toPreviousBoundary();
  return EscapedText(safe.left(std::max<qsizetype>(0, boundaries.position()))).toUtf8();
}

QString cutTextsNote(int cutTexts) {
  if (cutTexts <= 0) return {};
  const QString limit = QLocale(QLocale::German).toString(kExcelMaxText);
  if (cutTexts == 1)
    return QStringLiteral(
               "\nEin Text war länger als die %1 Zeichen, die eine Zelle fasst, und "
               "wurde gekürzt.")
        .arg(limit);
  return QStringLiteral(
             "\n%1 Texte waren länger als die %2 Zeichen, die eine Zelle fasst, und "
             "wurden gekürzt.")
      .arg(cutTexts)
      .arg(limit);
}

}  // namespace report

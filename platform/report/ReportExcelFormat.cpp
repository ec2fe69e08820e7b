#include "platform/report/ReportExcelFormat.h"

#include "base/uDisplayValue.h"
#include "base/uFormatSettings.h"
#include "base/uNumberFormat.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace report {

QString excelLiteral(const QString& text) {
  QString result;
  QString run;
  // Signs, brackets and blanks stand bare in Excel formats; anything else is quoted.
  static const QString bare = QStringLiteral("-+()/: ");
  auto flush = [&] {
    const bool plain =
        std::all_of(run.begin(), run.end(), [](QChar c) { return bare.contains(c); });
    if (!run.isEmpty()) result += plain ? run : u'"' + run + u'"';
    run.clear();
  };
  for (QChar c : text) {
    if (c == u'"') {
      flush();
      result += QStringLiteral("\\\"");
    } else {
      run += c;
    }
  }
  flush();
  return result;
}

namespace {

bool IsNumberChar(QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; }

QString ExcelNumberSection(const QString& section) {
  QString prefix, number, suffix;
  bool inNumber = false, numberDone = false;
  for (qsizetype i = 0; i < section.size(); ++i) {
    const QChar c = section[i];
    if (c == u'\'' || c == u'"') {
      if (inNumber) {
        numberDone = true;
        inNumber = false;
      }
      const qsizetype end = section.indexOf(c, i + 1);
      const qsizetype stop = end < 0 ? section.size() : end;
      (numberDone ? suffix : prefix) += section.mid(i + 1, stop - i - 1);
      i = stop;
    } else if (!numberDone && IsNumberChar(c)) {
      inNumber = true;
      number += c;
    } else if (inNumber && (c == u'E' || c == u'e') && i + 1 < section.size() &&
               (section[i + 1] == u'+' || section[i + 1] == u'-')) {
      number += c.toUpper();
      number += section[++i];
    } else {
      if (inNumber) {
        numberDone = true;
        inNumber = false;
      }
      (numberDone ? suffix : prefix) += c;
    }
  }
  if (number.isEmpty()) return excelLiteral(prefix + suffix);
  const bool thousands = number.contains(u',');
  number.remove(u',');
  const qsizetype point = number.indexOf(u'.');
  QString integer = point < 0 ? number : number.left(point);
  QString decimals = point < 0 ? QString() : number.mid(point + 1).remove(u'.');
  if (thousands) {
    while (integer.size() < 4) integer.prepend(u'#');
    integer.insert(integer.size() - 3, u',');
  }
  if (integer.isEmpty() && decimals.isEmpty()) integer = QStringLiteral("0");
  return excelLiteral(prefix) + integer + (point < 0 ? QString() : u'.' + decimals) +
         excelLiteral(suffix);
}

}  // namespace

QString excelNumberFormat(const QString& displayFormat) {
  if (displayFormat.isEmpty()) return {};
  QStringList sections;
  QString section;
  QChar quote;
  for (QChar c : displayFormat) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u';') {
      sections << ExcelNumberSection(section);
      section.clear();
      continue;
    }
    section += c;
  }
  sections << ExcelNumberSection(section);
  return sections.join(u';');
}

QString excelDateFormat(const QString& qtFormat) {
  QString result;
  for (qsizetype i = 0; i < qtFormat.size(); ++i) {
    const QChar c = qtFormat[i];
    if (c == u'\'') {
      const qsizetype end = qtFormat.indexOf(u'\'', i + 1);
      const qsizetype stop = end < 0 ? qtFormat.size() : end;
      result += excelLiteral(qtFormat.mid(i + 1, stop - i - 1));
      i = stop;
    } else if (c == u'M') {
      result += u'm';
    } else if (c == u'H') {
      result += u'h';
    } else if ((c == u'A' || c == u'a') && i + 1 < qtFormat.size() &&
               qtFormat[i + 1].toUpper() == u'P') {
      result += QStringLiteral("AM/PM");
      ++i;
    } else if (c == u'z') {
      continue;  // Excel shows no milliseconds in a plain date format
    } else {
      result += c;
    }
  }
  return result;
}

QString excelFormatOfValue(const QVariant& value, const QString& displayFormat) {
  if (qdl::isNumericValue(value)) return excelNumberFormat(displayFormat);
  const qdl::FormatSettings& settings = qdl::formatSettings();
  const QString own = displayFormat.isEmpty() ? QString() : qdl::qtDateTimeFormat(displayFormat);
  switch (value.typeId()) {
    case QMetaType::QDate:
      return excelDateFormat(own.isEmpty() ? settings.ShortDateFormat : own);
    case QMetaType::QTime:
      return excelDateFormat(own.isEmpty() ? settings.ShortTimeFormat : own);
    case QMetaType::QDateTime:
      return excelDateFormat(
          own.isEmpty() ? settings.ShortDateFormat + u' ' + settings.ShortTimeFormat : own);
    default:
      return {};
  }
}

}  // namespace report

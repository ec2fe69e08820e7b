/*
 * Turns a list into one line and back: each item is quoted where needed and joined with ";", and
 * reading cuts items off the front before removing their quotes.
 */
#include "framework/config/uIniCsvItems.h"

QString QuoteCsvItem(const QString& text) {
  const bool hasLineBreak = text.contains(u'\r') || text.contains(u'\n');
  const bool needsQuotes =
      text.isEmpty() || hasLineBreak || text.contains(u';') || text.contains(u'"');
  // A line break is kept as LF and comes back as CR LF; a lone CR stays what it is.
  QString item = text;
  if (hasLineBreak) item.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  item.replace(u'"', QStringLiteral("\"\""));
  return needsQuotes ? u'"' + item + u'"' : item;
}

QString TakeCsvItem(QString& line) {
  QString item;
  bool inQuotes = false;
  qsizetype i = 0;
  for (; i < line.size(); ++i) {
    const QChar c = line[i];
    // A doubled quote switches twice, so the text stays inside its quotes.
    if (c == u'"') inQuotes = !inQuotes;
    if (!inQuotes && c == u';') {
      ++i;
      break;
    }
    // Line breaks outside quotes are dropped.
    if (inQuotes || (c != u'\r' && c != u'\n')) item += c;
  }
  line.remove(0, i);
  return item;
}

QString UnquoteCsvItem(const QString& item) {
  if (item.size() < 2 || !item.startsWith(u'"') || !item.endsWith(u'"')) return item;
  QString text = item.mid(1, item.size() - 2);
  text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  text.replace(u'\n', QStringLiteral("\r\n"));
  return text;
}

void StringsToCsvLine(const QStringList& list, QString& line) {
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i > 0) line += u';';
    line += QuoteCsvItem(list[i]);
  }
}

void CsvLineToStrings(const QString& line, QStringList& list) {
  list.clear();
  // Works on a copy that TakeCsvItem shortens by at least one character each time, so the loop
  // ends.
  QString rest = line;
  while (!rest.isEmpty()) list << UnquoteCsvItem(TakeCsvItem(rest));
}

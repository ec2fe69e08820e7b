#pragma once
// Lists kept inside one INI value: items separated by ";", an item holding ";", a line break or
// a quote enclosed in quotes with its quotes doubled. An empty item is written as "" so that an
// empty last item (and a list of one empty item) survives; lines written without that still read.
// Line breaks are written as LF and read back as CR LF; a lone CR stays as it is.

#include <QtCore/QString>
#include <QtCore/QStringList>

QString QuoteCsvItem(const QString& text);
// Takes the first item (quotes kept) and its separator off the front of Line.
QString TakeCsvItem(QString& line);
QString UnquoteCsvItem(const QString& item);

// Appends the items to Line (callers pass an empty text).
void StringsToCsvLine(const QStringList& list, QString& line);
// Clears List and adds the items of Line.
void CsvLineToStrings(const QString& line, QStringList& list);

#pragma once
// Reading an xlsx workbook back as a spreadsheet program does: every part through an XML parser
// (a part it refuses is named), texts resolved from the shared strings with their "_xHHHH_"
// escapes decoded, numbers with the Excel number format of their style. Links libzip.

#include "tests/support/FileReading.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>

#include <map>
#include <vector>

namespace testsupport {

struct WorkbookCell {
  bool IsNumber = false;
  QString Text;  // the string, or the number as written
  QString Format;
};

struct WorkbookSheet {
  std::map<int, std::map<int, WorkbookCell>> Rows;  // 0-based
  QStringList Merges;
  // The parts an XML parser refused, with its reason.
  QStringList Errors;
  // The texts of a row in column order.
  QStringList RowTexts(int row) const {
    QStringList texts;
    for (const auto& [col, cell] : Rows.at(row)) texts << cell.Text;
    return texts;
  }
  const WorkbookCell* At(int row, int col) const {
    const auto line = Rows.find(row);
    if (line == Rows.end()) return nullptr;
    const auto cell = line->second.find(col);
    return cell == line->second.end() ? nullptr : &cell->second;
  }
};

// "_x000D_" stands for the character U+000D in a string of the file; "_x005F_" for "_".
inline QString DecodeWorkbookText(const QString& text) {
  static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
  QString result;
  qsizetype at = 0;
  for (auto match = escape.globalMatch(text); match.hasNext();) {
    const QRegularExpressionMatch found = match.next();
    result += QStringView(text).mid(at, found.capturedStart() - at);
    result += QChar(static_cast<char16_t>(found.captured(1).toUShort(nullptr, 16)));
    at = found.capturedEnd();
  }
  result += QStringView(text).mid(at);
  return result;
}

inline int WorkbookColumnOf(const QString& ref) {
  int col = 0;
  for (QChar c : ref) {
    if (!c.isLetter()) break;
    col = col * 26 + (c.unicode() - u'A' + 1);
  }
  return col - 1;
}

inline WorkbookSheet ReadWorkbookSheet(const QString& file, int number) {
  WorkbookSheet sheet;
  const auto checked = [&sheet](QXmlStreamReader& xml, const char* part) {
    // A part the workbook does without (no texts: no shared strings) is no error.
    const bool absent =
        xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && xml.characterOffset() == 0;
    if (xml.hasError() && !absent)
      sheet.Errors << QString::fromLatin1(part) + QStringLiteral(": ") + xml.errorString();
  };
  QStringList strings;
  QXmlStreamReader shared(ReadZipMember(file, "xl/sharedStrings.xml"));
  while (!shared.atEnd())
    if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == u"si")
      strings << DecodeWorkbookText(shared.readElementText(QXmlStreamReader::IncludeChildElements));
  checked(shared, "xl/sharedStrings.xml");

  std::map<int, QString> numberFormats;
  std::vector<QString> styleFormats;
  QXmlStreamReader styles(ReadZipMember(file, "xl/styles.xml"));
  bool inCellXfs = false;
  while (!styles.atEnd()) {
    const auto token = styles.readNext();
    if (token == QXmlStreamReader::StartElement && styles.name() == u"numFmt")
      numberFormats[styles.attributes().value(QStringLiteral("numFmtId")).toInt()] =
          styles.attributes().value(QStringLiteral("formatCode")).toString();
    if (styles.name() == u"cellXfs") inCellXfs = token == QXmlStreamReader::StartElement;
    if (token == QXmlStreamReader::StartElement && inCellXfs && styles.name() == u"xf") {
      const int id = styles.attributes().value(QStringLiteral("numFmtId")).toInt();
      styleFormats.push_back(numberFormats.count(id) ? numberFormats[id] : QString::number(id));
    }
  }
  checked(styles, "xl/styles.xml");

  const QByteArray member = "xl/worksheets/sheet" + QByteArray::number(number) + ".xml";
  QXmlStreamReader xml(ReadZipMember(file, member.constData()));
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"mergeCell")
      sheet.Merges << xml.attributes().value(QStringLiteral("ref")).toString();
    if (xml.name() != u"c") continue;
    const QString ref = xml.attributes().value(QStringLiteral("r")).toString();
    const QString type = xml.attributes().value(QStringLiteral("t")).toString();
    const int style = xml.attributes().value(QStringLiteral("s")).toInt();
    const int row =
        QStringView(ref).mid(ref.indexOf(QRegularExpression(QStringLiteral("\\d")))).toInt() - 1;
    QString value;
    while (!(xml.isEndElement() && xml.name() == u"c") && !xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"v")
        value = xml.readElementText();
    if (value.isEmpty()) continue;  // blank cells of a merge
    WorkbookCell cell;
    cell.IsNumber = type.isEmpty() || type == u"n";
    cell.Text = type == u"s" ? strings.value(value.toInt()) : value;
    cell.Format = style < static_cast<int>(styleFormats.size()) ? styleFormats[style] : QString();
    sheet.Rows[row][WorkbookColumnOf(ref)] = cell;
  }
  checked(xml, member.constData());
  return sheet;
}

}  // namespace testsupport

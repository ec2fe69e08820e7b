#include "platform/office/HtmlDataFile.h"

#include "base/uCodePage.h"
#include "base/uTextEncoders.h"

#include <QtCore/QFile>
#include <QtCore/QHash>

namespace office {

namespace htmldatafile {

// The named entities HTML writers put into data files (our own writes the German letters so).
const QHash<QString, QChar>& namedEntities() {
  static const QHash<QString, QChar> entities{
      {QStringLiteral("amp"), u'&'},    {QStringLiteral("lt"), u'<'},
      {QStringLiteral("gt"), u'>'},     {QStringLiteral("quot"), u'"'},
      {QStringLiteral("apos"), u'\''},  {QStringLiteral("nbsp"), QChar(0xA0)},
      {QStringLiteral("auml"), u'ä'},   {QStringLiteral("Auml"), u'Ä'},
      {QStringLiteral("ouml"), u'ö'},   {QStringLiteral("Ouml"), u'Ö'},
      {QStringLiteral("uuml"), u'ü'},   {QStringLiteral("Uuml"), u'Ü'},
      {QStringLiteral("szlig"), u'ß'},  {QStringLiteral("euro"), QChar(0x20AC)},
      {QStringLiteral("agrave"), u'à'}, {QStringLiteral("egrave"), u'è'},
      {QStringLiteral("eacute"), u'é'}, {QStringLiteral("igrave"), u'ì'},
      {QStringLiteral("ograve"), u'ò'}, {QStringLiteral("ugrave"), u'ù'},
  };
  return entities;
}

// The text of a cell: tags go (a <BR> becomes a line break), entities are decoded.
QString cellText(QStringView html) {
  QString text;
  text.reserve(html.size());
  qsizetype i = 0;
  const qsizetype n = html.size();
  while (i < n) {
    const QChar c = html.at(i);
    if (c == u'<') {
      const qsizetype close = html.indexOf(u'>', i);
      if (close < 0) break;
      QStringView tag = html.mid(i + 1, close - i - 1).trimmed();
      if (tag.startsWith(u'/')) tag = tag.mid(1);
      if (tag.size() >= 2 && tag.left(2).compare(u"br", Qt::CaseInsensitive) == 0 &&
          (tag.size() == 2 || !tag.at(2).isLetterOrNumber()))
        text += u'\n';
      i = close + 1;
    } else if (c == u'&') {
      const qsizetype semicolon = html.indexOf(u';', i);
      if (semicolon > i + 1 && semicolon - i <= 10) {
        const QStringView name = html.mid(i + 1, semicolon - i - 1);
        bool known = false;
        if (name.startsWith(u'#')) {
          bool ok = false;
          const uint code = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X')
                                ? name.mid(2).toUInt(&ok, 16)
                                : name.mid(1).toUInt(&ok, 10);
          if (ok && code > 0 && code <= 0x10FFFF) {
            // A code point XML cannot hold (a lone surrogate half, a control character) would
            // break the letters: it goes.
            if (qdl::isXmlCharacter(code)) {
              const char32_t point = code;
              text += QString::fromUcs4(&point, 1);
            }
            known = true;
          }
        } else {
          const auto it = namedEntities().constFind(name.toString());
          if (it != namedEntities().constEnd()) {
            text += it.value();
            known = true;
          }
        }
        if (known) {
          i = semicolon + 1;
          continue;
        }
      }
      text += c;
      ++i;
    } else {
      text += c;
      ++i;
    }
  }
  return text;
}

// Index of the next tag "<name" (followed by ">", a blank or "/") from `from`, any case.
qsizetype findTag(QStringView html, QStringView name, qsizetype from) {
  for (;;) {
    from = html.indexOf(u'<', from);
    if (from < 0) return -1;
    const qsizetype end = from + 1 + name.size();
    if (end < html.size() &&
        html.mid(from + 1, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
      const QChar next = html.at(end);
      if (next == u'>' || next.isSpace() || next == u'/') return from;
    }
    ++from;
  }
}

}  // namespace htmldatafile

MergeData parseHtmlTable(const QString& html) {
  using namespace htmldatafile;
  MergeData data;
  const QStringView text(html);
  qsizetype row = findTag(text, u"tr", 0);
  bool first = true;
  while (row >= 0) {
    const qsizetype nextRow = findTag(text, u"tr", row + 3);
    const qsizetype rowEnd = nextRow < 0 ? text.size() : nextRow;
    QStringList cells;
    qsizetype at = row + 3;
    for (;;) {
      const qsizetype td = findTag(text, u"td", at);
      const qsizetype th = findTag(text, u"th", at);
      qsizetype cell = td < 0 ? th : (th < 0 ? td : qMin(td, th));
      if (cell < 0 || cell >= rowEnd) break;
      const qsizetype open = text.indexOf(u'>', cell);
      if (open < 0) break;
      // A cell ends at its closing tag, or at the next cell or row.
      qsizetype end = rowEnd;
      for (QStringView closing : {u"</td", u"</th"}) {
        const qsizetype found = text.indexOf(closing, open, Qt::CaseInsensitive);
        if (found >= 0 && found < end) end = found;
      }
      for (QStringView tag : {u"td", u"th"}) {
        const qsizetype found = findTag(text, tag, open);
        if (found >= 0 && found < end) end = found;
      }
      cells << cellText(text.mid(open + 1, end - open - 1));
      at = end;
    }
    if (first) {
      data.fields = cells;
      first = false;
    } else {
      while (cells.size() < data.fields.size()) cells << QString();
      data.rows.append(cells);
    }
    row = nextRow;
  }
  return data;
}

bool readHtmlDataFile(const QString& path, MergeData* data, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Kann Datei %1 nicht öffnen!").arg(path);
    return false;
  }
  const QByteArray bytes = file.readAll();
  *data = parseHtmlTable(qdl::decodeFileText(bytes));
  if (data->fields.isEmpty()) {
    if (error) *error = QStringLiteral("Die Datei %1 enthält keine Tabelle.").arg(path);
    return false;
  }
  return true;
}

}  // namespace office

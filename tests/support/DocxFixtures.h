/*
 * The writing half wraps the body in a main document part and packs it with five fixed parts into
 * an archive at a path. The reading half opens that path again: the paragraph reader fetches the
 * main part by its archive name and walks its XML as a stream. The two halves share no state but
 * the file, so a test can also read back a document that the code under test wrote there.
 */
#pragma once
// Word documents (.docx) for the mail-merge tests, built from the XML of their body, and read
// back: the text of each paragraph, the parts of the archive.

#include "platform/zip/ZipArchive.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QXmlStreamReader>

namespace testsupport {

// Pastes bodyXml in as it stands, so it has to be well-formed UTF-8 with its text already escaped.
// It can use the prefixes w and r, which the root declares; another prefix needs its own
// declaration. The section properties follow it because they must be the last child of the body.
inline QByteArray docxDocumentXml(const QByteArray& bodyXml) {
  return QByteArrayLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<w:body>") +
         bodyXml +
         QByteArrayLiteral(
             "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:body></w:document>");
}

// A document whose body holds bodyXml (paragraphs and tables, prefix "w"); its settings name a
// data source as Word writes one.
inline bool writeDocx(const QString& path, const QByteArray& bodyXml) {
  // The parts find each other through relationships: the package names the document, the document
  // its settings, the settings the data source. An Id counts within its own .rels part, so the
  // three rId1 do not clash, and the r:id in settings.xml resolves in settings.xml.rels. Renaming
  // a part means changing its Override, the Target that leads to it and the name of its .rels
  // part.
  const QList<archive::Entry> entries{
      {QStringLiteral("[Content_Types].xml"),
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" "
       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
       "<Override PartName=\"/word/document.xml\" "
       "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document."
       "main+xml\"/>"
       "<Override PartName=\"/word/settings.xml\" "
       "ContentType=\"application/"
       "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
       "</Types>"},
      {QStringLiteral("_rels/.rels"),
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "officeDocument\" "
       "Target=\"word/document.xml\"/></Relationships>"},
      {QStringLiteral("word/document.xml"), docxDocumentXml(bodyXml)},
      {QStringLiteral("word/_rels/document.xml.rels"),
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" "
       "Target=\"settings.xml\"/></Relationships>"},
      {QStringLiteral("word/settings.xml"),
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
       "<w:zoom w:percent=\"100\"/><w:mailMerge><w:mainDocumentType w:val=\"formLetters\"/>"
       "<w:dataType w:val=\"native\"/><w:dataSource r:id=\"rId1\"/></w:mailMerge>"
       "<w:defaultTabStop w:val=\"708\"/></w:settings>"},
      {QStringLiteral("word/_rels/settings.xml.rels"),
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "mailMergeSource\" Target=\"file:///C:/temp/daten.htm\" TargetMode=\"External\"/>"
       "</Relationships>"},
  };
  return archive::writeEntries(path, entries, 6, nullptr);
}

// The part of the archive, empty when it has none; the other entries are not read.
inline QByteArray docxPart(const QString& path, const QString& part) {
  QList<archive::Entry> entries;
  if (!archive::listEntries(path, &entries, nullptr)) return {};
  // The name must match exactly, without a leading slash. The reference is not const because
  // loadEntry fills in the data of the entry it is given.
  for (archive::Entry& entry : entries)
    if (entry.name == part && archive::loadEntry(path, &entry, {}, nullptr)) return entry.data;
  // An unlisted archive, a missing part and a failed load give the same empty result as a part
  // without content.
  return {};
}

// The text of every paragraph of the main document in order; a line break reads "\n", a tab
// "\t".
inline QStringList docxParagraphs(const QString& path) {
  QStringList paragraphs;
  // Without a main part the reader gets no data and the list stays empty. Malformed XML ends the
  // loop too, leaving the paragraphs closed before the error.
  QXmlStreamReader reader(docxPart(path, QStringLiteral("word/document.xml")));
  QString text;
  bool inText = false;
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      // name() comes without the prefix, so "w:p" compares as "p". An empty paragraph still yields
      // an empty string, which keeps list positions in step with the document.
      if (reader.name() == u"p") text.clear();
      // Field codes (w:instrText) and whitespace between elements stay out, as they are not inside
      // a "t".
      inText = reader.name() == u"t";
      if (reader.name() == u"br") text += u'\n';
      if (reader.name() == u"tab") text += u'\t';
    } else if (reader.isCharacters() && inText) {
      // Appends, because a paragraph's text may be split over several runs: "A" in one, a tab,
      // then "B" in another give "A\tB".
      text += reader.text();
    } else if (reader.isEndElement()) {
      if (reader.name() == u"p") paragraphs << text;
      inText = false;
    }
  }
  return paragraphs;
}

}  // namespace testsupport

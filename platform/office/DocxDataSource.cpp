/*
 * Writes blank Word documents, makes documents from templates and ties a document to a mail merge
 * data file. A docx is a zip of XML parts linked by relationship parts, so changes are made on a
 * list of entries in memory and saved together at the end. Attaching a data source needs three
 * pieces that agree: a settings part related to the main document, an external relationship from
 * it to the data file, and a w:mailMerge element naming that relationship's ID. The XML builders
 * return empty bytes on failure, which the caller reports as a damaged document.
 */
#include "platform/office/DocxDataSource.h"

#include "platform/office/DocxPackage_p.h"
#include "platform/office/DocxXml_p.h"
#include "platform/zip/ZipArchive.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamWriter>

namespace office {

namespace docxdatasource {

constexpr int kDocumentLevel = 6;

// The namespace of the r:id attribute. The two constants after it are values for a relationship's
// Type, and the relationship parts themselves use a different, package-level namespace.
constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kMailMergeSourceType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/mailMergeSource";
constexpr const char* kSettingsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";

// Part names start with a slash here, while the zip entries in writeBlankDocx have none. The
// overrides are needed because the default for "xml" would leave the document and its settings
// typed as plain XML.
const char* const kContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/></Types>)";
const char* const kPackageRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
// The target is relative to the folder of the main part, so "settings.xml" means
// word/settings.xml.
const char* const kDocumentRelationships =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings" Target="settings.xml"/></Relationships>)";
// Page sizes are in twentieths of a point: 11906 by 16838 is A4 portrait, and a margin of 1417 is
// about 25 mm. The body holds one empty paragraph.
const char* const kBlankDocument =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body><w:p/><w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1417" w:right="1417" w:bottom="1134" w:left="1417" w:header="708" w:footer="708" w:gutter="0"/></w:sectPr></w:body></w:document>)";
// Serves new documents and also existing ones that come without a settings part. Its only child is
// not among the names in precedesMailMerge, so a w:mailMerge added later becomes the first child
// of the root.
const char* const kBlankSettings =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:settings xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:defaultTabStop w:val="708"/></w:settings>)";

// The settings that come before w:mailMerge in a settings part: it goes after the last of them.
bool precedesMailMerge(QStringView local) {
  // The schema fixes the order of the children of w:settings, so a w:mailMerge in the wrong place
  // makes the part invalid. The names carry no prefix because they are compared with local names.
  static const QSet<QString> names{QStringLiteral("writeProtection"),
                                   QStringLiteral("view"),
                                   QStringLiteral("zoom"),
                                   QStringLiteral("removePersonalInformation"),
                                   QStringLiteral("removeDateAndTime"),
                                   QStringLiteral("doNotDisplayPageBoundaries"),
                                   QStringLiteral("displayBackgroundShape"),
                                   QStringLiteral("printPostScriptOverText"),
                                   QStringLiteral("printFractionalCharacterWidth"),
                                   QStringLiteral("printFormsData"),
                                   QStringLiteral("embedTrueTypeFonts"),
                                   QStringLiteral("embedSystemFonts"),
                                   QStringLiteral("saveSubsetFonts"),
                                   QStringLiteral("saveFormsData"),
                                   QStringLiteral("mirrorMargins"),
                                   QStringLiteral("alignBordersAndEdges"),
                                   QStringLiteral("bordersDoNotSurroundHeader"),
                                   QStringLiteral("bordersDoNotSurroundFooter"),
                                   QStringLiteral("gutterAtTop"),
                                   QStringLiteral("hideSpellingErrors"),
                                   QStringLiteral("hideGrammaticalErrors"),
                                   QStringLiteral("activeWritingStyle"),
                                   QStringLiteral("proofState"),
                                   QStringLiteral("formsDesign"),
                                   QStringLiteral("attachedTemplate"),
                                   QStringLiteral("linkStyles"),
                                   QStringLiteral("stylePaneFormatFilter"),
                                   QStringLiteral("stylePaneSortMethod"),
                                   QStringLiteral("documentType")};
  return names.contains(local.toString());
}

// Returns false so that callers can set the message and leave in one statement; `error` may be
// null.
bool failWith(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// True means refused, with the message set. exists() follows symbolic links and is false for a
// dangling one, so links are checked on their own; otherwise writing could go through such a link.
bool refuseExisting(const QString& path, QString* error) {
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return false;
  failWith(error, QStringLiteral("Die Datei %1 besteht bereits.").arg(path));
  return true;
}

// The settings part with w:mailMerge naming the relationship `relationshipId`.
QByteArray settingsWithMailMerge(const docx::XmlPart& part, const QString& dataFile,
                                 const QString& relationshipId, QString* error) {
  const QList<docx::XmlToken>& tokens = part.tokens;
  // The root is the first start tag; a declaration or comment before it has a token of its own and
  // is skipped.
  int root = -1;
  for (int i = 0; i < tokens.size() && root < 0; ++i)
    if (tokens[i].kind == docx::XmlToken::Kind::Start) root = i;
  // Starts at the root's own start tag, so without any preceding setting w:mailMerge becomes the
  // first child. Only direct children count, and the last match wins. With tokens root 0, zoom 1
  // and 2, defaultTabStop 3 and 4, root end 5, insertAfter becomes 2: tokens 0 to 2 are copied,
  // then the new element, then 3 to 5.
  int insertAfter = root;
  for (int i = root + 1; i < tokens[root].match; ++i)
    if (tokens[i].parent == root && tokens[i].kind == docx::XmlToken::Kind::Start &&
        precedesMailMerge(tokens[i].localName))
      insertAfter = tokens[i].match;

  // The part's own prefix is reused, as a document may bind the namespace to something other than
  // "w". Names are appended to it directly, so it has to include the colon.
  const QString w = docx::prefixOf(tokens[root].qualifiedName);
  QByteArray out;
  QXmlStreamWriter writer(&out);
  docx::writeXmlDeclaration(writer, part);
  docx::writeXmlTokens(writer, tokens, 0, insertAfter + 1);
  auto valueElement = [&](const char* name, const QString& value) {
    writer.writeEmptyElement(w + QLatin1String(name));
    writer.writeAttribute(w + QStringLiteral("val"), value);
  };
  // The children follow the order the schema prescribes for w:mailMerge, so keep new ones in their
  // place.
  writer.writeStartElement(w + QStringLiteral("mailMerge"));
  valueElement("mainDocumentType", QStringLiteral("formLetters"));
  writer.writeEmptyElement(w + QStringLiteral("linkToQuery"));
  valueElement("dataType", QStringLiteral("native"));
  valueElement("connectString", QString());
  // The query names the data file by path: "/tmp/a.csv" gives SELECT * FROM `/tmp/a.csv`. The
  // relationship behind w:dataSource names the same file as a URL.
  valueElement("query", QStringLiteral("SELECT * FROM `%1`").arg(dataFile));
  // The writer keeps an empty element open for attributes until something else is written, so
  // nothing but attributes may be written before the r:id below.
  writer.writeEmptyElement(w + QStringLiteral("dataSource"));
  // Looks for the prefix the root already binds to the relationships namespace. A default
  // namespace does not count, since it never applies to attributes. With no prefix found, "r" is
  // declared on this element itself, which also holds if the root uses "r" for something else.
  QString r;
  for (const QXmlStreamNamespaceDeclaration& declaration : tokens[root].namespaces)
    if (declaration.namespaceUri() == QLatin1String(kRelationshipsNamespace) &&
        !declaration.prefix().isEmpty())
      r = declaration.prefix().toString();
  if (r.isEmpty()) {
    r = QStringLiteral("r");
    writer.writeAttribute(QStringLiteral("xmlns:r"), QLatin1String(kRelationshipsNamespace));
  }
  writer.writeAttribute(r + QStringLiteral(":id"), relationshipId);
  writer.writeEndElement();
  docx::writeXmlTokens(writer, tokens, insertAfter + 1, tokens.size());
  writer.writeEndDocument();
  // `error` is written without a null check here and in relationshipsWith, so callers must pass a
  // real string.
  if (writer.hasError()) {
    *error = docx::writerError(writer);
    return {};
  }
  return out;
}

// The relationships part with one more relationship; its new ID in *id.
QByteArray relationshipsWith(const QByteArray& existing, const char* type, const QString& target,
                             bool external, QString* id, QString* error) {
  docx::XmlPart part;
  // A missing part is replaced by an empty skeleton and parsed like an existing one, so the code
  // below has a single case to handle.
  if (existing.isEmpty()) {
    if (!docx::parseXmlPart(
            QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                              "2006/relationships\"></Relationships>"),
            &part, error))
      return {};
  } else if (!docx::parseXmlPart(existing, &part, error)) {
    return {};
  }
  QSet<QString> ids;
  int root = -1;
  for (int i = 0; i < part.tokens.size(); ++i) {
    const docx::XmlToken& token = part.tokens[i];
    if (token.kind != docx::XmlToken::Kind::Start) continue;
    if (root < 0) root = i;
    if (token.localName == u"Relationship")
      ids.insert(token.attributes.value(QStringLiteral("Id")).toString());
  }
  // Counting gives a first guess, and the loop moves past IDs in use: with rId1 and rId3 present
  // it starts at rId3, finds it taken and settles on rId4.
  int number = ids.size() + 1;
  while (ids.contains(QStringLiteral("rId%1").arg(number))) ++number;
  *id = QStringLiteral("rId%1").arg(number);

  // The new element takes the root's prefix, and so its namespace, whether the part uses a prefix
  // or a default namespace.
  const QString prefix = docx::prefixOf(part.tokens[root].qualifiedName);
  QByteArray out;
  QXmlStreamWriter writer(&out);
  docx::writeXmlDeclaration(writer, part);
  // Tokens are copied up to but not including the root's end tag, which makes the new relationship
  // the last child; the end tag follows with the rest.
  const int rootEnd = part.tokens[root].match;
  docx::writeXmlTokens(writer, part.tokens, 0, rootEnd);
  writer.writeEmptyElement(prefix + QStringLiteral("Relationship"));
  writer.writeAttribute(QStringLiteral("Id"), *id);
  writer.writeAttribute(QStringLiteral("Type"), QLatin1String(type));
  writer.writeAttribute(QStringLiteral("Target"), target);
  // Without this mode a reader would take the target for a part inside the package.
  if (external) writer.writeAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
  docx::writeXmlTokens(writer, part.tokens, rootEnd, part.tokens.size());
  writer.writeEndDocument();
  if (writer.hasError()) {
    *error = docx::writerError(writer);
    return {};
  }
  return out;
}

}  // namespace docxdatasource

bool writeBlankDocx(const QString& path, QString* error) {
  using namespace docxdatasource;
  if (refuseExisting(path, error)) return false;
  // The entry names must match the part names and targets inside the constants above; renaming one
  // means changing both.
  const QList<archive::Entry> entries{
      {QStringLiteral("[Content_Types].xml"), QByteArray(kContentTypes)},
      {QStringLiteral("_rels/.rels"), QByteArray(kPackageRelationships)},
      {QStringLiteral("word/document.xml"), QByteArray(kBlankDocument)},
      {QStringLiteral("word/_rels/document.xml.rels"), QByteArray(kDocumentRelationships)},
      {QStringLiteral("word/settings.xml"), QByteArray(kBlankSettings)},
  };
  QString reason;
  if (!archive::writeEntries(path, entries, kDocumentLevel, &reason))
    return failWith(
        error,
        QStringLiteral("Das Dokument %1 kann nicht geschrieben werden: %2").arg(path, reason));
  return true;
}

// The reader filled by readDocx also writes the result, so it has to live until writeTo. The
// template's own mail merge is removed first, so that the new document does not start out tied to
// the template's data source.
bool createDocxFromTemplate(const QString& templatePath, const QString& path, QString* error) {
  using namespace docxdatasource;
  if (refuseExisting(path, error)) return false;
  QList<archive::Entry> entries;
  archive::Reader reader;
  if (!docx::readDocx(templatePath, &reader, &entries, error)) return false;
  QString reason;
  if (!docx::removeMailMerge(entries, &reason))
    return failWith(error,
                    QStringLiteral("Die Vorlage %1 ist beschädigt: %2").arg(templatePath, reason));
  // A template's main part has a content type of its own and would not pass as a document under
  // it. For a source that is already a document the text is not found and nothing changes.
  const int types = docx::findEntry(entries, QStringLiteral("[Content_Types].xml"));
  if (types >= 0)
    entries[types].data.replace("wordprocessingml.template.main+xml",
                                "wordprocessingml.document.main+xml");
  if (!reader.writeTo(path, entries, kDocumentLevel, &reason))
    return failWith(
        error,
        QStringLiteral("Das Dokument %1 kann nicht geschrieben werden: %2").arg(path, reason));
  return true;
}

// Rewrites the document in place, so unlike the two functions above it does not refuse an existing
// file. The earlier mail merge is removed before the new one is added, and the file is written
// only in the last step; a failure in building the XML returns before that.
bool attachMergeDataSource(const QString& docxPath, const QString& dataFile, QString* error) {
  using namespace docxdatasource;
  QList<archive::Entry> entries;
  archive::Reader reader;
  if (!docx::readDocx(docxPath, &reader, &entries, error)) return false;
  QString reason;
  // Captures by reference, so the message carries the reason as it stands when damaged() is
  // called, not when it is defined.
  auto damaged = [&] {
    return failWith(
        error, QStringLiteral("Das Word-Dokument %1 ist beschädigt: %2").arg(docxPath, reason));
  };
  if (!docx::removeMailMerge(entries, &reason)) return damaged();

  const QString mainPart = docx::mainDocumentPart(entries);
  QString settings = docx::relatedPart(entries, mainPart, docx::kSettingsRelationship);
  if (settings.isEmpty() || docx::findEntry(entries, settings) < 0) {
    // A document without settings gets ours, related to its main part.
    const qsizetype slash = mainPart.lastIndexOf(u'/');
    // "word/document.xml" gives the folder "word/" and the part "word/settings.xml"; a main part
    // at the top level gives plain "settings.xml". Being next to the main part is what makes the
    // relative target below correct.
    const QString folder = slash < 0 ? QString() : mainPart.left(slash + 1);
    settings = folder + QStringLiteral("settings.xml");
    entries.append({settings, QByteArray(kBlankSettings)});
    const QString rels = docx::relationshipsPartOf(mainPart);
    const int relsIndex = docx::findEntry(entries, rels);
    QString id;
    const QByteArray updated =
        relationshipsWith(relsIndex < 0 ? QByteArray() : entries[relsIndex].data, kSettingsType,
                          QStringLiteral("settings.xml"), false, &id, &reason);
    if (updated.isEmpty()) return damaged();
    if (relsIndex < 0)
      entries.append({rels, updated});
    else
      entries[relsIndex].data = updated;
    const int types = docx::findEntry(entries, QStringLiteral("[Content_Types].xml"));
    // The new part needs its own content type, put in just before the closing tag; the part name
    // takes a leading slash that the entry name lacks.
    if (types >= 0 && !entries[types].data.contains("settings+xml"))
      entries[types].data.replace(
          "</Types>", "<Override PartName=\"/" + settings.toUtf8() +
                          "\" ContentType=\"application/vnd.openxmlformats-officedocument."
                          "wordprocessingml.settings+xml\"/></Types>");
  }

  const QString settingsRels = docx::relationshipsPartOf(settings);
  const int settingsRelsIndex = docx::findEntry(entries, settingsRels);
  QString id;
  const QByteArray rels = relationshipsWith(
      settingsRelsIndex < 0 ? QByteArray() : entries[settingsRelsIndex].data, kMailMergeSourceType,
      QUrl::fromLocalFile(QFileInfo(dataFile).absoluteFilePath()).toString(), true, &id, &reason);
  if (rels.isEmpty()) return damaged();
  if (settingsRelsIndex < 0)
    entries.append({settingsRels, rels});
  else
    entries[settingsRelsIndex].data = rels;

  // Searched for only now, since the settings part may have been appended above; by this point it
  // is in the list either way.
  const int settingsIndex = docx::findEntry(entries, settings);
  docx::XmlPart part;
  if (!docx::parseXmlPart(entries[settingsIndex].data, &part, &reason)) return damaged();
  entries[settingsIndex].data =
      settingsWithMailMerge(part, QFileInfo(dataFile).absoluteFilePath(), id, &reason);
  if (entries[settingsIndex].data.isEmpty()) return damaged();

  if (!reader.writeTo(docxPath, entries, kDocumentLevel, &reason))
    return failWith(
        error,
        QStringLiteral("Das Dokument %1 kann nicht geschrieben werden: %2").arg(docxPath, reason));
  return true;
}

}  // namespace office

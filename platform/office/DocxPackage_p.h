#pragma once
// The parts of a Word document package: finding the main document and the parts
// it relates to, and taking the mail-merge data source out of its settings.

#include "platform/office/DocxXml_p.h"
#include "platform/zip/ZipArchive.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace office::docx {

inline constexpr QStringView kOfficeDocumentRelationship = u"/officeDocument";
inline constexpr QStringView kSettingsRelationship = u"/settings";
inline constexpr QStringView kMailMergeSourceRelationship = u"/mailMergeSource";
inline constexpr QStringView kMailMergeHeaderSourceRelationship = u"/mailMergeHeaderSource";

// Index of the entry of that name, -1 when there is none.
int findEntry(const QList<archive::Entry>& entries, const QString& name);

// The relationships part of a part ("word/document.xml" -> "word/_rels/document.xml.rels").
QString relationshipsPartOf(const QString& part);

// The part that `part` relates to through the first relationship whose type ends in typeSuffix,
// resolved against the part's folder; for the package itself pass an empty part. Empty when
// there is none (or it points outside the package).
QString relatedPart(const QList<archive::Entry>& entries, const QString& part,
                    QStringView typeSuffix);

// The main document part; "word/document.xml" where the package does not say.
QString mainDocumentPart(const QList<archive::Entry>& entries);

// Removes w:mailMerge from the settings of the main document and the relationships to its data
// source, so that the word processor asks for no data. False with the reason when a part is
// damaged.
bool removeMailMerge(QList<archive::Entry>& entries, QString* error);

// What a part read into memory may unpack to. Letters stay far below; the XML of a part is held
// again as tokens, which take about 160 bytes per byte of XML at the peak of a merge (a part of
// 15 MiB: 2.4 GiB), so the limit is what a merge may take in all.
inline constexpr archive::EntryLimits kPartLimits{quint64(4) << 20, 100, quint64(1) << 20};

// Lists the archive of a Word document and reads the parts a merge or a data source changes (the
// content types, the relationships, the main document and its settings) within kPartLimits; the
// others stay in the file, for the reader, which keeps it open, to copy from there. The error
// names the file.
bool readDocx(const QString& path, archive::Reader* reader, QList<archive::Entry>* entries,
              QString* error);

}  // namespace office::docx

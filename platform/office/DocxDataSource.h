#pragma once
// Word documents (.docx) of mail merges while they are being written: a new document, blank or
// made from a template, and the data file attached as its mail-merge data source so that the
// word processor offers the fields.

#include <QtCore/QString>

namespace office {

// Writes a new, blank Word document at path; refuses a path where a file exists.
bool writeBlankDocx(const QString& path, QString* error);

// Writes a new document at path made from a template or document (.dotx, .docx): its content
// becomes a document's, a data source it named is dropped. Refuses a path where a file exists.
bool createDocxFromTemplate(const QString& templatePath, const QString& path, QString* error);

// Names dataFile (an HTML table) as the mail-merge data source of the form letter at docxPath,
// replacing any data source it named before. The document is rewritten in place once complete.
bool attachMergeDataSource(const QString& docxPath, const QString& dataFile, QString* error);

}  // namespace office

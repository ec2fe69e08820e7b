#pragma once
// The Word documents of the mail-merge catalogue: editing one (made when it is missing, with a
// sample of its data source attached so that the word processor offers the fields) and the
// file of a copied document. No document file is ever written over.

#include "addresses/MailMergeFiles.h"
#include "framework/data/uBaseTypes.h"

#include <QtCore/QString>

#include <functional>

class TSeriendruck;

namespace db {
class Connection;
}

namespace qdl {

// Writes the sample of a data source (at most five rows, the field names when there are none)
// for the word processor: the data file of "Dokument bearbeiten" and of a saved data source.
// Empty on success, else the error text.
QString writeMailMergeSample(const MailMergeSettings& settings, const QString& sourceName,
                             const QString& sql, db::Connection* connection);

// "Dokument bearbeiten": reads the document and its data source again, writes the sample, opens
// the document file or makes it (from the standard template, from the template that
// chooseTemplate returns, or blank), attaches the sample and hands the file to the desktop's word
// processor. A new file takes a free name made from the document's name and is stored in the
// record. Old-format files go through LibreOffice into a .docx beside them. False with the
// error text (empty when the user cancelled the choice of a template).
bool editMailMergeDocument(TSeriendruck& document, const MailMergeSettings& settings,
                           const std::function<QString(const QString& start)>& chooseTemplate,
                           QString* error);

// After a copy was saved: the copied document's file, when the folder holds it, is copied to the
// copy's name with the old file's extension and the record written again. A file of that name
// already there refuses the copy (bcUnknownError with LastErrorText).
TBaseResult copyMailMergeDocumentFile(TSeriendruck& copy, const QString& mergeFolder);

// Hands a document to the desktop's program for it.
using MailMergeOpener = std::function<bool(const QString& path)>;
// Tests record instead of opening; an empty function restores the desktop.
void setMailMergeOpener(MailMergeOpener opener);
bool openMailMergeDocument(const QString& path);

}  // namespace qdl

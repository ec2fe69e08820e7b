#pragma once
// Contract documents filled from each contract's Word template: the 24 placeholders take the
// values of the contract, its employee and the employee's address, and the result goes as
// "Vertrag_<dd-mm-yyyy>.<extension>" into the employee's document folder, or with "_2", "_3", ...
// before the extension when that name is taken: each contract gets a document of its own. A
// document that was there before is replaced only when the operator says so, and only by a
// complete new one. Old ".doc" templates go through LibreOffice where it is installed.

#include "platform/office/DocxFill.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TPersonal_vertragView;
class TfrmDokumentenexplorer;

namespace db {
class Connection;
}

namespace qdl {

// The placeholders in the order they are replaced, as the employee window lists them.
QStringList contractPlaceholders();
// The values of a contract view row, one per placeholder in the same order; empty dates give
// empty texts.
QStringList contractPlaceholderValues(const TPersonal_vertragView& row);
// "PERSONAL_" + key + the ID in decimal when it is not 0 ("PERSONAL_MUELLER47").
QString employeeFolderName(const QString& key, int id);

class ContractGenerator {
 public:
  explicit ContractGenerator(db::Connection* connection);
  ~ContractGenerator();

  // Fills the documents of the contracts the condition selects (a where text without "where"),
  // in the view's order; each contract's outcome goes to Log. The created files in order.
  QStringList Run(const QString& whereClause);

  std::function<void(const QString&)> Log;
  // Asked with the full path when a contract's document name belongs to a document that was in
  // the folder before: true replaces it. Unset, or false: the contract gets a numbered name.
  std::function<bool(const QString& document)> ConfirmReplace;

 private:
  void Generate(const TPersonal_vertragView& row, TfrmDokumentenexplorer& folders,
                QStringList& created);
  // Fills the contract's document into `folder` under its name, which goes to `fileName`.
  office::FillOutcome fillDocument(const QString& folder, const QString& source,
                                   const QList<office::Placeholder>& placeholders,
                                   const QString& stem, const QString& extension,
                                   const QStringList& created, QString* fileName);

  db::Connection* connection_;
  QStringList declined_;  // earlier documents the operator kept in this run
};

}  // namespace qdl

#pragma once
// Marks a set of rows of one table in one go: a billing that printed rows sets their flag (and
// the day), an overview sets the status of the rows chosen. Every chunk of keys is one UPDATE
// that the server accepts, all of them in one transaction; each row written raises its row
// version and carries the update audit columns, so an edit window still holding the row cannot
// write its old flag back unnoticed. The number of rows written is compared with the keys: a
// row another seat marked meanwhile, or one that is gone, shows as a shortfall. Errors come
// back to the caller, who shows them.

#include "framework/data/uBaseTypes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace db {
class Connection;
}

namespace qdl {

struct MarkRowsRequest {
  // Table and columns are the program's own identifiers, never user input.
  QString Table;
  QString KeyColumn = QStringLiteral("ID");
  QList<int> IDs;
  QString FlagColumn;
  QVariant FlagValue;
  // A second column set with the flag (the day of the billing); empty: none.
  QString DateColumn;
  QVariant DateValue;
  // Only rows whose flag still differs from FlagValue are written (and counted).
  bool OnlyWhereDiffers = true;
  // Sets UPDATEUSER and UPDATEDATE (the operator and the moment).
  bool Audit = true;
};

struct MarkRowsResult {
  TBaseResult Result = TBaseResult::bcOK;
  // Rows written, and the distinct keys asked for.
  int Marked = 0;
  int Expected = 0;
  // The database's message when Result is not bcOK; nothing was written then.
  QString ErrorText;

  bool Complete() const { return Result == TBaseResult::bcOK && Marked == Expected; }
};

// Runs in the connection's running transaction, or in one of its own that it commits (and rolls
// back on an error). An empty key list writes nothing.
MarkRowsResult markRows(db::Connection& connection, const MarkRowsRequest& request);

// "Es wurden n von m Einträgen geändert." for a shortfall, the error for a failure, empty when
// every row was marked.
QString markRowsMessage(const MarkRowsResult& result);

}  // namespace qdl

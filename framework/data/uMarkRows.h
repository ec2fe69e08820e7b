#pragma once
// Marks a set of rows of one table in one go: a billing that printed rows sets their flag (and
// the day), an overview sets the status of the rows chosen. All of it runs in one transaction;
// each row written raises its row version and carries the update audit columns, so an edit
// window still holding the row cannot write its old flag back unnoticed. The number of rows
// written is compared with the keys: a row another seat marked meanwhile, or one that is gone,
// shows as a shortfall. Printed rows carry the versions they were printed with: a row changed
// after the print (an attendance of one hour made three) is left open and named, since marking
// it would bill what nobody printed. Errors come back to the caller, who shows them.

#include "framework/data/uBaseTypes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

namespace db {
class Connection;
}

namespace qdl {

// A row as a printout read it: its key, the versions it was read with (one per
// MarkRowsRequest::VersionColumns) and how the operator knows it ("Name, 03.02.2025 09:00").
struct PrintedRow {
  int ID = 0;
  QList<int> Versions;
  QString Label;
};

QList<int> printedIDs(const QList<PrintedRow>& rows);

struct MarkRowsRequest {
  // Table and columns are the program's own identifiers, never user input.
  QString Table;
  QString KeyColumn = QStringLiteral("ID");
  // Rows marked by key alone.
  QList<int> IDs;
  // Rows marked only while every version still reads as printed; used instead of IDs.
  QList<PrintedRow> Printed;
  // The version of a printed row, as the statement reads it on the marked row (the program's own
  // expressions; NULL reads as 0, as records read it): its own row version, and where the
  // printout showed values of another row, that row's version too.
  QStringList VersionColumns{QStringLiteral("RVS")};
  QString FlagColumn;
  QVariant FlagValue;
  // A second column set with the flag (the day of the billing); empty: none.
  QString DateColumn;
  QVariant DateValue;
  // Only rows whose flag still differs from FlagValue are written (and counted).
  bool OnlyWhereDiffers = true;
  // Sets UPDATEUSER and UPDATEDATE (the operator and the moment).
  bool Audit = true;
  // What the marking does, for the message when another seat holds the rows ("abgerechnet").
  QString Activity = QStringLiteral("bearbeitet");
};

struct MarkRowsResult {
  TBaseResult Result = TBaseResult::bcOK;
  // Rows written, and the distinct keys asked for.
  int Marked = 0;
  int Expected = 0;
  // The printed rows left open (changed since the print, marked meanwhile or gone), by label,
  // each once.
  QStringList LeftOpen;
  // The message when Result is not bcOK; nothing was written then.
  QString ErrorText;

  bool Complete() const { return Result == TBaseResult::bcOK && Marked == Expected; }
};

// Runs in the connection's running transaction, or in one of its own that it commits (and rolls
// back on an error). An empty key list writes nothing.
MarkRowsResult markRows(db::Connection& connection, const MarkRowsRequest& request);

// "Es wurden n von m Einträgen geändert." for a shortfall, followed by the rows left open, the
// error for a failure, empty when every row was marked.
QString markRowsMessage(const MarkRowsResult& result);

}  // namespace qdl

#pragma once
// Runs SQL that belongs to no record class: counts and sums, checks before a delete, bulk
// updates, data steps of the structure update, the data source of mail merges. A SELECT is
// opened and stepped through with its values read as text; statements without result are
// executed; one integer can be read; an open result can be written as an HTML table or a
// separated text file. Every statement is adapted with TransformSql for the server type of the
// default connection. Errors of opening are kept in LastError instead of being raised.
//
// Values as text (qdl::dataValueToText): NULL empty; numbers in the C locale ("1234.5", up to 15
// significant digits); dates "yyyy-MM-dd", timestamps "yyyy-MM-dd hh:mm:ss" (".zzz" added when
// there are milliseconds), times "hh:mm:ss" (all readable with Qt::ISODate); booleans "True" or
// "False"; binary data as UTF-8 when it is valid UTF-8, else as Windows-1252.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>

namespace qdl {

QString dataValueToText(const QVariant& value);

}  // namespace qdl

class TCustomDataAccess {
 public:
  // No connection: the default connection BaseConfig.Connection. The connection is not owned.
  explicit TCustomDataAccess(db::Connection* connection = nullptr);
  virtual ~TCustomDataAccess();
  TCustomDataAccess(const TCustomDataAccess&) = delete;
  TCustomDataAccess& operator=(const TCustomDataAccess&) = delete;

  // True when the SELECT returned a row; false when it returned none or failed (LastError then
  // holds the server's message).
  bool Open(const QString& sql);
  // False when the query is closed, was already at its end or reaches it now.
  bool Next();
  void Close();
  // True when the query is closed or returned no rows.
  bool IsEmpty() const;
  int GetFieldCount() const;
  QString GetFieldName(int index) const;
  // The current row's value as text; empty for NULL, an unknown column or no current row.
  QString GetValue(const QString& fieldName) const;
  QString GetValueByIndex(int index) const;
  // The current row's value as the database gives it (a null QVariant for NULL, an unknown
  // column or no current row): for readers that need numbers and dates, not their text.
  QVariant GetVariantByIndex(int index) const;

  // The number of rows the statement changed, 0 for an empty text. A failed statement gives -1
  // and leaves the server's message in LastError: callers that show or add up counts must test
  // for it, so that a failure is never reported as "0 rows".
  int Execute(const QString& sql);
  // The first column of the first row as an integer; 0 for an empty text, no row or NULL.
  // Database errors are raised (db::SqlError).
  int SelectInteger(const QString& sql);
  // Whether the SELECT opens; LastError holds the message when not. The query is closed after.
  bool CheckSql(const QString& sql);

  // The open result from the current row on, at most `maxRows` rows (-1: all), as an HTML table,
  // written with CR LF line ends. With `headerRowWhenEmpty`, a result without rows gets a row of
  // the column names as cells, so that a mail merge sees the fields. Empty on success, else the
  // error text; a failed write leaves no file behind.
  QString ExportToHtml(const QString& fileName, int maxRows, bool headerRowWhenEmpty);
  // The open result from the current row on as a separated text file (values quoted where
  // needed), with a line of column names first when `withHeader`, written for a spreadsheet
  // (qdl::spreadsheetCsvText, UTF-8 with its byte order mark). A file name without extension
  // gets ".csv". Empty on success, else the error text; a failed write leaves no file behind.
  QString ExportToCsv(const QString& fileName, int maxRows, const QString& separator,
                      bool withHeader);

  // For SQL that operators write (data sources): Open, CheckSql and SelectInteger run nothing
  // but a SELECT, refusing any other statement before it runs (the text must start with SELECT
  // or WITH, and Firebird must report a select after the prepare); Execute is refused. Such SQL
  // runs on the connection as it stands and never reconnects: run again after a reconnect, it
  // would run outside the caller's transaction.
  void SetSelectOnly(bool selectOnly) { selectOnly_ = selectOnly; }
  bool SelectOnly() const { return selectOnly_; }

  // The message of the last failed open, check or statement; cleared when one starts.
  const QString& LastError() const { return lastError_; }
  db::Connection* Connection() const { return connection_; }  // not owned

 private:
  // The connection; raises when there is none.
  db::Connection& requireConnection() const;
  // Closes the query and adapts the text to the server type of the default connection.
  QString prepareSql(const QString& sql);
  // Opens the prepared text and fetches the first row: through OpenWithReconnect, or once and
  // as a SELECT only.
  bool openQuery(const QString& text);
  // Opens `sql` and runs `onOpened` with whether it stands on a row; a failure of the database
  // becomes LastError and false, the framework's own refusal (no connection) is raised.
  bool openKeepingError(const QString& sql, const std::function<bool(bool onRow)>& onOpened);

  db::Connection* const connection_;
  std::unique_ptr<db::Statement> query_;
  QString lastError_;
  bool onRow_ = false;  // the query stands on a row
  bool empty_ = true;   // the last open returned no row
  bool selectOnly_ = false;
};

namespace qdl {

inline constexpr const char* kHtmlExportFieldsError =
    "Es muss mehr als ein Feld in der Select Anweisung stehen.";
inline constexpr const char* kHtmlExportWriteError =
    "Die HTML-Datei konnte nicht geschrieben werden.";
inline constexpr const char* kCsvExportWriteError =
    "Die CSV-Datei konnte nicht geschrieben werden.";
inline constexpr const char* kSelectOnlyError =
    "Hier ist nur eine SELECT-Anweisung erlaubt; die Anweisung wurde nicht ausgeführt.";

}  // namespace qdl

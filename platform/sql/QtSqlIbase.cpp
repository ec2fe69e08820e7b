#include "platform/sql/FbStatus_p.h"
#include "platform/sql/QtSqlIbase_p.h"
#include "platform/sql/SentStops.h"

#include <QtCore/QVariant>
#include <QtSql/QSqlDriver>
#include <QtSql/QSqlResult>

#include <ibase.h>

#include <array>
#include <vector>

// Named after the file: unity builds share a batch's file-local names.
namespace qtsqlibase {

// QIBASE hands its handles out as the handle's own type (FB_API_HANDLE); zero for none.
FB_API_HANDLE nativeHandle(const QVariant& handle) {
  if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(FB_API_HANDLE)) return 0;
  return *static_cast<const FB_API_HANDLE*>(handle.constData());
}

QString statusText(const ISC_STATUS* status) {
  QString text;
  std::array<char, 512> buffer{};
  const ISC_STATUS* next = status;
  while (fb_interpret(buffer.data(), static_cast<unsigned>(buffer.size()), &next) > 0) {
    if (!text.isEmpty()) text += QStringLiteral(" - ");
    text += QString::fromUtf8(buffer.data());
  }
  return text;
}

}  // namespace qtsqlibase

namespace db::qtsql {

using qtsqlibase::nativeHandle;

std::optional<SqlError> lostOnPing(const QSqlDriver* driver) {
  if (!driver) return std::nullopt;
  isc_db_handle attachment = nativeHandle(driver->handle());
  if (!attachment) return std::nullopt;
  ISC_STATUS_ARRAY status{};
  if (!fb_ping(status, &attachment)) return std::nullopt;
  std::vector<std::intptr_t> codes = fb::gdsCodes(status);
  if (fb::classifyGdsCodes(codes) != ErrorKind::LostConnection) return std::nullopt;
  return SqlError(qtsqlibase::statusText(status), ErrorKind::LostConnection, std::move(codes),
                  static_cast<int>(isc_sqlcode(status)));
}

std::uintptr_t firebirdAttachment(const QSqlDriver* driver) {
  return driver ? nativeHandle(driver->handle()) : 0;
}

void cancelFirebirdCall(std::uintptr_t attachment) noexcept {
  if (!attachment) return;
  db::tellSentStop(attachment, db::SentStop::Cancel);
  auto handle = static_cast<isc_db_handle>(attachment);
  ISC_STATUS_ARRAY status{};
  fb_cancel_operation(status, &handle, fb_cancel_raise);
}

void abortFirebirdCall(std::uintptr_t attachment) noexcept {
  if (!attachment) return;
  db::tellSentStop(attachment, db::SentStop::LinkEnd);
  auto handle = static_cast<isc_db_handle>(attachment);
  ISC_STATUS_ARRAY status{};
  fb_cancel_operation(status, &handle, fb_cancel_abort);
}

void settleFirebirdCancel(std::uintptr_t attachment) noexcept {
  if (!attachment) return;
  auto handle = static_cast<isc_db_handle>(attachment);
  ISC_STATUS_ARRAY status{};
  fb_cancel_operation(status, &handle, fb_cancel_disable);
  fb_cancel_operation(status, &handle, fb_cancel_enable);
}

std::vector<bool> textBlobColumns(const QSqlResult* result, int columns) {
  if (!result || columns <= 0) return {};
  isc_stmt_handle statement = nativeHandle(result->handle());
  if (!statement) return {};
  // The client keeps the description from the prepare: no round trip to the server.
  std::vector<char> buffer(XSQLDA_LENGTH(static_cast<std::size_t>(columns)), 0);
  auto* description = reinterpret_cast<XSQLDA*>(buffer.data());
  description->version = SQLDA_VERSION1;
  description->sqln = static_cast<ISC_SHORT>(columns);
  ISC_STATUS_ARRAY status{};
  if (isc_dsql_describe(status, &statement, SQL_DIALECT_V6, description)) return {};
  std::vector<bool> textBlobs(static_cast<std::size_t>(columns), false);
  const XSQLVAR* described = description->sqlvar;  // as many as the buffer holds
  for (int i = 0; i < columns && i < description->sqld; ++i) {
    const XSQLVAR& column = described[i];
    textBlobs[static_cast<std::size_t>(i)] =
        (column.sqltype & ~1) == SQL_BLOB && column.sqlsubtype == isc_blob_text;
  }
  return textBlobs;
}

}  // namespace db::qtsql

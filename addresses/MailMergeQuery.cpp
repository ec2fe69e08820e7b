#include "addresses/MailMergeQuery.h"

#include "framework/data/ReaderAccount.h"
#include "framework/data/uBaseConfig.h"

namespace qdl {

MailMergeQuery::MailMergeQuery(db::Connection* connection)
    : main_(connection ? connection : BaseConfig.Connection) {}

MailMergeQuery::~MailMergeQuery() {
  access_.reset();
  if (connection_) connection_->close();  // rolls the read-only transaction back
}

bool MailMergeQuery::Start(QString* error) {
  if (access_) return true;
  if (!main_) {
    if (error) *error = QStringLiteral("Keine Datenbankverbindung.");
    return false;
  }
  try {
    connection_ = openReaderConnection(main_->params());
    db::TransactionOptions options;
    options.readOnly = true;
    connection_->startTransaction(options);
  } catch (const std::exception& failure) {
    connection_.reset();
    if (error) {
      const auto* sqlError = dynamic_cast<const db::SqlError*>(&failure);
      *error = sqlError ? sqlError->message() : QString::fromUtf8(failure.what());
    }
    return false;
  }
  access_ = std::make_unique<TCustomDataAccess>(connection_.get());
  access_->SetSelectOnly(true);
  return true;
}

bool MailMergeQuery::Check(const QString& sql, QString* error) {
  if (!Start(error)) return false;
  if (access_->CheckSql(sql)) return true;
  if (error) *error = access_->LastError();
  return false;
}

QString MailMergeQuery::ExportHtml(const QString& sql, const QString& fileName, int maxRows,
                                   const QString& sqlErrorPrefix) {
  QString error;
  if (!Start(&error)) return sqlErrorPrefix + error;
  access_->Open(sql);
  if (!access_->LastError().isEmpty()) return sqlErrorPrefix + access_->LastError();
  const QString result = access_->ExportToHtml(fileName, maxRows, true);
  access_->Close();
  return result;
}

QString MailMergeQuery::ExportCsv(const QString& sql, const QString& fileName) {
  QString error;
  if (!Start(&error)) return error;
  access_->Open(sql);
  if (!access_->LastError().isEmpty()) return access_->LastError();
  const QString result = access_->ExportToCsv(fileName, -1, QStringLiteral(";"), true);
  access_->Close();
  return result;
}

}  // namespace qdl

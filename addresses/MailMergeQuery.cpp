#include "addresses/MailMergeQuery.h"

#include "base/CancellableWork.h"
#include "framework/data/ReaderAccount.h"
#include "framework/data/StoppableAttach.h"
#include "framework/data/StoppableReading.h"
#include "framework/data/uBaseConfig.h"

namespace mailmergequery {

const QString kRunning = QStringLiteral("Die Datenquelle wird abgefragt …");
const QString kConnecting = QStringLiteral("Die Verbindung zur Datenbank wird hergestellt …");

QString lostConnectionText(const QString& serverText) {
  return QStringLiteral("Die Verbindung zur Datenbank wurde während der Abfrage getrennt.") +
         (serverText.isEmpty() ? QString() : QStringLiteral("\nMeldung des Servers: ") + serverText);
}

}  // namespace mailmergequery

namespace qdl {

MailMergeQuery::MailMergeQuery(db::Connection* connection)
    : main_(connection ? connection : BaseConfig.Connection) {}

MailMergeQuery::~MailMergeQuery() { Drop(); }

void MailMergeQuery::Drop() {
  access_.reset();
  if (connection_) connection_->close();  // rolls the read-only transaction back
  connection_.reset();
}

bool MailMergeQuery::Start(QString* error) {
  cancelled_ = false;
  if (access_) return true;
  if (!main_) {
    if (error) *error = QStringLiteral("Keine Datenbankverbindung.");
    return false;
  }
  const db::ConnectionParams params = withBoundedConnect(main_->params());
  auto attachment = std::make_shared<QVariant>();
  try {
    // A server that does not answer holds neither the window nor the operator.
    runCancellable(mailmergequery::kConnecting, [&](const std::stop_token& stop) {
      connection_ = attachStoppable(
          [params, attachment] {
            auto connection = openReaderConnection(params);
            db::TransactionOptions options;
            options.readOnly = true;
            connection->startTransaction(options);
            *attachment = StoppableReading::AttachmentOf(*connection);
            return connection;
          },
          params.database, stop);
    });
    readerAttachment_ = *attachment;
  } catch (const std::exception& failure) {
    connection_.reset();
    const auto* sqlError = dynamic_cast<const db::SqlError*>(&failure);
    cancelled_ = sqlError && sqlError->isCancelled();
    if (error) {
      *error = cancelled_ ? QString::fromUtf8(kMailMergeQueryCancelled)
               : sqlError ? sqlError->message()
                          : QString::fromUtf8(failure.what());
    }
    return false;
  }
  access_ = std::make_unique<TCustomDataAccess>(connection_.get());
  access_->SetSelectOnly(true);
  return true;
}

QString MailMergeQuery::Run(const std::function<QString()>& work) {
  cancelled_ = false;
  bool cancelRequested = false;
  bool stopCame = false;
  db::Connection* const connection = connection_.get();
  QString result;
  runCancellable(mailmergequery::kRunning, [&](const std::stop_token& token) {
    {
      // The token's stop cancels the statement, and ends it on the server where a server
      // leaves that cancel unread while it computes.
      const StoppableReading reading(main_->params(), *connection, readerAttachment_, token);
      try {
        result = work();
      } catch (const db::SqlError& error) {
        result = error.message();
      } catch (const std::exception& error) {
        result = QString::fromUtf8(error.what());
      }
      cancelRequested = reading.Cancelled();
    }
    stopCame = token.stop_requested();
  });
  if (cancelRequested || stopCame) {
    // A cancel that came as the work ended would fail the attachment's next call.
    Drop();
    if (cancelRequested && !result.isEmpty()) {
      cancelled_ = true;
      result = QString::fromUtf8(kMailMergeQueryCancelled);
    }
  } else if (!result.isEmpty() && !connection->isOpen()) {
    // The server shut the attachment down (the layer below closes it then).
    result = mailmergequery::lostConnectionText(result);
    Drop();
  }
  return result;
}

bool MailMergeQuery::Check(const QString& sql, QString* error) {
  if (!Start(error)) return false;
  const QString failure = Run([&] {
    return access_->CheckSql(sql) ? QString() : access_->LastError();
  });
  if (failure.isEmpty()) return true;
  if (error) *error = failure;
  return false;
}

QString MailMergeQuery::ExportHtml(const QString& sql, const QString& fileName, int maxRows,
                                   const QString& sqlErrorPrefix) {
  QString error;
  if (!Start(&error)) return sqlErrorPrefix + error;
  return Run([&] {
    access_->Open(sql);
    if (!access_->LastError().isEmpty()) return sqlErrorPrefix + access_->LastError();
    const QString result = access_->ExportToHtml(fileName, maxRows, true);
    access_->Close();
    return result;
  });
}

QString MailMergeQuery::ExportCsv(const QString& sql, const QString& fileName) {
  QString error;
  if (!Start(&error)) return error;
  return Run([&] {
    access_->Open(sql);
    if (!access_->LastError().isEmpty()) return access_->LastError();
    const QString result = access_->ExportToCsv(fileName, -1, QStringLiteral(";"), true);
    access_->Close();
    return result;
  });
}

}  // namespace qdl

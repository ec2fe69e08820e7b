#include "members/uMitgliedschaft_Adresse.h"

#include "framework/sql/uSqlErrors.h"

namespace {

// A lock wait that ends because the holder committed is reported as a conflict on this server;
// the lock is then free and taken at the next try.
constexpr int kMemberNumberLockTries = 5;

}  // namespace

TMitgliedschaft_Adresse::~TMitgliedschaft_Adresse() = default;

void TMitgliedschaft_Adresse::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  if (!master) return;
  const QString name = master->ClassName();
  if (name == QLatin1String("TMitgliedschaft"))
    MITGLIEDSCHAFT_ID = master->ID;
  else if (name == QLatin1String("TAdresse"))
    ADRESSE_ID = master->ID;
  else if (name == QLatin1String("TVerwandschaftsgrad"))
    VERWANDSCHAFTSGRAD_ID = master->ID;
}

void TMitgliedschaft_Adresse::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
}

const qdl::ColumnList& TMitgliedschaft_Adresse::Columns() const {
  using Row = TMitgliedschaft_Adresse;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"MITGLIEDSCHAFT_ID", &Row::MITGLIEDSCHAFT_ID, Column::ZeroAsNull},
      {"ADRESSE_ID", &Row::ADRESSE_ID, Column::ZeroAsNull},
      {"HAUPTADRESSE", &Row::HAUPTADRESSE},
      {"INFO", &Row::INFO, Column::Memo},
      {"MITGLIEDSNUMMER", &Row::MITGLIEDSNUMMER},
      {"VERWANDSCHAFTSGRAD_ID", &Row::VERWANDSCHAFTSGRAD_ID, Column::ZeroAsNull},
      {"AUFNAHMEDATUM", &Row::AUFNAHMEDATUM},
      {"IS_DRUCKMITGLIEDSKARTE", &Row::IS_DRUCKMITGLIEDSKARTE},
      {"DATUM_DRUCKMITGLIEDSKARTE", &Row::DATUM_DRUCKMITGLIEDSKARTE},
      {"AUSTRITTSDATUM", &Row::AUSTRITTSDATUM},
  };
  return columns;
}

void TMitgliedschaft_Adresse::SetParams() {
  TBaseDetail::SetParams();
  if (MITGLIEDSNUMMER == 0)
    WriteQuery()->setParam(QStringLiteral("MITGLIEDSNUMMER"), TakeMemberNumber());
}

int TMitgliedschaft_Adresse::TakeMemberNumber() {
  // Copies of memberships keep their persons' numbers, so the column takes no unique index:
  // the seats queue on the one row of the version table instead, inside the save's transaction
  // and before the highest number is read. The lock goes with the transaction.
  if (ServerType() == TServerType::stInterBase) {
    if (!numberLock_)
      numberLock_ =
          Connection()->prepare(QStringLiteral("select UpdateNumber from Version with lock"));
    for (int attempt = 1;; ++attempt) {
      try {
        numberLock_->open();
        while (numberLock_->next()) {
        }
        numberLock_->close();
        break;
      } catch (const db::SqlError& error) {
        if (numberLock_->isOpen()) numberLock_->close();
        if (attempt >= kMemberNumberLockTries || !qdl::isRecordConflictError(error, ServerType()))
          throw;
      }
    }
  }
  return GetNextNumber(QStringLiteral("MITGLIEDSNUMMER"));
}

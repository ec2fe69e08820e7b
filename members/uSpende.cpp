/*
 * Describes the donation record and brings its table under a unique number. New tables get the
 * index UK_SPENDE from the final script, while existing ones get it from a structure step. That
 * step first looks for numbers used twice, since a unique index cannot be created over them, and
 * logs them instead of failing.
 */
#include "members/uSpende.h"

#include "base/uDebugLog.h"
#include "framework/data/UniqueKeyStep.h"
#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uSchemaRegistry.h"

#include <QtCore/QStringList>

namespace {

// Before the first structure step: steps 56, 57 and 87 add the campaign, the amount text and the
// way of payment.
const char* const kSpendeOldest = R"(
create table SPENDE (ID integer not null, VKEY integer not null, ADRESSE_ID integer,
  DATUM date, BETRAG double precision, INSERTUSER varchar(16), INSERTDATE timestamp,
  UPDATEUSER varchar(16), UPDATEDATE timestamp, RVS integer,
  constraint PK_SPENDE primary key (ID));
)";

// The number is unique, so two seats saving at once cannot store it twice.
const char* const kSpendeFinal = R"(
create table SPENDE (ID integer not null, VKEY integer not null, ADRESSE_ID integer,
  DATUM date, BETRAG double precision, INSERTUSER varchar(16), INSERTDATE timestamp,
  UPDATEUSER varchar(16), UPDATEDATE timestamp, RVS integer, AKTION varchar(200),
  BETRAGINEURO varchar(250), ZAHLUNGSART varchar(20),
  constraint PK_SPENDE primary key (ID));
create unique index UK_SPENDE on SPENDE (VKEY);
)";

}  // namespace

void TSpende::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmSpendeSearch");
  EditFormClass = QStringLiteral("TfmSpendeEdit");
  NumericKey = true;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TSpende::Columns() const {
  using Record = TSpende;
  // A donation without a donor holds 0 in memory and NULL in the table.
  static const qdl::ColumnList columns{
      {"ADRESSE_ID", &Record::ADRESSE_ID, qdl::Column::ZeroAsNull},
      {"DATUM", &Record::DATUM},
      {"BETRAG", &Record::BETRAG},
      {"AKTION", &Record::AKTION},
      {"BETRAGINEURO", &Record::BETRAGINEURO},
      {"ZAHLUNGSART", &Record::ZAHLUNGSART},
  };
  return columns;
}

namespace qdl {

void addUniqueDonationKey(TDBStrukturUpdateBase& engine) {
  // Returns one row per number that occurs more than once: 7, 7, 9, 12, 12 yields 7 and 12, and
  // the log line names "7, 12".
  auto query = engine.GetConnection().prepare(
      QStringLiteral("select VKEY from SPENDE group by VKEY having count(*) > 1 order by VKEY"));
  query->open();
  QStringList duplicates;
  while (query->next()) duplicates << query->value(0).toString();
  // Closed before the index is created, so that this query is no longer reading SPENDE while its
  // structure changes.
  query->close();
  if (duplicates.isEmpty()) {
    engine.CreateUniqueIndex(QStringLiteral("SPENDE"), QStringLiteral("UK_SPENDE"),
                             QStringLiteral("VKEY"));
  } else {
    const QString line =
        QStringLiteral(
            "SPENDE: mehrfach vergebene Nummern %1; der eindeutige Index wird nicht "
            "angelegt.")
            .arg(duplicates.join(QStringLiteral(", ")));
    engine.AddLogLine(line);
    debugLog(QStringLiteral("DBUpdate"), line);
  }
  // Set on both paths, also when duplicates kept the index from being created.
  engine.Changed = true;
}

void registerSpendeSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Spende"), QString::fromUtf8(kSpendeFinal),
                    QString::fromUtf8(kSpendeOldest));
  // A donor's address is not deleted while a donation names it.
  registry.AddReference(QStringLiteral("Adresse"), QStringLiteral("Spende"),
                        QStringLiteral("ADRESSE_ID"));
  registry.AddStructureStep(kUniqueDonationKeyStep, &addUniqueDonationKey);
  // Ties the step to UK_SPENDE, because addUniqueDonationKey can end without creating it. Once the
  // duplicate numbers are gone, another run of the step can still add the index.
  retryWhileIndexMissing(registry, kUniqueDonationKeyStep, {QStringLiteral("UK_SPENDE")});
}

}  // namespace qdl

/*
 * Defines the country table LAND and the currency table WAEHRUNG: their create scripts, the step
 * that gives older databases a unique visible key, and the record classes that map rows to fields.
 * registerShellSchema hands the scripts, the step and its retry test to the schema registry, which
 * calls back into addUniqueKeys. After a write or a delete, the hooks of ExportedMasterRecord pass
 * the record's ID to ExportMasterData, under the class name that the record type returns from
 * ExportDataClass.
 */
#include "shell/uLand.h"

#include "accounting/AccountingService.h"
#include "base/uDebugLog.h"
#include "framework/data/uDBStrukturUpdateBase.h"
#include "framework/data/uSchemaRegistry.h"
#include "shell/uFirma.h"

namespace {

// Both tables existed before the first structure step; the unique visible key came with
// qdl::kUniqueCountryKeyStep.
const char* const kLandOldestScript = R"(
create table LAND (ID integer not null, VKEY varchar(10) not null, LAENDERVORWAHL varchar(6),
  SPRACHE_ID integer, WAEHRUNG_ID integer, PROVINZVERWALTUNG smallint, EGMITGLIED smallint,
  ISOKENNZEICHEN varchar(2), MWSTNUMMERLAENGE integer, MWSTNUMMERPRUEFART integer,
  RVS integer, BESCHREIBUNG_1 varchar(30), BESCHREIBUNG_2 varchar(30),
  BESCHREIBUNG_3 varchar(30), BESCHREIBUNG_4 varchar(30), BESCHREIBUNG_5 varchar(30),
  constraint PK_LAND primary key (ID));
)";

// Differs from kLandOldestScript only by UK_LAND. The constraint name has to stay what uniqueKeyOf
// gives for "LAND", since addUniqueKeys and the retry test look it up by that name.
const char* const kLandScript = R"(
create table LAND (ID integer not null, VKEY varchar(10) not null, LAENDERVORWAHL varchar(6),
  SPRACHE_ID integer, WAEHRUNG_ID integer, PROVINZVERWALTUNG smallint, EGMITGLIED smallint,
  ISOKENNZEICHEN varchar(2), MWSTNUMMERLAENGE integer, MWSTNUMMERPRUEFART integer,
  RVS integer, BESCHREIBUNG_1 varchar(30), BESCHREIBUNG_2 varchar(30),
  BESCHREIBUNG_3 varchar(30), BESCHREIBUNG_4 varchar(30), BESCHREIBUNG_5 varchar(30),
  constraint PK_LAND primary key (ID), constraint UK_LAND unique (VKEY));
)";

// Unlike in LAND, VKEY may be null here.
const char* const kWaehrungOldestScript = R"(
create table WAEHRUNG (ID integer not null, VKEY varchar(10), RVS integer,
  BESCHREIBUNG_1 varchar(30), BESCHREIBUNG_2 varchar(30), BESCHREIBUNG_3 varchar(30),
  BESCHREIBUNG_4 varchar(30), BESCHREIBUNG_5 varchar(30), EUROTEILNEHMER smallint,
  ABDATUMFIXKURS timestamp, FIXKURS double precision, ANZAHLKOMMA integer,
  constraint PK_WAEHRUNG primary key (ID));
)";

// The columns are those of kWaehrungOldestScript; UK_WAEHRUNG is the one addition.
const char* const kWaehrungScript = R"(
create table WAEHRUNG (ID integer not null, VKEY varchar(10), RVS integer,
  BESCHREIBUNG_1 varchar(30), BESCHREIBUNG_2 varchar(30), BESCHREIBUNG_3 varchar(30),
  BESCHREIBUNG_4 varchar(30), BESCHREIBUNG_5 varchar(30), EUROTEILNEHMER smallint,
  ABDATUMFIXKURS timestamp, FIXKURS double precision, ANZAHLKOMMA integer,
  constraint PK_WAEHRUNG primary key (ID), constraint UK_WAEHRUNG unique (VKEY));
)";

// The visible keys that stand on more than one row of `table`.
QStringList duplicateKeys(db::Connection& connection, const QString& table) {
  // The table name is put into the text because SQL takes no parameter in place of an identifier;
  // it comes from kKeyedTables, not from input. Rows with the keys A, B, A, C, C give A and C,
  // each once and in sorted order.
  auto query = connection.prepare(QStringLiteral("select VKEY from %1 group by VKEY having "
                                                 "count(*) > 1 order by VKEY")
                                      .arg(table));
  query->open();
  QStringList keys;
  while (query->next()) keys << query->value(0).toString();
  query->close();
  return keys;
}

// Both the step and its retry test walk this list, so a table added here is covered by both. It
// needs a VKEY column and a constraint named by uniqueKeyOf.
const QString kKeyedTables[] = {QStringLiteral("LAND"), QStringLiteral("WAEHRUNG")};

QString uniqueKeyOf(const QString& table) { return QStringLiteral("UK_") + table; }

// A visible key names one row. Older databases took a second row with a key already in use;
// such a table keeps working without the constraint, and the log names the keys to clean up at
// every start until they are put right (the step is tried again while a constraint is missing).
void addUniqueKeys(TDBStrukturUpdateBase& engine) {
  for (const QString& table : kKeyedTables) {
    // Compared with true explicitly because the answer may also be unknown. Only a constraint
    // known to exist is skipped; an unknown one goes on to the duplicate check.
    if (engine.HasConstraint(table, uniqueKeyOf(table)) == true) continue;
    const QStringList duplicates = duplicateKeys(engine.GetConnection(), table);
    // A unique constraint cannot be created over rows that already share a key, so the data is
    // checked first. Each table is handled by itself: duplicates in LAND do not keep WAEHRUNG from
    // getting its constraint.
    if (duplicates.isEmpty()) {
      engine.AddUniqueConstraint(table, QStringLiteral("VKEY"));
      continue;
    }
    // With the keys A and C twice in LAND the line begins "LAND: mehrfach vergebene Schlüssel A,
    // C;". The arg call with two strings fills both places in one pass, so a key that itself
    // contains "%1" is left as it is.
    const QString line =
        QStringLiteral("%1: mehrfach vergebene Schlüssel %2; der eindeutige Schlüssel wird "
                       "nicht angelegt.")
            .arg(table, duplicates.join(QStringLiteral(", ")));
    engine.AddLogLine(line);
    qdl::debugLog(QStringLiteral("DBUpdate"), line);
  }
  engine.Changed = true;
}

// Serves TLand and TWaehrung, whose five description fields bear the same names. The result is a
// reference into the record, so callers can assign through it and it must not outlive the record.
template <class Record>
QString& beschreibung(Record& record, int index) {
  switch (index) {
    case 2:
      return record.Beschreibung_2;
    case 3:
      return record.Beschreibung_3;
    case 4:
      return record.Beschreibung_4;
    case 5:
      return record.Beschreibung_5;
    // Index 1 lands here, and so does every number outside 2 to 5: 0 or 6 reads and writes the
    // first description.
    default:
      return record.Beschreibung_1;
  }
}

}  // namespace

// ---- qdl::ExportedMasterRecord -------------------------------------------------------------

TBaseResult qdl::ExportedMasterRecord::AfterDelete() {
  // The base class finishes its own work before the export, and its code is what the caller gets.
  const TBaseResult code = TBaseVKey::AfterDelete();
  ExportMasterData(ExportDataClass(), ExportMode::Delete, QString::number(ID), {});
  return code;
}

TBaseResult qdl::ExportedMasterRecord::AfterWrite() {
  const TBaseResult code = TBaseVKey::AfterWrite();
  // State() is read after the base class's AfterWrite and must still be rsNew there for an
  // inserted record; otherwise the export mode would be that of a change to an existing one.
  ExportMasterData(ExportDataClass(), GetExportMode(State() == TRecordState::rsNew),
                   QString::number(ID), {});
  return code;
}

// ---- TLand ----------------------------------------------------------------------------------

QString& TLand::Beschreibung(int index) { return beschreibung(*this, index); }

void TLand::InitSettings() {
  // The base class goes first so that the assignments below have the last word.
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmLandSearch");
  EditFormClass = QStringLiteral("TfmLandEdit");
  NumericKey = false;
  AuditActive = false;
}

const qdl::ColumnList& TLand::Columns() const {
  // Built at the first call and shared by all TLand objects, which works because the entries hold
  // member pointers and no values. The names must match columns of kLandScript. The two ID columns
  // marked ZeroAsNull are those that registerShellSchema registers as references to other tables.
  static const qdl::ColumnList columns{
      {"LAENDERVORWAHL", &TLand::Laendervorwahl},
      {"SPRACHE_ID", &TLand::SpracheID, qdl::Column::ZeroAsNull},
      {"WAEHRUNG_ID", &TLand::WaehrungID, qdl::Column::ZeroAsNull},
      {"PROVINZVERWALTUNG", &TLand::Provinzverwaltung},
      {"EGMITGLIED", &TLand::EgMitglied},
      {"ISOKENNZEICHEN", &TLand::Isokennzeichen},
      {"MWSTNUMMERLAENGE", &TLand::MwstNummerLaenge},
      {"MWSTNUMMERPRUEFART", &TLand::MwstNummerPruefart},
      {"BESCHREIBUNG_1", &TLand::Beschreibung_1},
      {"BESCHREIBUNG_2", &TLand::Beschreibung_2},
      {"BESCHREIBUNG_3", &TLand::Beschreibung_3},
      {"BESCHREIBUNG_4", &TLand::Beschreibung_4},
      {"BESCHREIBUNG_5", &TLand::Beschreibung_5},
  };
  return columns;
}

QString TLand::ExportDataClass() const { return QStringLiteral("TLandKodeExportData"); }

// ---- TWaehrung ------------------------------------------------------------------------------

QString& TWaehrung::Beschreibung(int index) { return beschreibung(*this, index); }

void TWaehrung::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmWaehrungSearch");
  EditFormClass = QStringLiteral("TfmWaehrungEdit");
  NumericKey = false;
  AuditActive = false;
}

const qdl::ColumnList& TWaehrung::Columns() const {
  static const qdl::ColumnList columns{
      {"BESCHREIBUNG_1", &TWaehrung::Beschreibung_1},
      {"BESCHREIBUNG_2", &TWaehrung::Beschreibung_2},
      {"BESCHREIBUNG_3", &TWaehrung::Beschreibung_3},
      {"BESCHREIBUNG_4", &TWaehrung::Beschreibung_4},
      {"BESCHREIBUNG_5", &TWaehrung::Beschreibung_5},
      {"EUROTEILNEHMER", &TWaehrung::Euroteilnehmer},
      {"ABDATUMFIXKURS", &TWaehrung::AbDatumFixkurs},
      {"FIXKURS", &TWaehrung::Fixkurs},
      {"ANZAHLKOMMA", &TWaehrung::AnzahlKomma},
  };
  return columns;
}

QString TWaehrung::ExportDataClass() const { return QStringLiteral("TWaehrungExportData"); }

namespace qdl {

void registerShellSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Land"), QString::fromUtf8(kLandScript),
                    QString::fromUtf8(kLandOldestScript));
  registry.AddTable(QStringLiteral("Waehrung"), QString::fromUtf8(kWaehrungScript),
                    QString::fromUtf8(kWaehrungOldestScript));
  registry.AddStructureStep(kUniqueCountryKeyStep, &addUniqueKeys);
  // True asks for another run of addUniqueKeys. If UK_LAND exists and UK_WAEHRUNG is known to be
  // missing, the step runs again, skips LAND and tries only WAEHRUNG. An unknown answer does not
  // equal false, so it never triggers a retry.
  registry.RetryStructureStep(kUniqueCountryKeyStep, [](TDBStrukturUpdateBase& engine) {
    // Only Firebird tells cheaply; elsewhere the step stays as it ended.
    for (const QString& table : kKeyedTables)
      if (engine.HasConstraint(table, uniqueKeyOf(table)) == false) return true;
    return false;
  });
  registerCompanySchema(registry);
  // The columns that name a country, currency or language; later areas add their own.
  registry.AddReference(QStringLiteral("Land"), QStringLiteral("Firma"), QStringLiteral("LAND_ID"));
  registry.AddReference(QStringLiteral("Waehrung"), QStringLiteral("Firma"),
                        QStringLiteral("WAEHRUNG_ID"));
  // The table referred to comes first, then the table that holds the column: this is WAEHRUNG_ID
  // in LAND.
  registry.AddReference(QStringLiteral("Waehrung"), QStringLiteral("Land"),
                        QStringLiteral("WAEHRUNG_ID"));
  registry.AddReference(QStringLiteral("Sprache"), QStringLiteral("Land"),
                        QStringLiteral("SPRACHE_ID"));
}

}  // namespace qdl

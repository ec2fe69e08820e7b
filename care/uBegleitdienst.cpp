/*
 * Stores escort assignments with their positions, gives them a year and a number within it, and
 * words the outcome of a numbering run in German. FillEscortYearAndNumber walks the table with a
 * single TBegleitdienst and gathers counts, skipped keys and the first failure in an
 * EscortRenumbering, which escortRenumberingMessage turns into text. A number is drawn by reading
 * and is not reserved, so the numbering relies on the unique index on JAHR and NUMMER in the final
 * table script to refuse duplicates.
 */
#include "care/uBegleitdienst.h"

#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/uSqlConditions.h"

namespace {

// The escort tables before the first structure step: step 2 widens the line, 30 adds the period,
// 36 year and number, 45 the institution with its foreign key, 46 the kind of employment.
const char* const kBegleitdienstOldest = R"(
create table BEGLEITDIENST (ID integer not null, RVS integer, VKEY integer not null,
  LINIE varchar(50), ADRESSE_ID integer, INSERTUSER varchar(16), INSERTDATE timestamp,
  UPDATEUSER varchar(16), UPDATEDATE timestamp, ADRESSE_ID_FAHRER integer,
  constraint PK_BEGLEITDIENST primary key (ID));
)";

// The two unique indexes come with the escort numbering step (EscortSteps).
const char* const kBegleitdienstFinal = R"(
create table BEGLEITDIENST (ID integer not null, RVS integer, VKEY integer not null,
  LINIE varchar(100), ADRESSE_ID integer, INSERTUSER varchar(16), INSERTDATE timestamp,
  UPDATEUSER varchar(16), UPDATEDATE timestamp, ADRESSE_ID_FAHRER integer,
  DATUM_VON date, DATUM_BIS date, JAHR integer, NUMMER integer, INSTITUTION_ID integer,
  ART_ANSTELLUNG integer,
  constraint PK_BEGLEITDIENST primary key (ID));
alter table BEGLEITDIENST add constraint FK_BEGLEITDIENST_INSTITUTION
  foreign key (INSTITUTION_ID) references INSTITUTION (ID);
create unique index UK_BEGLEITDIENST on BEGLEITDIENST (VKEY);
create unique index UK_BEGLEITDIENST_JAHR_NUMMER on BEGLEITDIENST (JAHR, NUMMER);
)";

// No step changes the positions.
const char* const kBegleitdienstPosition = R"(
create table BEGLEITDIENST_POSITION (ID integer not null, RVS integer,
  BEGLEITDIENST_ID integer, DATUM date, DAUER integer, PREIS double precision, STATUS integer,
  INFO blob sub_type 1 segment size 80, INSERTUSER varchar(16), INSERTDATE timestamp,
  UPDATEUSER varchar(16), UPDATEDATE timestamp, ABRECHNUNG_DATUM date,
  constraint PK_BEGLEITDIENST_POSITION primary key (ID));
)";

}  // namespace

// Positionen is created on Connection(), which the base has set up by then, so master and
// positions work on the same connection. OwnLists takes the raw pointer and therefore runs in the
// body, once the list exists; the unique_ptr keeps the ownership.
TBegleitdienst::TBegleitdienst(db::Connection* connection)
    : RecordWithLists(connection),
      Positionen(qdl::createRecord<TBegleitdienst_Position>(Connection())) {
  OwnLists({{Positionen.get(), "BEGLEITDIENST_ID"}});
}

void TBegleitdienst::InitSettings() {
  RecordWithLists::InitSettings();
  SearchFormClass = QStringLiteral("TfmBegleitdienstSearch");
  EditFormClass = QStringLiteral("TfmBegleitdienstEdit");
  NumericKey = true;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TBegleitdienst::Columns() const {
  using Record = TBegleitdienst;
  using qdl::Column;
  // Built on the first call and shared by all records, since it holds member pointers and no
  // values. ART_ANSTELLUNG goes without ZeroAsNull because 0 is a real kind there, "Angestellt",
  // while 0 in the flagged columns means none.
  static const qdl::ColumnList columns{
      {"LINIE", &Record::LINIE},
      {"ADRESSE_ID", &Record::ADRESSE_ID, Column::ZeroAsNull},
      {"ADRESSE_ID_FAHRER", &Record::ADRESSE_ID_FAHRER, Column::ZeroAsNull},
      {"DATUM_VON", &Record::DATUM_VON},
      {"DATUM_BIS", &Record::DATUM_BIS},
      {"JAHR", &Record::JAHR, Column::ZeroAsNull},
      {"NUMMER", &Record::NUMMER, Column::ZeroAsNull},
      {"INSTITUTION_ID", &Record::INSTITUTION_ID, Column::ZeroAsNull},
      {"ART_ANSTELLUNG", &Record::ART_ANSTELLUNG},
  };
  return columns;
}

// The condition on JAHR makes the count start afresh for every year. Gaps are not filled: with 1,
// 2 and 5 taken in the year, the result is 6. Two seats asking before either saves get the same
// number.
int TBegleitdienst::NextNumberOfYear(int year) {
  return GetNextNumber(QStringLiteral("NUMMER"), BuildSqlEqualsInt(QStringLiteral("JAHR"), year));
}

// A record with DATUM_VON in 2024 but JAHR 2023 and NUMMER 7 gets JAHR 2024 and the next number of
// 2024; its 7 is given up. Saves happen one by one, and the outcome tells how far the run came.
qdl::EscortRenumbering FillEscortYearAndNumber(TBegleitdienst& Record) {
  qdl::EscortRenumbering outcome;
  // Year and number are the master's own columns: the positions stay where they are.
  const bool skipped = Record.SkipDetails();
  Record.SetSkipDetails(true);
  // The empty condition selects all escort records; the same object is refilled by Next(), so
  // nothing of the previous record may be used after it.
  for (bool found = Record.Open({}); found; found = Record.Next()) {
    if (!Record.DATUM_VON.isValid()) continue;
    const int year = Record.DATUM_VON.year();
    // Both parts are needed: a number from another year says nothing about this one. Records that
    // already fit are passed over without a save.
    if (Record.NUMMER >= 1 && Record.JAHR == year) continue;
    Record.JAHR = year;
    Record.NUMMER = Record.NextNumberOfYear(year);
    // JAHR and NUMMER are plain fields, so assigning them leaves no trace of a change; the record
    // has to be told.
    Record.SetModified(true);
    // Another seat may draw the same number meanwhile: the unique index refuses the second,
    // which draws afresh.
    const TBaseResult code = Record.WriteDataNumbered([&Record, year] {
      // If 12 was refused because another seat saved it, the new draw gives 13 and true asks for
      // another attempt. Drawing 12 again means there is nothing new to try, hence false.
      const int next = Record.NextNumberOfYear(year);
      if (next == Record.NUMMER) return false;
      Record.NUMMER = next;
      return true;
    });
    if (code == TBaseResult::bcRecordChanged) {
      // What the other seat wrote stands; a later run numbers the record if it still needs it.
      outcome.ChangedVKeys << Record.VKey;
      continue;
    }
    if (code != TBaseResult::bcOK) {
      // The first failure other than a changed record ends the loop. Renumbered keeps the count of
      // those saved before it.
      outcome.Result = code;
      outcome.FailedVKey = Record.VKey;
      outcome.ErrorText = LastErrorText;
      break;
    }
    ++outcome.Renumbered;
  }
  // The break above also leads here, so the cursor is closed and the caller's setting for the
  // details restored after a failed save too.
  Record.Close();
  Record.SetSkipDetails(skipped);
  return outcome;
}

namespace qdl {

// Skipped records and a final failure can occur in the same run; each gets its own paragraph, the
// skipped ones first.
QString escortRenumberingMessage(const EscortRenumbering& outcome) {
  QStringList parts;
  if (!outcome.ChangedVKeys.isEmpty())
    parts << QStringLiteral(
                 "Diese Begleitdienste wurden inzwischen an einem anderen Arbeitsplatz geändert "
                 "und deshalb übersprungen: Nr. %1. Führen Sie \"Füllen Jahr und Nummer\" "
                 "erneut aus, um sie zu nummerieren.")
                 .arg(outcome.ChangedVKeys.join(QStringLiteral(", ")));
  if (outcome.Result != TBaseResult::bcOK) {
    QString reason;
    // Two codes have a wording of their own; the others fall back on the server's message, or on a
    // general text if it is empty.
    switch (outcome.Result) {
      case TBaseResult::bcDoubleKey:
        reason = QStringLiteral(
            "Jede neue Nummer des Jahres wurde inzwischen an einem anderen Arbeitsplatz vergeben.");
        break;
      case TBaseResult::bcLostConnection:
        reason = QStringLiteral("Die Verbindung zur Datenbank wurde getrennt.");
        break;
      default:
        reason =
            outcome.ErrorText.isEmpty() ? QStringLiteral("Unbekannter Fehler.") : outcome.ErrorText;
        break;
    }
    // Both values go into one arg() call, which fills %1 and %2 in a single pass. A percent sign
    // with a digit inside the server's message is thus left as it is.
    parts << QStringLiteral(
                 "Begleitdienst Nr. %1 konnte nicht gespeichert werden; die übrigen "
                 "wurden nicht mehr nummeriert.\n%2")
                 .arg(outcome.FailedVKey, reason);
  }
  // The count leads only when there is something to report, even if it is 0. With no paragraphs
  // the join gives an empty string, which means the run went through.
  if (!parts.isEmpty())
    parts.prepend(QStringLiteral("%1 Begleitdienste wurden nummeriert.").arg(outcome.Renumbered));
  return parts.join(QStringLiteral("\n\n"));
}

// The position in the list is the stored ART_ANSTELLUNG, so index 1 is "Projektmitarbeiter". New
// kinds belong at the end, or existing rows would change their meaning.
QStringList escortEmploymentKinds() {
  return {QStringLiteral("Angestellt"), QStringLiteral("Projektmitarbeiter"),
          QStringLiteral("Ehrenamtlich")};
}

// AddTable takes the final script first and the oldest second. The scripts declare no foreign key
// for the two address columns, so their protection rests on the references registered here.
void registerBegleitdienstSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Begleitdienst"), QString::fromUtf8(kBegleitdienstFinal),
                    QString::fromUtf8(kBegleitdienstOldest));
  registry.AddTable(QStringLiteral("Begleitdienst_Position"),
                    QString::fromUtf8(kBegleitdienstPosition),
                    QString::fromUtf8(kBegleitdienstPosition));
  // Rows still named by an escort record are not deleted.
  for (const char* column : {"ADRESSE_ID", "ADRESSE_ID_FAHRER"})
    registry.AddReference(QStringLiteral("Adresse"), QStringLiteral("Begleitdienst"),
                          QString::fromLatin1(column));
  registry.AddReference(QStringLiteral("Institution"), QStringLiteral("Begleitdienst"),
                        QStringLiteral("INSTITUTION_ID"));
}

}  // namespace qdl

/*
 * Saves a membership together with its persons and dues, answers two questions about an address's
 * membership, builds a year filter for dues and registers the three tables. Each save passes
 * through SetParams, which first recomputes the export texts and the exit date from the person
 * rows in memory, so values a caller assigned to those columns do not survive it. The free
 * functions work without a record and run their own SQL on the given connection or the default
 * one. They read the stored exit date, so they depend on what the last save derived.
 */
#include "members/uMitgliedschaft.h"

#include "base/uClock.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"

#include <initializer_list>

namespace {

// The tables as they stood before the first structure step, %1 standing for the columns the
// steps add: the relationship degree (11), the persons' admission date (13), the kind (17), the
// card columns (25), the persons' exit date (38), the Quarn columns of the dues (50, 52) and the
// export texts (89). Step 6 makes the references to the membership cascade (the old one's name
// misspelt).
const char* const kMitgliedschaftColumns = R"(
create table MITGLIEDSCHAFT (ID integer not null, RVS integer, VKEY integer not null,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  AUFNAHMEDATUM date, AUSTRITTSDATUM date, BEZIRK_ID integer,
  INFO blob sub_type 1 segment size 80%1,
  constraint PK_MITGLIEDSCHAFT primary key (ID));
)";

const char* const kMitgliedschaftAdresseColumns = R"(
create table MITGLIEDSCHAFT_ADRESSE (ID integer not null, RVS integer,
  MITGLIEDSCHAFT_ID integer, ADRESSE_ID integer, INSERTUSER varchar(16),
  INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp, HAUPTADRESSE integer,
  INFO blob sub_type 1 segment size 80, MITGLIEDSNUMMER integer%1,
  constraint PK_MITGLIEDSCHAFT_ADRESSE primary key (ID));
)";

const char* const kMitgliedschaftFaelligkeitColumns = R"(
create table MITGLIEDSCHAFT_FAELLIGKEIT (ID integer not null, RVS integer,
  MITGLIEDSCHAFT_ID integer, BESCHREIBUNG varchar(100), GUELTIG_VON timestamp,
  GUELTIG_BIS timestamp, FAELLIGKEITSDATUM date, FAELLIGKEITSBETRAG double precision,
  BEZAHLT_DATUM date, BEZAHLTER_BETRAG double precision, INSERTUSER varchar(16),
  INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp, BEZAHLT integer%1,
  constraint PK_MITGLIEDSCHAFT_FAELLIGKEIT primary key (ID));
)";

// A table's script: its columns with those `added`, then `constraints`.
QString membershipTable(const char* columns, const char* added, const char* constraints) {
  // The constraints are appended after arg has run, so only the column script is searched for %1.
  // With `added` empty the marker vanishes and the oldest form remains.
  return QString::fromUtf8(columns).arg(QLatin1String(added)) + QLatin1String(constraints);
}

QDateTime membershipDay(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

// Trim(NAME1 + " " + NAME2) + " " + VORNAME: the blank stays when there is no first name.
QString memberName(const QString& name1, const QString& name2, const QString& vorname) {
  // Trimming drops the blank an empty NAME2 would leave: "Muster", "" and "Anna" give "Muster
  // Anna" with a single blank.
  return (name1 + u' ' + name2).trimmed() + u' ' + vorname;
}

// The address and exit-date condition both routines share.
QString activeMembershipCondition(int addressID) {
  // The comparison is strict, so a membership whose exit date is today no longer counts as active.
  // The outer brackets keep the "or" in one piece when IsMembershipFeePaid joins its period
  // conditions to this one.
  return BuildWhereClause(
      BuildSqlConditionInt(QStringLiteral("Mitgliedschaft_adresse.Adresse_id"), QStringLiteral("="),
                           addressID),
      QStringLiteral("((Mitgliedschaft.Austrittsdatum is null) or (") +
          BuildSqlConditionDate(QStringLiteral("Mitgliedschaft.Austrittsdatum"),
                                QStringLiteral(">"), membershipDay(qdl::currentDateTime().date()),
                                false) +
          QStringLiteral("))"));
}

db::Connection& membershipConnection(db::Connection* connection) {
  // A connection passed in wins over the default one. With neither, the call raises here, before
  // any SQL is built.
  db::Connection* chosen = connection ? connection : BaseConfig.Connection;
  if (!chosen) throw qdl::BaseError(QStringLiteral("Keine Datenbankverbindung"));
  return *chosen;
}

}  // namespace

TMitgliedschaft::TMitgliedschaft(db::Connection* connection)
    : RecordWithLists(connection),
      Faelligkeiten(qdl::createRecord<TMitgliedschaft_Faelligkeit>(Connection())),
      Adressen(qdl::createRecord<TMitgliedschaft_Adresse>(Connection())) {
  // The lists are handed over as plain pointers while the unique_ptr members go on owning them.
  // Each entry names the column that ties its rows to the membership; the dues also get a sort
  // order, newest period first.
  OwnLists({{Adressen.get(), "MITGLIEDSCHAFT_ID"},
            {Faelligkeiten.get(), "MITGLIEDSCHAFT_ID", "GUELTIG_VON DESC"}});
}

void TMitgliedschaft::InitSettings() {
  RecordWithLists::InitSettings();
  SearchFormClass = QStringLiteral("TfmMitgliedschaftSearch");
  EditFormClass = QStringLiteral("TfmMitgliedschaftEdit");
  NumericKey = true;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TMitgliedschaft::Columns() const {
  using Record = TMitgliedschaft;
  using qdl::Column;
  // Built once and shared by all records, which works because the entries hold member pointers and
  // not values. A district of 0 means none and is written as NULL. AUSTRITTSDATUM and the three
  // EXPORT columns are listed like the others, but DeriveColumns fills them just before the write.
  static const qdl::ColumnList columns{
      {"AUFNAHMEDATUM", &Record::AUFNAHMEDATUM},
      {"AUSTRITTSDATUM", &Record::AUSTRITTSDATUM},
      {"BEZIRK_ID", &Record::BEZIRK_ID, Column::ZeroAsNull},
      {"INFO", &Record::INFO, Column::Memo},
      {"ART_MITGLIEDSCHAFT", &Record::ART_MITGLIEDSCHAFT},
      {"EXPORT_NAMEN", &Record::EXPORT_NAMEN, Column::Memo},
      {"EXPORT_ANREDE", &Record::EXPORT_ANREDE},
      {"EXPORT_BRIEFANREDE", &Record::EXPORT_BRIEFANREDE},
  };
  return columns;
}

// Goes through the persons twice, first for the texts and then for the exit date. A main person
// "Muster Anna" with "Muster Ben" and "Muster Eva" gives EXPORT_NAMEN three lines in that order,
// wherever the main person's row stands in the list.
void TMitgliedschaft::DeriveColumns() {
  // The names are appended below, so without clearing them each further save would repeat them.
  // The salutations stay empty when no row is marked as main address.
  EXPORT_NAMEN.clear();
  EXPORT_ANREDE.clear();
  EXPORT_BRIEFANREDE.clear();
  QString mainLine;
  // Prepared on first use and kept in the record, so later persons and later saves only set a new
  // :ID.
  if (!personQuery_)
    personQuery_ = Connection()->prepare(ServerSql(
        QStringLiteral("select Name1, Name2, Vorname, Anrede, Briefanrede, Dokumentsprache "
                       "from Adresse inner join Sprache on Adresse.Sprache_id = Sprache.id "
                       "where Adresse.id = :ID"), {}));
  for (const auto& row : Adressen->Rows()) {
    personQuery_->setParam(QStringLiteral("ID"), row->Value(QStringLiteral("ADRESSE_ID")).toInt());
    personQuery_->open();
    const bool found = personQuery_->next();
    QVariantList values;
    // The six values are copied out so that the statement can be closed at once, also when the
    // person is skipped, and opened again for the next row.
    if (found)
      for (int i = 0; i < 6; ++i) values << personQuery_->value(i);
    personQuery_->close();
    if (!found) continue;  // no address, or its language is missing
    const QString name =
        memberName(values[0].toString(), values[1].toString(), values[2].toString());
    if (row->Value(QStringLiteral("HAUPTADRESSE")).toInt() == 1) {
      mainLine = name;
      EXPORT_ANREDE = values[3].toString();
      EXPORT_BRIEFANREDE = values[4].toString();
      // A family is addressed as a whole, so the main person's own salutations, set just above,
      // are replaced by fixed ones.
      if (ART_MITGLIEDSCHAFT == 0) {
        // Only a document language of 1 selects the Italian texts; NULL and every other value give
        // the German ones.
        const bool italian = !values[5].isNull() && values[5].toInt() == 1;
        EXPORT_ANREDE = italian ? QStringLiteral("Famiglia") : QStringLiteral("An die Familie");
        EXPORT_BRIEFANREDE =
            italian ? QStringLiteral("Gentile Famiglia") : QStringLiteral("Sehr geehrte Familie");
      }
    } else {
      // The separator goes in front of every name but the first, so the list neither starts nor
      // ends with a line break at this point.
      if (!EXPORT_NAMEN.isEmpty()) EXPORT_NAMEN += QStringLiteral("\r\n");
      EXPORT_NAMEN += name;
    }
  }
  // The other persons' names are complete here, so the break and then the main name go in front of
  // them. A single person gets just the name, without a trailing break.
  if (!EXPORT_NAMEN.isEmpty()) EXPORT_NAMEN.prepend(QStringLiteral("\r\n"));
  EXPORT_NAMEN.prepend(mainLine);

  // The latest exit of the persons when every person has left; open while one has not.
  AUSTRITTSDATUM = QDate();
  for (const auto& row : Adressen->Rows()) {
    const QDate left = row->Value(QStringLiteral("AUSTRITTSDATUM")).toDate();
    // One person without an exit date makes the latest date found so far worthless, so it is
    // emptied again and the search ends. Exits on 31.03. and 30.06. give 30.06.; a third person
    // without a date gives none. A membership without persons keeps an empty date too.
    if (!left.isValid()) {
      AUSTRITTSDATUM = QDate();
      break;
    }
    if (!AUSTRITTSDATUM.isValid() || left > AUSTRITTSDATUM) AUSTRITTSDATUM = left;
  }
}

void TMitgliedschaft::SetParams() {
  // Must run before the base call, so that the parameters are filled from the new values and not
  // from those of the last load or save.
  DeriveColumns();
  RecordWithLists::SetParams();
}

void TMitgliedschaft::CopyAdmissionDateToPersons() {
  // In SQL a comparison with NULL is not true, so memberships without an admission date are not
  // found at all.
  const QString condition =
      BuildSqlConditionDate(QStringLiteral("AUFNAHMEDATUM"), QStringLiteral(">"),
                            membershipDay(QDate(1899, 12, 31)), false);
  for (bool found = Open(condition); found; found = Next()) {
    if (!AUFNAHMEDATUM.isValid()) continue;
    for (int index = 0; index < Adressen->GetRowCount(); ++index) {
      // GotoRow makes the person current, so the assignment below changes that row's field, and
      // PostRow hands it back before the index moves on. An admission date the person already had
      // is overwritten.
      Adressen->GotoRow(index);
      Adressen->AUFNAHMEDATUM = AUFNAHMEDATUM;
      Adressen->PostRow();
    }
    // The membership's own row stays as it is; only its persons are written.
    SetModified(false);
    WriteData();
  }
  Close();
}

bool IsMembershipFeePaid(int AddressID, int Year, db::Connection* connection) {
  db::Connection& database = membershipConnection(connection);
  const QString sql =
      QStringLiteral("Select Mitgliedschaft_faelligkeit.Bezahlt ") +
      QStringLiteral(
          " from Mitgliedschaft inner join Mitgliedschaft_adresse on Mitgliedschaft.Id "
          "= Mitgliedschaft_adresse.Mitgliedschaft_id ") +
      QStringLiteral(
          " inner join Mitgliedschaft_faelligkeit on "
          "Mitgliedschaft_faelligkeit.Mitgliedschaft_id = "
          "Mitgliedschaft_adresse.Mitgliedschaft_id ") +
      BuildWhereClause(
          activeMembershipCondition(AddressID),
          BuildSqlConditionDate(QStringLiteral("Mitgliedschaft_faelligkeit.Gueltig_von"),
                                QStringLiteral(">="), membershipDay(QDate(Year, 1, 1)), false),
          BuildSqlConditionDate(QStringLiteral("Mitgliedschaft_faelligkeit.Gueltig_bis"),
                                QStringLiteral("<="), membershipDay(QDate(Year, 12, 31)), false)) +
      // A paid due of the year decides, whichever row the server would have given first.
      QStringLiteral(" order by Mitgliedschaft_faelligkeit.Bezahlt desc nulls last");
  auto query = database.prepare(TransformSql(sql, database, {}));
  query->open();
  // Only the first row is looked at, which is enough because the order puts paid dues on top. No
  // row and a NULL in Bezahlt both mean not paid.
  const bool paid = query->next() && query->value(0).toString().toInt() == 1;
  query->close();
  return paid;
}

bool IsActiveMember(int AddressID, db::Connection* connection) {
  db::Connection& database = membershipConnection(connection);
  // Counts person rows instead of reading them, so an address in several active memberships needs
  // no special case: one is enough.
  const QString sql =
      QStringLiteral("Select count(Mitgliedschaft_adresse.Id) ") +
      QStringLiteral(
          " from Mitgliedschaft inner join Mitgliedschaft_adresse on Mitgliedschaft.Id "
          "= Mitgliedschaft_adresse.Mitgliedschaft_id ") +
      BuildWhereClause(activeMembershipCondition(AddressID));
  auto query = database.prepare(TransformSql(sql, database, {}));
  query->open();
  const int count = query->next() ? query->value(0).toInt() : 0;
  query->close();
  return count > 0;
}

// Stricter than the period test in IsMembershipFeePaid: both ends must match, so a due from 01.01.
// to 30.06. is left out here. The text carries the table name and no "where", so it fits into a
// query that names the table without an alias. Whatever Condition held before is lost, also for a
// year of 0 or less.
void GetDuesYearFilter(int Year, QString& Condition) {
  Condition.clear();
  if (Year <= 0) return;
  Condition = BuildSqlEqualsDate(QStringLiteral("MITGLIEDSCHAFT_FAELLIGKEIT.GUELTIG_VON"),
                                 membershipDay(QDate(Year, 1, 1)), false) +
              QStringLiteral(" and ") +
              BuildSqlEqualsDate(QStringLiteral("MITGLIEDSCHAFT_FAELLIGKEIT.GUELTIG_BIS"),
                                 membershipDay(QDate(Year, 12, 31)), false);
}

namespace qdl {

void registerMitgliedschaftSchema(TSchemaRegistry& registry) {
  // AddTable takes the final script first and the oldest second. The unique index on the
  // membership number belongs to the final form only.
  registry.AddTable(
      QStringLiteral("Mitgliedschaft"),
      membershipTable(kMitgliedschaftColumns,
                      ", ART_MITGLIEDSCHAFT smallint, EXPORT_NAMEN blob sub_type 1 segment size "
                      "80, EXPORT_ANREDE varchar(250), EXPORT_BRIEFANREDE varchar(250)",
                      "create unique index UK_MITGLIEDSCHAFT on MITGLIEDSCHAFT (VKEY);\n"),
      membershipTable(kMitgliedschaftColumns, "", ""));
  // The oldest form has no foreign key to the relationship degree, because that column is not yet
  // in the table.
  registry.AddTable(
      QStringLiteral("Mitgliedschaft_Adresse"),
      membershipTable(
          kMitgliedschaftAdresseColumns,
          ", VERWANDSCHAFTSGRAD_ID integer, AUFNAHMEDATUM date, IS_DRUCKMITGLIEDSKARTE smallint, "
          "DATUM_DRUCKMITGLIEDSKARTE date, AUSTRITTSDATUM date",
          "alter table MITGLIEDSCHAFT_ADRESSE add constraint FK_MITGLIEDSCHAFT_ADR_MITGLIED\n"
          "  foreign key (MITGLIEDSCHAFT_ID) references MITGLIEDSCHAFT (ID) on delete cascade;\n"
          "alter table MITGLIEDSCHAFT_ADRESSE add constraint FK_MITGLIEDSCHAFT_ADR_VGRAD\n"
          "  foreign key (VERWANDSCHAFTSGRAD_ID) references VERWANDSCHAFTSGRAD (ID);\n"),
      membershipTable(
          kMitgliedschaftAdresseColumns, "",
          "alter table MITGLIEDSCHAFT_ADRESSE add constraint FK_MITGLIEDSCHAFT_ADR_MTIGLIED\n"
          "  foreign key (MITGLIEDSCHAFT_ID) references MITGLIEDSCHAFT (ID);\n"));
  // Left without its semicolon, so that the final form can add the cascade and the oldest can end
  // the statement as it is.
  const char* const dueReference =
      "alter table MITGLIEDSCHAFT_FAELLIGKEIT add constraint FK_MITGLIEDSCHAFT_FAELL_MITGLI\n"
      "  foreign key (MITGLIEDSCHAFT_ID) references MITGLIEDSCHAFT (ID)";
  registry.AddTable(
      QStringLiteral("Mitgliedschaft_Faelligkeit"),
      membershipTable(kMitgliedschaftFaelligkeitColumns,
                      ", DOKID varchar(14), KONTEN_ID_AKTIVAQUARN varchar(14)", dueReference) +
          QStringLiteral(" on delete cascade;\n"),
      membershipTable(kMitgliedschaftFaelligkeitColumns, "", dueReference) +
          QStringLiteral(";\n"));
  // Rows still named by a membership are not deleted.
  registry.AddReference(QStringLiteral("Bezirk"), QStringLiteral("Mitgliedschaft"),
                        QStringLiteral("BEZIRK_ID"));
  // The scripts above declare no foreign key for ADRESSE_ID, nor for BEZIRK_ID, so the rule for
  // these two columns rests on the registry entries.
  registry.AddReference(QStringLiteral("Adresse"), QStringLiteral("Mitgliedschaft_Adresse"),
                        QStringLiteral("ADRESSE_ID"));
  registry.AddReference(QStringLiteral("Verwandschaftsgrad"),
                        QStringLiteral("Mitgliedschaft_Adresse"),
                        QStringLiteral("VERWANDSCHAFTSGRAD_ID"));
}

}  // namespace qdl

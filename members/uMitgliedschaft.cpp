#include "members/uMitgliedschaft.h"

#include "base/uClock.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"

#include <initializer_list>

namespace {

// The tables as they stood before the first structure step: the steps add the relationship
// degree (11), the persons' admission date (13), the kind (17), the card columns (25), the
// persons' exit date (38), the Quarn columns of the dues (50, 52) and the export texts (89);
// step 6 makes the references to the membership cascade (the old one's name misspelt).
const char* const kMitgliedschaftOldest = R"(
create table MITGLIEDSCHAFT (ID integer not null, RVS integer, VKEY integer not null,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  AUFNAHMEDATUM date, AUSTRITTSDATUM date, BEZIRK_ID integer,
  INFO blob sub_type 1 segment size 80,
  constraint PK_MITGLIEDSCHAFT primary key (ID));
)";

const char* const kMitgliedschaftFinal = R"(
create table MITGLIEDSCHAFT (ID integer not null, RVS integer, VKEY integer not null,
  INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp,
  AUFNAHMEDATUM date, AUSTRITTSDATUM date, BEZIRK_ID integer,
  INFO blob sub_type 1 segment size 80, ART_MITGLIEDSCHAFT smallint,
  EXPORT_NAMEN blob sub_type 1 segment size 80, EXPORT_ANREDE varchar(250),
  EXPORT_BRIEFANREDE varchar(250),
  constraint PK_MITGLIEDSCHAFT primary key (ID));
create unique index UK_MITGLIEDSCHAFT on MITGLIEDSCHAFT (VKEY);
)";

const char* const kMitgliedschaftAdresseOldest = R"(
create table MITGLIEDSCHAFT_ADRESSE (ID integer not null, RVS integer,
  MITGLIEDSCHAFT_ID integer, ADRESSE_ID integer, INSERTUSER varchar(16),
  INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp, HAUPTADRESSE integer,
  INFO blob sub_type 1 segment size 80, MITGLIEDSNUMMER integer,
  constraint PK_MITGLIEDSCHAFT_ADRESSE primary key (ID));
alter table MITGLIEDSCHAFT_ADRESSE add constraint FK_MITGLIEDSCHAFT_ADR_MTIGLIED
  foreign key (MITGLIEDSCHAFT_ID) references MITGLIEDSCHAFT (ID);
)";

const char* const kMitgliedschaftAdresseFinal = R"(
create table MITGLIEDSCHAFT_ADRESSE (ID integer not null, RVS integer,
  MITGLIEDSCHAFT_ID integer, ADRESSE_ID integer, INSERTUSER varchar(16),
  INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp, HAUPTADRESSE integer,
  INFO blob sub_type 1 segment size 80, MITGLIEDSNUMMER integer,
  VERWANDSCHAFTSGRAD_ID integer, AUFNAHMEDATUM date, IS_DRUCKMITGLIEDSKARTE smallint,
  DATUM_DRUCKMITGLIEDSKARTE date, AUSTRITTSDATUM date,
  constraint PK_MITGLIEDSCHAFT_ADRESSE primary key (ID));
alter table MITGLIEDSCHAFT_ADRESSE add constraint FK_MITGLIEDSCHAFT_ADR_MITGLIED
  foreign key (MITGLIEDSCHAFT_ID) references MITGLIEDSCHAFT (ID) on delete cascade;
alter table MITGLIEDSCHAFT_ADRESSE add constraint FK_MITGLIEDSCHAFT_ADR_VGRAD
  foreign key (VERWANDSCHAFTSGRAD_ID) references VERWANDSCHAFTSGRAD (ID);
)";

const char* const kMitgliedschaftFaelligkeitOldest = R"(
create table MITGLIEDSCHAFT_FAELLIGKEIT (ID integer not null, RVS integer,
  MITGLIEDSCHAFT_ID integer, BESCHREIBUNG varchar(100), GUELTIG_VON timestamp,
  GUELTIG_BIS timestamp, FAELLIGKEITSDATUM date, FAELLIGKEITSBETRAG double precision,
  BEZAHLT_DATUM date, BEZAHLTER_BETRAG double precision, INSERTUSER varchar(16),
  INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp, BEZAHLT integer,
  constraint PK_MITGLIEDSCHAFT_FAELLIGKEIT primary key (ID));
alter table MITGLIEDSCHAFT_FAELLIGKEIT add constraint FK_MITGLIEDSCHAFT_FAELL_MITGLI
  foreign key (MITGLIEDSCHAFT_ID) references MITGLIEDSCHAFT (ID);
)";

const char* const kMitgliedschaftFaelligkeitFinal = R"(
create table MITGLIEDSCHAFT_FAELLIGKEIT (ID integer not null, RVS integer,
  MITGLIEDSCHAFT_ID integer, BESCHREIBUNG varchar(100), GUELTIG_VON timestamp,
  GUELTIG_BIS timestamp, FAELLIGKEITSDATUM date, FAELLIGKEITSBETRAG double precision,
  BEZAHLT_DATUM date, BEZAHLTER_BETRAG double precision, INSERTUSER varchar(16),
  INSERTDATE timestamp, UPDATEUSER varchar(16), UPDATEDATE timestamp, BEZAHLT integer,
  DOKID varchar(14), KONTEN_ID_AKTIVAQUARN varchar(14),
  constraint PK_MITGLIEDSCHAFT_FAELLIGKEIT primary key (ID));
alter table MITGLIEDSCHAFT_FAELLIGKEIT add constraint FK_MITGLIEDSCHAFT_FAELL_MITGLI
  foreign key (MITGLIEDSCHAFT_ID) references MITGLIEDSCHAFT (ID) on delete cascade;
)";

QString ofMembership(int id) {
  return BuildSqlConditionInt(QStringLiteral("MITGLIEDSCHAFT_ID"), QStringLiteral("="), id);
}

QDateTime membershipDay(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

// Trim(NAME1 + " " + NAME2) + " " + VORNAME: the blank stays when there is no first name.
QString memberName(const QString& name1, const QString& name2, const QString& vorname) {
  return (name1 + u' ' + name2).trimmed() + u' ' + vorname;
}

// The address and exit-date condition both routines share.
QString activeMembershipCondition(int addressID) {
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
  db::Connection* chosen = connection ? connection : BaseConfig.Connection;
  if (!chosen) throw qdl::BaseError(QStringLiteral("Keine Datenbankverbindung"));
  return *chosen;
}

}  // namespace

TMitgliedschaft::TMitgliedschaft(db::Connection* connection)
    : TBaseVKey(connection),
      Faelligkeiten(qdl::createRecord<TMitgliedschaft_Faelligkeit>(Connection())),
      Adressen(qdl::createRecord<TMitgliedschaft_Adresse>(Connection())) {}

TMitgliedschaft::~TMitgliedschaft() {
  Adressen.reset();
  Faelligkeiten.reset();
}

void TMitgliedschaft::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmMitgliedschaftSearch");
  EditFormClass = QStringLiteral("TfmMitgliedschaftEdit");
  NumericKey = true;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TMitgliedschaft::Columns() const {
  using Record = TMitgliedschaft;
  using qdl::Column;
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

void TMitgliedschaft::Clear() {
  TBaseVKey::Clear();
  Adressen->ClearRows();
  Faelligkeiten->ClearRows();
}

void TMitgliedschaft::ReadFields() {
  TBaseVKey::ReadFields();
  if (SkipDetails()) return;
  // The key as a parameter: reading every membership (the year change, the data steps) prepares
  // the two lists' statements once.
  Adressen->LoadRowsOfMaster(QStringLiteral("MITGLIEDSCHAFT_ID"), ID);
  Faelligkeiten->LoadRowsOfMaster(QStringLiteral("MITGLIEDSCHAFT_ID"), ID,
                                  QStringLiteral("GUELTIG_VON DESC"));
}

void TMitgliedschaft::DeriveColumns() {
  EXPORT_NAMEN.clear();
  EXPORT_ANREDE.clear();
  EXPORT_BRIEFANREDE.clear();
  QString mainLine;
  if (!personQuery_)
    personQuery_ = Connection()->prepare(TransformSql(
        QStringLiteral("select Name1, Name2, Vorname, Anrede, Briefanrede, Dokumentsprache "
                       "from Adresse inner join Sprache on Adresse.Sprache_id = Sprache.id "
                       "where Adresse.id = :ID"),
        ServerType(), {}));
  for (const auto& row : Adressen->Rows()) {
    personQuery_->setParam(QStringLiteral("ID"), row->Value(QStringLiteral("ADRESSE_ID")).toInt());
    personQuery_->open();
    const bool found = personQuery_->next();
    QVariantList values;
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
      if (ART_MITGLIEDSCHAFT == 0) {
        const bool italian = !values[5].isNull() && values[5].toInt() == 1;
        EXPORT_ANREDE = italian ? QStringLiteral("Famiglia") : QStringLiteral("An die Familie");
        EXPORT_BRIEFANREDE =
            italian ? QStringLiteral("Gentile Famiglia") : QStringLiteral("Sehr geehrte Familie");
      }
    } else {
      if (!EXPORT_NAMEN.isEmpty()) EXPORT_NAMEN += QStringLiteral("\r\n");
      EXPORT_NAMEN += name;
    }
  }
  if (!EXPORT_NAMEN.isEmpty()) EXPORT_NAMEN.prepend(QStringLiteral("\r\n"));
  EXPORT_NAMEN.prepend(mainLine);

  // The latest exit of the persons when every person has left; open while one has not.
  AUSTRITTSDATUM = QDate();
  for (const auto& row : Adressen->Rows()) {
    const QDate left = row->Value(QStringLiteral("AUSTRITTSDATUM")).toDate();
    if (!left.isValid()) {
      AUSTRITTSDATUM = QDate();
      break;
    }
    if (!AUSTRITTSDATUM.isValid() || left > AUSTRITTSDATUM) AUSTRITTSDATUM = left;
  }
}

void TMitgliedschaft::SetParams() {
  DeriveColumns();
  TBaseVKey::SetParams();
}

TBaseResult TMitgliedschaft::AfterWrite() {
  TBaseResult code = TBaseVKey::AfterWrite();
  if (code == TBaseResult::bcOK) code = Adressen->SaveRows(this);
  if (code == TBaseResult::bcOK) code = Faelligkeiten->SaveRows(this);
  return code;
}

TBaseResult TMitgliedschaft::AfterDelete() {
  TBaseResult code = TBaseVKey::AfterDelete();
  if (code == TBaseResult::bcOK) code = Adressen->DeleteWhere(ofMembership(ID));
  if (code == TBaseResult::bcOK) code = Faelligkeiten->DeleteWhere(ofMembership(ID));
  return code;
}

TBaseResult TMitgliedschaft::DeleteWhere(const QString& /*condition*/) {
  return TBaseResult::bcUnknownError;
}

void TMitgliedschaft::PrepareCopy() {
  TBaseVKey::PrepareCopy();
  Adressen->CopyRowsAsNew();
  Faelligkeiten->CopyRowsAsNew();
}

void TMitgliedschaft::CopyAdmissionDateToPersons() {
  const QString condition =
      BuildSqlConditionDate(QStringLiteral("AUFNAHMEDATUM"), QStringLiteral(">"),
                            membershipDay(QDate(1899, 12, 31)), false);
  for (bool found = Open(condition); found; found = Next()) {
    if (!AUFNAHMEDATUM.isValid()) continue;
    for (int index = 0; index < Adressen->GetRowCount(); ++index) {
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
  auto query = database.prepare(TransformSql(sql, GetServerType(database), {}));
  query->open();
  const bool paid = query->next() && query->value(0).toString().toInt() == 1;
  query->close();
  return paid;
}

bool IsActiveMember(int AddressID, db::Connection* connection) {
  db::Connection& database = membershipConnection(connection);
  const QString sql =
      QStringLiteral("Select count(Mitgliedschaft_adresse.Id) ") +
      QStringLiteral(
          " from Mitgliedschaft inner join Mitgliedschaft_adresse on Mitgliedschaft.Id "
          "= Mitgliedschaft_adresse.Mitgliedschaft_id ") +
      BuildWhereClause(activeMembershipCondition(AddressID));
  auto query = database.prepare(TransformSql(sql, GetServerType(database), {}));
  query->open();
  const int count = query->next() ? query->value(0).toInt() : 0;
  query->close();
  return count > 0;
}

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
  registry.AddTable(QStringLiteral("Mitgliedschaft"), QString::fromUtf8(kMitgliedschaftFinal),
                    QString::fromUtf8(kMitgliedschaftOldest));
  registry.AddTable(QStringLiteral("Mitgliedschaft_Adresse"),
                    QString::fromUtf8(kMitgliedschaftAdresseFinal),
                    QString::fromUtf8(kMitgliedschaftAdresseOldest));
  registry.AddTable(QStringLiteral("Mitgliedschaft_Faelligkeit"),
                    QString::fromUtf8(kMitgliedschaftFaelligkeitFinal),
                    QString::fromUtf8(kMitgliedschaftFaelligkeitOldest));
  // Rows still named by a membership are not deleted.
  registry.AddReference(QStringLiteral("Bezirk"), QStringLiteral("Mitgliedschaft"),
                        QStringLiteral("BEZIRK_ID"));
  registry.AddReference(QStringLiteral("Adresse"), QStringLiteral("Mitgliedschaft_Adresse"),
                        QStringLiteral("ADRESSE_ID"));
  registry.AddReference(QStringLiteral("Verwandschaftsgrad"),
                        QStringLiteral("Mitgliedschaft_Adresse"),
                        QStringLiteral("VERWANDSCHAFTSGRAD_ID"));
}

}  // namespace qdl

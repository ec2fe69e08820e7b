/*
 * Keeps the address record together with its eight detail lists and the scripts of their tables.
 * The constructor creates the lists on the record's connection and hands them to RecordWithLists
 * with link column and sort order. SetParams first derives the display name, two text summaries
 * and six due dates from the fields and list rows, then lets the base class go on, so the lists
 * must hold their rows by then. Small helpers copy an address into plain line structures, and
 * registerAdresseSchema registers the table scripts, with an earlier form for the two tables that
 * the structure steps changed.
 */
#include "addresses/uAdresse.h"

#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"

namespace {

// The address as it stood before the first structure step: %1 is the key's width, %2 the
// columns the steps add.
const char* const kAdresseColumns = R"(
create table ADRESSE (ID integer not null, RVS integer, VKEY varchar(%1) not null,
  NAME1 varchar(50), NAME2 varchar(50), VORNAME varchar(50), STRASSE varchar(50),
  LAND_ID integer, PLZ varchar(8), ORT varchar(50), PROVINZ varchar(3), SPRACHE_ID integer,
  WAEHRUNG_ID integer, TELEFON varchar(50), TELEFON2 varchar(50), FAX varchar(50),
  EMAIL varchar(100), URL varchar(100), GEBURTS_DATUM date, GEBURTS_ORT varchar(50),
  COFI varchar(16), PIVA varchar(20), INSERTUSER varchar(16), INSERTDATE timestamp,
  UPDATEUSER varchar(16), UPDATEDATE timestamp, ADRESSE_ART integer, PERSPEKTIVE smallint,
  EHRENGAST smallint, KONTONUMMER_FISCAL varchar(50), BEZIRK_ID integer, ANREDE varchar(30),
  BRIEFANREDE varchar(100), TITEL varchar(100), INFO blob sub_type 1 segment size 80,
  BANKNAME varchar(100), IBAN varchar(50), SWIFT varchar(20), BERUF varchar(100)%2,
  constraint PK_ADRESSE primary key (ID), constraint UK_ADRESSE unique (VKEY));
)";

// The columns the structure steps add; they also widen the key to 50 characters and add the two
// references to the countries.
const char* const kAdresseAdded = R"(,
  VERSICHERUNG_VERRECHNET smallint, FREIBERUFLER smallint, BEHINDERUNG smallint,
  ENTMUENDIGUNG smallint, VERSICHERUNGSPRAEMIE double precision, INAKTIV smallint,
  IS_MITGLIED smallint, BETRAG_PRO_KM double precision, KONTAKT varchar(100),
  GESCHLECHT varchar(1), IS_POST_NICHT_VERSENDEN integer, SACHWALTERSCHAFT smallint,
  ROLLSTUHL smallint, IDKARTEN_NUMMER varchar(20), IDKARTEN_AUSSTELLUNGSDATUM date,
  IDKARTEN_VERFALLSDATUM date, IDKARTEN_GEMEINDE varchar(100), IS_PENSIONIST smallint,
  IS_PRIVACYOK smallint, IS_KEINFOTO smallint, NAME1_ZA varchar(50), NAME2_ZA varchar(50),
  VORNAME_ZA varchar(50), STRASSE_ZA varchar(50), LAND_ID_ZA integer, PLZ_ZA varchar(8),
  ORT_ZA varchar(50), PROVINZ_ZA varchar(3),
  INFO_FUER_FERIENAUFENTHALT blob sub_type 1 segment size 512,
  TEMPTEXT_EIGENSCHAFTEN blob sub_type 1 segment size 512,
  TEMPTEXT_EHRENA_FUNKTIONEN blob sub_type 1 segment size 512, KUNID_QUARN varchar(14),
  KUNNUMMER_QUARN integer, NAME varchar(150), ZUSATZ varchar(50), HAUSNUMMER varchar(20),
  IS_VERSTORBEN integer, FAELLIGKEIT_AS timestamp, FAELLIGKEIT_AM timestamp,
  FAELLIGKEIT_SA timestamp, FAELLIGKEIT_DEF timestamp, FAELLIGKEIT_EH timestamp,
  FAELLIGKEIT_BS timestamp, IS_EMAIL_NICHT_VERSENDEN integer)";

// Appended only to the final form of ADRESSE, since LAND_ID_ZA does not exist in the earlier one.
// LAND must exist when this runs. A foreign key accepts null but rejects an ID that LAND lacks;
// both columns are marked ZeroAsNull in Columns().
const char* const kAdresseCountryReferences = R"(
alter table ADRESSE add constraint FK_ADRESSE_LAND foreign key (LAND_ID) references LAND (ID);
alter table ADRESSE add constraint FK_ADRESSE_LAND_ZA foreign key (LAND_ID_ZA)
  references LAND (ID);
)";

// The property rows: step 4 makes their reference to the address cascade (%1).
const char* const kAdresseEigenschaft = R"(
create table ADRESSE_EIGENSCHAFT (ID integer not null, RVS integer, ADRESSE_ID integer,
  EIGENSCHAFT_ID integer, INSERTUSER varchar(16), INSERTDATE timestamp, UPDATEUSER varchar(16),
  UPDATEDATE timestamp, constraint PK_ADRESSE_EIGENSCHAFT primary key (ID));
alter table ADRESSE_EIGENSCHAFT add constraint FK_ADRESSE_EIGENS_ADRESSE foreign key (ADRESSE_ID)
  references ADRESSE (ID)%1;
)";

// The tables steps 62 and 76 to 78 create, as they create them.
const char* const kAdresseEhrenamtlicheFinal = R"(
create table ADRESSE_EHRENAMTLICHE (ID integer not null, RVS integer, ADRESSE_ID integer,
  BESCHREIBUNG_FUNKTION varchar(200), DATUM_VON date, DATUM_BIS date,
  constraint PK_ADRESSE_EHRENAMTLICHE primary key (ID));
alter table ADRESSE_EHRENAMTLICHE add constraint FK_ADRESSE_EHRENAMTLICHE_ADR
  foreign key (ADRESSE_ID) references ADRESSE (ID) on delete cascade;
)";

// Written out instead of built by checkTableScript because it has two columns more, STUNDE and
// IS_ABGESCHLOSSEN, and a shortened name for its foreign key.
const char* const kAdresseArbeitssicherheitFinal = R"(
create table ADRESSE_ARBEITSSICHERHEIT (ID integer not null, RVS integer, ADRESSE_ID integer,
  DATUM_BESUCHT date, STUNDE double precision, DATUM_FAELLIG date, IS_ABGESCHLOSSEN integer,
  NOTIZ varchar(250), constraint PK_ADRESSE_ARBEITSSICHERHEIT primary key (ID));
alter table ADRESSE_ARBEITSSICHERHEIT add constraint FK_ADRESSE_ARBEITSSICHERH_ADR
  foreign key (ADRESSE_ID) references ADRESSE (ID) on delete cascade;
)";

// Builds the script of a check table from its name and the name of its first date column. Each %1
// takes the table name, so ADRESSE_ERSTEHILFE also gives PK_ADRESSE_ERSTEHILFE and
// FK_ADRESSE_ERSTEHILFE_ADR. DATUM_FAELLIG is fixed here because raiseDueDate reads it by that
// name, and the cascade removes the rows with their address.
QString checkTableScript(const QString& table, const QString& visitColumn) {
  return QStringLiteral(
             "create table %1 (ID integer not null, RVS integer, ADRESSE_ID integer, "
             "%2 date, DATUM_FAELLIG date, NOTIZ varchar(250), constraint PK_%1 primary key "
             "(ID));\n"
             "alter table %1 add constraint FK_%1_ADR foreign key (ADRESSE_ID) references "
             "ADRESSE (ID) on delete cascade")
      .arg(table, visitColumn);
}

// Day first with leading zeros: 5 March 2024 becomes 05.03.2024. An invalid date would give an
// empty text, so DeriveColumns tests the date before it adds any separator.
QString dateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// Takes the list's latest due date when the address has none yet or an earlier one; never
// lowers it. The dates are compared as dates: a local time stamp costs a time-zone lookup, so
// only the latest becomes one.
void raiseDueDate(QDateTime& due, const TBaseDetail& list) {
  // Starts out invalid, which stands for "no dated row seen yet".
  QDate latest;
  for (const auto& row : list.Rows()) {
    // A row with no due date yields an invalid date and is passed over. With rows due 05.02.2025,
    // none and 10.04.2025, latest ends as 10.04.2025, whatever the order of the rows.
    const QDate rowDate = row->Value(QStringLiteral("DATUM_FAELLIG")).toDate();
    if (rowDate.isValid() && (!latest.isValid() || latest < rowDate)) latest = rowDate;
  }
  // With no dated row the address keeps the due date it has, even when the row that once set it is
  // gone.
  if (!latest.isValid()) return;
  // The column is a time stamp, so the date counts from midnight. A stored 01.03.2025 is raised to
  // 10.04.2025 00:00, while a stored 01.06.2025 stays.
  const QDateTime rowDue(latest, QTime(0, 0));
  if (!due.isValid() || due < rowDue) due = rowDue;
}

}  // namespace

// The base class is constructed first, so Connection() is ready when the lists are created, and
// all eight work on the same connection as the address. The members keep ownership of the lists;
// OwnLists only gets their raw pointers.
TAdresse::TAdresse(db::Connection* connection)
    : RecordWithLists(connection),
      Adresse_Strafauszug(qdl::createRecord<TAdresse_Strafauszug>(Connection())),
      Adresse_Arbeitssicherheit(qdl::createRecord<TAdresse_Arbeitssicherheit>(Connection())),
      Adresse_Arbeitsmedizin(qdl::createRecord<TAdresse_Arbeitsmedizin>(Connection())),
      Adresse_Erstehilfe(qdl::createRecord<TAdresse_Erstehilfe>(Connection())),
      Adresse_Defibrillator(qdl::createRecord<TAdresse_Defibrillator>(Connection())),
      Adresse_Brandschutz(qdl::createRecord<TAdresse_Brandschutz>(Connection())),
      Adresse_Ehrenamtliche(qdl::createRecord<TAdresse_Ehrenamtliche>(Connection())),
      Adresse_Eigenschaft(qdl::createRecord<TAdresse_Eigenschaft>(Connection())) {
  // Sorts the latest visit first. It suits only the tables that have DATUM_BESUCHT.
  const char* const visited = "DATUM_BESUCHT desc";
  // Each entry names the list, the column that links it to the address and its sort order.
  // Volunteer functions are sorted by start date, which is also the order in which DeriveColumns
  // puts them into the summary text. ADRESSE_STRAFAUSZUG has DATUM_AUSGESTELLT in place of
  // DATUM_BESUCHT and is therefore sorted by ID.
  OwnLists({{Adresse_Eigenschaft.get(), "ADRESSE_ID", "ID"},
            {Adresse_Ehrenamtliche.get(), "ADRESSE_EHRENAMTLICHE.ADRESSE_ID", "DATUM_VON"},
            {Adresse_Brandschutz.get(), "ADRESSE_BRANDSCHUTZ.ADRESSE_ID", visited},
            {Adresse_Defibrillator.get(), "ADRESSE_DEFIBRILLATOR.ADRESSE_ID", visited},
            {Adresse_Erstehilfe.get(), "ADRESSE_ERSTEHILFE.ADRESSE_ID", visited},
            {Adresse_Arbeitsmedizin.get(), "ADRESSE_ARBEITSMEDIZIN.ADRESSE_ID", visited},
            {Adresse_Arbeitssicherheit.get(), "ADRESSE_ARBEITSSICHERHEIT.ADRESSE_ID", visited},
            {Adresse_Strafauszug.get(), "ADRESSE_STRAFAUSZUG.ADRESSE_ID", "ID"}});
}

// The base class sets its values first, so that the ones assigned here are the ones that remain.
void TAdresse::InitSettings() {
  RecordWithLists::InitSettings();
  SearchFormClass = QStringLiteral("TfmAdresseSearch");
  EditFormClass = QStringLiteral("TfmAdresseEdit");
  // VKEY is a varchar column, so keys may hold letters.
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
  // Searches that name the membership persons join them; by table name, as the membership
  // records are an area of their own.
  RegisterLookup(QStringLiteral("Mitgliedschaft_Adresse"), QStringLiteral("ID"), QString(),
                 QStringLiteral("ADRESSE_ID"));
}

// Maps the column names to the members that hold their values. A new column needs an entry here as
// well as its place in the ADRESSE script. ID, RVS, VKEY and the insert and update stamps are in
// the table but not in this list. NAME and the two TEMPTEXT columns are listed like the others,
// yet DeriveColumns overwrites whatever was assigned to them.
const qdl::ColumnList& TAdresse::Columns() const {
  using qdl::Column;
  // Built once, on the first call, and shared by all addresses. That works because the entries
  // hold pointers to members, not values of one record.
  static const qdl::ColumnList columns{
      {"NAME1", &TAdresse::NAME1},
      {"NAME2", &TAdresse::NAME2},
      {"VORNAME", &TAdresse::VORNAME},
      {"STRASSE", &TAdresse::STRASSE},
      {"LAND_ID", &TAdresse::LAND_ID, Column::ZeroAsNull},
      {"PLZ", &TAdresse::PLZ},
      {"ORT", &TAdresse::ORT},
      {"PROVINZ", &TAdresse::PROVINZ},
      {"SPRACHE_ID", &TAdresse::SPRACHE_ID, Column::ZeroAsNull},
      {"WAEHRUNG_ID", &TAdresse::WAEHRUNG_ID, Column::ZeroAsNull},
      {"TELEFON", &TAdresse::TELEFON},
      {"TELEFON2", &TAdresse::TELEFON2},
      {"FAX", &TAdresse::FAX},
      {"EMAIL", &TAdresse::EMAIL},
      {"URL", &TAdresse::URL},
      {"GEBURTS_DATUM", &TAdresse::GEBURTS_DATUM},
      {"GEBURTS_ORT", &TAdresse::GEBURTS_ORT},
      {"COFI", &TAdresse::COFI},
      {"PIVA", &TAdresse::PIVA},
      {"ADRESSE_ART", &TAdresse::ADRESSE_ART},
      {"PERSPEKTIVE", &TAdresse::PERSPEKTIVE},
      {"EHRENGAST", &TAdresse::EHRENGAST},
      {"KONTONUMMER_FISCAL", &TAdresse::KONTONUMMER_FISCAL},
      {"BEZIRK_ID", &TAdresse::BEZIRK_ID, Column::ZeroAsNull},
      {"ANREDE", &TAdresse::ANREDE},
      {"BRIEFANREDE", &TAdresse::BRIEFANREDE},
      {"TITEL", &TAdresse::TITEL},
      {"INFO", &TAdresse::INFO, Column::Memo},
      {"BANKNAME", &TAdresse::BANKNAME},
      {"IBAN", &TAdresse::IBAN},
      {"SWIFT", &TAdresse::SWIFT},
      {"BERUF", &TAdresse::BERUF},
      {"VERSICHERUNG_VERRECHNET", &TAdresse::VERSICHERUNG_VERRECHNET},
      {"FREIBERUFLER", &TAdresse::FREIBERUFLER},
      {"BEHINDERUNG", &TAdresse::BEHINDERUNG},
      {"ENTMUENDIGUNG", &TAdresse::ENTMUENDIGUNG},
      {"VERSICHERUNGSPRAEMIE", &TAdresse::VERSICHERUNGSPRAEMIE},
      {"INAKTIV", &TAdresse::INAKTIV},
      {"IS_MITGLIED", &TAdresse::IS_MITGLIED},
      {"BETRAG_PRO_KM", &TAdresse::BETRAG_PRO_KM},
      {"KONTAKT", &TAdresse::KONTAKT},
      {"GESCHLECHT", &TAdresse::GESCHLECHT},
      {"IS_POST_NICHT_VERSENDEN", &TAdresse::IS_POST_NICHT_VERSENDEN},
      {"IS_EMAIL_NICHT_VERSENDEN", &TAdresse::IS_EMAIL_NICHT_VERSENDEN},
      {"SACHWALTERSCHAFT", &TAdresse::SACHWALTERSCHAFT},
      {"ROLLSTUHL", &TAdresse::ROLLSTUHL},
      {"IDKARTEN_NUMMER", &TAdresse::IDKARTEN_NUMMER},
      {"IDKARTEN_AUSSTELLUNGSDATUM", &TAdresse::IDKARTEN_AUSSTELLUNGSDATUM},
      {"IDKARTEN_VERFALLSDATUM", &TAdresse::IDKARTEN_VERFALLSDATUM},
      {"IDKARTEN_GEMEINDE", &TAdresse::IDKARTEN_GEMEINDE},
      {"IS_PENSIONIST", &TAdresse::IS_PENSIONIST},
      {"IS_PRIVACYOK", &TAdresse::IS_PRIVACYOK},
      {"IS_KEINFOTO", &TAdresse::IS_KEINFOTO},
      {"NAME1_ZA", &TAdresse::NAME1_ZA},
      {"NAME2_ZA", &TAdresse::NAME2_ZA},
      {"VORNAME_ZA", &TAdresse::VORNAME_ZA},
      {"STRASSE_ZA", &TAdresse::STRASSE_ZA},
      {"LAND_ID_ZA", &TAdresse::LAND_ID_ZA, Column::ZeroAsNull},
      {"PLZ_ZA", &TAdresse::PLZ_ZA},
      {"ORT_ZA", &TAdresse::ORT_ZA},
      {"PROVINZ_ZA", &TAdresse::PROVINZ_ZA},
      {"INFO_FUER_FERIENAUFENTHALT", &TAdresse::INFO_FUER_FERIENAUFENTHALT, Column::Memo},
      {"TEMPTEXT_EIGENSCHAFTEN", &TAdresse::TEMPTEXT_EIGENSCHAFTEN, Column::Memo},
      {"TEMPTEXT_EHRENA_FUNKTIONEN", &TAdresse::TEMPTEXT_EHRENA_FUNKTIONEN, Column::Memo},
      {"KUNID_QUARN", &TAdresse::KUNID_QUARN},
      {"KUNNUMMER_QUARN", &TAdresse::KUNNUMMER_QUARN},
      {"ZUSATZ", &TAdresse::ZUSATZ},
      {"HAUSNUMMER", &TAdresse::HAUSNUMMER},
      {"NAME", &TAdresse::NAME},
      {"IS_VERSTORBEN", &TAdresse::IS_VERSTORBEN},
      {"FAELLIGKEIT_AS", &TAdresse::FAELLIGKEIT_AS},
      {"FAELLIGKEIT_AM", &TAdresse::FAELLIGKEIT_AM},
      {"FAELLIGKEIT_SA", &TAdresse::FAELLIGKEIT_SA},
      {"FAELLIGKEIT_DEF", &TAdresse::FAELLIGKEIT_DEF},
      {"FAELLIGKEIT_EH", &TAdresse::FAELLIGKEIT_EH},
      {"FAELLIGKEIT_BS", &TAdresse::FAELLIGKEIT_BS},
  };
  return columns;
}

// Joins the keys of the address's properties, one per line. The list rows hold only
// EIGENSCHAFT_ID, so each key is looked up in the property catalogue, whose class is found by name
// in the registry. The result is empty when there are no rows or the class is not registered.
QString TAdresse::PropertyText() const {
  // Leaves before a catalogue record is created, which an address without properties does not
  // need.
  if (Adresse_Eigenschaft->GetRowCount() == 0) return {};
  const qdl::RecordClass* catalogue =
      qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TEigenschaft"));
  if (!catalogue) return {};
  // On the address's own connection: the catalogue of the database the address is written to.
  const auto property = catalogue->create(Connection());
  QString text;
  for (const auto& row : Adresse_Eigenschaft->Rows()) {
    // A row whose property is not found adds neither text nor a line break.
    if (!property->FindByID(row->Value(QStringLiteral("EIGENSCHAFT_ID")).toInt())) continue;
    if (!text.isEmpty()) text += QStringLiteral("\r\n");
    // The blank in front is trimmed away for the first key but stays after a line break: the keys
    // A and B give "A", CR LF, " B".
    text += u' ' + property->VKey;
    // Trimming in each round also removes the line break just added when the key is empty, so no
    // blank line is left at the end.
    text = text.trimmed();
  }
  return text;
}

// Recomputes the columns that depend on other fields or on the lists. The name and the two texts
// are rebuilt from nothing, while the due dates can only move forward; a second call with
// unchanged data therefore gives the same values.
void TAdresse::DeriveColumns() {
  NAME = qdl::addressDisplayName(NAME1, NAME2, VORNAME);

  // The loop appends to the member itself, so without this each save would repeat the functions
  // already in it.
  TEMPTEXT_EHRENA_FUNKTIONEN.clear();
  for (const auto& row : Adresse_Ehrenamtliche->Rows()) {
    QString& text = TEMPTEXT_EHRENA_FUNKTIONEN;
    if (!text.isEmpty()) text += QStringLiteral("\r\n");
    const QDate from = row->Value(QStringLiteral("DATUM_VON")).toDate();
    const QDate to = row->Value(QStringLiteral("DATUM_BIS")).toDate();
    // Either date may be missing. Both dates give "01.02.2020 - 31.12.2021 Kassier", a start alone
    // gives "01.02.2020 Kassier", and an end alone, in the first row, gives "- 31.12.2021 Kassier"
    // after trimming.
    if (from.isValid()) text += dateText(from);
    if (to.isValid()) text += QStringLiteral(" - ") + dateText(to);
    text += u' ' + row->Value(QStringLiteral("BESCHREIBUNG_FUNKTION")).toString();
    text = text.trimmed();
  }
  TEMPTEXT_EIGENSCHAFTEN = PropertyText();

  // Each column belongs to exactly one list. A mix-up would not be noticed by the compiler, as
  // raiseDueDate takes any TBaseDetail.
  raiseDueDate(FAELLIGKEIT_AS, *Adresse_Arbeitssicherheit);
  raiseDueDate(FAELLIGKEIT_SA, *Adresse_Strafauszug);
  raiseDueDate(FAELLIGKEIT_AM, *Adresse_Arbeitsmedizin);
  raiseDueDate(FAELLIGKEIT_EH, *Adresse_Erstehilfe);
  raiseDueDate(FAELLIGKEIT_DEF, *Adresse_Defibrillator);
  raiseDueDate(FAELLIGKEIT_BS, *Adresse_Brandschutz);
}

void TAdresse::SetParams() {
  // Has to come before the base class call, so that it finds the derived values and not those of
  // the last load or save.
  DeriveColumns();
  RecordWithLists::SetParams();
}

// Walks the list with GotoRow because EIGENSCHAFT_ID is the field of the current row. This moves
// the list's position: it ends on the matching row, or on the last one when there is no match. An
// empty list gives false.
bool TAdresse::HasEigenschaft(int EigenschaftID) {
  for (int index = 0; index < Adresse_Eigenschaft->GetRowCount(); ++index) {
    Adresse_Eigenschaft->GotoRow(index);
    if (Adresse_Eigenschaft->EIGENSCHAFT_ID == EigenschaftID) return true;
  }
  return false;
}

namespace qdl {

// The values are matched by position, so their order must follow the fields of AddressLines. As
// most are plain strings, a swap would still compile.
AddressLines addressLines(const TAdresse& address) {
  return {address.VKey,       address.NAME1, address.VORNAME, address.STRASSE,
          address.HAUSNUMMER, address.PLZ,   address.ORT};
}

PayeeLines payeeLines(const TAdresse& address) {
  PayeeLines payee;
  // Fills the inherited part of payee in place. The cast must be to a reference; a cast to the
  // plain type would assign to a temporary copy and leave payee empty.
  static_cast<AddressLines&>(payee) = addressLines(address);
  payee.Bankname = address.BANKNAME;
  payee.Iban = address.IBAN;
  payee.Swift = address.SWIFT;
  return payee;
}

// Joins the trimmed parts with single blanks and skips an empty second name or first name: "
// Muster ", "" and "Anna" give "Muster Anna". DeriveColumns stores the result in NAME.
QString addressDisplayName(const QString& name1, const QString& name2, const QString& vorname) {
  QString name = name1.trimmed();
  for (const QString& part : {name2.trimmed(), vorname.trimmed()})
    if (!part.isEmpty()) name += u' ' + part;
  // Three full name parts give 152 characters; the column holds 150.
  return name.left(150);
}

// Registers each table with its final script and, where the structure steps changed an existing
// table, the script of its earlier form as well. ADRESSE comes first, as the scripts of the other
// tables refer to it.
void registerAdresseSchema(TSchemaRegistry& registry) {
  const QString adresse = QString::fromUtf8(kAdresseColumns);
  // The final form has the 50-character key, the added columns and the country references; the
  // earlier one has a 20-character key and nothing for %2. The added text brings its own leading
  // comma, so the script is valid either way.
  registry.AddTable(QStringLiteral("Adresse"),
                    adresse.arg(QStringLiteral("50"), QString::fromUtf8(kAdresseAdded)) +
                        QString::fromUtf8(kAdresseCountryReferences),
                    adresse.arg(QStringLiteral("20"), QString()));
  // The two forms differ only in the cascade: in the earlier one, property rows block the deletion
  // of their address.
  const QString eigenschaft = QString::fromUtf8(kAdresseEigenschaft);
  registry.AddTable(QStringLiteral("Adresse_Eigenschaft"),
                    eigenschaft.arg(QStringLiteral(" on delete cascade")), eigenschaft.arg(QString()));
  // Made by structure steps: final form only.
  registry.AddTable(QStringLiteral("Adresse_Ehrenamtliche"),
                    QString::fromUtf8(kAdresseEhrenamtlicheFinal));
  registry.AddTable(QStringLiteral("Adresse_Arbeitssicherheit"),
                    QString::fromUtf8(kAdresseArbeitssicherheitFinal));
  registry.AddTable(
      QStringLiteral("Adresse_Arbeitsmedizin"),
      checkTableScript(QStringLiteral("ADRESSE_ARBEITSMEDIZIN"), QStringLiteral("DATUM_BESUCHT")));
  registry.AddTable(
      QStringLiteral("Adresse_Brandschutz"),
      checkTableScript(QStringLiteral("ADRESSE_BRANDSCHUTZ"), QStringLiteral("DATUM_BESUCHT")));
  registry.AddTable(
      QStringLiteral("Adresse_Erstehilfe"),
      checkTableScript(QStringLiteral("ADRESSE_ERSTEHILFE"), QStringLiteral("DATUM_BESUCHT")));
  registry.AddTable(
      QStringLiteral("Adresse_Defibrillator"),
      checkTableScript(QStringLiteral("ADRESSE_DEFIBRILLATOR"), QStringLiteral("DATUM_BESUCHT")));
  // The one check table whose first date is not a visit but DATUM_AUSGESTELLT.
  registry.AddTable(
      QStringLiteral("Adresse_Strafauszug"),
      checkTableScript(QStringLiteral("ADRESSE_STRAFAUSZUG"), QStringLiteral("DATUM_AUSGESTELLT")));
}

}  // namespace qdl

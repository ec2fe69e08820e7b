/*
 * Builds the address search window and turns its filter controls into the SQL statement behind the
 * result grid. The constructor creates the widgets and lookup records; FormCreate resets them and
 * hands the extra panels to the base class. GetFilterCondition gives the condition for one control
 * at a time, and GetSelectSQL then chooses joins and "distinct" by looking for table names in the
 * where clause. The two therefore depend on each other: a condition on a detail table must spell
 * out that table's name. The OR/AND buttons and the ticks of the property grid are read on both
 * sides.
 */
#include "addresses/fAdresseSearch.h"

#include "addresses/AddressFilterColumns.h"
#include "addresses/uAdresse.h"
#include "addresses/uAdresse_Ehrenamtliche.h"
#include "addresses/uBezirk.h"
#include "addresses/uEigenschaft.h"
#include "base/uCommon.h"
#include "base/uTextEncoders.h"
#include "framework/data/uBaseTypes.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/data/uSprache.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/FilterLookup.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridRowStore.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include <tuple>

namespace adressesearch {

// Positions in the list of allYesNoItems. Position 0 ("Alle") and -1 (nothing selected) have no
// constant, as neither gives a condition.
constexpr int kFlagYes = 1;
constexpr int kFlagNo = 2;
// Positions in the list of cbStatus. They run against the column: position 1 ("Nur aktive") asks
// for Inaktiv = 0, position 2 for Inaktiv = 1.
constexpr int kStatusActive = 1;
constexpr int kStatusInactive = 2;
// Position of "Keinen besucht" in cbArbeitssicherheit_Status; the list there and the switch in
// ExtraFilterCondition must keep the same order.
constexpr int kSafetyNoneVisited = 3;

// The select list; the last three columns fill grid columns the statement once left empty.
const char* const kSelectColumns =
    "Adresse.ID, Adresse.VKEY, Adresse.NAME1, Adresse.NAME2, Adresse.VORNAME, Adresse.ZUSATZ, "
    "Adresse.HAUSNUMMER, Adresse.STRASSE, Adresse.LAND_ID, Adresse.PLZ, Adresse.ORT, "
    "Adresse.PROVINZ, Adresse.SPRACHE_ID, Adresse.WAEHRUNG_ID, Adresse.TELEFON, "
    "Adresse.TELEFON2, Adresse.FAX, Adresse.EMAIL, Adresse.URL, Adresse.GEBURTS_DATUM, "
    "Adresse.GEBURTS_ORT, Adresse.COFI, Adresse.PIVA, Adresse.INSERTUSER, Adresse.INSERTDATE, "
    "Adresse.UPDATEUSER, Adresse.UPDATEDATE, Adresse.RVS, Adresse.ADRESSE_ART, "
    "Adresse.PERSPEKTIVE, Adresse.EHRENGAST, Adresse.KONTONUMMER_FISCAL, Adresse.BEZIRK_ID, "
    "Adresse.ANREDE, Adresse.BRIEFANREDE, Adresse.TITEL, Adresse.BANKNAME, Adresse.IBAN, "
    "Adresse.SWIFT, Adresse.BERUF, Adresse.VERSICHERUNG_VERRECHNET, Adresse.FREIBERUFLER, "
    "Adresse.BEHINDERUNG, Adresse.ENTMUENDIGUNG, Adresse.VERSICHERUNGSPRAEMIE, Adresse.INAKTIV, "
    "Adresse.IS_MITGLIED, Adresse.KONTAKT, Adresse.IS_POST_NICHT_VERSENDEN, "
    "Adresse.IS_EMAIL_NICHT_VERSENDEN, Adresse.GESCHLECHT, Adresse.IDKARTEN_NUMMER, "
    "Adresse.IDKARTEN_AUSSTELLUNGSDATUM, Adresse.IDKARTEN_VERFALLSDATUM, "
    "Adresse.IDKARTEN_GEMEINDE, Adresse.IS_PENSIONIST, Adresse.IS_PRIVACYOK, Adresse.IS_KEINFOTO, "
    "Adresse.Info, Adresse.BETRAG_PRO_KM, Adresse.SACHWALTERSCHAFT, Adresse.ROLLSTUHL";

// Detail tables whose rows can repeat an address: a filter naming one makes the statement
// distinct.
const char* const kDistinctTables[] = {"ADRESSE_EIGENSCHAFT",       "MITGLIEDSCHAFT_ADRESSE",
                                       "ADRESSE_ARBEITSSICHERHEIT", "ADRESSE_ARBEITSMEDIZIN",
                                       "ADRESSE_BRANDSCHUTZ",       "ADRESSE_DEFIBRILLATOR",
                                       "ADRESSE_ERSTEHILFE",        "ADRESSE_STRAFAUSZUG"};

// The certificate joins after the membership persons, each when the where clause names its
// table; work safety is an outer join so that "Keinen besucht" finds addresses without a row.
const std::pair<const char*, const char*> kCertificateJoins[] = {
    {"ADRESSE_ARBEITSSICHERHEIT",
     " left outer join Adresse_arbeitssicherheit on Adresse_arbeitssicherheit.Adresse_id = "
     "Adresse.id "},
    {"ADRESSE_ARBEITSMEDIZIN",
     " inner join Adresse_arbeitsmedizin on Adresse_arbeitsmedizin.Adresse_id = Adresse.id "},
    {"ADRESSE_BRANDSCHUTZ",
     " inner join Adresse_brandschutz on Adresse_brandschutz.Adresse_id = Adresse.id "},
    {"ADRESSE_DEFIBRILLATOR",
     " inner join Adresse_defibrillator on Adresse_defibrillator.Adresse_id = Adresse.id "},
    {"ADRESSE_ERSTEHILFE",
     " inner join Adresse_erstehilfe on Adresse_erstehilfe.Adresse_id = Adresse.id "},
    {"ADRESSE_STRAFAUSZUG",
     " inner join ADRESSE_STRAFAUSZUG on ADRESSE_STRAFAUSZUG.Adresse_id = Adresse.id "}};

// Grid columns: field, caption, kind (t text, c check box, m money).
struct ResultColumn {
  // Used three ways: as part of the grid column's name, as the key of the row value, and behind
  // "Adresse." as the sort column. It therefore has to be a real column of the table Adresse.
  const char* field;
  // Captions hold umlauts and are read as UTF-8, while the field names are plain ASCII and read as
  // Latin-1.
  const char* caption;
  // The constructor acts on 'c' and 'm' only; 't' leaves the column as AddColumn made it.
  char kind;
};
const ResultColumn kResultColumns[] = {
    {"VKEY", "Suchbegriff", 't'},
    {"NAME1", "Nachname", 't'},
    {"VORNAME", "Vorname", 't'},
    {"ZUSATZ", "Zusatz", 't'},
    {"STRASSE", "Strasse", 't'},
    {"HAUSNUMMER", "Hausnr.", 't'},
    {"PLZ", "Plz", 't'},
    {"ORT", "Ort", 't'},
    {"PROVINZ", "Pv.", 't'},
    {"TELEFON", "Telefon", 't'},
    {"EMAIL", "EMail", 't'},
    {"NAME2", "Name 2", 't'},
    {"ANREDE", "Anrede", 't'},
    {"BRIEFANREDE", "Briefanrede", 't'},
    {"KONTAKT", "Kontakt", 't'},
    {"GEBURTS_ORT", "Geburtsort", 't'},
    {"GEBURTS_DATUM", "Geburtsdatum", 't'},
    {"TELEFON2", "Handy", 't'},
    {"BEHINDERUNG", "Beeinträchtigung", 'c'},
    {"PERSPEKTIVE", "Perspektive", 'c'},
    {"IS_MITGLIED", "Mitglied", 'c'},
    {"IS_POST_NICHT_VERSENDEN", "Keine Post", 'c'},
    {"GESCHLECHT", "Geschlecht", 't'},
    {"FAX", "Fax", 't'},
    {"URL", "Url", 't'},
    {"COFI", "Steuernummer", 't'},
    {"PIVA", "MwSt.Nr.", 't'},
    {"INSERTUSER", "Angelegt von", 't'},
    {"INSERTDATE", "Angelegt am", 't'},
    {"UPDATEUSER", "Aktualisiert von", 't'},
    {"UPDATEDATE", "Geändert am", 't'},
    {"EHRENGAST", "Ehrengast", 'c'},
    {"KONTONUMMER_FISCAL", "Kontonr. fiscal", 't'},
    {"TITEL", "Titel", 't'},
    {"INFO", "Info", 't'},
    {"BANKNAME", "Bankname", 't'},
    {"IBAN", "IBAN", 't'},
    {"SWIFT", "Swift", 't'},
    {"BERUF", "Beruf", 't'},
    {"VERSICHERUNG_VERRECHNET", "Versicherung verrechnet", 'c'},
    {"FREIBERUFLER", "Freiberufler", 'c'},
    {"ENTMUENDIGUNG", "Entmündigt", 'c'},
    {"VERSICHERUNGSPRAEMIE", "Versicherungsprämie", 'm'},
    {"INAKTIV", "Inaktiv", 'c'},
    {"BETRAG_PRO_KM", "Betrag ori KM", 'm'},
    {"SACHWALTERSCHAFT", "Sachwalterschaft", 'c'},
    {"ROLLSTUHL", "Rollstuhl", 'c'},
    {"IDKARTEN_NUMMER", "Ident.Karte Nr.", 't'},
    {"IDKARTEN_AUSSTELLUNGSDATUM", "Ident.Karte ausgestellt am", 't'},
    {"IDKARTEN_VERFALLSDATUM", "Ident.Karte verfällt am", 't'},
    {"IDKARTEN_GEMEINDE", "Ident.Karte ausgestellt in", 't'},
    {"IS_PENSIONIST", "Pensionist", 'c'},
    {"IS_PRIVACYOK", "Privacy", 'c'},
    {"IS_EMAIL_NICHT_VERSENDEN", "Keine EMail", 'c'}};

// The order is binding: LoadPropertyFilterList appends its row values by position, so a field
// added or moved here needs the same change there.
const QStringList kPropertyFields{QStringLiteral("ID"), QStringLiteral("FILTERN"),
                                  QStringLiteral("FILTERNOT"), QStringLiteral("VKEY"),
                                  QStringLiteral("BESCHREIBUNG")};

// "Alle", "Ja", "Nein": "= 1", "= 0" or nothing.
QString BuildFlagCondition(const QComboBox* box, const QString& column) {
  // "Alle" and an empty selection match neither test, and the empty text returned for them leaves
  // the filter out.
  if (box->currentIndex() == kFlagYes) return BuildSqlEqualsInt(column, 1);
  if (box->currentIndex() == kFlagNo) return BuildSqlEqualsInt(column, 0);
  return {};
}

// A date the operator set: the volunteer filter takes years up to 1950 for none.
bool isSetVolunteerDate(const QDate& date) { return date.isValid() && date.year() > 1950; }

// Typing goes into these filters in upper case.
void upperCaseFilterTyping(QLineEdit* edit) {
  // The signal textEdited comes from typing, not from setText. So the setText below does not call
  // this handler again, and a preset written by SetFilterValue keeps its case.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    const QString upper = UpperCaseText(text);
    // Text that is already in upper case is left alone, because setText would clear the field's
    // undo history for nothing.
    if (upper == text) return;
    // setText moves the cursor to the end, so typing in the middle of a word would jump without
    // putting the position back.
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(cursor);
  });
}

// A class of another area (the shell's countries and currencies), made by its name.
std::unique_ptr<TBaseVKey> lookupRecordByName(const char* name) {
  const qdl::RecordClass* found =
      qdl::RecordClassRegistry::Instance().Find(QString::fromLatin1(name));
  // A class that is not registered gives null. The window still works then: edButtonClick returns
  // at once for a field without a lookup record.
  if (!found) return nullptr;
  std::unique_ptr<TBaseVKey> record = found->create(nullptr);
  record->SetSkipDetails(true);
  return record;
}

// The object name is set here, at creation, because newFilterLabel builds the label's name from
// it.
TEnhEdit* newFilterEdit(QWidget* parent, const char* name,
                        CheckEdit::tCheckMode mode = CheckEdit::cNone) {
  auto* edit = new TEnhEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->SetCheckMode(mode);
  return edit;
}

QComboBox* newFilterCombo(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  return box;
}

QLabel* newFilterLabel(QWidget* parent, const QString& caption, QWidget* buddy) {
  auto* label = new QLabel(caption, parent);
  // Swaps the two-letter prefix of the control's name for "la": "edName1" gives "laName1",
  // "cbStatus" gives "laStatus". The control must already have its name, and one with a longer
  // prefix would give an odd label name.
  label->setObjectName(QStringLiteral("la") + buddy->objectName().mid(2));
  label->setBuddy(buddy);
  return label;
}

const QStringList& allYesNoItems() {
  // The order is tied to kFlagYes and kFlagNo; BuildFlagCondition looks at the position and not at
  // the text.
  static const QStringList items{QStringLiteral("Alle"), QStringLiteral("Ja"),
                                 QStringLiteral("Nein")};
  return items;
}

}  // namespace adressesearch

namespace asearch = adressesearch;

// The order of the steps matters. The page tsZusatzfilter must exist before the two panels that
// take it as parent, the edits must exist before their signals are connected, and the tabs appear
// in the order in which they are added.
TfmAdresseSearch::TfmAdresseSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmAdresseSearch"));
  setWindowTitle(QStringLiteral("Übersicht Adresse"));
  grid::ViewState& state = dxDBGrid->State();
  for (const asearch::ResultColumn& column : asearch::kResultColumns) {
    grid::Column* added =
        state.AddColumn(QStringLiteral("dxDBGrid") + QString::fromLatin1(column.field),
                        QString::fromLatin1(column.field), QString::fromUtf8(column.caption));
    // The check box works on integers, which is why UpdateGridRow turns bool values into 1 or 0.
    if (column.kind == 'c') added->CheckBoxKind = grid::CheckBoxKind::ckInteger;
    if (column.kind == 'm') added->SetMoney();
  }
  state.NotifyChanged();

  BuildMainFilters();
  tsZusatzfilter = new QWidget;
  tsZusatzfilter->setObjectName(QStringLiteral("tsZusatzfilter"));
  auto* pageLayout = new QHBoxLayout(tsZusatzfilter);
  BuildExtraFilters1();
  BuildPropertyPanel();
  pageLayout->addWidget(paZusatzfilter);
  pageLayout->addWidget(paAdressEigenschaft, 1);
  pc->addTab(tsZusatzfilter, QStringLiteral("Zusatzfilter 1"));
  BuildExtraFilters2();
  BuildSafetyFilters();
  BuildActions();

  // An access of its own, used by PropertyCondition to read the holders of excluded properties
  // while a filter is being put together.
  DataAccess = std::make_unique<TCustomDataAccess>();
  Eigenschaft = qdl::createRecord<TEigenschaft>();
  // Land and Waehrung are found by class name at run time and may be null, unlike the records made
  // by createRecord from a type known here.
  Land = asearch::lookupRecordByName("TLand");
  Sprache = qdl::createRecord<TSprache>();
  Sprache->SetSkipDetails(true);
  Waehrung = asearch::lookupRecordByName("TWaehrung");
  Bezirk = qdl::createRecord<TBezirk>();
  Bezirk->SetSkipDetails(true);

  // All five fields open a list by button. The lambda captures the loop's pointer by value, so
  // each button keeps its own field.
  for (TEnhEdit* lookup : {edLand_id, edSprache_id, edWaehrung_id, edBEZIRK, edBezirkAusser}) {
    lookup->SetButtonVisible(true);
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { edButtonClick(lookup); }); });
  }
  // Only the fields that hold a single key are confirmed on leaving. The two district fields can
  // hold a collected list of keys and are left out.
  for (TEnhEdit* lookup : {edLand_id, edSprache_id, edWaehrung_id})
    connect(lookup, &TEnhEdit::OnExit, this,
            [this, lookup] { qdl::guarded([this, lookup] { edExit(lookup); }); });
  for (TEnhEdit* upper : {edVKey, edName1, edVorname, edPiva, edCofi, edLand_id, edSprache_id,
                          edWaehrung_id, edGeburts_ort, edName1_ZA, edVorname_ZA})
    asearch::upperCaseFilterTyping(upper);
}

TfmAdresseSearch::~TfmAdresseSearch() = default;

void TfmAdresseSearch::BuildMainFilters() {
  // The cast is unchecked: paFilters must come from the base class with a box layout, or the
  // addWidget calls below work on the wrong type.
  auto* filters = static_cast<QBoxLayout*>(paFilters->layout());
  // Places the label in front of its control. Each call creates the control, stores it in the
  // member and passes it on in one expression, so the member is set before the label is built.
  auto add = [&](const char* caption, QWidget* control) {
    filters->addWidget(asearch::newFilterLabel(paFilters, QString::fromUtf8(caption), control));
    filters->addWidget(control);
  };
  add("Suchbegriff", edVKey = asearch::newFilterEdit(paFilters, "edVKey"));
  add("Name", edName1 = asearch::newFilterEdit(paFilters, "edName1"));
  add("Vorname", edVorname = asearch::newFilterEdit(paFilters, "edVorname"));
  add("Plz", edPlz = asearch::newFilterEdit(paFilters, "edPlz"));
  add("Ort", edOrt = asearch::newFilterEdit(paFilters, "edOrt"));
  add("Telefon", edTelefon = asearch::newFilterEdit(paFilters, "edTelefon"));
  add("Mitglied",
      cbMitglied = asearch::newFilterCombo(paFilters, "cbMitglied", asearch::allYesNoItems()));
  add("Status",
      cbStatus = asearch::newFilterCombo(
          paFilters, "cbStatus",
          {QStringLiteral("Alle"), QStringLiteral("Nur aktive"), QStringLiteral("Nur inaktive")}));
  add("Keine Post", cbIs_Post_nicht_Versenden = asearch::newFilterCombo(
                        paFilters, "cbIs_Post_nicht_Versenden", asearch::allYesNoItems()));
  add("Keine Email", cbIs_Email_nicht_Versenden = asearch::newFilterCombo(
                         paFilters, "cbIs_Email_nicht_Versenden", asearch::allYesNoItems()));
}

void TfmAdresseSearch::BuildPropertyPanel() {
  paAdressEigenschaft = new QWidget(tsZusatzfilter);
  paAdressEigenschaft->setObjectName(QStringLiteral("paAdressEigenschaft"));
  auto* layout = new QVBoxLayout(paAdressEigenschaft);
  auto* caption = new QLabel(QStringLiteral("Eigenschaften"), paAdressEigenschaft);
  caption->setObjectName(QStringLiteral("laAdressEigenschaft"));
  rbOR = new QRadioButton(QStringLiteral("Verknüpfung mit \"ODER\""), paAdressEigenschaft);
  rbOR->setObjectName(QStringLiteral("rbOR"));
  // Both radio buttons have the same parent and so exclude each other. That is why other methods
  // test rbOR alone and take "not checked" as "UND".
  rbOR->setChecked(true);
  rbUnd = new QRadioButton(QStringLiteral("oder \"UND\" (funkt. nicht bei ausser)"),
                           paAdressEigenschaft);
  rbUnd->setObjectName(QStringLiteral("rbUnd"));
  cxEigenschaft = new grid::View(QStringLiteral("cxEigenschaft"), paAdressEigenschaft);
  cxEigenschaft->setObjectName(QStringLiteral("cxEigenschaft"));
  cxEigenschaft->setProperty("FitColumnsToContent", true);  // captions and names whole
  grid::ViewState& state = cxEigenschaft->State();
  const std::pair<const char*, const char*> columns[] = {{"ID", "ID"},
                                                         {"FILTERN", "Filtern"},
                                                         {"FILTERNOT", "\"Ausser\""},
                                                         {"VKEY", "Eigenschaft"},
                                                         {"BESCHREIBUNG", "Beschreibung"}};
  for (const auto& [field, title] : columns) {
    grid::Column* column =
        state.AddColumn(QStringLiteral("cxEigenschaft") + QString::fromLatin1(field),
                        QString::fromLatin1(field), QString::fromUtf8(title));
    // The comparison goes through string_view to compare the characters; two plain char pointers
    // would be compared by address.
    const bool check =
        field == std::string_view("FILTERN") || field == std::string_view("FILTERNOT");
    if (check) column->CheckBoxKind = grid::CheckBoxKind::ckInteger;
    // Only the two tick columns can be edited; key and description merely show what the property
    // list holds.
    column->ReadOnly = !check;
    // The ID is hidden but still has to be a field, as TickedProperties returns it for each ticked
    // row.
    column->Visible = field != std::string_view("ID");
  }
  state.NotifyChanged();
  // The grid works on rows held in memory, so ticks are a filter setting of this window and are
  // not written to the properties.
  grid::MemoryModel* model = cxEigenschaft->UseMemoryMode();
  model->SetFields(asearch::kPropertyFields);
  model->Editable = true;
  // The grid is this panel's filter control: it sits directly in the panel.
  layout->addWidget(caption);
  layout->addWidget(rbOR);
  layout->addWidget(rbUnd);
  layout->addWidget(cxEigenschaft, 1);
}

void TfmAdresseSearch::BuildExtraFilters1() {
  paZusatzfilter = new QWidget(tsZusatzfilter);
  paZusatzfilter->setObjectName(QStringLiteral("paZusatzfilter"));
  auto* layout = new QGridLayout(paZusatzfilter);
  int row = 0;
  // Adds one line of the grid: label in column 0, control in column 1. A single control spans
  // columns 1 and 2; with a second one each takes a column. The label belongs to the first
  // control.
  auto add = [&](const char* caption, QWidget* control, QWidget* second = nullptr) {
    layout->addWidget(asearch::newFilterLabel(paZusatzfilter, QString::fromUtf8(caption), control),
                      row, 0);
    layout->addWidget(control, row, 1, 1, second ? 1 : 2);
    if (second) layout->addWidget(second, row, 2);
    ++row;
  };
  QWidget* p = paZusatzfilter;
  add("Handy", edTelefon2 = asearch::newFilterEdit(p, "edTelefon2"));
  add("Fax", edFax = asearch::newFilterEdit(p, "edFax"));
  add("E-Mail", edEmail = asearch::newFilterEdit(p, "edEmail"));
  add("Internet", edUrl = asearch::newFilterEdit(p, "edUrl"));
  add("Mwst. Nr.", edPiva = asearch::newFilterEdit(p, "edPiva"));
  add("Steuernr.", edCofi = asearch::newFilterEdit(p, "edCofi"));
  add("Name 2", edName2 = asearch::newFilterEdit(p, "edName2"));
  add("Strasse - Nr.", edStrasse = asearch::newFilterEdit(p, "edStrasse"),
      edHausnummer = asearch::newFilterEdit(p, "edHausnummer"));
  add("Land", edLand_id = asearch::newFilterEdit(p, "edLand_id"));
  add("Sprache", edSprache_id = asearch::newFilterEdit(p, "edSprache_id"));
  add("Währung", edWaehrung_id = asearch::newFilterEdit(p, "edWaehrung_id"));
  add("Postbezirk", edBEZIRK = asearch::newFilterEdit(p, "edBEZIRK"));
  add("Postbezirk \"Ausser\"", edBezirkAusser = asearch::newFilterEdit(p, "edBezirkAusser"));
  add("Geburtsdatum",
      edGeburts_datumVon = asearch::newFilterEdit(p, "edGeburts_datumVon", CheckEdit::cDate),
      edGeburts_datumBis = asearch::newFilterEdit(p, "edGeburts_datumBis", CheckEdit::cDate));
  add("Geburtsort", edGeburts_ort = asearch::newFilterEdit(p, "edGeburts_ort"));
  add("Titel", edTitel = asearch::newFilterEdit(p, "edTitel"));
  add("Beruf", edBeruf = asearch::newFilterEdit(p, "edBeruf"));
  add("Kontonr. - Fiscal",
      edKontonummer_fiscal = asearch::newFilterEdit(p, "edKontonummer_fiscal"));
  add("Provinz", edProvinz = asearch::newFilterEdit(p, "edProvinz"));
  add("Kontakt", edKontakt = asearch::newFilterEdit(p, "edKontakt"));
  // The table holds the addresses of the members, so the loop below can fill each pointer with its
  // new combo box. The control is stored first and then passed to add, which needs its object name
  // for the label.
  const std::pair<QComboBox**, std::pair<const char*, const char*>> flags[] = {
      {&cbBehinderung, {"cbBehinderung", "Beinträchtigung"}},
      {&cbEntmuendigung, {"cbEntmuendigung", "Entmündigung"}},
      {&cbPerspektive, {"cbPerspektive", "Perspektive"}},
      {&cbEhrengast, {"cbEhrengast", "Ehrengast"}},
      {&cbSachwalterschaft, {"cbSachwalterschaft", "Sachwalterschaft"}},
      {&cbRollstuhl, {"cbRollstuhl", "Rollstuhl"}},
      {&cbPrivacy, {"cbPrivacy", "Privacy"}},
      {&cbIS_KeinFoto, {"cbIS_KeinFoto", "Kein Foto"}},
      {&cbVerstorben, {"cbVerstorben", "Verstorben"}}};
  for (const auto& [target, names] : flags) {
    *target = asearch::newFilterCombo(p, names.first, asearch::allYesNoItems());
    add(names.second, *target);
  }
}

void TfmAdresseSearch::BuildExtraFilters2() {
  tsZusatzfilter2 = new QWidget;
  tsZusatzfilter2->setObjectName(QStringLiteral("tsZusatzfilter2"));
  QWidget* p = tsZusatzfilter2;
  auto* layout = new QGridLayout(p);
  int row = 0;
  // Same layout rule as on the first extra page: a lone control spans two columns, a pair shares
  // them.
  auto add = [&](const char* caption, QWidget* control, QWidget* second = nullptr) {
    layout->addWidget(asearch::newFilterLabel(p, QString::fromUtf8(caption), control), row, 0);
    layout->addWidget(control, row, 1, 1, second ? 1 : 2);
    if (second) layout->addWidget(second, row, 2);
    ++row;
  };
  add("Name ZA", edName1_ZA = asearch::newFilterEdit(p, "edName1_ZA"));
  add("Name 2 ZA", edName2_ZA = asearch::newFilterEdit(p, "edName2_ZA"));
  add("Vorname ZA", edVorname_ZA = asearch::newFilterEdit(p, "edVorname_ZA"));
  add("Strasse ZA", edStrasse_ZA = asearch::newFilterEdit(p, "edStrasse_ZA"));
  add("Provinz ZA", edProvinz_ZA = asearch::newFilterEdit(p, "edProvinz_ZA"));
  add("Ort ZA", edOrt_ZA = asearch::newFilterEdit(p, "edOrt_ZA"));
  add("Ehrenamt - Funktion", edEhrenamt_BeschreibungFunktion =
                                 asearch::newFilterEdit(p, "edEhrenamt_BeschreibungFunktion"));
  add("Ehrenamt zum Datum aktiv",
      edEhrenamt_DatumAktiv = asearch::newFilterEdit(p, "edEhrenamt_DatumAktiv", CheckEdit::cDate));
  add("Ehrenamt von (von - bis)",
      edEhrenamt_Datumvon_von =
          asearch::newFilterEdit(p, "edEhrenamt_Datumvon_von", CheckEdit::cDate),
      edEhrenamt_Datumvon_bis =
          asearch::newFilterEdit(p, "edEhrenamt_Datumvon_bis", CheckEdit::cDate));
  add("Ehrenamt bis (von - bis)",
      edEhrenamt_Datumbis_von =
          asearch::newFilterEdit(p, "edEhrenamt_Datumbis_von", CheckEdit::cDate),
      edEhrenamt_Datumbis_bis =
          asearch::newFilterEdit(p, "edEhrenamt_Datumbis_bis", CheckEdit::cDate));
  // The row after the last filter takes the spare height, so the lines above stay together at the
  // top.
  layout->setRowStretch(row, 1);
  pc->addTab(tsZusatzfilter2, QStringLiteral("Zusatzfilter 2"));
}

void TfmAdresseSearch::BuildSafetyFilters() {
  tsArbeitssicherheit = new QWidget;
  tsArbeitssicherheit->setObjectName(QStringLiteral("tsArbeitssicherheit"));
  QWidget* p = tsArbeitssicherheit;
  auto* layout = new QGridLayout(p);
  int row = 0;
  // Takes the members by reference and fills them with new date fields, since they point to
  // nothing usable before. The label belongs to the "from" field.
  auto range = [&](const char* caption, TEnhEdit*& from, const char* fromName, TEnhEdit*& to,
                   const char* toName) {
    from = asearch::newFilterEdit(p, fromName, CheckEdit::cDate);
    to = asearch::newFilterEdit(p, toName, CheckEdit::cDate);
    layout->addWidget(asearch::newFilterLabel(p, QString::fromUtf8(caption), from), row, 0);
    layout->addWidget(from, row, 1);
    layout->addWidget(to, row, 2);
    ++row;
  };
  // Makes a line with a single date. In ExtraFilterCondition these fields compare a due date kept
  // on the address itself, so they need no certificate table, unlike the ranges around them.
  auto overdue = [&](TEnhEdit*& target, const char* name) {
    target = asearch::newFilterEdit(p, name, CheckEdit::cDate);
    layout->addWidget(asearch::newFilterLabel(p, QStringLiteral("überfällig zum"), target), row, 0);
    layout->addWidget(target, row, 1);
    ++row;
  };
  range("Arbeitssicherheit besucht am (von - bis)", edArbeitssicherheit_BesuchAm_Von,
        "edArbeitssicherheit_BesuchAm_Von", edArbeitssicherheit_BesuchAm_Bis,
        "edArbeitssicherheit_BesuchAm_Bis");
  range("Gültig bis (von - bis)", edArbeitssicherheit_Faellig_Von,
        "edArbeitssicherheit_Faellig_Von", edArbeitssicherheit_Faellig_Bis,
        "edArbeitssicherheit_Faellig_Bis");
  // The order of the entries is what the switch in ExtraFilterCondition relies on: 1 finished, 2
  // not finished, 3 none visited.
  cbArbeitssicherheit_Status =
      asearch::newFilterCombo(p, "cbArbeitssicherheit_Status",
                              {QStringLiteral("Alle"), QStringLiteral("Abgeschl. JA"),
                               QStringLiteral("Abgeschl. NEIN"), QStringLiteral("Keinen besucht")});
  layout->addWidget(
      asearch::newFilterLabel(p, QStringLiteral("Status"), cbArbeitssicherheit_Status), row, 0);
  // The row counter moves on only here, after the label has been placed in the same row.
  layout->addWidget(cbArbeitssicherheit_Status, row++, 1);
  overdue(edArbeitssicherheit_Faellig_zum, "edArbeitssicherheit_Faellig_zum");
  range("Arbeitsmedizin besucht am (von - bis)", edArbeitsmedizin_BesuchtAm_Von,
        "edArbeitsmedizin_BesuchtAm_Von", edArbeitsmedizin_BesuchtAm_Bis,
        "edArbeitsmedizin_BesuchtAm_Bis");
  range("Gültig bis (von - bis)", edArbeitsmedizin_Faellig_Von, "edArbeitsmedizin_Faellig_Von",
        edArbeitsmedizin_Faellig_Bis, "edArbeitsmedizin_Faellig_Bis");
  overdue(edArbeitsmedizin_Faellig_Zum, "edArbeitsmedizin_Faellig_Zum");
  range("Brandschutz am (von - bis)", edBrandschutz_BesuchtAm_Von, "edBrandschutz_BesuchtAm_Von",
        edBrandschutz_BesuchtAm_Bis, "edBrandschutz_BesuchtAm_Bis");
  range("Gültig bis (von - bis)", edBrandschutz_Faellig_Von, "edBrandschutz_Faellig_Von",
        edBrandschutz_Faellig_Bis, "edBrandschutz_Faellig_Bis");
  overdue(edBrandschutz_Faellig_Zum, "edBrandschutz_Faellig_Zum");
  range("Erste Hilfe besucht am (von - bis)", edErsteHilfe_BesuchtAm_Von,
        "edErsteHilfe_BesuchtAm_Von", edErsteHilfe_BesuchtAm_Bis, "edErsteHilfe_BesuchtAm_Bis");
  range("Gültig bis (von - bis)", edErsteHilfe_Faellig_Von, "edErsteHilfe_Faellig_Von",
        edErsteHilfe_Faellig_Bis, "edErsteHilfe_Faellig_Bis");
  overdue(edErsteHilfe_Faellig_Zum, "edErsteHilfe_Faellig_Zum");
  range("Defibrillator besucht am (von - bis)", edDefibrillator_BesuchtAm_Von,
        "edDefibrillator_BesuchtAm_Von", edDefibrillator_BesuchtAm_Bis,
        "edDefibrillator_BesuchtAm_Bis");
  range("Gültig bis (von - bis)", edDefibrillator_Faellig_Von, "edDefibrillator_Faellig_Von",
        edDefibrillator_Faellig_Bis, "edDefibrillator_Faellig_Bis");
  overdue(edDefibrillator_Faellig_Zum, "edDefibrillator_Faellig_Zum");
  range("Strafauszug erstellt am (von - bis)", edStrafauszug_AusgestellttAm_Von,
        "edStrafauszug_AusgestellttAm_Von", edStrafauszug_AusgestellttAm_Bis,
        "edStrafauszug_AusgestellttAm_Bis");
  range("Gültig bis (von - bis)", edStrafauszug_Faellig_Von, "edStrafauszug_Faellig_Von",
        edStrafauszug_Faellig_Bis, "edStrafauszug_Faellig_Bis");
  overdue(edStrafauszug_Faellig_Zum, "edStrafauszug_Faellig_Zum");
  layout->setRowStretch(row, 1);
  pc->addTab(tsArbeitssicherheit, QStringLiteral("Arbeitssicherheit"));
}

// The base class runs first, then the filters get their starting state. The property rows are
// loaded before the panels are handed over.
void TfmAdresseSearch::FormCreate() {
  pc->setCurrentWidget(tsGrid);
  TfmBaseSearch::FormCreate();
  for (QComboBox* box :
       {cbMitglied, cbBehinderung, cbEntmuendigung, cbPerspektive, cbEhrengast, cbSachwalterschaft,
        cbRollstuhl, cbIs_Post_nicht_Versenden, cbIs_Email_nicht_Versenden, cbPrivacy,
        cbIS_KeinFoto, cbArbeitssicherheit_Status})
    box->setCurrentIndex(0);
  // The one flag that does not start at "Alle": deceased addresses stay out until the operator
  // changes it.
  cbVerstorben->setCurrentIndex(asearch::kFlagNo);
  // With no entry selected, GetFilterCondition gives no status condition; SetFilterValue selects
  // an entry when a preset for "inaktiv" arrives.
  cbStatus->setCurrentIndex(-1);  // until a preset fills it
  LoadPropertyFilterList();
  // The import of addresses is offered to supervisors only.
  AcAdressenImport->setVisible(BaseConfig.Supervisor);
  // The property panel and the other filter panels are registered separately, because the first
  // page holds two of them side by side.
  AddFilterPanel(paAdressEigenschaft);
  AddFilterPanel(paZusatzfilter);
  AddFilterPanel(tsZusatzfilter2);
  AddFilterPanel(tsArbeitssicherheit);
}

void TfmAdresseSearch::LoadPropertyFilterList() {
  grid::MemoryModel* model = cxEigenschaft->MemoryModel();
  model->SetFields(asearch::kPropertyFields);
  // Open answers whether there is a first row and Next whether there is another, so an empty list
  // skips the body. Inactive properties are not offered as filters. The two zeros are the unticked
  // "Filtern" and "Ausser" fields.
  for (bool found = Eigenschaft->Open(
           BuildSqlConditionInt(QStringLiteral("IS_INAKTIV"), QStringLiteral("="), 0),
           BuildOrderByClause(QStringLiteral("Vkey")));
       found; found = Eigenschaft->Next())
    model->AppendRow({Eigenschaft->ID, 0, 0, Eigenschaft->VKey, Eigenschaft->BESCHREIBUNG_1});
  Eigenschaft->Close();
  model->Rebuild();
}

// Sets both ticks of each row with this key. The comparison is exact, including case, and a key
// that is not in the list changes nothing.
void TfmAdresseSearch::SetPropertyFilter(const QString& vkey, bool filtern, bool filterNot) {
  grid::MemoryModel* model = cxEigenschaft->MemoryModel();
  const grid::RowStore& store = model->Store();
  const int keyField = store.FieldIndex(QStringLiteral("VKEY"));
  int filternColumn = -1;
  int filterNotColumn = -1;
  // Finds the tick columns by field name, since a column's position in the grid need not be its
  // position in the store.
  for (int column = 0; column < model->columnCount(); ++column) {
    const QString field = cxEigenschaft->State().Columns()[static_cast<size_t>(column)]->FieldName;
    if (field == QLatin1String("FILTERN")) filternColumn = column;
    if (field == QLatin1String("FILTERNOT")) filterNotColumn = column;
  }
  for (int row = 0; row < model->rowCount(); ++row) {
    // The row of the model is translated to the store's row before reading, because the key is
    // read from the store while the ticks are written through the model.
    if (store.Value(model->StoreRow(model->index(row, 0)), keyField).toString() != vkey) continue;
    // Writing through setData with the check state role takes the same way as a click on the check
    // box, not a direct change of the store.
    model->setData(model->index(row, filternColumn), filtern ? Qt::Checked : Qt::Unchecked,
                   Qt::CheckStateRole);
    model->setData(model->index(row, filterNotColumn), filterNot ? Qt::Checked : Qt::Unchecked,
                   Qt::CheckStateRole);
  }
}

QList<int> TfmAdresseSearch::TickedProperties(const QString& field) const {
  // Reads the store and not the visible rows, so a tick counts wherever its row stands in the
  // grid. Both "FILTERN" and "FILTERNOT" are asked for this way.
  const grid::RowStore& store = cxEigenschaft->MemoryModel()->Store();
  const int tick = store.FieldIndex(field);
  const int id = store.FieldIndex(QStringLiteral("ID"));
  QList<int> ids;
  for (int row = 0; row < store.RowCount(); ++row)
    if (store.Value(row, tick).toInt() == 1) ids << store.Value(row, id).toInt();
  return ids;
}

// Mirrors a preset in the visible controls, so the operator sees what is being filtered. The base
// class gets every preset first; only those on the table Adresse go further here. The operator in
// op plays no part in filling a control.
void TfmAdresseSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                      const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Adresse"), Qt::CaseInsensitive) != 0) return;
  const auto is = [&](const char* name) {
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  if (is("vkey")) {
    edVKey->setText(value);
  } else if (is("name1")) {
    edName1->setText(value);
  } else if (is("inaktiv")) {
    // The value is that of the column, the selection is the opposite wording: "0" for inaktiv
    // selects "Nur aktive", "1" selects "Nur inaktive". Another value leaves the selection as it
    // is.
    if (value.trimmed() == QLatin1String("0")) cbStatus->setCurrentIndex(asearch::kStatusActive);
    if (value.trimmed() == QLatin1String("1")) cbStatus->setCurrentIndex(asearch::kStatusInactive);
  } else if (is("is_verstorben")) {
    // Here value and wording agree: "0" selects "Nein" and "1" selects "Ja".
    if (value.trimmed() == QLatin1String("0")) cbVerstorben->setCurrentIndex(asearch::kFlagNo);
    if (value.trimmed() == QLatin1String("1")) cbVerstorben->setCurrentIndex(asearch::kFlagYes);
  }
}

// Asks for living, active addresses and on top of that for ID 0, so this filter does not fetch the
// whole address list.
QString TfmAdresseSearch::GetDefaultFilter() {
  return BuildWhereClause(
      BuildSqlConditionInt(QStringLiteral("Adresse.is_verstorben"), QStringLiteral("="), 0),
      BuildSqlConditionInt(QStringLiteral("Adresse.inaktiv"), QStringLiteral("="), 0),
      BuildSqlEqualsInt(QStringLiteral("Adresse.ID"), 0));
}

QString TfmAdresseSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  // Every column is the address's own; qualified, as the joined tables share names with it.
  if (column.FieldName.isEmpty()) return {};
  // For the field PLZ the result is "Adresse.PLZ", or "Adresse.PLZ Desc" when sorting downwards.
  return QStringLiteral("Adresse.") + column.FieldName +
         (descending ? QStringLiteral(" Desc") : QString());
}

// Puts the statement together from the where clause it is given. A clause on
// Adresse_brandschutz.Datum_faellig, for example, leads to "Select distinct", the join on
// Adresse_brandschutz, then the clause and the order. The clause is appended as it stands and so
// has to bring its own "where"; each join text ends with a blank to keep the parts separate.
QString TfmAdresseSearch::GetSelectSQL(const QString& where, const QString& order) {
  // Conditions write table names in mixed case, the lists above in capitals. A table added to
  // those lists must be in capitals too, or it is never found.
  const QString upper = where.toUpper();
  bool distinct = false;
  for (const char* table : asearch::kDistinctTables)
    distinct = distinct || upper.contains(QLatin1String(table));
  QString sql = QString::fromLatin1(distinct ? "Select distinct " : "Select ") +
                QString::fromLatin1(asearch::kSelectColumns) + QStringLiteral(" from Adresse ");
  // Only with a district condition: an inner join leaves out the addresses without one.
  if (!edBEZIRK->text().trimmed().isEmpty() || !edBezirkAusser->text().trimmed().isEmpty())
    sql += QStringLiteral(" inner join BEZIRK on ADRESSE.BEZIRK_id = BEZIRK.id ");
  if (upper.contains(QLatin1String("MITGLIEDSCHAFT_ADRESSE")))
    sql += QStringLiteral(
        " inner join MITGLIEDSCHAFT_ADRESSE on MITGLIEDSCHAFT_ADRESSE.Adresse_id = Adresse.id ");
  for (const auto& [table, join] : asearch::kCertificateJoins)
    if (upper.contains(QLatin1String(table))) sql += QString::fromLatin1(join);
  // With "ODER" one join is enough: PropertyCondition lists the ticked IDs, and an address matches
  // through any one of them. The join is added only when the where clause names the table, so
  // addresses without properties stay in otherwise.
  if (rbOR->isChecked()) {
    if (upper.contains(QLatin1String("ADRESSE_EIGENSCHAFT")))
      sql += QStringLiteral(
          " inner join ADRESSE_EIGENSCHAFT on ADRESSE_EIGENSCHAFT.Adresse_id = Adresse.id ");
  } else {
    // With "UND" each ticked property gets a join of its own, and an address must satisfy them
    // all. Ticked IDs 4 and 9 give ae1 with Eigenschaft_id = 4 and ae2 with Eigenschaft_id = 9.
    // The numbered alias is needed because the same table is joined repeatedly.
    int n = 0;
    for (const int id : TickedProperties(QStringLiteral("FILTERN"))) {
      // The IDs come from the property list the window read, never from typing.
      const QString alias = QStringLiteral("ae") + QString::number(++n);
      sql += QStringLiteral(" inner join ADRESSE_EIGENSCHAFT ") + alias + QStringLiteral(" on ") +
             alias + QStringLiteral(".Adresse_id = Adresse.id and ") + alias +
             QStringLiteral(".Eigenschaft_id = ") + QString::number(id) + u' ';
    }
  }
  return sql + where + u' ' + BuildOrderBy(order);
}

// Gives the condition for the "ODER" mode from both tick columns. Four outcomes are possible:
// nothing, the ticked properties, the exclusion, or both joined by "and".
QString TfmAdresseSearch::PropertyCondition() {
  const QList<int> ticked = TickedProperties(QStringLiteral("FILTERN"));
  const QList<int> excluded = TickedProperties(QStringLiteral("FILTERNOT"));
  QString condition;
  // This condition names ADRESSE_EIGENSCHAFT, and that name is what makes GetSelectSQL add the
  // join and "distinct".
  if (!ticked.isEmpty())
    condition =
        qdl::buildIdListCondition(QStringLiteral("ADRESSE_EIGENSCHAFT.EIGENSCHAFT_ID"), ticked);
  if (excluded.isEmpty()) return condition;
  // Addresses that hold an excluded property; a query that fails stops the filter run rather
  // than listing them anyway.
  QList<int> holders;
  // The holders are read beforehand by a query of their own. Excluding on the joined rows would
  // not do: an address with properties 4 and 9 would still appear through its row for 4 when 9 is
  // excluded.
  const bool found = DataAccess->Open(
      QStringLiteral("select distinct adresse_id from Adresse_eigenschaft where ") +
      qdl::buildIdListCondition(QStringLiteral("EIGENSCHAFT_ID"), excluded));
  // Open answers false for an empty result as well as for an error; the error text tells the two
  // apart.
  if (!found && !DataAccess->LastError().isEmpty()) {
    // The text is copied before Close, so that it is still at hand for the exception.
    const QString error = DataAccess->LastError();
    DataAccess->Close();
    throw qdl::BaseError(error);
  }
  for (bool row = found; row; row = DataAccess->Next())
    holders << DataAccess->GetValueByIndex(0).toInt();
  DataAccess->Close();
  // Nobody holds an excluded property, so there is nothing to take out and no empty ID list has to
  // be built.
  if (holders.isEmpty()) return condition;
  // Works on Adresse.ID and does not name the property table. An exclusion alone therefore adds no
  // join, and addresses without any property remain in the list.
  const QString exclusion = QStringLiteral("not (") +
                            qdl::buildIdListCondition(QStringLiteral("Adresse.ID"), holders) + u')';
  // The brackets keep the ticked part together. With property 4 ticked and address 17 holding an
  // excluded one, the result has the form (property 4) and not (address 17).
  return condition.isEmpty() ? exclusion : u'(' + condition + QStringLiteral(") and ") + exclusion;
}

// Reads the matching volunteer functions first and returns their addresses as a condition on
// Adresse.ID. The main statement thus needs no join with ADRESSE_EHRENAMTLICHE, and an address
// with several functions is listed once.
QString TfmAdresseSearch::VolunteerCondition() {
  const QString function = edEhrenamt_BeschreibungFunktion->text();
  const QDate active = edEhrenamt_DatumAktiv->GetDateValue();
  // Each entry ties a date field to its column and operator. Start and end of a function have
  // their own from and to limits, and a limit left empty leaves that side open.
  const std::tuple<TEnhEdit*, const char*, const char*> ranges[] = {
      {edEhrenamt_Datumvon_von, "ADRESSE_EHRENAMTLICHE.DATUM_VON", ">="},
      {edEhrenamt_Datumvon_bis, "ADRESSE_EHRENAMTLICHE.DATUM_VON", "<="},
      {edEhrenamt_Datumbis_von, "ADRESSE_EHRENAMTLICHE.DATUM_BIS", ">="},
      {edEhrenamt_Datumbis_bis, "ADRESSE_EHRENAMTLICHE.DATUM_BIS", "<="}};
  // A date counts as set from 1 January 1951 on; 31 December 1950 still counts as empty. The loop
  // looks for at least one such date among all five fields.
  bool anyDate = asearch::isSetVolunteerDate(active);
  for (const auto& [edit, field, op] : ranges)
    anyDate = anyDate || asearch::isSetVolunteerDate(edit->GetDateValue());
  // Stands for "no address found". An empty condition would mean no filter at all and would list
  // everybody.
  const QString none = QStringLiteral("Adresse.ID in (-1)");
  // Reached when a volunteer field holds text but no usable date, for instance one from 1950; the
  // list then stays empty.
  if (function.isEmpty() && !anyDate) return none;

  QString where;
  if (!function.isEmpty())
    where = BuildWhereClause(qdl::likeCondition(
        QStringLiteral("ADRESSE_EHRENAMTLICHE.BESCHREIBUNG_FUNKTION"), function));
  // The active date asks for functions that run on that day: started on or before it and ending on
  // or after it. For 10 May 2024, one from 1 January to 31 December 2024 matches. When this date
  // is set, the four range fields are not looked at.
  if (asearch::isSetVolunteerDate(active)) {
    where = BuildWhereClause(where,
                             qdl::dayCondition(QStringLiteral("ADRESSE_EHRENAMTLICHE.DATUM_BIS"),
                                               QStringLiteral(">="), active),
                             qdl::dayCondition(QStringLiteral("ADRESSE_EHRENAMTLICHE.DATUM_VON"),
                                               QStringLiteral("<="), active));
  } else {
    for (const auto& [edit, field, op] : ranges) {
      const QDate date = edit->GetDateValue();
      // Unset limits are skipped, so only the filled ones narrow the result.
      if (!asearch::isSetVolunteerDate(date)) continue;
      where = BuildWhereClause(
          where, qdl::dayCondition(QString::fromLatin1(field), QString::fromLatin1(op), date));
    }
  }
  // Uses the connection of the window's own data object where there is one, otherwise the record
  // is created with null.
  auto view = qdl::createRecord<TAdresse_EhrenamtlicheView>(
      DataObject && DataObject->Connection() ? DataObject->Connection() : nullptr);
  // Collects each address once, in the order of reading, though a person may have several matching
  // functions.
  QList<int> ids;
  for (bool found = view->Open(where, QString()); found; found = view->Next())
    if (!ids.contains(view->ADRESSE_ID)) ids << view->ADRESSE_ID;
  view->Close();
  return ids.isEmpty() ? none : qdl::buildIdListCondition(QStringLiteral("Adresse.ID"), ids);
}

// Answers for one control at a time; an empty text means that it adds nothing. The shared column
// conditions are tried first, then the cases below, then ExtraFilterCondition and finally the base
// class. The first one that answers decides, so a control should be handled in one place only.
QString TfmAdresseSearch::GetFilterCondition(QWidget* control) {
  // An optional that is set but holds an empty text is also an answer and ends the search here;
  // only one without a value goes on.
  if (const std::optional<QString> condition = qdl::addressColumnCondition(control))
    return *condition;
  const std::pair<TEnhEdit*, const char*> likes[] = {{edVKey, "Adresse.VKey"},
                                                     {edName1, "Adresse.Name1"},
                                                     {edVorname, "Adresse.Vorname"},
                                                     {edPlz, "Adresse.Plz"},
                                                     {edOrt, "Adresse.Ort"},
                                                     {edTelefon, "Adresse.Telefon"},
                                                     {edHausnummer, "Adresse.Hausnummer"},
                                                     {edName1_ZA, "Adresse.Name1_ZA"},
                                                     {edName2_ZA, "Adresse.Name2_ZA"},
                                                     {edVorname_ZA, "Adresse.Vorname_ZA"},
                                                     {edProvinz_ZA, "Adresse.Provinz_ZA"},
                                                     {edOrt_ZA, "Adresse.Ort_ZA"},
                                                     {edStrasse_ZA, "Adresse.Strasse_ZA"}};
  // Finds the edit that belongs to the control and makes a "like" condition from its text. Without
  // a match the method goes on below.
  for (const auto& [edit, field] : likes)
    if (HasFilterValue(control, edit, true))
      return qdl::likeCondition(QString::fromLatin1(field), edit->text());

  if (control == cbMitglied)
    return asearch::BuildFlagCondition(cbMitglied, QStringLiteral("Adresse.is_mitglied"));
  // Every selection is answered here, also "Alle" and none, so the status box never reaches the
  // base class.
  if (control == cbStatus) {
    if (cbStatus->currentIndex() == asearch::kStatusActive)
      return BuildSqlConditionInt(QStringLiteral("Adresse.Inaktiv"), QStringLiteral("="), 0);
    if (cbStatus->currentIndex() == asearch::kStatusInactive)
      return BuildSqlConditionInt(QStringLiteral("Adresse.Inaktiv"), QStringLiteral("="), 1);
    return {};
  }
  // With "UND" the grid gives no condition, since GetSelectSQL applies the ticked properties
  // through its joins. The "Ausser" ticks are handled in PropertyCondition and so count with
  // "ODER" only, as the caption of rbUnd says.
  if (control == cxEigenschaft) return rbOR->isChecked() ? PropertyCondition() : QString();
  return ExtraFilterCondition(control);
}

QString TfmAdresseSearch::ExtraFilterCondition(QWidget* control) {
  // Takes the text apart into district keys, removing quotes. For the parts A, B, an empty one and
  // C the result is A and B.
  const auto districtKeys = [](const QString& text) {
    // The splitting stops at the first empty part.
    QString line = text.trimmed();
    QStringList keys;
    while (!line.isEmpty()) {
      // SplitCsvField takes the part off the front of line, which is what brings the loop to its
      // end.
      const QString key = UnquoteCsvValue(SplitCsvField(line));
      if (key.isEmpty()) break;
      keys << key;
    }
    return keys;
  };
  if (control == edBEZIRK && !edBEZIRK->text().trimmed().isEmpty()) {
    // The single conditions are joined by "or" and bracketed as a whole, so that conditions of
    // other controls cannot split them. Keys A and B give ((A) or (B)).
    QString districts;
    for (const QString& key : districtKeys(edBEZIRK->text())) {
      const QString condition =
          u'(' +
          BuildSqlCondition(QStringLiteral("Bezirk.vkey"), QStringLiteral("="), key, false, false) +
          u')';
      districts += districts.isEmpty() ? condition : QStringLiteral(" or ") + condition;
    }
    return districts.isEmpty() ? QString() : u'(' + districts + u')';
  }
  // The counterpart of the district filter: one negated list instead of single comparisons. Both
  // name the table Bezirk, which GetSelectSQL joins when either field is filled.
  if (control == edBezirkAusser && !edBezirkAusser->text().trimmed().isEmpty()) {
    const QStringList keys = districtKeys(edBezirkAusser->text());
    if (keys.isEmpty()) return {};
    return QStringLiteral("(not (") +
           qdl::buildIdListCondition(QStringLiteral("Bezirk.vkey"), keys) + QStringLiteral("))");
  }

  // Ties each date field to a column and an operator. Columns of a certificate table bring in its
  // join through their name. The last six compare a due date on Adresse itself and need none. A
  // new date field needs its line here to have any effect.
  const std::tuple<TEnhEdit*, const char*, const char*> dates[] = {
      {edGeburts_datumVon, "Adresse.Geburts_datum", ">="},
      {edGeburts_datumBis, "Adresse.Geburts_datum", "<="},
      {edArbeitssicherheit_BesuchAm_Von, "Adresse_arbeitssicherheit.Datum_besucht", ">="},
      {edArbeitssicherheit_BesuchAm_Bis, "Adresse_arbeitssicherheit.Datum_besucht", "<="},
      {edArbeitssicherheit_Faellig_Von, "Adresse_arbeitssicherheit.Datum_faellig", ">="},
      {edArbeitssicherheit_Faellig_Bis, "Adresse_arbeitssicherheit.Datum_faellig", "<="},
      {edArbeitsmedizin_BesuchtAm_Von, "Adresse_arbeitsmedizin.Datum_besucht", ">="},
      {edArbeitsmedizin_BesuchtAm_Bis, "Adresse_arbeitsmedizin.Datum_besucht", "<="},
      {edArbeitsmedizin_Faellig_Von, "Adresse_arbeitsmedizin.Datum_faellig", ">="},
      {edArbeitsmedizin_Faellig_Bis, "Adresse_arbeitsmedizin.Datum_faellig", "<="},
      {edBrandschutz_BesuchtAm_Von, "Adresse_brandschutz.Datum_besucht", ">="},
      {edBrandschutz_BesuchtAm_Bis, "Adresse_brandschutz.Datum_besucht", "<="},
      {edBrandschutz_Faellig_Von, "Adresse_brandschutz.Datum_faellig", ">="},
      {edBrandschutz_Faellig_Bis, "Adresse_brandschutz.Datum_faellig", "<="},
      {edErsteHilfe_BesuchtAm_Von, "Adresse_erstehilfe.Datum_besucht", ">="},
      {edErsteHilfe_BesuchtAm_Bis, "Adresse_erstehilfe.Datum_besucht", "<="},
      {edErsteHilfe_Faellig_Von, "Adresse_erstehilfe.Datum_faellig", ">="},
      {edErsteHilfe_Faellig_Bis, "Adresse_erstehilfe.Datum_faellig", "<="},
      {edDefibrillator_BesuchtAm_Von, "Adresse_defibrillator.Datum_besucht", ">="},
      {edDefibrillator_BesuchtAm_Bis, "Adresse_defibrillator.Datum_besucht", "<="},
      {edDefibrillator_Faellig_Von, "Adresse_defibrillator.Datum_faellig", ">="},
      {edDefibrillator_Faellig_Bis, "Adresse_defibrillator.Datum_faellig", "<="},
      {edStrafauszug_AusgestellttAm_Von, "Adresse_Strafauszug.DATUM_AUSGESTELLT", ">="},
      {edStrafauszug_AusgestellttAm_Bis, "Adresse_Strafauszug.DATUM_AUSGESTELLT", "<="},
      {edStrafauszug_Faellig_Von, "Adresse_Strafauszug.Datum_faellig", ">="},
      {edStrafauszug_Faellig_Bis, "Adresse_Strafauszug.Datum_faellig", "<="},
      {edArbeitssicherheit_Faellig_zum, "Adresse.FAELLIGKEIT_AS", "<="},
      {edArbeitsmedizin_Faellig_Zum, "Adresse.FAELLIGKEIT_AM", "<="},
      {edBrandschutz_Faellig_Zum, "Adresse.FAELLIGKEIT_BS", "<="},
      {edErsteHilfe_Faellig_Zum, "Adresse.FAELLIGKEIT_EH", "<="},
      {edDefibrillator_Faellig_Zum, "Adresse.FAELLIGKEIT_DEF", "<="},
      {edStrafauszug_Faellig_Zum, "Adresse.FAELLIGKEIT_SA", "<="}};
  // Text that is no valid date gives no condition here. Each end of a range is asked for
  // separately, so a range with one end filled is open on the other side.
  for (const auto& [edit, field, op] : dates)
    if (HasFilterValue(control, edit, true) && edit->GetDateValue().isValid())
      return qdl::dayCondition(QString::fromLatin1(field), QString::fromLatin1(op),
                               edit->GetDateValue());

  if (control == cbArbeitssicherheit_Status) {
    switch (cbArbeitssicherheit_Status->currentIndex()) {
      case 1:
        return BuildSqlConditionInt(QStringLiteral("Adresse_arbeitssicherheit.Is_abgeschlossen"),
                                    QStringLiteral("="), 1);
      case 2:
        return BuildSqlConditionInt(QStringLiteral("Adresse_arbeitssicherheit.Is_abgeschlossen"),
                                    QStringLiteral("="), 0);
      // Finds addresses without a work safety row, for which the outer join leaves the column
      // null. An inner join would drop exactly these addresses.
      case asearch::kSafetyNoneVisited:
        return QStringLiteral("Adresse_arbeitssicherheit.Is_abgeschlossen is null");
      default:
        return {};
    }
  }

  // The volunteer filter is one condition, given for the first of its controls that holds a
  // value, so that one filter run reads the functions once.
  TEnhEdit* const volunteer[] = {edEhrenamt_BeschreibungFunktion, edEhrenamt_DatumAktiv,
                                 edEhrenamt_Datumvon_von,         edEhrenamt_Datumvon_bis,
                                 edEhrenamt_Datumbis_von,         edEhrenamt_Datumbis_bis};
  if (std::find(std::begin(volunteer), std::end(volunteer), control) != std::end(volunteer)) {
    // Only the first filled field of the group answers. With Datumvon_von and Datumbis_bis filled,
    // the condition comes with Datumvon_von, and Datumbis_bis gives nothing. When all are empty,
    // the control goes on to the base class.
    for (TEnhEdit* edit : volunteer)
      if (!edit->text().isEmpty()) return edit == control ? VolunteerCondition() : QString();
  }
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmAdresseSearch::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  // Copying needs exactly one selected address and the right to create a new one. The action may
  // be missing, hence the test.
  if (acCopy) acCopy->setEnabled(selectedCount == 1 && CanNew);
}

// Fills the row by column name, so the fields in kResultColumns find their values without a list
// of their own here.
void TfmAdresseSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  // With no data object, or one of another class, the row stays as the base class filled it.
  const auto* address = dynamic_cast<const TAdresse*>(DataObject);
  if (!address) return;
  // Every column of the address's own list, by name; flags as 1 or 0.
  for (const qdl::Column& column : address->Columns()) {
    QVariant value = column.get(*address);
    if (value.typeId() == QMetaType::Bool) value = value.toBool() ? 1 : 0;
    // insert replaces a value of the same name, so the address's own value wins over the one from
    // the base class.
    row.insert(column.name(), value);
  }
}

// Gives the record behind a lookup field; the window keeps ownership. Both district fields share
// one record. Null means the field has no lookup, or that the class for Land or Waehrung was not
// registered.
TBaseVKey* TfmAdresseSearch::LookupOf(TEnhEdit* edit) const {
  if (edit == edLand_id) return Land.get();
  if (edit == edSprache_id) return Sprache.get();
  if (edit == edWaehrung_id) return Waehrung.get();
  if (edit == edBEZIRK || edit == edBezirkAusser) return Bezirk.get();
  return nullptr;
}

void TfmAdresseSearch::edButtonClick(TEnhEdit* edit) {
  TBaseVKey* lookup = LookupOf(edit);
  if (!lookup) return;
  // Several districts are collected, separated by ";".
  const bool districts = edit == edBEZIRK || edit == edBezirkAusser;
  // In the district fields a choice is added to the keys already there, in the form that
  // ExtraFilterCondition takes apart again; the other fields hold one key.
  qdl::takeLookupChoice(*edit, *lookup,
                        districts ? qdl::LookupTake::Collect : qdl::LookupTake::One);
}

void TfmAdresseSearch::edExit(TEnhEdit* edit) {
  // LookupOf may give null here, and it is passed on without a test, unlike in edButtonClick.
  qdl::confirmLookupFilter(*edit, LookupOf(edit), true);
}

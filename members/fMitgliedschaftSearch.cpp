#include "members/fMitgliedschaftSearch.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/data/uSprache.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "members/MembershipActions.h"
#include "members/uMitgliedschaft.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "platform/office/uSendMail.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace mitgliedschaftsearch {

constexpr int kStatusActive = 1;
constexpr int kStatusInactive = 2;
constexpr int kLastYearsOnly = 1;

// The select list, FROM part and joins before the dues (step 1 of the statement).
const char* const kSelectStart =
    "Select distinct Mitgliedschaft.ID, Mitgliedschaft.VKEY,   Mitgliedschaft.INSERTUSER, "
    "Mitgliedschaft.INSERTDATE, Mitgliedschaft.UPDATEUSER,   Mitgliedschaft.UPDATEDATE, "
    "Mitgliedschaft.RVS, Mitgliedschaft.AUFNAHMEDATUM,   Mitgliedschaft.AUSTRITTSDATUM, "
    "Mitgliedschaft.BEZIRK_ID, mitgliedschaft_adresse.Mitgliedsnummer,   Adresse.vkey as "
    "Adresse_kuerzel, Adresse.name1, Adresse.name2, Adresse.vorname, Bezirk.vkey as bezirk,   "
    "Adresse.IS_POST_NICHT_VERSENDEN, Mitgliedschaft.ART_MITGLIEDSCHAFT, count "
    "(Mitgliedschaft_faelligkeit.id) as OffeneFaelligkeiten   FROM mitgliedschaft   inner join "
    "mitgliedschaft_adresse on mitgliedschaft.ID = mitgliedschaft_adresse.mitgliedschaft_id   "
    "inner join adresse on mitgliedschaft_adresse.adresse_id = adresse.ID ";
// The district: every membership, or with the district filter only those of a district. One
// join either way; the server refuses the table twice without an alias.
const char* const kDistrictLeftJoin =
    "  left outer join bezirk on mitgliedschaft.bezirk_id = bezirk.ID ";
const char* const kDistrictInnerJoin =
    " inner join BEZIRK on Mitgliedschaft.BEZIRK_id = BEZIRK.id ";
const char* const kGroupBy =
    " group by Mitgliedschaft.ID, Mitgliedschaft.VKEY, Mitgliedschaft.INSERTUSER,   "
    "Mitgliedschaft.INSERTDATE, Mitgliedschaft.UPDATEUSER,   Mitgliedschaft.UPDATEDATE, "
    "Mitgliedschaft.RVS, Mitgliedschaft.AUFNAHMEDATUM,   Mitgliedschaft.AUSTRITTSDATUM, "
    "Mitgliedschaft.BEZIRK_ID,   mitgliedschaft_adresse.Mitgliedsnummer, Adresse.vkey, "
    "Adresse.name1,   Adresse.name2, Adresse.vorname, Bezirk.vkey, "
    "Adresse.IS_POST_NICHT_VERSENDEN,   Mitgliedschaft.ART_MITGLIEDSCHAFT ";

QDateTime searchDay(const QDate& date) { return QDateTime(date, QTime(0, 0)); }
QDate searchToday() { return qdl::currentDateTime().date(); }
int searchYear() {
  return BaseConfig.CurrentYear > 0 ? BaseConfig.CurrentYear : searchToday().year();
}

QString activeCondition() {
  return QStringLiteral("((") +
         BuildSqlConditionDate(QStringLiteral("Mitgliedschaft.AUSTRITTSDATUM"),
                               QStringLiteral(">="), searchDay(searchToday()), false) +
         QStringLiteral(") or (Mitgliedschaft.AUSTRITTSDATUM is null))");
}

QString likeCondition(const QString& field, const QString& text) {
  return BuildSqlCondition(field, QStringLiteral("like"), text, false, false);
}

// A class of another area (the shell's countries and currencies), made by its name.
std::unique_ptr<TBaseVKey> recordByName(const char* name) {
  const qdl::RecordClass* found =
      qdl::RecordClassRegistry::Instance().Find(QString::fromLatin1(name));
  if (!found) return nullptr;
  std::unique_ptr<TBaseVKey> record = found->create(nullptr);
  record->SetSkipDetails(true);
  return record;
}

}  // namespace mitgliedschaftsearch

namespace msearch = mitgliedschaftsearch;

std::function<QString(QWidget* parent)> TfmMitgliedschaftSearch::CardFileChooser =
    [](QWidget* parent) {
      return QFileDialog::getSaveFileName(parent, QStringLiteral("Exportiere..."), QString(),
                                          QStringLiteral("MS Excel (*.xlsx)"));
    };

TfmMitgliedschaftSearch::TfmMitgliedschaftSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmMitgliedschaftSearch"));
  setWindowTitle(QStringLiteral("Übersicht Mitgliedschaft (nur Hauptmitglieder)"));
  pc->setTabText(pc->indexOf(tsGrid), QStringLiteral("Übersicht"));
  grid::ViewState& state = dxDBGrid->State();
  const std::pair<const char*, const char*> columns[] = {{"VKEY", "Fam. Nr."},
                                                         {"MITGLIEDSNUMMER", "Mitgl. Nr."},
                                                         {"ADRESSE_KUERZEL", "Adresse - Kürzel"},
                                                         {"NAME1", "Name"},
                                                         {"VORNAME", "Vorname"},
                                                         {"AUFNAHMEDATUM", "Aufnahmedt."},
                                                         {"AUSTRITTSDATUM", "Austrittsdt."},
                                                         {"BEZIRK", "Bezirk"},
                                                         {"NAME2", "Name 2"},
                                                         {"OFFENEFAELLIGKEITEN", "Off. Fälligk."}};
  for (const auto& [field, caption] : columns)
    state.AddColumn(QStringLiteral("dxDBGrid") + QString::fromLatin1(field),
                    QString::fromLatin1(field), QString::fromUtf8(caption));
  state.NotifyChanged();

  auto* filters = static_cast<QBoxLayout*>(paFilters->layout());
  auto addLabel = [](QWidget* panel, const QString& name, const QString& caption,
                     QWidget* control) {
    auto* label = new QLabel(caption, panel);
    label->setObjectName(name);
    label->setBuddy(control);
    return label;
  };
  auto edit = [](QWidget* panel, const QString& name, CheckEdit::tCheckMode mode) {
    auto* control = new TEnhEdit(panel);
    control->setObjectName(name);
    control->SetCheckMode(mode);
    return control;
  };
  auto combo = [](QWidget* panel, const QString& name, const QStringList& items) {
    auto* control = new QComboBox(panel);
    control->setObjectName(name);
    control->addItems(items);
    return control;
  };
  auto onMain = [&](const char* label, const char* caption, QWidget* control) {
    filters->addWidget(
        addLabel(paFilters, QString::fromLatin1(label), QString::fromUtf8(caption), control));
    filters->addWidget(control);
  };
  edVKey = edit(paFilters, "edVKey", CheckEdit::cInteger);
  onMain("laVKey", "Fam. Nr.", edVKey);
  edAdresse = edit(paFilters, "edAdresse", CheckEdit::cNone);
  edAdresse->SetButtonVisible(true);
  onMain("laAdresse", "Adresse - Kürzel", edAdresse);
  edName1 = edit(paFilters, "edName1", CheckEdit::cNone);
  onMain("laName1", "Name", edName1);
  edAufnahmedatum_von = edit(paFilters, "edAufnahmedatum_von", CheckEdit::cDate);
  onMain("laAufnahmedatum", "Aufnahmedatum von - bis", edAufnahmedatum_von);
  edAufnahmedatum_bis = edit(paFilters, "edAufnahmedatum_bis", CheckEdit::cDate);
  filters->addWidget(edAufnahmedatum_bis);
  edAustrittsdatum_von = edit(paFilters, "edAustrittsdatum_von", CheckEdit::cDate);
  onMain("laAustrittsdatum", "Austrittsdatum von - bis", edAustrittsdatum_von);
  edAustrittsdatum_bis = edit(paFilters, "edAustrittsdatum_bis", CheckEdit::cDate);
  filters->addWidget(edAustrittsdatum_bis);
  cbStatus = combo(paFilters, "cbStatus", {"alle", "nur aktive", "nur nicht aktive"});
  onMain("laStatus", "Status", cbStatus);
  cbBezahlt = combo(paFilters, "cbBezahlt", {"alle", "nur bezahlte", "nur nicht bezahlte"});
  onMain("laBezahlt", "Bezahlt", cbBezahlt);
  cbArt_Mitgliedschaft =
      combo(paFilters, "cbArt_Mitgliedschaft", {"Alle", "Familie", "Einzelperson"});
  onMain("laArt_Mitgliedschaft", "Art der Mitgliedschaft", cbArt_Mitgliedschaft);
  edOffeneFaelligkeiten = edit(paFilters, "edOffeneFaelligkeiten", CheckEdit::cInteger);
  onMain("laOffeneFaelligkeiten", "Offene Fälligkeiten", edOffeneFaelligkeiten);
  cbOffeneFaelligkeitenBerechnung = combo(
      paFilters, "cbOffeneFaelligkeitenBerechnung",
      {QStringLiteral("alle Fälligkeiten"), QStringLiteral("nur letzte Jahre (ohne akt. Jahr)")});
  onMain("laOffeneFaelligkeitenBerechnung", "- Berechnung", cbOffeneFaelligkeitenBerechnung);

  // The page "Zusatzfilter": the main person's address and properties.
  tsZusatzfilter = new QWidget;
  tsZusatzfilter->setObjectName(QStringLiteral("tsZusatzfilter"));
  auto* pageLayout = new QHBoxLayout(tsZusatzfilter);
  paZusatzfilter = new QWidget(tsZusatzfilter);
  paZusatzfilter->setObjectName(QStringLiteral("paZusatzfilter"));
  auto* extra = new QFormLayout(paZusatzfilter);
  auto onExtra = [&](const char* label, const char* caption, QWidget* control) {
    extra->addRow(
        addLabel(paZusatzfilter, QString::fromLatin1(label), QString::fromUtf8(caption), control),
        control);
  };
  auto extraEdit = [&](TEnhEdit*& target, const char* name, const char* caption,
                       CheckEdit::tCheckMode mode = CheckEdit::cNone) {
    target = edit(paZusatzfilter, QString::fromLatin1(name), mode);
    onExtra((QByteArray("la") + QByteArray(name).mid(2)).constData(), caption, target);
  };
  extraEdit(edTelefon2, "edTelefon2", "Handy");
  extraEdit(edFax, "edFax", "Fax");
  extraEdit(edEmail, "edEmail", "E-Mail");
  extraEdit(edUrl, "edUrl", "Internet");
  extraEdit(edPiva, "edPiva", "Mwst. Nr.");
  extraEdit(edCofi, "edCofi", "Steuernr.");
  extraEdit(edName2, "edName2", "Name 2");
  extraEdit(edStrasse, "edStrasse", "Strasse");
  extraEdit(edGeburts_ort, "edGeburts_ort", "Geburtsort");
  extraEdit(edTitel, "edTitel", "Titel");
  extraEdit(edBeruf, "edBeruf", "Beruf");
  extraEdit(edKontonummer_fiscal, "edKontonummer_fiscal", "Kontonr. - Fiscal");
  extraEdit(edProvinz, "edProvinz", "Provinz");
  extraEdit(edKontakt, "edKontakt", "Kontakt");
  extraEdit(edBEZIRK, "edBEZIRK", "Postbezirk (Mitgliedschaft)");
  extraEdit(edLand_id, "edLand_id", "Land");
  extraEdit(edSprache_id, "edSprache_id", "Sprache");
  extraEdit(edWaehrung_id, "edWaehrung_id", "Währung");
  extraEdit(edGeburts_datum, "edGeburts_datum", "Geburtsdatum", CheckEdit::cDate);
  const QStringList allYesNo{QStringLiteral("Alle"), QStringLiteral("Ja"), QStringLiteral("Nein")};
  auto flag = [&](QComboBox*& target, const char* name, const char* caption) {
    target = combo(paZusatzfilter, QString::fromLatin1(name), allYesNo);
    onExtra((QByteArray("la") + QByteArray(name).mid(2)).constData(), caption, target);
  };
  flag(cbIs_Post_nicht_versenden, "cbIs_Post_nicht_versenden", "Keine Post");
  flag(cbIs_Email_nicht_versenden, "cbIs_Email_nicht_versenden", "Keine EMail");
  flag(cbBehinderung, "cbBehinderung", "Beeinträchtigung");
  flag(cbEntmuendigung, "cbEntmuendigung", "Entmündigung");
  flag(cbPerspektive, "cbPerspektive", "Perspektive");
  flag(cbEhrengast, "cbEhrengast", "Ehrengast");
  flag(cbSachwalterschaft, "cbSachwalterschaft", "Sachwalterschaft");
  flag(cbRollstuhl, "cbRollstuhl", "Rollstuhl");
  flag(cbPrivacy, "cbPrivacy", "Privacy");
  flag(cbIS_KeinFoto, "cbIS_KeinFoto", "Kein Foto");
  flag(cbVerstorben, "cbVerstorben", "Verstorben");
  for (TEnhEdit* lookup : {edAdresse, edBEZIRK, edLand_id, edSprache_id, edWaehrung_id}) {
    lookup->SetButtonVisible(true);
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { LookupButton(lookup); }); });
  }
  for (TEnhEdit* lookup : {edLand_id, edSprache_id, edWaehrung_id})
    connect(lookup, &QLineEdit::editingFinished, this,
            [this, lookup] { qdl::guarded([this, lookup] { LookupExit(lookup); }); });

  paAdressEigenschaft = new QWidget(tsZusatzfilter);
  paAdressEigenschaft->setObjectName(QStringLiteral("paAdressEigenschaft"));
  auto* properties = new QVBoxLayout(paAdressEigenschaft);
  rbOR = new QRadioButton(QStringLiteral("Verknüpfung mit \"ODER\""), paAdressEigenschaft);
  rbOR->setObjectName(QStringLiteral("rbOR"));
  rbOR->setChecked(true);
  rbUnd = new QRadioButton(QStringLiteral("oder \"UND\""), paAdressEigenschaft);
  rbUnd->setObjectName(QStringLiteral("rbUnd"));
  cxGridEigenschaft = new QTreeWidget(paAdressEigenschaft);
  cxGridEigenschaft->setObjectName(QStringLiteral("cxGridEigenschaft"));
  cxGridEigenschaft->setRootIsDecorated(false);
  cxGridEigenschaft->setHeaderLabels(
      {QStringLiteral("ID"), QStringLiteral("Eigenschaft"), QStringLiteral("Beschreibung")});
  cxGridEigenschaft->setColumnHidden(0, true);
  properties->addWidget(rbOR);
  properties->addWidget(rbUnd);
  properties->addWidget(cxGridEigenschaft);
  pageLayout->addWidget(paZusatzfilter);
  pageLayout->addWidget(paAdressEigenschaft);
  pc->addTab(tsZusatzfilter, QStringLiteral("Zusatzfilter"));

  // The card export set: a grid that is only written to the Excel file.
  tsExportMitgliedskarten = new QWidget;
  tsExportMitgliedskarten->setObjectName(QStringLiteral("tsExportMitgliedskarten"));
  auto* cardLayout = new QVBoxLayout(tsExportMitgliedskarten);
  cxGridEMK = new grid::View(QStringLiteral("cxGridEMK"), tsExportMitgliedskarten);
  cxGridEMK->setObjectName(QStringLiteral("cxGridEMK"));
  cardLayout->addWidget(cxGridEMK);
  for (const QString& field : qdl::cardExportFields())
    cxGridEMK->State().AddColumn(QStringLiteral("cxGridEMK") + field, field, field);
  cxGridEMK->State().NotifyChanged();
  cxGridEMK->UseMemoryMode()->SetFields(qdl::cardExportFields());
  pc->setTabVisible(pc->addTab(tsExportMitgliedskarten, QStringLiteral("Export Mitgliedskarten")),
                    false);

  auto action = [this](QAction*& target, const char* name, const char* caption,
                       void (TfmMitgliedschaftSearch::*handler)()) {
    target = new QAction(QString::fromUtf8(caption), this);
    target->setObjectName(QString::fromLatin1(name));
    mAktionen->addAction(target);
    addAction(target);
    connect(target, &QAction::triggered, this,
            [this, handler] { qdl::guarded([this, handler] { (this->*handler)(); }); });
  };
  action(AcSeriendruck, "AcSeriendruck", "Seriendruck",
         &TfmMitgliedschaftSearch::AcSeriendruckExecute);
  action(AcSeriendruckSelected, "AcSeriendruckSelected", "Seriendruck (nur markierte Daten)",
         &TfmMitgliedschaftSearch::AcSeriendruckSelectedExecute);
  action(acExportFuerMitgliedskarte, "acExportFuerMitgliedskarte", "Export für Mitgliedskarte",
         &TfmMitgliedschaftSearch::acExportFuerMitgliedskarteExecute);
  action(acFaelligkeitOffenLoeschen, "acFaelligkeitOffenLoeschen",
         "Offene Fälligkeit von ausgetreten Mitgliedschaften löschen",
         &TfmMitgliedschaftSearch::acFaelligkeitOffenLoeschenExecute);
  action(acMitgliedschaftDeaktivieren, "acMitgliedschaftDeaktivieren",
         "Mitgliedschaft deaktivieren (nur markierte Daten)",
         &TfmMitgliedschaftSearch::acMitgliedschaftDeaktivierenExecute);

  DataAccess = std::make_unique<TCustomDataAccess>();
  BezirkBuffer = qdl::createBuffer<TBezirkBuffer>();
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Land = msearch::recordByName("TLand");
  Sprache = qdl::createRecord<TSprache>();
  Waehrung = msearch::recordByName("TWaehrung");
  Bezirk = qdl::createRecord<TBezirk>();
  Eigenschaft = qdl::createRecord<TEigenschaft>();

  // These three run the search as soon as they change.
  for (QComboBox* box : {cbStatus, cbBezahlt, cbOffeneFaelligkeitenBerechnung})
    connect(box, &QComboBox::currentIndexChanged, this,
            [this] { qdl::guarded([this] { sbStartFilterClick(); }); });
}

TfmMitgliedschaftSearch::~TfmMitgliedschaftSearch() = default;

void TfmMitgliedschaftSearch::FormCreate() {
  pc->setCurrentWidget(tsGrid);
  TfmBaseSearch::FormCreate();
  {
    // Setting the defaults is no change that searches.
    const QSignalBlocker status(cbStatus);
    const QSignalBlocker paid(cbBezahlt);
    const QSignalBlocker open(cbOffeneFaelligkeitenBerechnung);
    cbStatus->setCurrentIndex(msearch::kStatusActive);
    cbBezahlt->setCurrentIndex(0);
    cbOffeneFaelligkeitenBerechnung->setCurrentIndex(0);
  }
  cbArt_Mitgliedschaft->setCurrentIndex(0);
  for (QComboBox* box : paZusatzfilter->findChildren<QComboBox*>()) box->setCurrentIndex(0);
  cbVerstorben->setCurrentIndex(2);  // "Nein"
  FillProperties();
  AddFilterPanel(paAdressEigenschaft);
  AddFilterPanel(paZusatzfilter);
}

void TfmMitgliedschaftSearch::FillProperties() {
  cxGridEigenschaft->clear();
  for (bool found = Eigenschaft->Open(BuildSqlEqualsInt(QStringLiteral("IS_INAKTIV"), 0),
                                      QStringLiteral("order by Vkey"));
       found; found = Eigenschaft->Next()) {
    auto* item = new QTreeWidgetItem(cxGridEigenschaft);
    item->setText(0, QString::number(Eigenschaft->ID));
    item->setText(1, Eigenschaft->VKey);
    item->setText(2, Eigenschaft->BESCHREIBUNG_1);
    item->setCheckState(1, Qt::Unchecked);
  }
  Eigenschaft->Close();
}

QStringList TfmMitgliedschaftSearch::TickedProperties() const {
  QStringList ids;
  for (int row = 0; row < cxGridEigenschaft->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = cxGridEigenschaft->topLevelItem(row);
    if (item->checkState(1) == Qt::Checked) ids << item->text(0);
  }
  return ids;
}

void TfmMitgliedschaftSearch::SetFilterValue(const QString& table, const QString& field,
                                             const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Mitgliedschaft"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
  if (table.compare(QLatin1String("Adresse"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("is_verstorben"), Qt::CaseInsensitive) == 0)
    cbVerstorben->setCurrentIndex(value.trimmed() == QLatin1String("1") ? 1 : 2);
}

QString TfmMitgliedschaftSearch::GetSelectSQL(const QString& where, const QString& order) {
  QString sql =
      QString::fromUtf8(msearch::kSelectStart) +
      QString::fromUtf8(edBEZIRK->text().trimmed().isEmpty() ? msearch::kDistrictLeftJoin
                                                             : msearch::kDistrictInnerJoin);
  const QString upper = where.toUpper();
  const int open = edOffeneFaelligkeiten->GetIntValue();
  if (upper.contains(QLatin1String("MITGLIEDSCHAFT_FAELLIGKEIT"))) {
    // The paid filter: the dues that meet it are counted.
    sql += QStringLiteral(
        " inner join Mitgliedschaft_faelligkeit on Mitgliedschaft_faelligkeit.Mitgliedschaft_id = "
        "Mitgliedschaft.id ");
  } else if (cbOffeneFaelligkeitenBerechnung->currentIndex() == msearch::kLastYearsOnly &&
             open > 0) {
    // Only unpaid dues of the last years before the current one.
    const int year = msearch::searchYear();
    sql +=
        QStringLiteral(
            " inner join Mitgliedschaft_faelligkeit on "
            "Mitgliedschaft_faelligkeit.Mitgliedschaft_id = mitgliedschaft.id and "
            "Mitgliedschaft_faelligkeit.Bezahlt = 0") +
        QStringLiteral(" and ") +
        BuildSqlConditionDate(QStringLiteral("Mitgliedschaft_faelligkeit.FAELLIGKEITSDATUM"),
                              QStringLiteral(">="), msearch::searchDay(QDate(year - open, 2, 28)),
                              false) +
        QStringLiteral(" and ") +
        BuildSqlConditionDate(QStringLiteral("Mitgliedschaft_faelligkeit.FAELLIGKEITSDATUM"),
                              QStringLiteral("<"), msearch::searchDay(QDate(year, 2, 28)), false);
  } else {
    sql += QStringLiteral(
        " left outer join Mitgliedschaft_faelligkeit on "
        "Mitgliedschaft_faelligkeit.Mitgliedschaft_id = mitgliedschaft.id and "
        "Mitgliedschaft_faelligkeit.Bezahlt = 0");
  }
  if (rbOR->isChecked()) {
    if (upper.contains(QLatin1String("ADRESSE_EIGENSCHAFT")))
      sql += QStringLiteral(
          " inner join ADRESSE_EIGENSCHAFT on ADRESSE_EIGENSCHAFT.Adresse_id = Adresse.id ");
  } else {
    int n = 0;
    for (const QString& id : TickedProperties()) {
      // IDs come from the property list the window read, never from typing.
      const QString alias = QStringLiteral("ae") + QString::number(++n);
      sql += QStringLiteral(" inner join ADRESSE_EIGENSCHAFT ") + alias + QStringLiteral(" on ") +
             alias + QStringLiteral(".Adresse_id = Adresse.id and ") + alias +
             QStringLiteral(".Eigenschaft_id = ") + QString::number(id.toInt()) + u' ';
    }
  }
  sql += BuildWhereClause(
      where, BuildSqlEqualsInt(QStringLiteral("mitgliedschaft_adresse.hauptadresse"), 1));
  sql += QString::fromUtf8(msearch::kGroupBy);
  if (open > 0)
    sql +=
        QStringLiteral(" having count (Mitgliedschaft_faelligkeit.id) = ") + QString::number(open);
  return sql + u' ' + BuildOrderBy(order);
}

QString TfmMitgliedschaftSearch::GetDefaultOrder() { return QStringLiteral("Mitgliedschaft.VKEY"); }

QString TfmMitgliedschaftSearch::GetDefaultFilter() {
  return BuildWhereClause(msearch::activeCondition(),
                          BuildSqlEqualsInt(QStringLiteral("Adresse.is_verstorben"), 0));
}

QString TfmMitgliedschaftSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  static const std::pair<const char*, const char*> orders[] = {
      {"ADRESSE_KUERZEL", "Adresse.vkey"},
      {"NAME1", "Adresse.name1"},
      {"VORNAME", "Adresse.vorname"},
      {"MITGLIEDSNUMMER", "mitgliedschaft_adresse.Mitgliedsnummer"},
      {"BEZIRK", "Bezirk.vkey"},
      {"VKEY", "Mitgliedschaft.VKEY"}};
  for (const auto& [field, expression] : orders)
    if (column.FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(expression) + (descending ? QStringLiteral(" Desc") : QString());
  return TfmBaseSearch::GetColumnOrder(column, descending);
}

QString TfmMitgliedschaftSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, false))
    return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft.VKey"), edVKey->GetIntValue());
  const std::pair<TEnhEdit*, const char*> likes[] = {
      {edAdresse, "Adresse.VKey"},
      {edName1, "Adresse.Name1"},
      {edTelefon2, "Adresse.Telefon2"},
      {edFax, "Adresse.Fax"},
      {edEmail, "Adresse.EMail"},
      {edUrl, "Adresse.url"},
      {edPiva, "Adresse.Piva"},
      {edCofi, "Adresse.Cofi"},
      {edName2, "Adresse.Name2"},
      {edStrasse, "Adresse.Strasse"},
      {edGeburts_ort, "Adresse.Geburts_ort"},
      {edTitel, "Adresse.Titel"},
      {edBeruf, "Adresse.Beruf"},
      {edKontonummer_fiscal, "Adresse.Kontonummer_fiscal"},
      {edProvinz, "Adresse.Provinz"},
      {edKontakt, "Adresse.Kontakt"}};
  for (const auto& [edit, field] : likes)
    if (HasFilterValue(control, edit, true))
      return msearch::likeCondition(QString::fromLatin1(field), edit->text());
  const std::tuple<TEnhEdit*, const char*, const char*> dates[] = {
      {edAufnahmedatum_von, "Mitgliedschaft.AUFNAHMEDATUM", ">="},
      {edAufnahmedatum_bis, "Mitgliedschaft.AUFNAHMEDATUM", "<="},
      {edAustrittsdatum_von, "Mitgliedschaft.AUSTRITTSDATUM", ">="},
      {edAustrittsdatum_bis, "Mitgliedschaft.AUSTRITTSDATUM", "<="},
      {edGeburts_datum, "Adresse.Geburts_datum", "="}};
  for (const auto& [edit, field, op] : dates)
    if (HasFilterValue(control, edit, true) && edit->GetDateValue().isValid())
      return BuildSqlConditionDate(QString::fromLatin1(field), QString::fromLatin1(op),
                                   msearch::searchDay(edit->GetDateValue()), false);
  if (control == cbStatus) {
    if (cbStatus->currentIndex() == msearch::kStatusActive) return msearch::activeCondition();
    if (cbStatus->currentIndex() == msearch::kStatusInactive)
      return BuildSqlConditionDate(QStringLiteral("Mitgliedschaft.AUSTRITTSDATUM"),
                                   QStringLiteral("<"), msearch::searchDay(msearch::searchToday()),
                                   false);
    return {};
  }
  if (control == cbBezahlt && cbBezahlt->currentIndex() > 0) {
    QString year;
    GetDuesYearFilter(msearch::searchYear(), year);
    const QString paid =
        cbBezahlt->currentIndex() == 1
            ? BuildSqlEqualsInt(QStringLiteral("MITGLIEDSCHAFT_FAELLIGKEIT.bezahlt"), 1)
            : QStringLiteral("((") +
                  BuildSqlEqualsInt(QStringLiteral("MITGLIEDSCHAFT_FAELLIGKEIT.bezahlt"), 0) +
                  QStringLiteral(") or (MITGLIEDSCHAFT_FAELLIGKEIT.bezahlt is null))");
    return BuildWhereClause(paid, year);
  }
  if (control == cbArt_Mitgliedschaft && cbArt_Mitgliedschaft->currentIndex() > 0)
    return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft.ART_MITGLIEDSCHAFT"),
                             cbArt_Mitgliedschaft->currentIndex() - 1);
  if (control == edBEZIRK && !edBEZIRK->text().trimmed().isEmpty()) {
    QString districts;
    for (const QString& part : edBEZIRK->text().trimmed().split(u';')) {
      const QString condition = QStringLiteral("(") +
                                BuildSqlCondition(QStringLiteral("Bezirk.vkey"),
                                                  QStringLiteral("="), part, false, false) +
                                u')';
      districts += districts.isEmpty() ? condition : QStringLiteral(" or ") + condition;
    }
    return u'(' + districts + u')';
  }
  const std::pair<TEnhEdit*, const char*> lookups[] = {{edLand_id, "Adresse.Land_id"},
                                                       {edSprache_id, "Adresse.sprache_id"},
                                                       {edWaehrung_id, "Adresse.WAEHRUNG_ID"}};
  for (const auto& [edit, field] : lookups)
    if (control == edit && !edit->text().isEmpty() && edit->LookupID != 0)
      return BuildSqlEqualsInt(QString::fromLatin1(field), edit->LookupID);
  const std::pair<QComboBox*, const char*> flags[] = {
      {cbIs_Post_nicht_versenden, "Adresse.IS_POST_NICHT_VERSENDEN"},
      {cbIs_Email_nicht_versenden, "Adresse.IS_EMAIL_NICHT_VERSENDEN"},
      {cbBehinderung, "Adresse.Behinderung"},
      {cbEntmuendigung, "Adresse.Entmuendigung"},
      {cbPerspektive, "Adresse.Perspektive"},
      {cbEhrengast, "Adresse.Ehrengast"},
      {cbSachwalterschaft, "Adresse.Sachwalterschaft"},
      {cbRollstuhl, "Adresse.Rollstuhl"},
      {cbPrivacy, "Adresse.IS_PRIVACYOK"},
      {cbIS_KeinFoto, "Adresse.IS_KEINFOTO"},
      {cbVerstorben, "Adresse.IS_Verstorben"}};
  for (const auto& [box, field] : flags)
    if (control == box && box->currentIndex() > 0)
      return BuildSqlEqualsInt(QString::fromLatin1(field), box->currentIndex() == 1 ? 1 : 0);
  if (control == cxGridEigenschaft && rbOR->isChecked()) {
    const QStringList ticked = TickedProperties();
    if (!ticked.isEmpty())
      return u'(' +
             qdl::buildIdListCondition(QStringLiteral("ADRESSE_EIGENSCHAFT.EIGENSCHAFT_ID"),
                                       [&] {
                                         QList<int> ids;
                                         for (const QString& id : ticked) ids << id.toInt();
                                         return ids;
                                       }()) +
             u')';
  }
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmMitgliedschaftSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* membership = dynamic_cast<const TMitgliedschaft*>(DataObject);
  if (!membership) return;
  row.insert(QStringLiteral("AUFNAHMEDATUM"), membership->AUFNAHMEDATUM);
  row.insert(QStringLiteral("AUSTRITTSDATUM"), membership->AUSTRITTSDATUM);
  row.insert(QStringLiteral("BEZIRK_ID"), membership->BEZIRK_ID);
  row.insert(QStringLiteral("ART_MITGLIEDSCHAFT"), membership->ART_MITGLIEDSCHAFT);
  row.insert(QStringLiteral("OFFENEFAELLIGKEITEN"), 0);
  db::Connection* connection =
      membership->Connection() ? membership->Connection() : BaseConfig.Connection;
  auto query = connection->prepare(
      QStringLiteral("SELECT mitgliedschaft_adresse.Mitgliedsnummer, adresse.vkey, adresse.name1, "
                     "adresse.vorname, adresse.IS_POST_NICHT_VERSENDEN  FROM "
                     "mitgliedschaft_adresse, adresse ") +
      BuildWhereClause(BuildSqlEqualsInt(QStringLiteral("mitgliedschaft_adresse.mitgliedschaft_id"),
                                         membership->ID),
                       QStringLiteral("mitgliedschaft_adresse.adresse_id = adresse.ID AND "
                                      "mitgliedschaft_adresse.hauptadresse = 1 ")));
  query->open();
  if (query->next()) {
    row.insert(QStringLiteral("MITGLIEDSNUMMER"), query->value(0));
    row.insert(QStringLiteral("ADRESSE_KUERZEL"), query->value(1));
    row.insert(QStringLiteral("NAME1"), query->value(2));
    row.insert(QStringLiteral("VORNAME"), query->value(3));
    row.insert(QStringLiteral("IS_POST_NICHT_VERSENDEN"), query->value(4));
  }
  query->close();
  if (membership->BEZIRK_ID != 0 && BezirkBuffer->FindByID(membership->BEZIRK_ID))
    row.insert(QStringLiteral("BEZIRK"), BezirkBuffer->GetStore()->VKey);
}

TBaseVKey* TfmMitgliedschaftSearch::LookupOf(TEnhEdit* edit) const {
  if (edit == edLand_id) return Land.get();
  if (edit == edSprache_id) return Sprache.get();
  if (edit == edWaehrung_id) return Waehrung.get();
  if (edit == edBEZIRK) return Bezirk.get();
  if (edit == edAdresse) return Adresse.get();
  return nullptr;
}

void TfmMitgliedschaftSearch::LookupButton(TEnhEdit* edit) {
  TBaseVKey* lookup = LookupOf(edit);
  if (!lookup) return;
  const QString preset = edit == edAdresse && !edit->text().isEmpty()
                             ? msearch::likeCondition(QStringLiteral("Adresse.vkey"), edit->text())
                             : QString();
  if (!lookup->ShowSearchModal(preset, QString())) return;
  if (edit == edBEZIRK) {
    edBEZIRK->setText(edBEZIRK->text().isEmpty() ? lookup->VKey
                                                 : edBEZIRK->text() + u';' + lookup->VKey);
  } else {
    edit->setText(lookup->VKey);
    edit->LookupID = lookup->ID;
  }
}

void TfmMitgliedschaftSearch::LookupExit(TEnhEdit* edit) {
  TBaseVKey* lookup = LookupOf(edit);
  if (edit->text().isEmpty() || !lookup) {
    edit->Clear();
    return;
  }
  if (lookup->FindByVKey(edit->text()) || lookup->ShowSearchModal(QString(), QString())) {
    edit->setText(lookup->VKey);
    edit->LookupID = lookup->ID;
  } else {
    edit->Clear();
  }
}

// ---- actions ------------------------------------------------------------------------------------

void TfmMitgliedschaftSearch::AcSeriendruckExecute() {
  QStringList ids;
  if (!GetAllIDs(ids)) return;
  ShowMailMergeDialog(qdl::buildIdListCondition(QStringLiteral("Mitgliedschaft.id"), ids), 0,
                      QString());
}

void TfmMitgliedschaftSearch::AcSeriendruckSelectedExecute() {
  QStringList ids;
  const QString selected = GetSelectedIDs(ids)
                               ? qdl::buildIdListCondition(QStringLiteral("Mitgliedschaft.id"), ids)
                               : BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft.id"), -1);
  // Only the main persons take part.
  ShowMailMergeDialog(
      BuildWhereClause(selected,
                       BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft_adresse.Hauptadresse"), 1)),
      0, QString());
}

void TfmMitgliedschaftSearch::acFaelligkeitOffenLoeschenExecute() {
  db::Connection* connection =
      DataObject && DataObject->Connection() ? DataObject->Connection() : BaseConfig.Connection;
  try {
    const int deleted = qdl::deleteOpenDuesOutsideMembership(*connection);
    qdl::messageDlg(QStringLiteral("Es wurden ") + QString::number(deleted) +
                        QStringLiteral(" Fälligkeiten gelöscht"),
                    qdl::MsgDlgType::mtInformation, qdl::mbOK);
  } catch (const db::SqlError& error) {
    qdl::messageDlg(
        QStringLiteral("Die Fälligkeiten konnten nicht gelöscht werden.\r\n") + error.message(),
        qdl::MsgDlgType::mtError, qdl::mbOK);
  }
}

void TfmMitgliedschaftSearch::acMitgliedschaftDeaktivierenExecute() {
  QStringList ids;
  GetSelectedIDs(ids);
  const QDateTime now = qdl::currentDateTime();
  const qdl::DeactivationResult result = qdl::deactivateMemberships(
      ids, DataObject && DataObject->Connection() ? DataObject->Connection() : nullptr);
  if (!result.Failed.isEmpty())
    qdl::messageDlg(QStringLiteral("Folgende Mitgliedschaften konnten nicht deaktiviert werden:") +
                        QStringLiteral("\r\n") + result.Failed.join(QStringLiteral("\r\n")),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
  if (result.Deactivated.isEmpty()) {
    if (result.Failed.isEmpty())
      qdl::messageDlg(QStringLiteral("Keine Mitglieder deaktiviert"),
                      qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  qdl::messageDlg(
      QString::number(result.Deactivated.size()) + QStringLiteral(" Mitgliedschaften deaktiviert"),
      qdl::MsgDlgType::mtInformation, qdl::mbOK);
  sbStartFilterClick();
  office::MailMessage mail;
  mail.Subject = QStringLiteral("Mitgliedschaft deaktivieren");
  mail.Body = qdl::deactivationMailBody(now, result.Deactivated);
  if (!office::handToMailProgram(mail))
    qdl::messageDlg(office::mailNotHandedOverText(), qdl::MsgDlgType::mtError, qdl::mbOK);
}

void TfmMitgliedschaftSearch::acExportFuerMitgliedskarteExecute() {
  QStringList ids;
  if (!GetAllIDs(ids)) return;
  db::Connection* connection =
      DataObject && DataObject->Connection() ? DataObject->Connection() : BaseConfig.Connection;
  ShowProgress(QStringLiteral("Export der Daten"), ids.size());
  QList<int> persons;
  QList<QVariantList> rows;
  try {
    rows = qdl::cardExportRows(ids, *connection, persons);
  } catch (...) {
    HideProgress();
    throw;
  }
  grid::MemoryModel* model = cxGridEMK->MemoryModel();
  model->SetFields(qdl::cardExportFields());
  for (const QVariantList& row : rows) {
    model->AppendRow(row);
    StepProgress();
  }
  model->Rebuild();
  HideProgress();

  const QString fileName = CardFileChooser ? CardFileChooser(this) : QString();
  if (!fileName.isEmpty()) {
    QString error;
    if (!grid::exportViewTo(*cxGridEMK, fileName, &error))
      qdl::messageDlg(QStringLiteral("Die Datei konnte nicht geschrieben werden.\r\n") + error,
                      qdl::MsgDlgType::mtError, qdl::mbOK);
  }
  if (qdl::messageDlg(QStringLiteral("Mitglieder als exportiert setzen?"),
                      qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) != qdl::mrYes)
    return;
  try {
    qdl::markCardsExported(persons, *connection);
  } catch (const db::SqlError& error) {
    qdl::messageDlg(
        QStringLiteral("Die Mitglieder konnten nicht als exportiert gesetzt werden.\r\n") +
            error.message(),
        qdl::MsgDlgType::mtError, qdl::mbOK);
  }
}

/*
 * Searches memberships, shows one line for the main person of each and runs actions on the listed
 * or marked ones. GetFilterCondition turns a filter control into a condition, and GetSelectSQL
 * builds the statement around the finished where clause, choosing its joins by which filters are
 * set. UpdateGridRow fetches the same columns for a single membership, so the column names must
 * agree between the statement, the grid and that method. The actions collect IDs, leave the work
 * to helper functions and report the outcome to the operator. The card export goes through a
 * second, hidden grid that exists only to be written to a file.
 */
#include "members/fMitgliedschaftSearch.h"

#include "addresses/AddressesService.h"
#include "base/FileDialogFolder.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/FilterRow.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "members/DuesPaidFilter.h"
#include "members/MemberAddressFilter.h"
#include "members/MembershipActions.h"
#include "members/uMitgliedschaft.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "platform/office/uSendMail.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>

namespace mitgliedschaftsearch {

// The constants are positions in the item lists the constructor gives to cbStatus and
// cbOffeneFaelligkeitenBerechnung; index 0 means no restriction in both. Reordering the items
// means changing these values too.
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
// Leaves out memberships without a district, which could not match a district filter anyway. The
// fragments are simply strung together, so each brings the blanks it needs at its ends.
const char* const kDistrictInnerJoin =
    " inner join BEZIRK on Mitgliedschaft.BEZIRK_id = BEZIRK.id ";
// Repeats the columns of the select list except the count. A column added to kSelectStart has to
// be added here as well, because a grouped statement may not select a plain column it does not
// group by.
const char* const kGroupBy =
    " group by Mitgliedschaft.ID, Mitgliedschaft.VKEY, Mitgliedschaft.INSERTUSER,   "
    "Mitgliedschaft.INSERTDATE, Mitgliedschaft.UPDATEUSER,   Mitgliedschaft.UPDATEDATE, "
    "Mitgliedschaft.RVS, Mitgliedschaft.AUFNAHMEDATUM,   Mitgliedschaft.AUSTRITTSDATUM, "
    "Mitgliedschaft.BEZIRK_ID,   mitgliedschaft_adresse.Mitgliedsnummer, Adresse.vkey, "
    "Adresse.name1,   Adresse.name2, Adresse.vorname, Bezirk.vkey, "
    "Adresse.IS_POST_NICHT_VERSENDEN,   Mitgliedschaft.ART_MITGLIEDSCHAFT ";

QDate searchToday() { return qdl::currentDateTime().date(); }
// The conditions on dues take their year from the business year and not from today's date.
int searchYear() { return qdl::businessYear(); }

// Somebody leaving today still counts as active: an exit date of 15.03. is active on 15.03. and no
// longer on 16.03. The inactive filter uses "<" with the same day, so a membership falls into
// exactly one of the two. The outer parentheses keep the "or" together when further conditions are
// joined with AND.
QString activeCondition() {
  return QStringLiteral("((") +
         qdl::dayCondition(QStringLiteral("Mitgliedschaft.AUSTRITTSDATUM"), QStringLiteral(">="),
                           searchToday()) +
         QStringLiteral(") or (Mitgliedschaft.AUSTRITTSDATUM is null))");
}

}  // namespace mitgliedschaftsearch

namespace msearch = mitgliedschaftsearch;

// Held in a static function object so that the dialog can be replaced from outside; the setting
// then applies to every window of this class. A cancelled dialog yields an empty name, which the
// export takes as "write no file".
std::function<QString(QWidget* parent)> TfmMitgliedschaftSearch::CardFileChooser =
    [](QWidget* parent) {
      const QString chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("Exportiere..."),
                                                          qdl::fileDialogFolder(),
                                                          QStringLiteral("MS Excel (*.xlsx)"));
      qdl::rememberFileDialogChoice(chosen);
      return chosen;
    };

// Builds the window in the order in which the parts need each other: columns, two lines of
// filters, the extra filter page, the hidden export grid, the actions and the data objects. The
// combos that search on change are connected last, so filling them with items here does not start
// a search. Their starting values are set in FormCreate.
TfmMitgliedschaftSearch::TfmMitgliedschaftSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmMitgliedschaftSearch"));
  setWindowTitle(QStringLiteral("Übersicht Mitgliedschaft (nur Hauptmitglieder)"));
  pc->setTabText(pc->indexOf(tsGrid), QStringLiteral("Übersicht"));
  // The first name of each pair is a result column of the statement; ADRESSE_KUERZEL, BEZIRK and
  // OFFENEFAELLIGKEITEN are aliases from kSelectStart. UpdateGridRow uses the same names as keys
  // of the row.
  AddListColumns({{"VKEY", "Fam. Nr."},
                  {"MITGLIEDSNUMMER", "Mitgl. Nr."},
                  {"ADRESSE_KUERZEL", "Adresse - Kürzel"},
                  {"NAME1", "Name"},
                  {"VORNAME", "Vorname"},
                  {"AUFNAHMEDATUM", "Aufnahmedt."},
                  {"AUSTRITTSDATUM", "Austrittsdt."},
                  {"BEZIRK", "Bezirk"},
                  {"NAME2", "Name 2"},
                  {"OFFENEFAELLIGKEITEN", "Off. Fälligk."}});

  // The cast relies on the filter panel having a box layout; controls are appended to it from left
  // to right.
  auto* filters = static_cast<QBoxLayout*>(paFilters->layout());
  auto addLabel = [](QWidget* panel, const QString& name, const QString& caption,
                     QWidget* control) {
    auto* label = new QLabel(caption, panel);
    label->setObjectName(name);
    label->setBuddy(control);
    return label;
  };
  // Creates the field but does not place it, since the upper date bounds go into the layout
  // without a label of their own.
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
  // Takes the layout variable by reference. Once "filters" points to the second line, the same
  // helper places its controls there, so the order of the calls decides where a filter appears.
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
  // The caption before the first date already reads "von - bis", so the second field follows
  // without a label.
  filters->addWidget(edAufnahmedatum_bis);
  edAustrittsdatum_von = edit(paFilters, "edAustrittsdatum_von", CheckEdit::cDate);
  onMain("laAustrittsdatum", "Austrittsdatum von - bis", edAustrittsdatum_von);
  edAustrittsdatum_bis = edit(paFilters, "edAustrittsdatum_bis", CheckEdit::cDate);
  filters->addWidget(edAustrittsdatum_bis);
  // A second line: in one the row is wider than a laptop's screen.
  filters = qdl::newFilterLine(paFilters);
  cbStatus = combo(paFilters, "cbStatus", {"alle", "nur aktive", "nur nicht aktive"});
  onMain("laStatus", "Status", cbStatus);
  cbBezahlt = combo(paFilters, "cbBezahlt", {"alle", "nur bezahlte", "nur nicht bezahlte"});
  onMain("laBezahlt", "Bezahlt", cbBezahlt);
  // Apart from the first entry the items stand in the order of the stored values: "Familie" at
  // index 1 is 0 and "Einzelperson" at index 2 is 1. GetFilterCondition relies on this when it
  // subtracts 1.
  cbArt_Mitgliedschaft =
      combo(paFilters, "cbArt_Mitgliedschaft", {"Alle", "Familie", "Einzelperson"});
  onMain("laArt_Mitgliedschaft", "Art der Mitgliedschaft", cbArt_Mitgliedschaft);
  edOffeneFaelligkeiten = edit(paFilters, "edOffeneFaelligkeiten", CheckEdit::cInteger);
  onMain("laOffeneFaelligkeiten", "Offene Fälligkeiten", edOffeneFaelligkeiten);
  cbOffeneFaelligkeitenBerechnung = combo(
      paFilters, "cbOffeneFaelligkeitenBerechnung",
      {QStringLiteral("alle Fälligkeiten"), QStringLiteral("nur letzte Jahre (ohne akt. Jahr)")});
  onMain("laOffeneFaelligkeitenBerechnung", "- Berechnung", cbOffeneFaelligkeitenBerechnung);

  // The page "Zusatzfilter": the main person's address and properties; the district filter is
  // the membership's (the statement joins it).
  connect(edAdresse, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { LookupAddress(); }); });
  // The district condition refers to Bezirk.vkey, a table that both district joins of the
  // statement provide under that name.
  qdl::MemberAddressFilter::Options options;
  options.DistrictFilter = true;
  options.DistrictField = QStringLiteral("Bezirk.vkey");
  options.DistrictCaption = QStringLiteral("Postbezirk (Mitgliedschaft)");
  options.MoreFlags = true;
  options.Gender = false;
  options.DistrictExclusion = false;
  Zusatz = new qdl::MemberAddressFilter(pc, options, this);

  // The card export set: a grid that is only written to the Excel file.
  tsExportMitgliedskarten = new QWidget;
  tsExportMitgliedskarten->setObjectName(QStringLiteral("tsExportMitgliedskarten"));
  auto* cardLayout = new QVBoxLayout(tsExportMitgliedskarten);
  cxGridEMK = new grid::View(QStringLiteral("cxGridEMK"), tsExportMitgliedskarten);
  cxGridEMK->setObjectName(QStringLiteral("cxGridEMK"));
  cardLayout->addWidget(cxGridEMK);
  // Columns, model fields and the rows from cardExportRows all follow the one field list. That
  // shared order is what puts each value into its column, since rows are appended as plain lists
  // of values.
  for (const QString& field : qdl::cardExportFields())
    cxGridEMK->State().AddColumn(QStringLiteral("cxGridEMK") + field, field, field);
  cxGridEMK->State().NotifyChanged();
  cxGridEMK->UseMemoryMode()->SetFields(qdl::cardExportFields());
  // Adding the page gives it a parent and with it an owner; it is then hidden because the operator
  // never works in this grid.
  pc->setTabVisible(pc->addTab(tsExportMitgliedskarten, QStringLiteral("Export Mitgliedskarten")),
                    false);

  AddListAction(AcSeriendruck, "AcSeriendruck", "Seriendruck",
                &TfmMitgliedschaftSearch::AcSeriendruckExecute, mAktionen);
  AddListAction(AcSeriendruckSelected, "AcSeriendruckSelected", "Seriendruck (nur markierte Daten)",
                &TfmMitgliedschaftSearch::AcSeriendruckSelectedExecute, mAktionen);
  AddListAction(acExportFuerMitgliedskarte, "acExportFuerMitgliedskarte",
                "Export für Mitgliedskarte",
                &TfmMitgliedschaftSearch::acExportFuerMitgliedskarteExecute, mAktionen);
  AddListAction(acFaelligkeitOffenLoeschen, "acFaelligkeitOffenLoeschen",
                "Offene Fälligkeit von ausgetreten Mitgliedschaften löschen",
                &TfmMitgliedschaftSearch::acFaelligkeitOffenLoeschenExecute, mAktionen);
  AddListAction(acMitgliedschaftDeaktivieren, "acMitgliedschaftDeaktivieren",
                "Mitgliedschaft deaktivieren (nur markierte Daten)",
                &TfmMitgliedschaftSearch::acMitgliedschaftDeaktivierenExecute, mAktionen);

  DataAccess = std::make_unique<TCustomDataAccess>();
  BezirkBuffer = qdl::createBuffer<TBezirkBuffer>();
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);

  // These three run the search as soon as they change.
  for (QComboBox* box : {cbStatus, cbBezahlt, cbOffeneFaelligkeitenBerechnung})
    connect(box, &QComboBox::currentIndexChanged, this,
            [this] { qdl::guarded([this] { sbStartFilterClick(); }); });
}

TfmMitgliedschaftSearch::~TfmMitgliedschaftSearch() = default;

// Puts the filters into their starting state: active memberships, paid and unpaid. The status
// matches the condition in GetDefaultFilter, so what the combo shows agrees with the first list.
void TfmMitgliedschaftSearch::FormCreate() {
  pc->setCurrentWidget(tsGrid);
  TfmBaseSearch::FormCreate();
  {
    // Setting the defaults is no change that searches.
    const QSignalBlocker status(cbStatus);
    const QSignalBlocker paid(cbBezahlt);
    const QSignalBlocker open(cbOffeneFaelligkeitenBerechnung);
    // The blockers last until the end of this inner block. Without them setting the status would
    // already start a search, before the remaining filters have their defaults.
    cbStatus->setCurrentIndex(msearch::kStatusActive);
    cbBezahlt->setCurrentIndex(0);
    cbOffeneFaelligkeitenBerechnung->setCurrentIndex(0);
  }
  // Needs no blocker, as this combo is not connected to the search.
  cbArt_Mitgliedschaft->setCurrentIndex(0);
  Zusatz->Reset();
  AddFilterPanel(Zusatz->paAdressEigenschaft);
  AddFilterPanel(Zusatz->paZusatzfilter);
}

// Shows a filter set from outside in the matching control, so that the operator sees it and can
// change it. Table and field names are compared without regard to case.
void TfmMitgliedschaftSearch::SetFilterValue(const QString& table, const QString& field,
                                             const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Mitgliedschaft"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
  // A value of "1" selects entry 1, and any other value, such as "0", selects entry 2. Entry 0 is
  // never chosen here.
  if (table.compare(QLatin1String("Adresse"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("is_verstorben"), Qt::CaseInsensitive) == 0)
    Zusatz->cbVerstorben->setCurrentIndex(value.trimmed() == QLatin1String("1") ? 1 : 2);
}

// Assembles the statement in the order SQL demands: select list and joins, where, group by,
// having, order by. The dues are joined in one of three ways, and that choice decides what
// OffeneFaelligkeiten counts.
QString TfmMitgliedschaftSearch::GetSelectSQL(const QString& where, const QString& order) {
  QString sql =
      QString::fromUtf8(msearch::kSelectStart) +
      QString::fromUtf8(Zusatz->edBEZIRK->text().trimmed().isEmpty()
                            ? msearch::kDistrictLeftJoin
                            : msearch::kDistrictInnerJoin);
  // Whether the paid filter is in force is read from the where clause itself, by the name of the
  // dues table, in capitals because conditions may spell it differently. Any new condition that
  // names this table therefore leads to the first kind of join. The other two joins admit only
  // unpaid dues, so a condition asking for paid ones could never be met there.
  const QString upper = where.toUpper();
  // The number serves twice: as the count that the having clause demands and, for "last years
  // only", as the number of years to look back. At 0 neither applies.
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
    // For the business year 2025 and 3 open dues the range runs from 28.02.2022 up to but not
    // including 28.02.2025. Yearly dues of 28 February in 2022, 2023 and 2024 fall into it,
    // exactly the 3 that the having clause asks for; the due of the current year stays out.
    sql += QStringLiteral(
               " inner join Mitgliedschaft_faelligkeit on "
               "Mitgliedschaft_faelligkeit.Mitgliedschaft_id = mitgliedschaft.id and "
               "Mitgliedschaft_faelligkeit.Bezahlt = 0") +
           QStringLiteral(" and ") +
           qdl::dayCondition(QStringLiteral("Mitgliedschaft_faelligkeit.FAELLIGKEITSDATUM"),
                             QStringLiteral(">="), QDate(year - open, 2, 28)) +
           QStringLiteral(" and ") +
           qdl::dayCondition(QStringLiteral("Mitgliedschaft_faelligkeit.FAELLIGKEITSDATUM"),
                             QStringLiteral("<"), QDate(year, 2, 28));
  } else {
    // The outer join keeps memberships that have no open due; for them the counted id is null and
    // the count is 0. The condition on Bezahlt has to stand in the join: in the where clause it
    // would remove exactly those rows.
    sql += QStringLiteral(
        " left outer join Mitgliedschaft_faelligkeit on "
        "Mitgliedschaft_faelligkeit.Mitgliedschaft_id = mitgliedschaft.id and "
        "Mitgliedschaft_faelligkeit.Bezahlt = 0");
  }
  // "ODER" joins the properties outer; the property condition of the where clause keeps only the
  // rows that have one, as an inner join would.
  sql += Zusatz->PropertyJoins(where);
  // The main person's condition is added to every search, since the join with the persons would
  // otherwise give a line for each member of a family.
  sql += BuildWhereClause(
      where, BuildSqlEqualsInt(QStringLiteral("mitgliedschaft_adresse.hauptadresse"), 1));
  sql += QString::fromUtf8(msearch::kGroupBy);
  // The count must match exactly: 2 finds memberships with two open dues, not those with three.
  // The limit is on a count over the group and so cannot stand in the where clause.
  if (open > 0)
    sql +=
        QStringLiteral(" having count (Mitgliedschaft_faelligkeit.id) = ") + QString::number(open);
  return sql + u' ' + BuildOrderBy(order);
}

QString TfmMitgliedschaftSearch::GetDefaultOrder() { return QStringLiteral("Mitgliedschaft.VKEY"); }

// Used as the starting restriction: running memberships whose main person is not marked as
// deceased.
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

// Answers for one control at a time: the branch belonging to that control returns its condition. A
// control that matches no branch, or has nothing set in most of them, falls through to the extra
// filters and finally to the base. An empty result means no restriction.
QString TfmMitgliedschaftSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, false))
    return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft.VKey"), edVKey->GetIntValue());
  const std::pair<TEnhEdit*, const char*> likes[] = {{edAdresse, "Adresse.VKey"},
                                                     {edName1, "Adresse.Name1"}};
  for (const auto& [edit, field] : likes)
    if (HasFilterValue(control, edit, true))
      return qdl::likeCondition(QString::fromLatin1(field), edit->text());
  // Both ends of a range are included. The lower and upper bounds are separate controls and
  // separate conditions, so either can be used alone.
  const std::tuple<TEnhEdit*, const char*, const char*> dates[] = {
      {edAufnahmedatum_von, "Mitgliedschaft.AUFNAHMEDATUM", ">="},
      {edAufnahmedatum_bis, "Mitgliedschaft.AUFNAHMEDATUM", "<="},
      {edAustrittsdatum_von, "Mitgliedschaft.AUSTRITTSDATUM", ">="},
      {edAustrittsdatum_bis, "Mitgliedschaft.AUSTRITTSDATUM", "<="}};
  // Text that does not form a valid date yields no condition here.
  for (const auto& [edit, field, op] : dates)
    if (HasFilterValue(control, edit, true) && edit->GetDateValue().isValid())
      return qdl::dayCondition(QString::fromLatin1(field), QString::fromLatin1(op),
                               edit->GetDateValue());
  if (control == cbStatus) {
    // The three entries are all settled in this branch; "alle" returns empty at once and does not
    // go on to the base.
    if (cbStatus->currentIndex() == msearch::kStatusActive) return msearch::activeCondition();
    if (cbStatus->currentIndex() == msearch::kStatusInactive)
      return qdl::dayCondition(QStringLiteral("Mitgliedschaft.AUSTRITTSDATUM"), QStringLiteral("<"),
                               msearch::searchToday());
    return {};
  }
  // Entry 0 restricts nothing. The other two lead to a condition on the dues, which GetSelectSQL
  // in turn recognises by the table's name and answers with an inner join.
  if (control == cbBezahlt && cbBezahlt->currentIndex() > 0)
    return qdl::duesPaidCondition(cbBezahlt->currentIndex(), msearch::searchYear());
  // Index 0 stands for all kinds, so the stored value is one lower than the index: 1 finds kind 0
  // and 2 finds kind 1. The edit window has no such entry and uses its index as the value.
  if (control == cbArt_Mitgliedschaft && cbArt_Mitgliedschaft->currentIndex() > 0)
    return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft.ART_MITGLIEDSCHAFT"),
                             cbArt_Mitgliedschaft->currentIndex() - 1);
  // The extra filter page is asked before the base; an empty answer passes the control on.
  if (const QString condition = Zusatz->Condition(control); !condition.isEmpty())
    return condition;
  return TfmBaseSearch::GetFilterCondition(control);
}

// Brings one line of the list up to date from the record. The membership itself supplies its
// dates, district and kind; the main person's columns, the name of the district and the number of
// open dues have to be fetched separately.
void TfmMitgliedschaftSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* membership = dynamic_cast<const TMitgliedschaft*>(DataObject);
  if (!membership) return;
  row.insert(QStringLiteral("AUFNAHMEDATUM"), membership->AUFNAHMEDATUM);
  row.insert(QStringLiteral("AUSTRITTSDATUM"), membership->AUSTRITTSDATUM);
  row.insert(QStringLiteral("BEZIRK_ID"), membership->BEZIRK_ID);
  row.insert(QStringLiteral("ART_MITGLIEDSCHAFT"), membership->ART_MITGLIEDSCHAFT);
  // A starting value that stands if neither of the count statements below delivers a row field of
  // this name.
  row.insert(QStringLiteral("OFFENEFAELLIGKEITEN"), 0);
  // Reading on the record's own connection keeps the queries with the record; the general
  // connection is the fallback when it has none.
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
  // The values are taken by position, so the order of the select list above must not change
  // without these lines. If there is no main person, the entries already in the row stay as they
  // are.
  if (query->next()) {
    row.insert(QStringLiteral("MITGLIEDSNUMMER"), query->value(0));
    row.insert(QStringLiteral("ADRESSE_KUERZEL"), query->value(1));
    row.insert(QStringLiteral("NAME1"), query->value(2));
    row.insert(QStringLiteral("VORNAME"), query->value(3));
    row.insert(QStringLiteral("IS_POST_NICHT_VERSENDEN"), query->value(4));
  }
  query->close();
  // An ID of 0 means no district. The store is read only after a successful find, as it then holds
  // the district asked for.
  if (membership->BEZIRK_ID != 0 && BezirkBuffer->FindByID(membership->BEZIRK_ID))
    row.insert(QStringLiteral("BEZIRK"), BezirkBuffer->GetStore()->VKey);
  // The count of open dues as the list's own statement gives it: under the filter in force, else
  // over the membership alone.
  const QString own = BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft.ID"), membership->ID);
  // Two attempts in order: the list's current filter narrowed to this membership, then the
  // membership alone. The second is used only if the first cannot be opened. Building both through
  // GetSelectSQL makes the count follow the same joins as the list, so it means the same as in the
  // other lines.
  for (const QString& where : {BuildWhereClause(CurrentWhere, own), own}) {
    TCustomDataAccess listed(connection);
    if (!listed.Open(GetSelectSQL(where, QString()))) continue;
    // The field is searched by name and not by position, so changes to the select list do not
    // affect it. Case is ignored, since the statement writes the alias in mixed letters.
    for (int i = 0; i < listed.GetFieldCount(); ++i)
      if (listed.GetFieldName(i).compare(QLatin1String("OFFENEFAELLIGKEITEN"),
                                         Qt::CaseInsensitive) == 0)
        row.insert(QStringLiteral("OFFENEFAELLIGKEITEN"), listed.GetVariantByIndex(i));
    // The first statement that opens settles the count.
    break;
  }
}

void TfmMitgliedschaftSearch::LookupAddress() {
  // The address ID is taken over only when the lookup reports success; otherwise the field keeps
  // its earlier LookupID.
  if (qdl::searchKeyFilter(*Adresse, edAdresse, QStringLiteral("Adresse.vkey")))
    edAdresse->LookupID = Adresse->ID;
}

// ---- actions ------------------------------------------------------------------------------------

void TfmMitgliedschaftSearch::AcSeriendruckExecute() {
  MailMergeAllRows(QStringLiteral("Mitgliedschaft.id"));
}

void TfmMitgliedschaftSearch::AcSeriendruckSelectedExecute() {
  // Only the main persons take part.
  MailMergeMarkedRows(QStringLiteral("Mitgliedschaft.id"),
                      BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft_adresse.Hauptadresse"), 1));
}

// Works on the database as a whole and not on the listed or marked rows. The number of deleted
// dues is reported even when it is 0. A database error is turned into a message here, while other
// exceptions go on to the caller.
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

// Deactivates the marked memberships and reports in up to two messages, since some may succeed
// while others fail. The list is refreshed and a mail prepared only if at least one was
// deactivated.
void TfmMitgliedschaftSearch::acMitgliedschaftDeaktivierenExecute() {
  QStringList ids;
  GetSelectedIDs(ids);
  // Taken before the work starts, so the mail gives the time of the start and not that of the last
  // message closed.
  const QDateTime now = qdl::currentDateTime();
  const qdl::DeactivationResult result = qdl::deactivateMemberships(
      ids, DataObject && DataObject->Connection() ? DataObject->Connection() : nullptr);
  // Failures are named first and do not end the method; those that succeeded still get their
  // message and their mail.
  if (!result.Failed.isEmpty())
    qdl::messageDlg(QStringLiteral("Folgende Mitgliedschaften konnten nicht deaktiviert werden:") +
                        QStringLiteral("\r\n") + result.Failed.join(QStringLiteral("\r\n")),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
  if (result.Deactivated.isEmpty()) {
    // If nothing was deactivated because of failures, the message above has already said so and
    // this one is left out.
    if (result.Failed.isEmpty())
      qdl::messageDlg(QStringLiteral("Keine Mitglieder deaktiviert"),
                      qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  qdl::messageDlg(
      QString::number(result.Deactivated.size()) + QStringLiteral(" Mitgliedschaften deaktiviert"),
      qdl::MsgDlgType::mtInformation, qdl::mbOK);
  // The search runs again before the mail is built, so the list behind the mail window already
  // shows the new state.
  sbStartFilterClick();
  office::MailMessage mail;
  mail.Subject = QStringLiteral("Mitgliedschaft deaktivieren");
  mail.Body = qdl::deactivationMailBody(now, result.Deactivated);
  // The deactivation stands even if the mail program does not take the mail; the operator is
  // merely told.
  if (!office::handToMailProgram(mail))
    qdl::messageDlg(office::mailNotHandedOverText(), qdl::MsgDlgType::mtError, qdl::mbOK);
}

// Exports in three stages: gather the card data of all listed memberships, write them to a file
// through the hidden grid, and after a question mark the persons as exported. Without a list of
// IDs it ends before anything is shown.
void TfmMitgliedschaftSearch::acExportFuerMitgliedskarteExecute() {
  QStringList ids;
  if (!GetAllIDs(ids)) return;
  db::Connection* connection =
      DataObject && DataObject->Connection() ? DataObject->Connection() : BaseConfig.Connection;
  ShowProgress(QStringLiteral("Export der Daten"), ids.size());
  // Filled by cardExportRows along with the rows and used at the very end, so that the persons
  // marked are those gathered for this export and not the result of a second search.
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
  // The view is rebuilt once after the last row and not for each row added.
  model->Rebuild();
  HideProgress();

  // An empty function object must not be called, as std::function would throw; it counts as no
  // file chosen. An empty name skips the writing.
  const QString fileName = CardFileChooser ? CardFileChooser(this) : QString();
  if (!fileName.isEmpty()) {
    QString error;
    int cutTexts = 0;
    // Three outcomes are told apart: true means written, false with an error text means failed,
    // and false without a text means the operator stopped it. The number of shortened texts goes
    // into the success message.
    const bool written = grid::exportViewTo(*cxGridEMK, fileName, &error, &cutTexts);
    // Stopped in the progress window: nothing written, nothing to mark.
    if (!written && error.isEmpty()) {
      qdl::messageDlg(grid::outputStoppedText(), qdl::MsgDlgType::mtInformation, qdl::mbOK);
      // Leaves before the question about marking, because a stopped export has produced no file.
      return;
    }
    if (!written)
      qdl::messageDlg(QStringLiteral("Die Datei konnte nicht geschrieben werden.\r\n") + error,
                      qdl::MsgDlgType::mtError, qdl::mbOK);
    else
      qdl::messageDlg(grid::exportedText(grid::exportFileName(fileName), cutTexts),
                      qdl::MsgDlgType::mtInformation, qdl::mbOK);
  }
  // Marking changes the persons' data and so happens only after an explicit yes; any other answer
  // ends the method with the database unchanged.
  if (qdl::messageDlg(QStringLiteral("Mitglieder als exportiert setzen?"),
                      qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) != qdl::mrYes)
    return;
  try {
    // Uses the same connection from which the rows were read. A database error becomes a message
    // and leaves a file that was already written in place.
    qdl::markCardsExported(persons, *connection);
  } catch (const db::SqlError& error) {
    qdl::messageDlg(
        QStringLiteral("Die Mitglieder konnten nicht als exportiert gesetzt werden.\r\n") +
            error.message(),
        qdl::MsgDlgType::mtError, qdl::mbOK);
  }
}

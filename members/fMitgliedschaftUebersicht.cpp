/*
 * Shows members, one row per person in a membership, in a grid held in memory, with filters, label
 * printing and text messages. The constructor builds the columns, filter controls, actions and the
 * reused records. On a search, GetFilterCondition turns one control at a time into SQL, and
 * OpenQuery runs the finished where clause, drops rows by checks made per person and fills the
 * memory model. The actions afterwards work from these rows, which they tie to the database by the
 * ID field. RowFields fixes the order of the fields for the columns, the model and the filling
 * alike.
 */
#include "members/fMitgliedschaftUebersicht.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "base/uProgress.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/FilterRow.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/uEnhEdit.h"
#include "members/DuesPaidFilter.h"
#include "members/MemberAddressFilter.h"
#include "members/rDruckEtikette.h"
#include "members/uMitgliedView.h"
#include "members/uMitgliedschaft.h"
#include "platform/grid/GridView.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace mitgliedschaftuebersicht {

// The values are positions in the list of cbStatus, where 0 is "alle"; they have to move along if
// the entries are reordered.
constexpr int kStatusActive = 1;
constexpr int kStatusInactive = 2;
// "Adressen": 1 main persons, 2 with impaired family members, 3 without, 4 all but main persons.
constexpr int kMainPersons = 1;
// Both choices also restrict the SQL to main persons; the look at the family comes later, row by
// row, in OpenQuery.
constexpr int kWithImpaired = 2;
constexpr int kWithoutImpaired = 3;
constexpr int kNotMainPersons = 4;

// The district of the person's address, joined under a name of its own: the view already joins
// the membership's district as BEZIRK.
const char kAddressDistrictAlias[] = "BEZIRK_ADRESSE";

// Builds the inside of an SQL "in (...)": 3 and 7 give "3,7". An empty list gives an empty text,
// and "in ()" is no valid SQL in many databases, so OpenQuery tests the list before it uses this.
QString idList(const QList<int>& ids) {
  QStringList texts;
  for (const int id : ids) texts << QString::number(id);
  return texts.join(u',');
}

}  // namespace mitgliedschaftuebersicht

namespace mue = mitgliedschaftuebersicht;

namespace qdl {

// Takes the difference of the years and subtracts one while this year's birthday is still ahead.
// Born on 29 February 2000, on 28 February 2023: the birthday moves to 1 March 2023, so 23 - 1 =
// 22; a day later it is 23. An invalid date gives 0, so in the grid an unknown birth date also
// shows as age 0.
int calendarAge(const QDate& birth, const QDate& today) {
  if (!birth.isValid() || !today.isValid()) return 0;
  QDate birthday(today.year(), birth.month(), birth.day());
  if (!birthday.isValid()) birthday = QDate(today.year(), 3, 1);  // 29 February, common year
  return today.year() - birth.year() - (today < birthday ? 1 : 0);
}

}  // namespace qdl

// Held in a replaceable function so that the action can run without a real dialog. Form and
// parameters are moved in: whoever replaces it owns both, and the caller must not touch them
// afterwards.
std::function<void(std::unique_ptr<TfmBaseReportStart>, std::unique_ptr<TBaseParameters>)>
    TfmMitgliedschaftUebersicht::RunLabelDialog = [](std::unique_ptr<TfmBaseReportStart> form,
                                                     std::unique_ptr<TBaseParameters> parameters) {
      ShowReportStartForm(std::move(form), std::move(parameters));
    };

// Takes the window by reference only: acSendSMSExecute keeps the ownership and destroys the window
// once this call returns.
std::function<void(TfmSendSMS&)> TfmMitgliedschaftUebersicht::RunSmsWindow =
    [](TfmSendSMS& window) { window.ShowModal(); };

// The order is a contract with two other places: the captions in the constructor and the values of
// AppendRow in OpenQuery are matched to it by position. A new field needs its place in all three.
// ID stands last because it has no caption and so gets no column, yet the model carries it for the
// actions.
QStringList TfmMitgliedschaftUebersicht::RowFields() {
  return {QStringLiteral("MITGLIEDSCHAFTNR"),
          QStringLiteral("NUMMER"),
          QStringLiteral("ADRESSE"),
          QStringLiteral("NAME1"),
          QStringLiteral("VORNAME"),
          QStringLiteral("PLZ"),
          QStringLiteral("ORT"),
          QStringLiteral("TELEFON1"),
          QStringLiteral("TELEFON2"),
          QStringLiteral("FAX"),
          QStringLiteral("EMAIL"),
          QStringLiteral("BEZIRK"),
          QStringLiteral("AUFNAHMEDATUM"),
          QStringLiteral("AUSTRITTSDATUM"),
          QStringLiteral("HAUPTADRESSE"),
          QStringLiteral("ADRESSE_HAUPT"),
          QStringLiteral("BEZIRK_HAUPT"),
          QStringLiteral("ENTMUENDIGUNG"),
          QStringLiteral("STRASSE"),
          QStringLiteral("IS_DRUCKMITGLIEDSKARTE"),
          QStringLiteral("DATUM_DRUCKMITGLIEDSKARTE"),
          QStringLiteral("NAME2"),
          QStringLiteral("PIVA"),
          QStringLiteral("COFI"),
          QStringLiteral("IS_POST_NICHT_VERSENDEN"),
          QStringLiteral("GESCHLECHT"),
          QStringLiteral("ALTER"),
          QStringLiteral("GEBURTSDATUM"),
          QStringLiteral("ROLLSTUHL"),
          QStringLiteral("BEHINDERUNG"),
          QStringLiteral("ID")};
}

// Sets up the grid first, then the filters, the actions and finally the records that the queries
// and actions reuse. No member is read here.
TfmMitgliedschaftUebersicht::TfmMitgliedschaftUebersicht(QWidget* parent) : SearchOverview(parent) {
  setObjectName(QStringLiteral("fmMitgliedschaftUebersicht"));
  setWindowTitle(QStringLiteral("Übersicht Mitglieder"));
  pc->setTabText(pc->indexOf(tsGrid), QStringLiteral("Übersicht"));

  // The grid: the rows in memory, with column filters, groups and footers.
  grid::ViewState& state = dxDBGrid->State();
  // The caption at position i belongs to RowFields()[i]. There are 30 captions for 31 fields; the
  // loop runs over the captions, which is what keeps ID out of the grid.
  const char* const captions[] = {"Fam. Nr.",
                                  "Mitgl. Nr.",
                                  "Adresse (Suchbegriff)",
                                  "Name1",
                                  "Vorname",
                                  "Plz",
                                  "Ort",
                                  "Telefon 1",
                                  "Handy",
                                  "Fax",
                                  "EMail",
                                  "Bezirk",
                                  "Aufnahmedatum",
                                  "Austrittsdatum",
                                  "Hauptadresse",
                                  "Hauptadresse (Suchbegriff)",
                                  "Bezirk (Hauptadresse)",
                                  "Entmündigung",
                                  "Strasse",
                                  "Mitgliedsk. gedruckt",
                                  "Mitgliedsk. gedruckt am",
                                  "Name 2",
                                  "MwSt. Nr.",
                                  "Steuernummer",
                                  "Keine Post",
                                  "Geschlecht",
                                  "Alter",
                                  "Geburtsdatum",
                                  "Rollstuhl",
                                  "Beeinträchtigung"};
  const QStringList fields = RowFields();
  for (int i = 0; i < static_cast<int>(std::size(captions)); ++i) {
    grid::Column* column = state.AddColumn(QStringLiteral("dxDBGrid") + fields[i], fields[i],
                                           QString::fromUtf8(captions[i]));
    const QString& field = fields[i];
    // Hidden at first only as columns: OpenQuery fills these fields like the others, so showing a
    // column needs no new query.
    if (field == QLatin1String("GESCHLECHT") || field == QLatin1String("ALTER") ||
        field == QLatin1String("GEBURTSDATUM"))
      column->Visible = false;
    if (field == QLatin1String("HAUPTADRESSE") || field == QLatin1String("ENTMUENDIGUNG") ||
        field == QLatin1String("ROLLSTUHL") || field == QLatin1String("BEHINDERUNG"))
      column->CheckBoxKind = grid::CheckBoxKind::ckInteger;
    if (field == QLatin1String("IS_DRUCKMITGLIEDSKARTE") ||
        field == QLatin1String("IS_POST_NICHT_VERSENDEN"))
      column->CheckBoxKind = grid::CheckBoxKind::ckBoolean;
    // Counting on the member number makes a footer show the number of persons.
    if (field == QLatin1String("NUMMER")) column->SummaryKind = grid::SummaryKind::skCount;
  }
  // The loop changes the columns directly in the state, so the grid is told once, after the last
  // of them.
  state.NotifyChanged();
  dxDBGrid->SetColumnFiltering(true);
  // All 31 fields go to the model, including ID, which has no column.
  UseMemoryMode()->SetFields(fields);
  // The operator groups the persons as he likes; each group's footer counts its persons.
  dxDBGrid->SetGroupByBoxVisible(true);

  // The main filter panel.
  auto* filters = static_cast<QBoxLayout*>(paFilters->layout());
  // Three lines: in one the row is twice as wide as a laptop's screen.
  qdl::FilterRow row(paFilters, filters);
  edVKey = row.edit("edVKey", CheckEdit::cInteger);
  row.labelled("laVKey", "Mitgl. Nr.", edVKey);
  edMitgliedschaftsNr = row.edit("edMitgliedschaftsNr", CheckEdit::cInteger);
  row.labelled("laMitgliedschaftsNr", "Fam. Nr.", edMitgliedschaftsNr);
  edAdresse = row.edit("edAdresse", CheckEdit::cNone);
  edAdresse->SetButtonVisible(true);
  row.labelled("laAdresse", "Adresse - Kürzel", edAdresse);
  edAufnahmedatum_von = row.edit("edAufnahmedatum_von", CheckEdit::cDate);
  row.labelled("laAufnahmedatum", "Aufnahmedatum (von - bis)", edAufnahmedatum_von);
  edAufnahmedatum_bis = row.edit("edAufnahmedatum_bis", CheckEdit::cDate);
  row.append(edAufnahmedatum_bis);
  edAustrittsdatum_von = row.edit("edAustrittsdatum_von", CheckEdit::cDate);
  row.labelled("laAustrittsdatum", "Austrittsdatum (von - bis)", edAustrittsdatum_von);
  edAustrittsdatum_bis = row.edit("edAustrittsdatum_bis", CheckEdit::cDate);
  row.append(edAustrittsdatum_bis);
  row.newLine();
  edMitgliedsstand_zum = row.edit("edMitgliedsstand_zum", CheckEdit::cDate);
  row.labelled("laMitgliedsstand_zum", "Stand zum", edMitgliedsstand_zum);
  // GetFilterCondition evaluates the position and not the text, so the order of the entries in
  // this and the following boxes is part of the filter logic.
  cbStatus = row.combo("cbStatus", {QStringLiteral("alle"), QStringLiteral("nur aktive"),
                                    QStringLiteral("nur nicht aktive")});
  row.labelled("laStatus", "Status", cbStatus);
  cbAdressen =
      row.combo("cbAdressen", {QStringLiteral("alle"), QStringLiteral("nur Hauptmitglieder"),
                               QStringLiteral("nur Hauptmitglieder mit behinderten Fam.Mtgl."),
                               QStringLiteral("nur Hauptmitglieder ohne behinderten Fam.Mtgl."),
                               QStringLiteral("alle ausser Hauptmitglieder")});
  row.labelled("laAdressen", "Adressen", cbAdressen);
  // The position less one is the value compared in the database: "Familie" is 0 and "Einzelperson"
  // is 1.
  cbArt_Mitgliedschaft = row.combo(
      "cbArt_Mitgliedschaft",
      {QStringLiteral("Alle"), QStringLiteral("Familie"), QStringLiteral("Einzelperson")});
  row.labelled("laArt_Mitgliedschaft", "Art der Mitgliedschaft", cbArt_Mitgliedschaft);
  row.newLine();
  cbIS_DruckMitgliedskarten = row.combo("cbIS_DruckMitgliedskarten",
                                        {QStringLiteral("alle"), QStringLiteral("nur gedruckte"),
                                         QStringLiteral("nur zu druckende")});
  row.labelled("laIS_DruckMitgliedskarten", "Druck Mitgliedskarten", cbIS_DruckMitgliedskarten);
  edMitgliedskartengedruckt_Datum_von =
      row.edit("edMitgliedskartengedruckt_Datum_von", CheckEdit::cDate);
  row.labelled("laMitgliedskartengedruckt_Datum", "Mitgliedskarten gedruckt (von - bis)",
               edMitgliedskartengedruckt_Datum_von);
  edMitgliedskartengedruckt_Datum_bis =
      row.edit("edMitgliedskartengedruckt_Datum_bis", CheckEdit::cDate);
  row.append(edMitgliedskartengedruckt_Datum_bis);
  cbBezahlt = row.combo("cbBezahlt", {QStringLiteral("alle"), QStringLiteral("nur bezahlte"),
                                      QStringLiteral("nur nicht bezahlte")});
  row.labelled("laBezahlt", "Bezahlt", cbBezahlt);
  // With this window as context the connection ends when the window is destroyed, so the lambda
  // can't run on a dead object.
  connect(edAdresse, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { LookupAddress(); }); });

  qdl::MemberAddressFilter::Options options;
  options.DistrictFilter = true;
  // The district condition names the alias and not BEZIRK. That alias exists in the query only if
  // OpenQuery adds its join, so the two must stay in step.
  options.DistrictField = QString::fromLatin1(mue::kAddressDistrictAlias) + QStringLiteral(".vkey");
  options.BirthDateRange = true;
  options.MoreFlags = true;
  options.PropertyExclusion = true;
  Zusatz = new qdl::MemberAddressFilter(pc, options, this);

  // Actions: the shared ones of the overviews and the overview's own.
  UseOverviewActions(qdl::FilterPresets::None);
  AddMailMergeActions(AcSeriendokument, "Seriendokument", AcSeriendruckSelected,
                      "Seriendruck (nur markierte Adresse)",
                      QStringLiteral("Mitgliedschaft_adresse.id"), nullptr);
  AddListAction(AcDruckMitgliedskarten, "AcDruckMitgliedskarten",
                "Mitgliedskarten (Etiketten) drucken",
                &TfmMitgliedschaftUebersicht::AcDruckMitgliedskartenExecute, nullptr);
  AddListAction(AcMitgliedschaftoeffnen, "AcMitgliedschaftoeffnen", "Öffnen Mitgliedschaft",
                &TfmMitgliedschaftUebersicht::AcMitgliedschaftoeffnenExecute, nullptr);
  AddListAction(acSendSMS, "acSendSMS", "SMS senden (alle Zeilen)",
                &TfmMitgliedschaftUebersicht::acSendSMSExecute, nullptr);
  // These are the overview's own open and close actions under new names and texts, not copies:
  // whatever changes them here changes them wherever the overview uses them.
  AcOpenGroup = Overview->AcOeffnen;
  AcOpenGroup->setObjectName(QStringLiteral("AcOpenGroup"));
  AcOpenGroup->setText(QStringLiteral("Gruppierung öffnen"));
  AcCloseGroup = Overview->AcSchliessen;
  AcCloseGroup->setObjectName(QStringLiteral("AcCloseGroup"));
  AcCloseGroup->setText(QStringLiteral("Gruppierung schließen"));
  mAktionen->addSeparator();
  mAktionen->addActions(
      {AcSeriendokument, AcSeriendruckSelected, AcDruckMitgliedskarten, AcMitgliedschaftoeffnen});
  mAktionen->addSeparator();
  mAktionen->addAction(acSendSMS);

  sbDruckMitgliedskarten = new QToolButton(paButton);
  sbDruckMitgliedskarten->setObjectName(QStringLiteral("sbDruckMitgliedskarten"));
  sbDruckMitgliedskarten->setDefaultAction(AcDruckMitgliedskarten);
  sbDruckMitgliedskarten->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Position 0 puts the button in front of those already there. If the panel has no box layout,
  // the cast gives null and the button is not placed in a layout.
  if (auto* buttons = qobject_cast<QBoxLayout*>(paButton->layout()))
    buttons->insertWidget(0, sbDruckMitgliedskarten);

  // The records live as long as the window and are used again by each search or action, so
  // anything set on them, such as View->ExtraJoins, lasts until it is reset.
  View = qdl::createRecord<TMitgliedView>();
  DataAccess = std::make_unique<TCustomDataAccess>();
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Mitgliedschaft = qdl::createRecord<TMitgliedschaft>();
}

// Defaulted here and not in the class, since unique_ptr needs the complete record types to delete
// them.
TfmMitgliedschaftUebersicht::~TfmMitgliedschaftUebersicht() = default;

// The starting state narrows the list to active members. The controls on the two panels of Zusatz
// get their conditions from Zusatz->Condition in GetFilterCondition.
void TfmMitgliedschaftUebersicht::StartFilters() {
  // "alle" in the other boxes: no condition, as no choice would be, but shown.
  cbStatus->setCurrentIndex(mue::kStatusActive);
  Zusatz->Reset();
  AddFilterPanel(Zusatz->paAdressEigenschaft);
  AddFilterPanel(Zusatz->paZusatzfilter);
}

// The status filter and the ages in the grid both take their day from here, so they rest on the
// same clock.
QDate TfmMitgliedschaftUebersicht::Today() const { return qdl::currentDateTime().date(); }

// The base class gets the value first; then the flag for deceased persons is carried over to its
// box. "1" selects position 1, and any other value, an empty one included, selects position 2. The
// operator plays no part in this.
void TfmMitgliedschaftUebersicht::SetFilterValue(const QString& table, const QString& field,
                                                 const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Adresse"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("is_verstorben"), Qt::CaseInsensitive) == 0)
    Zusatz->cbVerstorben->setCurrentIndex(value.trimmed() == QLatin1String("1") ? 1 : 2);
}

QString TfmMitgliedschaftUebersicht::GetDefaultOrder() {
  return QStringLiteral("Mitgliedschaft_adresse.Mitgliedsnummer");
}

// As long as no membership has the id -1, this filter finds nothing, so it stands for an empty
// list and not for a useful selection.
QString TfmMitgliedschaftUebersicht::GetDefaultFilter() {
  return BuildWhereClause(BuildSqlEqualsInt(QStringLiteral("Adresse.is_verstorben"), 0),
                          BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft.id"), -1));
}

// The two numbers have grid names that differ from their database columns, so they are translated
// here; the base class handles the other columns.
QString TfmMitgliedschaftUebersicht::GetColumnOrder(const grid::Column& column, bool descending) {
  if (column.FieldName == QLatin1String("MITGLIEDSCHAFTNR"))
    return MakeOrderDescending(QStringLiteral("MITGLIEDSCHAFT.VKEY"), descending);
  if (column.FieldName == QLatin1String("NUMMER"))
    return MakeOrderDescending(QStringLiteral("Mitgliedschaft_adresse.Mitgliedsnummer"),
                               descending);
  return TfmBaseSearch::GetColumnOrder(column, descending);
}

// Answers for the one control it is given, and an empty result means that this control sets no
// condition. The first matching branch wins. A box left at "alle" either returns empty at once or
// falls through to Zusatz and then to the base class.
QString TfmMitgliedschaftUebersicht::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, false))
    return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft_adresse.Mitgliedsnummer"),
                             edVKey->GetIntValue());
  if (HasFilterValue(control, edMitgliedschaftsNr, false))
    return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft.Vkey"),
                             edMitgliedschaftsNr->GetIntValue());
  if (HasFilterValue(control, edAdresse, true))
    return qdl::likeCondition(QStringLiteral("Adresse.VKey"), edAdresse->text());
  // Each end of a range is a condition of its own, so a range may stay open on either side. Both
  // days count: from 1 March to 31 March includes entries on the 1st and on the 31st.
  const std::tuple<TEnhEdit*, const char*, const char*> dates[] = {
      {edAufnahmedatum_von, "Mitgliedschaft_adresse.AUFNAHMEDATUM", ">="},
      {edAufnahmedatum_bis, "Mitgliedschaft_adresse.AUFNAHMEDATUM", "<="},
      {edAustrittsdatum_von, "Mitgliedschaft_adresse.AUSTRITTSDATUM", ">="},
      {edAustrittsdatum_bis, "Mitgliedschaft_adresse.AUSTRITTSDATUM", "<="},
      {edMitgliedskartengedruckt_Datum_von, "Mitgliedschaft_adresse.DATUM_DRUCKMITGLIEDSKARTE",
       ">="},
      {edMitgliedskartengedruckt_Datum_bis, "Mitgliedschaft_adresse.DATUM_DRUCKMITGLIEDSKARTE",
       "<="}};
  for (const auto& [edit, field, op] : dates)
    if (control == edit && edit->GetDateValue().isValid())
      return qdl::dayCondition(QString::fromLatin1(field), QString::fromLatin1(op),
                               edit->GetDateValue());
  // Members as of a given day: admitted on or before it and not yet gone. For an exit on 30 June,
  // the 29th still finds the person and the 30th does not. Without the null test everyone who
  // never left would be missing, since a comparison with null is not true in SQL.
  if (control == edMitgliedsstand_zum && edMitgliedsstand_zum->GetDateValue().isValid()) {
    const QDate day = edMitgliedsstand_zum->GetDateValue();
    return BuildWhereClause(
        qdl::dayCondition(QStringLiteral("Mitgliedschaft_adresse.AUFNAHMEDATUM"),
                          QStringLiteral("<="), day),
        QStringLiteral("(") +
            qdl::dayCondition(QStringLiteral("Mitgliedschaft_adresse.AUSTRITTSDATUM"),
                              QStringLiteral(">"), day) +
            QStringLiteral(" or Mitgliedschaft_adresse.AUSTRITTSDATUM is null)"));
  }
  if (control == cbStatus) {
    const QDate today = Today();
    // The exit day itself still counts as active. The outer brackets keep the "or" together when
    // the condition is joined to others with "and"; without them it would let in rows that the
    // other filters exclude.
    if (cbStatus->currentIndex() == mue::kStatusActive)
      return QStringLiteral("((") +
             qdl::dayCondition(QStringLiteral("Mitgliedschaft_adresse.AUSTRITTSDATUM"),
                               QStringLiteral(">="), today) +
             QStringLiteral(") or (Mitgliedschaft_adresse.AUSTRITTSDATUM is null))");
    // Persons without an exit date drop out without a test of their own, because null is not less
    // than any day.
    if (cbStatus->currentIndex() == mue::kStatusInactive)
      return qdl::dayCondition(QStringLiteral("Mitgliedschaft_adresse.AUSTRITTSDATUM"),
                               QStringLiteral("<"), today);
    return {};
  }
  if (control == cbAdressen) {
    const int choice = cbAdressen->currentIndex();
    // Choices 1 to 3 yield the same SQL, main persons only. What separates 2 from 3 is the check
    // per row in OpenQuery, so this condition alone does not give the final list.
    if (choice >= mue::kMainPersons && choice <= mue::kWithoutImpaired)
      return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft_adresse.Hauptadresse"), 1);
    if (choice == mue::kNotMainPersons)
      return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft_adresse.Hauptadresse"), 0);
    return {};
  }
  // Position 1 looks for 0 and position 2 for 1; position 0, "Alle", does not get here.
  if (control == cbArt_Mitgliedschaft && cbArt_Mitgliedschaft->currentIndex() > 0)
    return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft.ART_MITGLIEDSCHAFT"),
                             cbArt_Mitgliedschaft->currentIndex() - 1);
  // Position 1, "nur gedruckte", asks for 1; position 2, "nur zu druckende", asks for 0.
  if (control == cbIS_DruckMitgliedskarten && cbIS_DruckMitgliedskarten->currentIndex() > 0)
    return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft_adresse.IS_DRUCKMITGLIEDSKARTE"),
                             cbIS_DruckMitgliedskarten->currentIndex() == 1 ? 1 : 0);
  // The position goes on as it is, so duesPaidCondition depends on the order of the entries in
  // cbBezahlt; payment is judged for the business year.
  if (control == cbBezahlt && cbBezahlt->currentIndex() > 0)
    return qdl::duesPaidCondition(cbBezahlt->currentIndex(), qdl::businessYear());
  // Asked before the base class; an empty answer means that Zusatz has no condition for this
  // control, and the base class gets its turn.
  if (const QString condition = Zusatz->Condition(control); !condition.isEmpty())
    return condition;
  return TfmBaseSearch::GetFilterCondition(control);
}

// Tells whether a query returns at least one row. The error text is taken before the close so that
// closing can't change it. A failed query throws instead of returning false, because a caller
// would otherwise read the failure as "nothing found" and keep or drop the wrong person.
bool TfmMitgliedschaftUebersicht::Finds(const QString& sql) {
  const bool found = DataAccess->Open(sql);
  const QString error = DataAccess->LastError();
  DataAccess->Close();
  if (!found && !error.isEmpty()) throw std::runtime_error(error.toStdString());
  return found;
}

// Fills the grid in two stages: the SQL narrows the rows, then up to three checks per row remove
// those the SQL let through. The checks cost extra queries for each person, so they run only if
// their filter is set.
void TfmMitgliedschaftUebersicht::OpenQuery(const QString& where, const QString& order) {
  grid::MemoryModel* model = dxDBGrid->MemoryModel();
  model->SetFields(RowFields());
  model->Rebuild();
  SetMemoryRowsOpen(true);

  // Read once before the loop, so all rows of one run are judged by the same exclusions.
  const QList<int> excludedProperties = Zusatz->ExcludedProperties();
  const QList<int> excludedDistricts = Zusatz->ExcludedDistricts();
  // View is reused, so the joins of the last search would still be there; the same alias joined
  // twice would make the query fail.
  View->ExtraJoins.clear();
  // Joined only if a district is entered, because an inner join drops each person without a
  // district. That suits a search for a district but would shorten a list that has no such filter.
  if (!Zusatz->edBEZIRK->text().trimmed().isEmpty()) {
    const QString alias = QString::fromLatin1(mue::kAddressDistrictAlias);
    View->ExtraJoins += QStringLiteral(" inner join BEZIRK ") + alias +
                        QStringLiteral(" on ADRESSE.BEZIRK_id = ") + alias + QStringLiteral(".id ");
  }
  View->ExtraJoins += Zusatz->PropertyJoins(where);

  const int familyTest = cbAdressen->currentIndex();
  const QDate today = Today();
  const QString title = QCoreApplication::applicationName() + QStringLiteral(" - Daten werden gelesen");
  // The joins must be complete by now, since the where clause may name their aliases. The total
  // counts the rows before the checks below, which is why the step comes first in the loop:
  // skipped rows advance the progress too.
  ShowProgress(title, View->GetRecordCount(where));
  try {
    for (bool found = View->Open(where, order); found; found = View->Next()) {
      StepProgress();
      const QString address = QString::number(View->ADRESSE_ID);
      // One matching property is enough to leave the person out. A "continue" still moves on,
      // since the loop header calls View->Next().
      if (!excludedProperties.isEmpty() &&
          Finds(QStringLiteral("select id from Adresse_eigenschaft where adresse_id = ") + address +
                QStringLiteral(" and Eigenschaft_id in (") + mue::idList(excludedProperties) +
                u')'))
        continue;
      // A person without a district stays in the list, because null is not matched by "in".
      if (!excludedDistricts.isEmpty() &&
          Finds(QStringLiteral("select id from Adresse where id = ") + address +
                QStringLiteral(" and bezirk_id in (") + mue::idList(excludedDistricts) + u')'))
        continue;
      if (familyTest == mue::kWithImpaired || familyTest == mue::kWithoutImpaired) {
        // Finds looks only for a row, not at the count in it. The "group by" makes that work:
        // without it the count would return one row even for 0, and each family would pass as
        // impaired. With it, a membership without such persons returns no row.
        const bool impaired = Finds(
            QStringLiteral("Select count(Mitgliedschaft_adresse.id) from Mitgliedschaft_adresse inner join Adresse on "
                           "Mitgliedschaft_adresse.Adresse_id = Adresse.id  where "
                           "Adresse.Behinderung = 1 and Mitgliedschaft_adresse.Mitgliedschaft_id = ") +
            QString::number(View->MITGLIEDSCHAFT_ID) +
            QStringLiteral(" group by Mitgliedschaft_adresse.Mitgliedschaft_id"));
        // Keeps the row if the finding agrees with the choice. With choice 3 and an impaired
        // member, true differs from false and the row is skipped; with choice 2 it stays.
        if (impaired != (familyTest == mue::kWithImpaired)) continue;
      }
      const TMitgliedView& row = *View;
      // A person without an admission date of their own shows that of the membership.
      const QDate admitted =
          row.AUFNAHMEDATUM.isValid() ? row.AUFNAHMEDATUM : row.MITGLIEDSCHAFT_AUFNAHMEDATUM;
      // An invalid date becomes an empty value, so the cell holds nothing instead of an invalid
      // date.
      auto date = [](const QDate& value) { return value.isValid() ? QVariant(value) : QVariant(); };
      // The values follow RowFields by position, with ID last. Trimming removes the blank left
      // over if the street or the house number is missing. toInt() gives 0 for an id that is not a
      // number.
      model->AppendRow({row.MITGLIEDSCHAFT_NR,
                        row.MITGLIEDSNUMMER,
                        row.ADRESSE_VKEY,
                        row.NAME1,
                        row.VORNAME,
                        row.PLZ,
                        row.ORT,
                        row.TELEFON,
                        row.TELEFON2,
                        row.FAX,
                        row.EMAIL,
                        row.BEZIRK,
                        date(admitted),
                        date(row.AUSTRITTSDATUM),
                        row.HAUPTADRESSE,
                        row.ADRESSE_VKEY_HAUPT,
                        row.BEZIRK_HAUPT,
                        row.ENTMUENDIGUNG,
                        (row.STRASSE + u' ' + row.HAUSNUMMER).trimmed(),
                        row.IS_DRUCKMITGLIEDSKARTE,
                        date(row.DATUM_DRUCKMITGLIEDSKARTE),
                        row.NAME2,
                        row.PIVA,
                        row.COFI,
                        row.IS_POST_NICHT_VERSENDEN,
                        row.GESCHLECHT,
                        qdl::calendarAge(row.GEBURTS_DATUM, today),
                        date(row.GEBURTS_DATUM),
                        row.ROLLSTUHL,
                        row.BEHINDERUNG,
                        row.IDAlpha.toInt()});
    }
  } catch (const std::exception& error) {
    // A failing query ends the fill: the rows read so far stay, the error is shown.
    View->Close();
    // The closing steps are repeated here because this branch returns before those after the loop;
    // without them the rows already read would not be shown and the progress would stay open.
    model->Rebuild();
    HideProgress();
    qdl::messageDlg(QString::fromUtf8(error.what()), qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  View->Close();
  model->Rebuild();
  HideProgress();
}

void TfmMitgliedschaftUebersicht::LookupAddress() {
  qdl::searchKeyFilter(*Adresse, edAdresse, QStringLiteral("Adresse.vkey"));
}

// ---- actions ------------------------------------------------------------------------------------

void TfmMitgliedschaftUebersicht::AcDruckMitgliedskartenExecute() {
  // Runs one label dialog after the other, one for each person in the list, and not one for all.
  // If GetAllIDs reports false, nothing is printed and the list is not read again.
  QStringList ids;
  if (!GetAllIDs(ids)) return;
  for (const QString& id : ids) {
    auto parameters = std::make_unique<TDruckEtiketteStartParameter>();
    parameters->IDList = {id};
    // The list of ids and the where clause name the same single person, so they have to be changed
    // together.
    parameters->WhereClause = QStringLiteral("Mitgliedschaft_adresse.id = ") + id;
    RunLabelDialog(std::make_unique<TrptDruckEtikette>(), std::move(parameters));
  }
  // The rows in memory don't follow the database, so the search is run again to show the print
  // marks as they are now.
  sbStartFilterClick();
}

// Opens the membership of the first selected person; further selected rows are ignored. The
// selection yields the person's id, but the membership is found by its number, so the row in
// memory serves as the bridge: for id 42 the row with ID 42 is sought and its MITGLIEDSCHAFTNR,
// say 7, is looked up.
void TfmMitgliedschaftUebersicht::AcMitgliedschaftoeffnenExecute() {
  const QStringList ids = GetSelectedIDs();
  if (ids.isEmpty()) return;
  const grid::MemoryModel* model = dxDBGrid->MemoryModel();
  const int key = model->Store().FieldIndex(QStringLiteral("ID"));
  const int number = model->Store().FieldIndex(QStringLiteral("MITGLIEDSCHAFTNR"));
  for (int row = 0; row < model->Store().RowCount(); ++row) {
    if (model->Store().Value(row, key).toString() != ids.front()) continue;
    // The grid may be older than the database: if the membership is no longer found, no form
    // opens.
    if (Mitgliedschaft->FindFirst(BuildSqlEqualsInt(
            QStringLiteral("MITGLIEDSCHAFT.VKEY"), model->Store().Value(row, number).toInt())))
      Mitgliedschaft->ShowEditForm(TEditMode::emChange, true);
    // The search ends at the row with the id, whether or not a form was opened.
    return;
  }
}

// Works on the rows of the memory model, not on the selection. TELEFON2 is the field shown as
// "Handy". The window opens only if AddNumbersOfRows returns true; otherwise it is destroyed
// unseen.
void TfmMitgliedschaftUebersicht::acSendSMSExecute() {
  auto window = std::make_unique<TfmSendSMS>();
  window->ClearNumbers();
  if (window->AddNumbersOfRows(*dxDBGrid->MemoryModel(), QStringLiteral("TELEFON2"),
                               QStringLiteral("NAME1"), QStringLiteral("VORNAME")))
    RunSmsWindow(*window);
}

/*
 * Shows membership dues in a searchable grid and starts work on the selected ones. The filter
 * controls are turned into SQL conditions one by one; the joined condition and the order arrive in
 * OpenQuery, which runs the select and copies the rows into a memory model. The order of RowFields
 * binds grid columns, model and appended rows together. Posting and removing ledger links are
 * enabled with the accounting link present, and both run the filter again afterwards so that the
 * grid shows the new state. removeLedgerLinks itself does not depend on the window.
 */
#include "members/fFaelligkeitSearch.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uBase.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "framework/ui/FilterRow.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uEnhEdit.h"
#include "members/MemberAddressFilter.h"
#include "members/fBuchenMitgliedsbeitraege.h"
#include "members/uMitgliedschaft.h"
#include "platform/grid/GridView.h"

#include <QtCore/QHash>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>

namespace faelligkeitsearch {

// These values are positions in the combo boxes filled by the constructor, where 0 is "alle".
// Reordering the entries there needs the same change here.
constexpr int kStatusActive = 1;
constexpr int kStatusInactive = 2;
constexpr int kPaidYes = 1;
constexpr int kPaidNo = 2;
constexpr int kPaidShort = 3;
constexpr int kPostedYes = 1;
constexpr int kPostedNo = 2;

// Joins the main person alone, so a due is not repeated for the other persons of its membership.
// The inner joins also leave out memberships without a district. OpenQuery finds the columns by
// these names and aliases; Aufnahmedatum_Adresse keeps the person's admission apart from the
// membership's. The text ends before the where clause so that further joins can follow.
const char kSelect[] =
    " Select distinct mitgliedschaft_faelligkeit.id, Mitgliedschaft.Id as Mitgliedschaft_Id, "
    "Mitgliedschaft.Vkey, Mitgliedschaft.Aufnahmedatum, Mitgliedschaft.Austrittsdatum,  "
    "Mitgliedschaft_adresse.Mitgliedsnummer, Mitgliedschaft_adresse.Aufnahmedatum "
    "Aufnahmedatum_Adresse,  Mitgliedschaft_adresse.Id as Mitgliedschaft_adresse_id, "
    "Mitgliedschaft_adresse.Hauptadresse,  Adresse.vkey as Adresse, Adresse.Name1, Adresse.Name2, "
    "Adresse.Vorname, Adresse.Plz, Adresse.Ort, Adresse.Provinz,  Adresse.Telefon, "
    "Adresse.Telefon2, Adresse.Fax, Adresse.Email, Adresse.Geburts_datum,  Adresse.Geburts_ort, "
    "Adresse.Cofi, Adresse.Piva, Bezirk.Vkey as Bezirk, mitgliedschaft_faelligkeit.beschreibung,  "
    "mitgliedschaft_faelligkeit.gueltig_von, mitgliedschaft_faelligkeit.gueltig_bis,  "
    "mitgliedschaft_faelligkeit.faelligkeitsdatum, mitgliedschaft_faelligkeit.faelligkeitsbetrag,  "
    "mitgliedschaft_faelligkeit.bezahlt_datum, mitgliedschaft_faelligkeit.bezahlter_betrag,  "
    "mitgliedschaft_faelligkeit.bezahlt, mitgliedschaft_faelligkeit.dokid  FROM Mitgliedschaft  "
    "inner join Mitgliedschaft_adresse on Mitgliedschaft_adresse.Mitgliedschaft_id = "
    "Mitgliedschaft.Id and mitgliedschaft_adresse.hauptadresse = 1 inner join Adresse on "
    "Mitgliedschaft_adresse.Adresse_id = Adresse.Id  inner join Bezirk on Mitgliedschaft.Bezirk_id "
    "= Bezirk.id  inner join mitgliedschaft_faelligkeit on "
    "mitgliedschaft_faelligkeit.mitgliedschaft_id = mitgliedschaft.ID ";

QVariant dateOrNull(const QVariant& value) {
  return value.isNull() ? QVariant() : QVariant(value.toDate());
}

}  // namespace faelligkeitsearch

namespace fsearch = faelligkeitsearch;

namespace qdl {

// Clears DOKID through the membership record instead of a direct update. Each due is saved by
// itself: one that fails is listed with its reason, and the others keep their result.
LedgerLinkRemoval removeLedgerLinks(const QStringList& dueIDs, db::Connection* connection) {
  LedgerLinkRemoval result;
  // The query needs an actual connection, so null falls back to the configured one; the record
  // gets the pointer as it was passed.
  db::Connection& target = connection ? *connection : *BaseConfig.Connection;
  auto membershipOf = target.prepare(
      QStringLiteral("select MITGLIEDSCHAFT_ID from MITGLIEDSCHAFT_FAELLIGKEIT where ID = :ID"));
  auto membership = createRecord<TMitgliedschaft>(connection);
  for (const QString& text : dueIDs) {
    const int id = text.toInt();
    membershipOf->setParam(QStringLiteral("ID"), id);
    membershipOf->open();
    const bool found = membershipOf->next();
    const int membershipID = found ? membershipOf->value(0).toInt() : 0;
    // Closed before any branch, because the same statement is bound and opened again for the next
    // ID; the value was read beforehand.
    membershipOf->close();
    if (!found || !membership->FindByID(membershipID)) {
      result.Failed << text + QStringLiteral(": nicht gefunden");
      continue;
    }
    TMitgliedschaft_Faelligkeit& dues = *membership->Faelligkeiten;
    // The search stops at the match, which leaves the list positioned on that row. The lines after
    // it change the current row, so nothing may move the position in between.
    int row = -1;
    for (int i = 0; i < dues.GetRowCount() && row < 0; ++i) {
      dues.GotoRow(i);
      if (dues.ID == id) row = i;
    }
    // Covers a due that the query still found but that the loaded membership does not hold.
    if (row < 0) {
      result.Failed << text + QStringLiteral(": nicht gefunden");
      continue;
    }
    dues.DOKID.clear();
    dues.PostRow();
    // The change was made in a detail row, so the membership itself is marked as modified before
    // it is written.
    membership->SetModified(true);
    const TBaseResult saved = membership->WriteData();
    if (saved == TBaseResult::bcOK)
      ++result.Reset;
    else
      result.Failed << text + QStringLiteral(": ") + GetResultCodeText(saved);
  }
  return result;
}

}  // namespace qdl

// Shared by all windows of this class and empty until set from outside. FormCreate looks at it
// once, so a window created earlier keeps its posting action disabled.
qdl::DuesPosting TfmFaelligkeitSearch::Posting;

// Holds 25 names. The first 23 have a grid column; Mitgliedschaft_Id and ID at the end have none
// and carry the keys for the actions. OpenQuery appends its values in this order.
QStringList TfmFaelligkeitSearch::RowFields() {
  return {QStringLiteral("Nummer"),           QStringLiteral("Adresse"),
          QStringLiteral("Name1"),            QStringLiteral("Vorname"),
          QStringLiteral("Plz"),              QStringLiteral("Ort"),
          QStringLiteral("Telefon1"),         QStringLiteral("Telefon2"),
          QStringLiteral("Fax"),              QStringLiteral("EMail"),
          QStringLiteral("Bezirk"),           QStringLiteral("Aufnahmedatum"),
          QStringLiteral("Austrittsdatum"),   QStringLiteral("Faelligkeit"),
          QStringLiteral("Gueltig_von"),      QStringLiteral("Gueltig_bis"),
          QStringLiteral("Faelligkeitsdatum"), QStringLiteral("Faelligkeitsbetrag"),
          QStringLiteral("Bezahlter_betrag"), QStringLiteral("Bezahlt_datum"),
          QStringLiteral("Bezahlt"),          QStringLiteral("Name2"),
          QStringLiteral("DokQuarn"),         QStringLiteral("Mitgliedschaft_Id"),
          QStringLiteral("ID")};
}

TfmFaelligkeitSearch::TfmFaelligkeitSearch(QWidget* parent) : SearchOverview(parent) {
  setObjectName(QStringLiteral("fmFaelligkeitSearch"));
  setWindowTitle(QStringLiteral("Übersicht Fälligkeiten"));
  pc->setTabText(pc->indexOf(tsGrid), QStringLiteral("Übersicht"));

  grid::ViewState& state = dxDBGrid->State();
  // Paired with RowFields by index. The loop runs over these 23 captions, which is why the two key
  // fields at the end of RowFields get no column.
  const char* const captions[] = {"Nummer",   "Adresskürzel",   "Name",         "Vorname",
                                  "Plz",      "Ort",            "Telefon1",     "Telefon2",
                                  "Fax",      "EMail",          "Bezirk",       "Aufnahmedatum",
                                  "Austrittsdatum", "Fälligkeit", "Gültig von", "Gültig bis",
                                  "Fälligkeitsdt.", "Fälligkeitsbetrag", "Bezahlter Betrag",
                                  "Bezahlt Dt.", "Bezahlt", "Name 2", "Quarn-Buchung"};
  const QStringList fields = RowFields();
  for (int i = 0; i < static_cast<int>(std::size(captions)); ++i) {
    grid::Column* column = state.AddColumn(QStringLiteral("dxDBGrid") + fields[i], fields[i],
                                           QString::fromUtf8(captions[i]));
    // The range goes by index, so a field inserted before Austrittsdatum shifts which columns are
    // hidden.
    if (i >= 4 && i <= 12) column->Visible = false;  // Plz to Austrittsdatum
    if (fields[i] == QLatin1String("Faelligkeitsbetrag") ||
        fields[i] == QLatin1String("Bezahlter_betrag"))
      column->SetMoney();
    if (fields[i] == QLatin1String("Bezahlt"))
      column->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  }
  state.NotifyChanged();
  dxDBGrid->SetColumnFiltering(true);
  // The dues group by any column; no column carries a summary, so the groups have no footer
  // rows (their count stands in the group row).
  UseMemoryMode()->SetFields(fields);
  dxDBGrid->MemoryModel()->ShowGroupFooters = false;
  dxDBGrid->SetGroupByBoxVisible(true);

  // The cast is unchecked and relies on paFilters having a box layout.
  auto* filters = static_cast<QBoxLayout*>(paFilters->layout());
  // Three lines: in one the row is twice as wide as a laptop's screen.
  qdl::FilterRow row(paFilters, filters);
  // Builds the two date fields of a range. The label belongs to the first field and the second is
  // appended beside it; both pointers are handed back through the reference parameters.
  auto range = [&](TEnhEdit*& from, TEnhEdit*& to, const char* fromName, const char* toName,
                   const char* label, const char* caption) {
    from = row.edit(fromName, CheckEdit::cDate);
    row.labelled(label, caption, from);
    to = row.edit(toName, CheckEdit::cDate);
    row.append(to);
  };
  edVKey = row.edit("edVKey", CheckEdit::cInteger);
  row.labelled("laVKey", "Nummer", edVKey);
  edAdresse = row.edit("edAdresse", CheckEdit::cNone);
  edAdresse->SetButtonVisible(true);
  row.labelled("laAdresse", "Adresse - Kürzel", edAdresse);
  edBezirk = row.edit("edBezirk", CheckEdit::cNone);
  edBezirk->SetButtonVisible(true);
  row.labelled("laBezirk", "Bezirk", edBezirk);
  range(edAufnahmedatum_von, edAufnahmedatum_bis, "edAufnahmedatum_von", "edAufnahmedatum_bis",
        "laAufnahmedatum", "Aufnahmedatum (von - bis)");
  range(edAustrittsdatum_von, edAustrittsdatum_bis, "edAustrittsdatum_von", "edAustrittsdatum_bis",
        "laAustrittsdatum", "Austrittsdatum (von - bis)");
  row.newLine();
  cbStatus = row.combo("cbStatus", {QStringLiteral("alle"), QStringLiteral("nur aktive"),
                                    QStringLiteral("nur nicht aktive")});
  row.labelled("laStatus", "Status", cbStatus);
  range(edGueltig_von_von, edGueltig_von_bis, "edGueltig_von_von", "edGueltig_von_bis",
        "laGueltig_von", "Gültig von (von - bis)");
  range(edGueltig_bis_von, edGueltig_bis_bis, "edGueltig_bis_von", "edGueltig_bis_bis",
        "laGueltig_bis", "Gültig bis (von - bis)");
  range(edFaelligkeitsdatum_von, edFaelligkeitsdatum_bis, "edFaelligkeitsdatum_von",
        "edFaelligkeitsdatum_bis", "laFaelligkeitsdatum", "Fälligkeitsdatum (von - bis)");
  row.newLine();
  cbBezahlt = row.combo("cbBezahlt", {QStringLiteral("alle"), QStringLiteral("ja"),
                                      QStringLiteral("nein"), QStringLiteral("ja mit Fehlbetrag")});
  row.labelled("laBezahlt", "Bezahlt", cbBezahlt);
  range(edBezahldatum_von, edBezahldatum_bis, "edBezahldatum_von", "edBezahldatum_bis",
        "laBezahldatum", "Bezahldatum (von - bis)");
  cbVerbucht = row.combo("cbVerbucht",
                         {QStringLiteral("alle"), QStringLiteral("ja"), QStringLiteral("nein")});
  row.labelled("laVerbucht", "Verbucht", cbVerbucht);

  qdl::MemberAddressFilter::Options options;
  options.PostFlagName = QStringLiteral("cbIS_POST_NICHT_VERSENDEN");
  options.EmailFlagName = QStringLiteral("cbIS_EMAIL_NICHT_VERSENDEN");
  Zusatz = new qdl::MemberAddressFilter(pc, options, this);

  // The handlers below dereference these two records without a check, so they have to exist before
  // a button can be clicked.
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Bezirk = qdl::createRecord<TBezirk>();
  connect(edAdresse, &TEnhEdit::OnButtonClick, this, [this] {
    qdl::guarded([this] { LookupKey(edAdresse, *Adresse, QStringLiteral("Adresse.vkey")); });
  });
  connect(edBezirk, &TEnhEdit::OnButtonClick, this, [this] {
    qdl::guarded([this] { LookupKey(edBezirk, *Bezirk, QStringLiteral("Bezirk.vkey")); });
  });

  // Has to come before the following lines, which take their actions from Overview and rename some
  // of them for this window.
  UseOverviewActions(qdl::FilterPresets::OfFilterPanel);
  AcFilter_abspeichern = Overview->AcFilter_Abspeichern;
  AcFilter_abspeichern->setObjectName(QStringLiteral("AcFilter_abspeichern"));
  AcFilter_auswaehlen = Overview->AcFilter_auswaehlen;
  AcAllesOeffnen = Overview->AcOeffnen;
  AcAllesOeffnen->setObjectName(QStringLiteral("AcAllesOeffnen"));
  AcAllesOeffnen->setText(QStringLiteral("Alles öffnen"));
  AcAllesSchliessen = Overview->AcSchliessen;
  AcAllesSchliessen->setObjectName(QStringLiteral("AcAllesSchliessen"));
  // The key given to the mail merge is that of the due, not of the membership.
  AddMailMergeActions(AcSeriendokument, "Seriendokument", AcSeriendruckSelected,
                      "Seriendruck (nur markierte Adresse)",
                      QStringLiteral("Mitgliedschaft_faelligkeit.id"), nullptr);
  AddListAction(AcMitgliedschaftoeffnen, "AcMitgliedschaftoeffnen", "Mitgliedschaft öffnen",
                &TfmFaelligkeitSearch::AcMitgliedschaftoeffnenExecute, nullptr);
  AddListAction(acVerbuchen, "acVerbuchen", "Verbuchen", &TfmFaelligkeitSearch::acVerbuchenExecute,
                nullptr);
  AddListAction(acVerbuchenReset, "acVerbuchenReset", "Verbindung zu SH-Buchung löschen",
                &TfmFaelligkeitSearch::acVerbuchenResetExecute, nullptr);
  mAktionen->addSeparator();
  mAktionen->addActions({AcSeriendokument, AcSeriendruckSelected});
  mAktionen->addSeparator();
  Overview->AddPresetActions(mAktionen);
  mAktionen->addSeparator();
  mAktionen->addActions({AcMitgliedschaftoeffnen, acVerbuchen, acVerbuchenReset});

  DataAccess = std::make_unique<TCustomDataAccess>();
  // OpenQuery asks a second question per row while DataAccess still stands in the middle of its
  // result, so that test needs an access object of its own.
  DistrictTest = std::make_unique<TCustomDataAccess>();
  Mitgliedschaft = qdl::createRecord<TMitgliedschaft>();
  // Without the link Journalbewegungen stays null; OpenQuery tests for that and then leaves the
  // booking column empty.
  const qdl::QuarnLink quarn = qdl::shellServices().Quarn();
  // A plain record of the accounting interface: made by name, not among the keyed classes.
  if (quarn.QuarnConnected && quarn.SQLConnectionQuarn)
    Journalbewegungen = qdl::RecordClassRegistry::Instance().CreateRecord(
        QStringLiteral("TJournalbewegungen"), quarn.SQLConnectionQuarn);
}

TfmFaelligkeitSearch::~TfmFaelligkeitSearch() = default;

// The window opens with the status set to "nur aktive" and the additional filters reset, before
// their two panels are added.
void TfmFaelligkeitSearch::StartFilters() {
  cbStatus->setCurrentIndex(fsearch::kStatusActive);
  Zusatz->Reset();
  AddFilterPanel(Zusatz->paAdressEigenschaft);
  AddFilterPanel(Zusatz->paZusatzfilter);
}

void TfmFaelligkeitSearch::FormCreate() {
  SearchOverview::FormCreate();
  // Posting needs the Quarn link and the posting itself; both are known at creation.
  const qdl::QuarnLink quarn = qdl::shellServices().Quarn();
  // The same test as in the constructor. Removing links needs just the link, while posting also
  // needs the Posting callback to be set by now.
  const bool linked = quarn.QuarnConnected && quarn.SQLConnectionQuarn;
  acVerbuchen->setEnabled(linked && Posting != nullptr);
  acVerbuchenReset->setEnabled(linked);
  // Off without the link: the menu says why.
  const QString why = qdl::quarnLinkOffReason(quarn);
  acVerbuchen->setToolTip(why);
  acVerbuchenReset->setToolTip(why);
  mAktionen->setToolTipsVisible(true);
}

// The one source of the day for the status filter, the default filter and the fallback date, so
// they follow the program's clock.
QDate TfmFaelligkeitSearch::Today() const { return qdl::currentDateTime().date(); }

// After the base class has taken the condition, two kinds of it are also carried into the
// controls, so that the user sees them: the start of the due date and the choice on deceased
// persons.
void TfmFaelligkeitSearch::SetFilterValue(const QString& table, const QString& field,
                                          const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("mitgliedschaft_faelligkeit"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("faelligkeitsdatum"), Qt::CaseInsensitive) == 0) {
    // The value may be a quoted SQL literal. The quotes are cut off, and below anything after the
    // first blank: '1.3.2021 00:00' in quotes becomes 1.3.2021.
    QString text = value.trimmed();
    if (text.startsWith(u'\'')) text = text.mid(1, text.size() - 2);
    // The condition's date as BuildSqlConditionDate writes it ("d.M.yyyy").
    QDate date = QDate::fromString(text.section(u' ', 0, 0), QStringLiteral("d.M.yyyy"));
    // A value that cannot be read as a date becomes 1 January of the current year.
    if (!date.isValid()) date = QDate(Today().year(), 1, 1);
    edFaelligkeitsdatum_von->SetDateValue(date);
  }
  // The value 1 selects entry 1 and anything else entry 2, so a condition with 0 selects entry 2.
  if (table.compare(QLatin1String("Adresse"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("is_verstorben"), Qt::CaseInsensitive) == 0)
    Zusatz->cbVerstorben->setCurrentIndex(value.trimmed() == QLatin1String("1") ? 1 : 2);
}

QString TfmFaelligkeitSearch::GetDefaultOrder() {
  return QStringLiteral("Mitgliedschaft_adresse.Mitgliedsnummer");
}

// As long as IDs are positive, the condition on -1 matches no membership, so this filter by itself
// finds no rows. The due date starts on 1 January five years back: in 2024 that is 1.1.2019.
QString TfmFaelligkeitSearch::GetDefaultFilter() {
  return BuildWhereClause(
      BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft.id"), -1),
      BuildSqlEqualsInt(QStringLiteral("Adresse.is_verstorben"), 0),
      qdl::dayCondition(QStringLiteral("mitgliedschaft_faelligkeit.faelligkeitsdatum"),
                        QStringLiteral(">="), QDate(Today().year() - 5, 1, 1)));
}

QString TfmFaelligkeitSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  // Field names and SQL names differ in places: Telefon1 sorts by Adresse.Telefon, Faelligkeit by
  // beschreibung. The select is distinct, and several servers then accept just selected columns in
  // the order, so a new entry needs its column in kSelect.
  static const std::pair<const char*, const char*> orders[] = {
      {"Nummer", "Mitgliedschaft_adresse.Mitgliedsnummer"},
      {"Name1", "Adresse.Name1"},
      {"Name2", "Adresse.Name2"},
      {"Vorname", "Adresse.Vorname"},
      {"Plz", "Adresse.Plz"},
      {"Ort", "Adresse.Ort"},
      {"Telefon1", "Adresse.Telefon"},
      {"Telefon2", "Adresse.Telefon2"},
      {"Fax", "Adresse.Fax"},
      {"EMail", "Adresse.EMail"},
      {"Bezirk", "Bezirk.Vkey"},
      {"Aufnahmedatum", "Mitgliedschaft.AUFNAHMEDATUM"},
      {"Austrittsdatum", "Mitgliedschaft.Austrittsdatum"},
      {"Adresse", "Adresse.vkey"},
      {"Faelligkeit", "mitgliedschaft_faelligkeit.beschreibung"},
      {"Gueltig_von", "mitgliedschaft_faelligkeit.gueltig_von"},
      {"Gueltig_bis", "mitgliedschaft_faelligkeit.gueltig_bis"},
      {"Faelligkeitsdatum", "mitgliedschaft_faelligkeit.faelligkeitsdatum"},
      {"Faelligkeitsbetrag", "mitgliedschaft_faelligkeit.faelligkeitsbetrag"},
      {"Bezahlter_betrag", "mitgliedschaft_faelligkeit.bezahlter_betrag"},
      {"Bezahlt_datum", "mitgliedschaft_faelligkeit.Bezahlt_datum"},
      {"Bezahlt", "mitgliedschaft_faelligkeit.bezahlt"}};
  for (const auto& [field, expression] : orders)
    if (column.FieldName == QLatin1String(field))
      return MakeOrderDescending(QString::fromLatin1(expression), descending);
  // Reached by DokQuarn, for example: its value comes from the journal and not from the query, so
  // the server cannot sort by it.
  return {};
}

// Answers for one control at a time, and an empty text means that the control filters nothing. A
// control not handled here is offered to the additional filter and then to the base class.
QString TfmFaelligkeitSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, false))
    return BuildSqlEqualsInt(QStringLiteral("Mitgliedschaft_adresse.Mitgliedsnummer"),
                             edVKey->GetIntValue());
  if (HasFilterValue(control, edAdresse, true))
    return qdl::likeCondition(QStringLiteral("Adresse.vkey"), edAdresse->text());
  if (HasFilterValue(control, edBezirk, true))
    return qdl::likeCondition(QStringLiteral("Bezirk.vkey"), edBezirk->text());
  // Both ends of a range are controls of their own, so a range can stay open on one side. The
  // comparisons include the day entered.
  const std::tuple<TEnhEdit*, const char*, const char*> dates[] = {
      {edAufnahmedatum_von, "Mitgliedschaft.AUFNAHMEDATUM", ">="},
      {edAufnahmedatum_bis, "Mitgliedschaft.AUFNAHMEDATUM", "<="},
      {edAustrittsdatum_von, "Mitgliedschaft.Austrittsdatum", ">="},
      {edAustrittsdatum_bis, "Mitgliedschaft.Austrittsdatum", "<="},
      {edGueltig_von_von, "mitgliedschaft_faelligkeit.gueltig_von", ">="},
      {edGueltig_von_bis, "mitgliedschaft_faelligkeit.gueltig_von", "<="},
      {edGueltig_bis_von, "mitgliedschaft_faelligkeit.gueltig_bis", ">="},
      {edGueltig_bis_bis, "mitgliedschaft_faelligkeit.gueltig_bis", "<="},
      {edFaelligkeitsdatum_von, "mitgliedschaft_faelligkeit.Faelligkeitsdatum", ">="},
      {edFaelligkeitsdatum_bis, "mitgliedschaft_faelligkeit.Faelligkeitsdatum", "<="},
      {edBezahldatum_von, "mitgliedschaft_faelligkeit.Bezahlt_datum", ">="},
      {edBezahldatum_bis, "mitgliedschaft_faelligkeit.Bezahlt_datum", "<="}};
  for (const auto& [edit, field, op] : dates)
    if (control == edit && edit->GetDateValue().isValid())
      return qdl::dayCondition(QString::fromLatin1(field), QString::fromLatin1(op),
                               edit->GetDateValue());
  // An exit today still counts as active, and so does a missing one. On 15 May an exit on 15 May
  // is active and one on 14 May is not; deactivateMemberships sets yesterday, so its memberships
  // drop out of the active ones at once. The outer brackets hold the "or" together when further
  // conditions are joined.
  if (control == cbStatus) {
    const QDate today = Today();
    if (cbStatus->currentIndex() == fsearch::kStatusActive)
      return QStringLiteral("((") +
             qdl::dayCondition(QStringLiteral("Mitgliedschaft.AUSTRITTSDATUM"),
                               QStringLiteral(">="), today) +
             QStringLiteral(") or (Mitgliedschaft.AUSTRITTSDATUM is null))");
    if (cbStatus->currentIndex() == fsearch::kStatusInactive)
      return qdl::dayCondition(QStringLiteral("Mitgliedschaft.AUSTRITTSDATUM"), QStringLiteral("<"),
                               today);
    return {};
  }
  if (control == cbBezahlt) {
    const QString paid = QStringLiteral("mitgliedschaft_faelligkeit.bezahlt");
    switch (cbBezahlt->currentIndex()) {
      case fsearch::kPaidYes:
        return BuildSqlEqualsInt(paid, 1);
      case fsearch::kPaidNo:
        return BuildSqlEqualsInt(paid, 0);
      // Finds dues marked as paid with too little: 30 paid of 50 is listed, 50 of 50 is not. If
      // one of the amounts is null, the comparison does not hold and the due is left out.
      case fsearch::kPaidShort:
        return BuildWhereClause(BuildSqlEqualsInt(paid, 1),
                                QStringLiteral("mitgliedschaft_faelligkeit.bezahlter_betrag < "
                                               "mitgliedschaft_faelligkeit.faelligkeitsbetrag"));
      default:
        return {};
    }
  }
  // A due counts as posted when its DOKID is filled. In SQL null is neither equal nor unequal to a
  // text, so "nein" has to ask for null as well, while "ja" leaves null out by itself.
  if (control == cbVerbucht) {
    const QString dokid = QStringLiteral("mitgliedschaft_faelligkeit.dokid");
    if (cbVerbucht->currentIndex() == fsearch::kPostedYes)
      return BuildSqlCondition(dokid, QStringLiteral("<>"), QString(), false, false);
    if (cbVerbucht->currentIndex() == fsearch::kPostedNo)
      return u'(' + BuildSqlEqualsText(dokid, QString()) + QStringLiteral(" or ") + dokid +
             QStringLiteral(" is null)");
    return {};
  }
  if (const QString condition = Zusatz->Condition(control); !condition.isEmpty())
    return condition;
  return TfmBaseSearch::GetFilterCondition(control);
}

// The condition is used twice: PropertyJoins derives from it what has to stand between the fixed
// joins and the where clause, and then it forms the where clause itself.
QString TfmFaelligkeitSearch::SelectStatement(const QString& where, const QString& order) {
  return QString::fromLatin1(fsearch::kSelect) + Zusatz->PropertyJoins(where) + u' ' +
         BuildWhereClause(where, QString()) + u' ' + BuildOrderBy(order);
}

// Sets the model up anew, runs the select, drops rows of excluded districts, looks up the booking
// number and appends what remains.
void TfmFaelligkeitSearch::OpenQuery(const QString& where, const QString& order) {
  grid::MemoryModel* model = dxDBGrid->MemoryModel();
  model->SetFields(RowFields());
  model->Rebuild();
  SetMemoryRowsOpen(true);
  const QList<int> excludedDistricts = Zusatz->ExcludedDistricts();
  const QString sql = SelectStatement(where, order);
  QStringList districtIDs;
  for (const int id : excludedDistricts) districtIDs << QString::number(id);
  // A false from Open counts as a failure if there is an error text with it; without one the
  // result is handled as empty. Errors inside the block are thrown and end in the one handler
  // below.
  try {
    if (!DataAccess->Open(sql) && !DataAccess->LastError().isEmpty())
      throw std::runtime_error(DataAccess->LastError().toStdString());
    // The values are read by position and in their own types: looking each field up by name and
    // through its text cost as much as the reading itself.
    QHash<QString, int> positions;
    // Upper case makes the lookup independent of how the server spells the names it returns.
    for (int i = 0; i < DataAccess->GetFieldCount(); ++i)
      positions.insert(DataAccess->GetFieldName(i).toUpper(), i);
    const auto position = [&positions](const char* field) {
      return positions.value(QString::fromLatin1(field), -1);
    };
    const int number = position("MITGLIEDSNUMMER"), addressKey = position("ADRESSE"),
              name1 = position("NAME1"), vorname = position("VORNAME"), plz = position("PLZ"),
              ort = position("ORT"), telefon = position("TELEFON"), telefon2 = position("TELEFON2"),
              fax = position("FAX"), email = position("EMAIL"), district = position("BEZIRK"),
              admittedPerson = position("AUFNAHMEDATUM_ADRESSE"),
              admittedMembership = position("AUFNAHMEDATUM"), left = position("AUSTRITTSDATUM"),
              description = position("BESCHREIBUNG"), validFrom = position("GUELTIG_VON"),
              validTo = position("GUELTIG_BIS"), dueDate = position("FAELLIGKEITSDATUM"),
              amount = position("FAELLIGKEITSBETRAG"), paidAmount = position("BEZAHLTER_BETRAG"),
              paidDate = position("BEZAHLT_DATUM"), paid = position("BEZAHLT"),
              name2 = position("NAME2"), dokid = position("DOKID"),
              membershipID = position("MITGLIEDSCHAFT_ID"), id = position("ID");
    // After opening, the access already stands on the first row, so the loop tests for an empty
    // result and calls Next just between rows.
    for (bool row = !DataAccess->IsEmpty(); row; row = DataAccess->Next()) {
      const auto value = [&](int field) { return DataAccess->GetVariantByIndex(field); };
      const auto text = [&](int field) {
        const QVariant variant = value(field);
        return variant.isNull() ? QString() : variant.toString();
      };
      // A null stays an empty variant, which keeps a missing date apart from a date value.
      const auto date = [&](int field) {
        const QVariant variant = value(field);
        return variant.isNull() ? QVariant() : QVariant(variant.toDate());
      };
      const int membership = value(membershipID).toInt();
      // The main select carries the district's key but not its ID, so the membership is asked for
      // again with the excluded IDs. A row found means that the due is left out.
      if (!districtIDs.isEmpty()) {
        const bool excluded = DistrictTest->Open(
            QStringLiteral("select id from Mitgliedschaft where id = ") +
            QString::number(membership) + QStringLiteral(" and bezirk_id in (") +
            districtIDs.join(u',') + u')');
        // Taken before Close, so that the text cannot be lost with it. A failed test must not pass
        // as "not excluded", hence the throw below.
        const QString error = DistrictTest->LastError();
        DistrictTest->Close();
        if (!excluded && !error.isEmpty()) throw std::runtime_error(error.toStdString());
        if (excluded) continue;
      }
      QString booking;
      // Dues without DOKID skip the lookup. If the journal holds no matching entry, the booking
      // stays empty and the due is still listed.
      if (const QString document = text(dokid); !document.isEmpty() && Journalbewegungen) {
        // Case-sensitive, within the journal's own company condition.
        if (Journalbewegungen->FindFirst(BuildSqlEqualsText(QStringLiteral("DOKID"), document)))
          booking = qdl::columnValue(*Journalbewegungen, QStringLiteral("JOURNALBEWBUCHUNGNR"))
                        .toString();
        Journalbewegungen->Close();
      }
      // The person's own admission date goes first; the membership's date stands in when the
      // person has none.
      const QVariant admitted =
          value(admittedPerson).isNull() ? date(admittedMembership) : date(admittedPerson);
      // These 25 values follow RowFields position by position, so both have to change together.
      // Numbers and dates go in with their own types instead of as text.
      model->AppendRow({value(number).toInt(), text(addressKey), text(name1), text(vorname),
                        text(plz), text(ort), text(telefon), text(telefon2), text(fax),
                        text(email), text(district), admitted, date(left), text(description),
                        date(validFrom), date(validTo), date(dueDate), value(amount).toDouble(),
                        value(paidAmount).toDouble(), date(paidDate), value(paid).toInt(),
                        text(name2), booking, membership, value(id).toInt()});
    }
  } catch (const std::exception& error) {
    // A failing query ends the fill: the rows read so far stay, the error is shown.
    DataAccess->Close();
    model->Rebuild();
    qdl::messageDlg(QString::fromUtf8(error.what()), qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  DataAccess->Close();
  // Needed after the last append; the error path does the same for the rows read so far.
  model->Rebuild();
}

void TfmFaelligkeitSearch::LookupKey(TEnhEdit* edit, TBaseVKey& lookup, const QString& field) {
  qdl::searchKeyFilter(lookup, edit, field);
}

// ---- actions ------------------------------------------------------------------------------------

void TfmFaelligkeitSearch::AcMitgliedschaftoeffnenExecute() {
  // The selection holds IDs of dues, so the membership's ID is taken from the same row of the
  // model. With several rows selected, the first ID decides.
  const QStringList ids = GetSelectedIDs();
  if (ids.isEmpty()) return;
  const grid::MemoryModel* model = dxDBGrid->MemoryModel();
  const int key = model->Store().FieldIndex(QStringLiteral("ID"));
  const int membership = model->Store().FieldIndex(QStringLiteral("Mitgliedschaft_Id"));
  for (int row = 0; row < model->Store().RowCount(); ++row) {
    // Compared as text because the selection delivers its IDs as strings.
    if (model->Store().Value(row, key).toString() != ids.front()) continue;
    // Read from the database again; if the membership no longer exists, nothing opens.
    if (Mitgliedschaft->FindFirst(BuildSqlEqualsInt(QStringLiteral("MITGLIEDSCHAFT.ID"),
                                                    model->Store().Value(row, membership).toInt())))
      Mitgliedschaft->ShowEditForm(TEditMode::emChange, true);
    return;
  }
}

void TfmFaelligkeitSearch::acVerbuchenExecute() {
  QStringList ids;
  // Posting is tested here too, so the method does nothing without it, even when called other than
  // through the disabled action.
  if (!Posting || !GetSelectedIDs(ids)) return;
  QList<int> dues;
  for (const QString& id : ids) dues << id.toInt();
  {
    // The inner block destroys the dialog before the filter runs again.
    TfmBuchenMitgliedsbeitraege dialog(dues, Posting);
    dialog.ShowModal();
  }
  // The dialog does not report whether anything was posted, so the grid is read again in either
  // case.
  sbStartFilterClick();
}

void TfmFaelligkeitSearch::acVerbuchenResetExecute() {
  QStringList ids;
  if (!GetSelectedIDs(ids)) return;
  // Uses the connection of the window's own membership record, so the links are cleared in the
  // database from which the window opens its memberships.
  const qdl::LedgerLinkRemoval result =
      qdl::removeLedgerLinks(ids, Mitgliedschaft->Connection());
  // Full success shows no message. With five dues selected and one not found, the text names four
  // as cleared and lists the fifth with its reason.
  if (!result.Failed.isEmpty())
    qdl::messageDlg(QStringLiteral("Die Verbindung zur Buchung wurde bei ") +
                        QString::number(result.Reset) +
                        QStringLiteral(" Fälligkeiten gelöscht; bei folgenden nicht:\r\n") +
                        result.Failed.join(QStringLiteral("\r\n")),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
  // Runs after failures as well, because the dues saved before or after a failed one have already
  // lost their link.
  sbStartFilterClick();
}

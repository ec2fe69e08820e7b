/*
 * Lists the service reports of the care cases with their computed amounts and starts mail merges
 * for them. The filter controls are gathered into a CareOverviewFilter, turned into a where clause
 * and appended to a fixed select; ReadRows then turns each result row into a grid row. SelectSql
 * keeps the clause in LastWhere, so a mail merge covers the filter of the last query rather than
 * later edits in the controls. The free functions hold the rules for conditions and amounts and
 * need no window.
 */
#include "care/fBetreuungUebersicht.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/uEnhEdit.h"
#include "members/MembersService.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QHash>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

namespace careoverview {

// Grid fields in column order.
const std::vector<qdl::OverviewField> kCareOverviewFields{
    {"ID", "ID", false, ""},
    {"Betreuung", "Betreuung", true, ""},
    {"Betreuter", "Betreute/r", true, ""},
    {"Rechnungstraeger", "Rechnungsträger", true, ""},
    {"Mitarbeiter", "Mitarbeiter", true, ""},
    {"Art", "Art", true, ""},
    {"Taetigkeit", "Tätigkeit", true, ""},
    {"Uhrzeit_von", "Uhrzeit (von)", true, "duration"},
    {"Uhrzeit_bis", "Uhrzeit (bis)", true, "duration"},
    {"Zeit_min", "Zeit", true, "duration"},
    {"Menge", "Menge", true, "0,.##"},
    {"Preis", "Preis", true, "money"},
    {"Betrag", "Betrag", true, "money"},
    {"AnzahlKM_re", "Anzahl KM (re)", true, ""},
    {"AnzahlKM_ge", "Anzahl KM (ge)", true, ""},
    {"Info", "Info", true, ""},
    {"Spesen", "Spesen", true, "money"},
    {"Verrechnen", "Verrechnen", true, ""},
};
// Position of "ID" in the field list above; the selection is read from this column, so the two
// must stay in step.
constexpr int kCareOverviewIdColumn = 0;

// Two decimals, halves away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double careOverviewRound(double value) { return RoundValue(qdl::rmHalfAwayFromZero, 2, value); }

QString careOverviewPerson(const QVariant& name1, const QVariant& vorname, const QVariant& ort) {
  // Joined in one allocation: each row has two of these.
  const QString name = name1.toString();
  const QString first = vorname.toString();
  const QString place = ort.toString();
  QString text;
  // The 4 covers the separators: one space, a space with the opening bracket, and the closing
  // bracket, as in "Name Vorname (Ort)".
  text.reserve(name.size() + first.size() + place.size() + 4);
  text.append(name).append(u' ').append(first).append(u" (").append(place).append(u')');
  return text;
}

}  // namespace careoverview

namespace qdl {

// Each filter field left at 0 or at an invalid date adds no condition, and an untouched filter
// gives an empty string. Nummer 12 with ArtEntry 3 gives two conditions, Vkey 12 and Art 2, joined
// by "and". The aliases ab and am are those of careOverviewSql, so they must be changed together.
QString careOverviewWhere(const CareOverviewFilter& filter) {
  QStringList conditions;
  if (filter.Nummer != 0)
    conditions << BuildSqlConditionInt(QStringLiteral("Betreuung.Vkey"), QStringLiteral("="),
                                       filter.Nummer);
  if (filter.Von.isValid())
    conditions << BuildSqlConditionDate(QStringLiteral("Betreuung_meldung.datum"),
                                        QStringLiteral(">="), QDateTime(filter.Von, QTime(0, 0)),
                                        false);
  // Both bounds are inclusive and passed as midnight, which relies on datum holding a date without
  // a time of day.
  if (filter.Bis.isValid())
    conditions << BuildSqlConditionDate(QStringLiteral("Betreuung_meldung.datum"),
                                        QStringLiteral("<="), QDateTime(filter.Bis, QTime(0, 0)),
                                        false);
  // Entry 0 of the combo box means all kinds; entries 1 to 3 stand for the stored values 0 to 2.
  if (filter.ArtEntry > 0)
    conditions << BuildSqlConditionInt(QStringLiteral("Betreuung_meldung.Art"), QStringLiteral("="),
                                       filter.ArtEntry - 1);
  if (filter.BetreuterID != 0)
    conditions << BuildSqlConditionInt(QStringLiteral("ab.id"), QStringLiteral("="),
                                       filter.BetreuterID);
  // Compared on the case itself, because the select does not join the invoice address.
  if (filter.RechnungID != 0)
    conditions << BuildSqlConditionInt(QStringLiteral("Betreuung.Adresse_id_rechnung"),
                                       QStringLiteral("="), filter.RechnungID);
  if (filter.MitarbeiterID != 0)
    conditions << BuildSqlConditionInt(QStringLiteral("am.id"), QStringLiteral("="),
                                       filter.MitarbeiterID);
  QString where;
  for (qsizetype i = 0; i < conditions.size(); ++i)
    where += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + conditions[i];
  return where;
}

// Gives one row per report. Client, worker and activity type are joined strictly, so a report
// lacking one of them does not appear. The invoice address is only selected as an ID and looked up
// in ReadRows, so a missing one does not hide the report. The order is by client key, then case
// number.
QString careOverviewSql(const QString& where) {
  return QStringLiteral(
             " Select Betreuung_meldung.Id, Betreuung.Vkey as Betreuung, "
             "Betreuung.Adresse_id_rechnung, Betreuung.Preis1,  Betreuung.Preis2, "
             "Betreuung.Preis3, Betreuung.Beeintraechtigung, Betreuung.Unterstuetzung,   "
             "ab.Name1 as ab_name1, ab.Vorname as ab_vorname, ab.Ort as ab_ort,  am.Name1 as "
             "am_name1, am.Vorname as am_vorname, am.Ort as am_ort,  Betreuung_meldung.Info, "
             "Betreuung_meldung.Datum, Betreuung_meldung.Anzahlkm_ge,  "
             "Betreuung_meldung.Anzahlkm_re, Betreuung_meldung.Uhrzeit_von, "
             "Betreuung_meldung.Uhrzeit_bis,  Betreuung_meldung.Menge, Betreuung_meldung.Art, "
             "Betreuung_meldung.Lohn, Taetigkeit.vkey as taetigkeit,  "
             "Betreuung_meldung.Is_zuverrechnenbetreuer, Betreuung_meldung.Spesen, "
             "Betreuung_meldung.Zeit_min  FROM Betreuung  inner join adresse ab on ab.id = "
             "Betreuung.Adresse_id_betreuter  inner join Betreuung_meldung on "
             "Betreuung_meldung.Betreuung_id = Betreuung.Id  inner join adresse am on am.id = "
             "Betreuung_meldung.Adresse_id_mitarbeiter  inner join taetigkeit on taetigkeit.id = "
             "Betreuung_meldung.taetigkeit_id ") +
         where + BuildOrderByClause(QStringLiteral("ab.Vkey"), QStringLiteral("Betreuung.VKEY"));
}

double careOverviewAmount(const CareOverviewReport& report) {
  // From the price as the row shows it, so that the amount agrees with it.
  const double preis = careoverview::careOverviewRound(report.Lohn);
  // Kind 2 is paid by quantity alone, without the time: price 40 and quantity 2 give 80. A
  // quantity of 0 gives 0 here, since the replacement by 1 applies only to the other kinds.
  if (report.Art == 2) return careoverview::careOverviewRound(preis * report.Menge);
  // A report without quantity counts once, as the fee note pays it.
  const double menge = report.Menge == 0 ? 1 : report.Menge;
  // Minutes times quantity, as hours, times price: 90 minutes, no quantity and a price of 12.50
  // give 90 * 1 / 60 * 12.50 = 18.75. The quantity is a double, so the division by 60 keeps the
  // fraction of an hour.
  return careoverview::careOverviewRound(report.ZeitMin * menge / 60 * preis);
}

// Returns a clause in every case: when the last query had no filter, or none has run yet, the
// condition on the case ID stands in and takes in every case with a positive ID.
QString careOverviewMergeClause(const QString& lastWhere) {
  if (!lastWhere.isEmpty()) return lastWhere;
  return BuildWhereClause(
      BuildSqlConditionInt(QStringLiteral("Betreuung.id"), QStringLiteral(">"), 0));
}

// Without a selection the focused row alone is used. The IDs are those of reports, not of cases,
// and arrive as text from the grid.
QString careOverviewSelectionClause(const QStringList& selectedIDs, int focusedID) {
  if (selectedIDs.isEmpty())
    return BuildWhereClause(BuildSqlConditionInt(QStringLiteral("Betreuung_meldung.id"),
                                                 QStringLiteral("="), focusedID));
  QList<int> ids;
  for (const QString& id : selectedIDs) ids << id.toInt();
  return BuildWhereClause(buildIdListCondition(QStringLiteral("Betreuung_meldung.id"), ids));
}

QStringList careOverviewFields() {
  QStringList fields;
  for (const auto& field : careoverview::kCareOverviewFields)
    fields << QString::fromLatin1(field.Field);
  return fields;
}

}  // namespace qdl

TfmBetreuungUebersicht::TfmBetreuungUebersicht(QWidget* parent)
    : OverviewWindow(QStringLiteral("TfmBetreuungUebersicht"),
                     QStringLiteral("Übersicht Quendorlast Mobil"), parent) {
  const qdl::FilterRow& row = Filters();
  edVKey = row.add(new TEnhEdit(paFilters), "edVKey", "Nummer");
  edVKey->SetCheckMode(TEnhEdit::cInteger);
  edAdresse_ID_Betreuter = row.add(new TEnhEdit(paFilters), "edAdresse_ID_Betreuter", "Betreuter");
  cbArt = row.add(new QComboBox(paFilters), "cbArt", "Art");
  // The order of the entries is fixed by meaning: careOverviewWhere takes the index minus 1 as the
  // stored kind, and ReadRows shows the same names.
  cbArt->addItems({QStringLiteral("alle"), QStringLiteral("Normal"), QStringLiteral("Wochenende"),
                   QStringLiteral("Nacht")});
  edDatum_von = row.add(new TEnhEdit(paFilters), "edDatum_von", "Datum (von - bis)");
  edDatum_bis = row.add(new TEnhEdit(paFilters), "edDatum_bis", nullptr);
  for (TEnhEdit* date : {edDatum_von, edDatum_bis}) {
    date->SetCheckMode(TEnhEdit::cDate);
    date->SetButtonVisible(true);
  }
  edAdresse_ID_Mitarbeiter =
      row.add(new TEnhEdit(paFilters), "edAdresse_ID_Mitarbeiter", "Mitarbeiter");
  edAdresse_id_Rechnungstraeger =
      row.add(new TEnhEdit(paFilters), "edAdresse_id_Rechnungstraeger", "Rechnungsträger");
  FinishFilters();

  // Must come before the lookup of "Betrag" below, which needs the columns to exist.
  SetFields(careoverview::kCareOverviewFields);
  grid::ViewState& state = dxDBGrid->State();
  // The footers total the amounts, not the wage rates.
  state.ColumnByField(QStringLiteral("Betrag"))->SummaryKind = grid::SummaryKind::skSum;
  state.NotifyChanged();

  AcSeriendruck = mAktionen->addAction(QStringLiteral("Seriendruck"));
  AcSeriendruck->setObjectName(QStringLiteral("AcSeriendruck"));
  AcSeriendruckSelected =
      mAktionen->addAction(QStringLiteral("Seriendruck (nur selektierte Daten)"));
  AcSeriendruckSelected->setObjectName(QStringLiteral("AcSeriendruckSelected"));
  mAktionen->addSeparator();
  mAktionen->addAction(Overview->AcOeffnen);
  connect(AcSeriendruck, &QAction::triggered, this,
          [this] { qdl::guarded([this] { AcSeriendruckExecute(); }); });
  connect(AcSeriendruckSelected, &QAction::triggered, this,
          [this] { qdl::guarded([this] { AcSeriendruckSelectedExecute(); }); });

  FilterOnChange(cbArt);
  // The three address fields behave alike: the button opens the address lookup, and leaving the
  // field processes a key typed by hand. All of them work through the one Adresse record.
  for (TEnhEdit* edit :
       {edAdresse_ID_Betreuter, edAdresse_ID_Mitarbeiter, edAdresse_id_Rechnungstraeger}) {
    edit->setMaxLength(15);
    edit->SetButtonVisible(true);
    connect(edit, &TEnhEdit::OnButtonClick, this,
            [this, edit] { qdl::guarded([this, edit] { edAdresseButtonClick(edit); }); });
    connect(edit, &TEnhEdit::OnExit, this,
            [this, edit] { qdl::guarded([this, edit] { edAdresseExit(edit); }); });
  }

  // Has to exist before FormCreate, as RowsConnection dereferences it for the connection of every
  // query.
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  FormCreate();
}

TfmBetreuungUebersicht::~TfmBetreuungUebersicht() = default;

qdl::CareOverviewFilter TfmBetreuungUebersicht::Filter() {
  qdl::CareOverviewFilter filter;
  filter.Nummer = edVKey->GetIntValue();
  // The address fields show keys, but the filter works with IDs; keyFieldID supplies the ID
  // belonging to the field.
  filter.BetreuterID = qdl::keyFieldID(edAdresse_ID_Betreuter);
  filter.ArtEntry = cbArt->currentIndex();
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.MitarbeiterID = qdl::keyFieldID(edAdresse_ID_Mitarbeiter);
  filter.RechnungID = qdl::keyFieldID(edAdresse_id_Rechnungstraeger);
  return filter;
}

db::Connection& TfmBetreuungUebersicht::RowsConnection() { return *Adresse->Connection(); }

QString TfmBetreuungUebersicht::SelectSql() {
  // Kept for the mail merge, and replaced with each new statement.
  LastWhere = qdl::careOverviewWhere(Filter());
  return qdl::careOverviewSql(LastWhere);
}

void TfmBetreuungUebersicht::ReadRows(db::Statement& query, grid::MemoryModel& model) {
  // The invoice addresses are read once each.
  auto rechnungen = qdl::createBuffer<TAdresseBuffer>(&RowsConnection());
  QHash<int, QString> rechnungText;
  const auto column = [&query](const char* name) {
    return query.fieldIndex(QString::fromLatin1(name));
  };
  // The positions are looked up once before the loop instead of by name for every row. The names
  // are the aliases of careOverviewSql, so a renamed alias has to be changed here too.
  const int cId = column("ID"), cBetreuung = column("BETREUUNG"),
            cRechnung = column("ADRESSE_ID_RECHNUNG"), cAbName = column("AB_NAME1"),
            cAbVorname = column("AB_VORNAME"), cAbOrt = column("AB_ORT"),
            cAmName = column("AM_NAME1"), cAmVorname = column("AM_VORNAME"),
            cAmOrt = column("AM_ORT"), cInfo = column("INFO"), cKmGe = column("ANZAHLKM_GE"),
            cKmRe = column("ANZAHLKM_RE"), cVon = column("UHRZEIT_VON"),
            cBis = column("UHRZEIT_BIS"), cMenge = column("MENGE"), cArt = column("ART"),
            cLohn = column("LOHN"), cTaetigkeit = column("TAETIGKEIT"),
            cVerrechnen = column("IS_ZUVERRECHNENBETREUER"), cSpesen = column("SPESEN"),
            cZeit = column("ZEIT_MIN");
  // Minutes, which the duration columns show as "hh:mm"; none where nothing was entered.
  const auto timeText = [](int minutes) { return minutes <= 0 ? QVariant() : QVariant(minutes); };
  while (query.next()) {
    qdl::CareOverviewReport report;
    report.Art = query.value(cArt).toInt();
    report.ZeitMin = query.value(cZeit).toInt();
    report.Menge = query.value(cMenge).toDouble();
    report.Lohn = query.value(cLohn).toDouble();
    const int rechnungID = query.value(cRechnung).toInt();
    auto known = rechnungText.find(rechnungID);
    // An address that cannot be read is remembered with an empty text, so it is not searched for
    // again with every further report.
    if (known == rechnungText.end()) {
      QString text;
      if (rechnungen->FindByID(rechnungID)) {
        const TAdresse& found = rechnungen->GetRecord();
        text = careoverview::careOverviewPerson(found.NAME1, found.VORNAME, found.ORT);
      }
      known = rechnungText.insert(rechnungID, text);
    }
    // The reference points into the hash and holds only until the next insert, which can happen no
    // earlier than the next row.
    const QString& rechnung = known.value();
    const QVariant verrechnen = query.value(cVerrechnen);
    // The values must follow kCareOverviewFields in number and order; note that the "re"
    // kilometres come before the "ge" ones. A kind other than 1 or 2 shows as "Normal", and a
    // billing flag that is null counts as set. The quantity is shown as stored, so a report may
    // show 0 although its amount counts it as 1.
    model.AppendRow({query.value(cId).toInt(), query.value(cBetreuung).toInt(),
                     careoverview::careOverviewPerson(query.value(cAbName), query.value(cAbVorname),
                                                      query.value(cAbOrt)),
                     rechnung,
                     careoverview::careOverviewPerson(query.value(cAmName), query.value(cAmVorname),
                                                      query.value(cAmOrt)),
                     report.Art == 1   ? QStringLiteral("Wochenende")
                     : report.Art == 2 ? QStringLiteral("Nacht")
                                       : QStringLiteral("Normal"),
                     query.value(cTaetigkeit).toString(), timeText(query.value(cVon).toInt()),
                     timeText(query.value(cBis).toInt()), timeText(report.ZeitMin),
                     careoverview::careOverviewRound(report.Menge),
                     careoverview::careOverviewRound(report.Lohn), qdl::careOverviewAmount(report),
                     query.value(cKmRe).toDouble(), query.value(cKmGe).toDouble(),
                     query.value(cInfo).toString(), query.value(cSpesen).toDouble(),
                     verrechnen.isNull() || verrechnen.toInt() != 0});
  }
}

void TfmBetreuungUebersicht::edAdresseButtonClick(TEnhEdit* edit) {
  // Text already typed narrows the lookup to matching keys; an empty field opens it without a
  // condition.
  const QString preset = edit->text().isEmpty() ? QString()
                                                : BuildSqlCondition(QStringLiteral("Adresse.vkey"),
                                                                    QStringLiteral("like"),
                                                                    edit->text(), false, false);
  qdl::lookupKeyField(*Adresse, edit, preset);
}

void TfmBetreuungUebersicht::edAdresseExit(TEnhEdit* edit) { qdl::leaveKeyField(*Adresse, edit); }

void TfmBetreuungUebersicht::AcSeriendruckExecute() {
  LastWhere = qdl::careOverviewMergeClause(LastWhere);
  ShowMailMergeDialog(LastWhere, 0, QString());
}

void TfmBetreuungUebersicht::AcSeriendruckSelectedExecute() {
  QStringList selected;
  GetSelectedIDs(*dxDBGrid, careoverview::kCareOverviewIdColumn, selected);
  // The focused row is passed along for the case that nothing is selected. LastWhere is left
  // untouched, so a later full mail merge still follows the filter.
  const QString clause = qdl::careOverviewSelectionClause(
      selected, GetSelectedID(*dxDBGrid, careoverview::kCareOverviewIdColumn));
  if (!clause.isEmpty()) ShowMailMergeDialog(clause, 0, QString());
}

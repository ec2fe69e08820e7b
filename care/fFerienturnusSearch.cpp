#include "care/fFerienturnusSearch.h"

#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "care/HolidayNumbering.h"
#include "care/uFerienturnus.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace ferienturnussearch {

const char* const kSelect =
    "Select Ferienturnus.ID, Ferienturnus.VKEY, Ferienturnus.DATUM_VON,   "
    "Ferienturnus.DATUM_BIS, Ferienturnus.ADRESSE_ID_HOTEL, Ferienturnus.MAX_TEILNEHMER,   "
    "Ferienturnus.MIN_BETREUER, Ferienturnus.INSERTUSER, Ferienturnus.INSERTDATE,   "
    "Ferienturnus.UPDATEUSER, Ferienturnus.UPDATEDATE, Ferienturnus.RVS,   "
    "Ferienturnus.BEGIN_ORT, Ferienturnus.BEGIN_ZEIT, Ferienturnus.ENDE_ORT,   "
    "Ferienturnus.ENDE_ZEIT from  Ferienturnus ";

QDateTime holidaySearchDay(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

}  // namespace ferienturnussearch

namespace fsearch = ferienturnussearch;

TfmFerienturnusSearch::TfmFerienturnusSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmFerienturnusSearch"));
  setWindowTitle(QStringLiteral("Übersicht Ferienaufenthalt"));
  grid::ViewState& state = dxDBGrid->State();
  const std::pair<const char*, const char*> columns[] = {
      {"VKEY", "Turnus"},          {"DATUM_VON", "Zeitraum Von"}, {"DATUM_BIS", "Zeitraum bis"},
      {"BEGIN_ORT", "Ort (von)"},  {"BEGIN_ZEIT", "Zeit (von)"},  {"ENDE_ORT", "Ort (bis)"},
      {"ENDE_ZEIT", "Zeit (bis)"}};
  for (const auto& [field, caption] : columns)
    state.AddColumn(QStringLiteral("dxDBGrid") + QString::fromLatin1(field),
                    QString::fromLatin1(field), QString::fromUtf8(caption));
  state.NotifyChanged();

  AddCheckedFilter(edVKey, "edVKey", "laVKey", "Turnus", CheckEdit::cNone);
  AddCheckedFilter(edDatum_von_von, "edDatum_von_von", "laDatum_von", "Zeitraum von (von - bis)",
                   CheckEdit::cDate);
  AddCheckedFilter(edDatum_von_bis, "edDatum_von_bis", nullptr, "", CheckEdit::cDate);
  AddCheckedFilter(edDatum_bis_von, "edDatum_bis_von", "laDatum_bis", "Zeitraum bis (von - bis)",
                   CheckEdit::cDate);
  AddCheckedFilter(edDatum_bis_bis, "edDatum_bis_bis", nullptr, "", CheckEdit::cDate);

  mAktionen->addSeparator();
  AddListAction(acSeriendokument, "acSeriendokument", "Seriendokument",
                &TfmFerienturnusSearch::acSeriendokumentExecute, mAktionen);
  AddListAction(AcSeriendruckSelected, "AcSeriendruckSelected",
                "Seriendruck (nur markierter Ferienaufenthalt)",
                &TfmFerienturnusSearch::AcSeriendruckSelectedExecute, mAktionen);
  mAktionen->addSeparator();
  AddListAction(AcTeilnehmerNummerierungAktualisieren, "AcTeilnehmerNummerierungAktualisieren",
                "Teilnehmernummerierung aktualisieren",
                &TfmFerienturnusSearch::AcTeilnehmerNummerierungAktualisierenExecute, mAktionen);
  AddListAction(AcBetreuerNummerierungAktualisieren, "AcBetreuerNummerierungAktualisieren",
                "Betreuerummerierung aktualisieren",
                &TfmFerienturnusSearch::AcBetreuerNummerierungAktualisierenExecute, mAktionen);
}

TfmFerienturnusSearch::~TfmFerienturnusSearch() = default;

void TfmFerienturnusSearch::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseSearch::SetDataObject(dataObject);
  const bool mayChange = dataObject && CanChange;
  AcTeilnehmerNummerierungAktualisieren->setEnabled(mayChange);
  AcBetreuerNummerierungAktualisieren->setEnabled(mayChange);
}

QString TfmFerienturnusSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QString::fromLatin1(fsearch::kSelect) + where + u' ' + BuildOrderBy(order);
}

// Without a preset: the turns that start in the business year or later.
QString TfmFerienturnusSearch::GetDefaultFilter() {
  return BuildWhereClause(
      BuildSqlConditionDate(QStringLiteral("Ferienturnus.DATUM_VON"), QStringLiteral(">="),
                            fsearch::holidaySearchDay(FirstDayOfBusinessYear()), false));
}

QString TfmFerienturnusSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("Ferienturnus.VKey"), QStringLiteral("like"),
                             edVKey->text(), false, false);
  const std::tuple<TEnhEdit*, const char*, const char*> dates[] = {
      {edDatum_von_von, "Ferienturnus.datum_von", ">="},
      {edDatum_von_bis, "Ferienturnus.datum_von", "<="},
      {edDatum_bis_von, "Ferienturnus.Datum_bis", ">="},
      {edDatum_bis_bis, "Ferienturnus.datum_bis", "<="}};
  for (const auto& [edit, field, op] : dates)
    if (HasFilterValue(control, edit, true) && edit->GetDateValue().isValid())
      return BuildSqlConditionDate(QString::fromLatin1(field), QString::fromLatin1(op),
                                   fsearch::holidaySearchDay(edit->GetDateValue()), false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmFerienturnusSearch::SetFilterValue(const QString& table, const QString& field,
                                           const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Ferienturnus"), Qt::CaseInsensitive) != 0) return;
  if (field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0) {
    edVKey->setText(value);
  } else if (field.compare(QLatin1String("DATUM_VON"), Qt::CaseInsensitive) == 0 &&
             op == QLatin1String(">=")) {
    edDatum_von_von->SetDateValue(PresetFilterDate(value));
  }
}

void TfmFerienturnusSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  auto* turn = dynamic_cast<TFerienturnus*>(DataObject);
  if (!turn) return;
  auto put = [&row](const char* field, const QVariant& value) {
    row.insert(QString::fromLatin1(field), value);
  };
  put("DATUM_VON", turn->DATUM_VON);
  put("DATUM_BIS", turn->DATUM_BIS);
  put("ADRESSE_ID_HOTEL", turn->ADRESSE_ID_HOTEL);
  put("MAX_TEILNEHMER", turn->MAX_TEILNEHMER);
  put("MIN_BETREUER", turn->MIN_BETREUER);
  put("BEGIN_ORT", turn->BEGIN_ORT);
  put("BEGIN_ZEIT", turn->BEGIN_ZEIT);
  put("ENDE_ORT", turn->ENDE_ORT);
  put("ENDE_ZEIT", turn->ENDE_ZEIT);
}

void TfmFerienturnusSearch::acSeriendokumentExecute() {
  const QString where =
      CurrentWhere.trimmed().isEmpty()
          ? BuildWhereClause(BuildSqlConditionInt(QStringLiteral("Ferienturnus.id"),
                                                  QStringLiteral(">"), 0))
          : CurrentWhere;
  ShowMailMergeDialog(where, 0, QString());
}

// The selected turns in chunks the server accepts.
void TfmFerienturnusSearch::AcSeriendruckSelectedExecute() {
  MailMergeMarkedRows(QStringLiteral("Ferienturnus.id"));
}

void TfmFerienturnusSearch::AcTeilnehmerNummerierungAktualisierenExecute() { Renumber(false); }

void TfmFerienturnusSearch::AcBetreuerNummerierungAktualisierenExecute() { Renumber(true); }

void TfmFerienturnusSearch::Renumber(bool carers) {
  if (!CanChange) return;
  auto addresses = qdl::createRecord<TAdresse>();
  addresses->SetSkipDetails(true);
  auto turn = qdl::createRecord<TFerienturnus>();
  if (!turn->FindByID(GetSelectedID())) return;
  const qdl::HolidayRenumbering outcome = qdl::renumberHolidayList(
      *turn, carers ? qdl::HolidayList::Betreuer : qdl::HolidayList::Teilnehmer, *addresses);
  if (outcome.Numbered == 0) return;
  if (outcome.Result != TBaseResult::bcOK) {
    qdl::messageDlg(QStringLiteral("Der Ferienaufenthalt konnte nicht gespeichert werden (%1).")
                        .arg(GetResultCodeText(outcome.Result)),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  qdl::messageDlg(carers ? QStringLiteral("Betreuernummerierung wurde durchgeführt")
                         : QStringLiteral("Teilnehmernummerierung wurde durchgeführt"),
                  qdl::MsgDlgType::mtInformation, qdl::mbOK);
}

/*
 * Lists the holiday turns and starts actions on them. The constructor hands the base class the
 * statement, the columns and the menu actions. SetDataObject switches the renumbering actions with
 * the current record and the right to change, and UpdateGridRow carries the record's values into
 * its grid row. The mail merges work on the current filter or the marked rows, while Renumber
 * loads the selected turn afresh and leaves the current record alone.
 */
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

// The field names are also the keys used in AddListColumns and UpdateGridRow, so a renamed field
// has to change in all three places. Hotel and planned sizes are read although they have no column
// in the list.
const char* const kSelect =
    "Select Ferienturnus.ID, Ferienturnus.VKEY, Ferienturnus.DATUM_VON,   "
    "Ferienturnus.DATUM_BIS, Ferienturnus.ADRESSE_ID_HOTEL, Ferienturnus.MAX_TEILNEHMER,   "
    "Ferienturnus.MIN_BETREUER, Ferienturnus.INSERTUSER, Ferienturnus.INSERTDATE,   "
    "Ferienturnus.UPDATEUSER, Ferienturnus.UPDATEDATE, Ferienturnus.RVS,   "
    "Ferienturnus.BEGIN_ORT, Ferienturnus.BEGIN_ZEIT, Ferienturnus.ENDE_ORT,   "
    "Ferienturnus.ENDE_ZEIT from  Ferienturnus ";

}  // namespace ferienturnussearch

namespace fsearch = ferienturnussearch;

TfmFerienturnusSearch::TfmFerienturnusSearch(QWidget* parent)
    : EventSearch(QStringLiteral("Ferienturnus"), "Turnus", parent) {
  setObjectName(QStringLiteral("fmFerienturnusSearch"));
  setWindowTitle(QStringLiteral("Übersicht Ferienaufenthalt"));
  SelectStatement = QString::fromLatin1(fsearch::kSelect);
  AddListColumns({{"VKEY", "Turnus"},
                  {"DATUM_VON", "Zeitraum Von"},
                  {"DATUM_BIS", "Zeitraum bis"},
                  {"BEGIN_ORT", "Ort (von)"},
                  {"BEGIN_ZEIT", "Zeit (von)"},
                  {"ENDE_ORT", "Ort (bis)"},
                  {"ENDE_ZEIT", "Zeit (bis)"}});

  mAktionen->addSeparator();
  AddListAction(acSeriendokument, "acSeriendokument", "Seriendokument",
                &TfmFerienturnusSearch::acSeriendokumentExecute, mAktionen);
  AddListAction(AcSeriendruckSelected, "AcSeriendruckSelected",
                "Seriendruck (nur markierter Ferienaufenthalt)",
                &TfmFerienturnusSearch::AcSeriendruckSelectedExecute, mAktionen);
  mAktionen->addSeparator();
  // The two renumbering actions must exist before SetDataObject runs, as it enables or disables
  // them without testing the pointers.
  AddListAction(AcTeilnehmerNummerierungAktualisieren, "AcTeilnehmerNummerierungAktualisieren",
                "Teilnehmernummerierung aktualisieren",
                &TfmFerienturnusSearch::AcTeilnehmerNummerierungAktualisierenExecute, mAktionen);
  AddListAction(AcBetreuerNummerierungAktualisieren, "AcBetreuerNummerierungAktualisieren",
                "Betreuerummerierung aktualisieren",
                &TfmFerienturnusSearch::AcBetreuerNummerierungAktualisierenExecute, mAktionen);
}

TfmFerienturnusSearch::~TfmFerienturnusSearch() = default;

void TfmFerienturnusSearch::SetDataObject(TBaseVKey* dataObject) {
  EventSearch::SetDataObject(dataObject);
  // Needs a current record as well as the right to change. Renumber tests the right again itself.
  const bool mayChange = dataObject && CanChange;
  AcTeilnehmerNummerierungAktualisieren->setEnabled(mayChange);
  AcBetreuerNummerierungAktualisieren->setEnabled(mayChange);
}

// Takes the values from the record in memory instead of reading the row again. If the current
// object is no holiday turn, the row keeps what the base class put there.
void TfmFerienturnusSearch::UpdateGridRow(QVariantMap& row) {
  EventSearch::UpdateGridRow(row);
  auto* turn = dynamic_cast<TFerienturnus*>(DataObject);
  if (!turn) return;
  PutRowValues(row,
               {{"DATUM_VON", turn->DATUM_VON},
                {"DATUM_BIS", turn->DATUM_BIS},
                {"ADRESSE_ID_HOTEL", turn->ADRESSE_ID_HOTEL},
                {"MAX_TEILNEHMER", turn->MAX_TEILNEHMER},
                {"MIN_BETREUER", turn->MIN_BETREUER},
                {"BEGIN_ORT", turn->BEGIN_ORT},
                {"BEGIN_ZEIT", turn->BEGIN_ZEIT},
                {"ENDE_ORT", turn->ENDE_ORT},
                {"ENDE_ZEIT", turn->ENDE_ZEIT}},
               false);
}

void TfmFerienturnusSearch::acSeriendokumentExecute() {
  // Without a filter, or with one of blanks only, the merge gets the condition that the ID is
  // greater than 0, so it still receives a condition and covers the turns with a positive ID.
  const QString where = CurrentWhere.trimmed().isEmpty()
                            ? BuildWhereClause(BuildSqlConditionInt(
                                  QStringLiteral("Ferienturnus.id"), QStringLiteral(">"), 0))
                            : CurrentWhere;
  ShowMailMergeDialog(where, 0, QString());
}

// The selected turns in chunks the server accepts.
void TfmFerienturnusSearch::AcSeriendruckSelectedExecute() {
  MailMergeMarkedRows(QStringLiteral("Ferienturnus.id"));
}

void TfmFerienturnusSearch::AcTeilnehmerNummerierungAktualisierenExecute() { Renumber(false); }

void TfmFerienturnusSearch::AcBetreuerNummerierungAktualisierenExecute() { Renumber(true); }

// Numbers one list of the selected turn anew, the carers or the participants, and reports the
// outcome. Without the right to change, or if the turn cannot be found, it ends without a message.
void TfmFerienturnusSearch::Renumber(bool carers) {
  if (!CanChange) return;
  // One address record serves the whole run; its detail lists are skipped because the renumbering
  // is about the persons' names.
  auto addresses = qdl::createRecord<TAdresse>();
  addresses->SetSkipDetails(true);
  // A separate record, so the renumbering does not alter the fields of DataObject.
  auto turn = qdl::createRecord<TFerienturnus>();
  if (!turn->FindByID(GetSelectedID())) return;
  const qdl::HolidayRenumbering outcome = qdl::renumberHolidayList(
      *turn, carers ? qdl::HolidayList::Betreuer : qdl::HolidayList::Teilnehmer, *addresses);
  // Tested before the result: if no row was numbered, neither the error nor the success message
  // appears.
  if (outcome.Numbered == 0) return;
  if (outcome.Result != TBaseResult::bcOK) {
    qdl::messageDlg(QStringLiteral("Der Ferienaufenthalt konnte nicht gespeichert werden (%1).")
                        .arg(GetResultCodeText(outcome.Result)),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  // Reached only after bcOK. The list has no column for the numbers of participants or carers, so
  // no grid row has to be updated here.
  qdl::messageDlg(carers ? QStringLiteral("Betreuernummerierung wurde durchgeführt")
                         : QStringLiteral("Teilnehmernummerierung wurde durchgeführt"),
                  qdl::MsgDlgType::mtInformation, qdl::mbOK);
}

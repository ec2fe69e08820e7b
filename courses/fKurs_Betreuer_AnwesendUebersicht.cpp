/*
 * Lists helper attendances from a view object whose rows are copied into the grid's memory model.
 * The constructor sets up the columns, the filters and the two actions. GetFilterCondition turns
 * the filter edits into conditions, and OpenQuery loads the result in the field order of
 * RowFields. Change and delete take the ID of the selected row, hand it to the dialog and, on
 * success, run the search again instead of patching the grid.
 */
#include "courses/fKurs_Betreuer_AnwesendUebersicht.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "courses/fKurs_Betreuer_AnwesendEdit.h"
#include "courses/fKurs_Teilnehmer_AnwesendSearch.h"
#include "courses/uKurs_betreuer_anwesendView.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/FilterRow.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/ScreenFit.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenu>

namespace kursbetreueranwesenduebersicht {

// An invalid QDate becomes a null QVariant, so a day that was not entered stays an empty cell.
QVariant dateOrNull(const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); }

}  // namespace kursbetreueranwesenduebersicht

namespace kbau = kursbetreueranwesenduebersicht;

// The order of the stored values: AppendRow in OpenQuery passes its 23 values by position, so a
// field added, dropped or moved here needs the same change there. ID has no grid column, yet it is
// the key LocateRow searches by.
QStringList TfmKurs_Betreuer_AnwesendUebersicht::RowFields() {
  return {QStringLiteral("ID"),
          QStringLiteral("KURS"),
          QStringLiteral("SEMINARORT"),
          QStringLiteral("DATUM"),
          QStringLiteral("UHRZEIT_VON"),
          QStringLiteral("UHRZEIT_BIS"),
          QStringLiteral("TN_ANGERECHNET"),
          QStringLiteral("TN_ABGERECHNET_DATUM"),
          QStringLiteral("TN_VKEY"),
          QStringLiteral("TN_NAME1"),
          QStringLiteral("TN_NAME2"),
          QStringLiteral("TN_VORNAME"),
          QStringLiteral("TN_ORT"),
          QStringLiteral("BT_VKEY"),
          QStringLiteral("BT_NAME1"),
          QStringLiteral("BT_NAME2"),
          QStringLiteral("BT_VORNAME"),
          QStringLiteral("BT_ORT"),
          QStringLiteral("BT_ANGERECHNET"),
          QStringLiteral("BT_ABGERECHNET_DATUM"),
          QStringLiteral("KILOMETER"),
          QStringLiteral("IS_HINFAHRT"),
          QStringLiteral("IS_RUECKFAHRT")};
}

TfmKurs_Betreuer_AnwesendUebersicht::TfmKurs_Betreuer_AnwesendUebersicht(QWidget* parent)
    : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmKurs_Betreuer_AnwesendUebersicht"));
  setWindowTitle(QStringLiteral("Anwesenheit Betreuer"));
  // Opens as large as the other overviews, not at the search list's designed size.
  qdl::sizeToOverviewShare(this);
  grid::ViewState& state = dxDBGrid->State();
  const std::pair<const char*, const char*> columns[] = {
      {"KURS", "Kurs"},
      {"SEMINARORT", "Seminarort"},
      {"DATUM", "Datum"},
      {"UHRZEIT_VON", "Von"},
      {"UHRZEIT_BIS", "Bis"},
      // Who a row is about comes first, the helper and then the participant: with the
      // participant at the far right, a helper's lessons of one day looked like the same row
      // (and before that, one lesson looked double for two helpers).
      {"BT_VKEY", "Betreuer"},
      {"BT_NAME1", "Betr. Name"},
      {"BT_VORNAME", "Betr. Vorname"},
      {"TN_VKEY", "Teilnehmer"},
      {"TN_NAME1", "Teiln. Name"},
      {"TN_VORNAME", "Teiln. Vorname"},
      {"BT_ANGERECHNET", "Betr. abgerech."},
      {"BT_ABGERECHNET_DATUM", "Betr. abgerech. am"},
      {"KILOMETER", "Kilometer"},
      {"IS_HINFAHRT", "Hinfahrt"},
      {"IS_RUECKFAHRT", "Rückfahrt"},
      {"TN_ANGERECHNET", "Teiln. abgerech."},
      {"TN_ABGERECHNET_DATUM", "Teiln. abgerech. am"},
      {"BT_NAME2", "Betr. Name 2"},
      {"BT_ORT", "Betr. Ort"},
      {"TN_NAME2", "Teiln. Name 2"},
      {"TN_ORT", "Teiln. Ort"}};
  // Columns find their values by field name, so their order is independent of that of RowFields.
  for (const auto& [field, caption] : columns) {
    grid::Column* column = state.AddColumn(QStringLiteral("dxDBGrid") + QString::fromLatin1(field),
                                           QString::fromLatin1(field), QString::fromUtf8(caption));
    const QString name = column->FieldName;
    // The suffix takes in TN_ANGERECHNET and BT_ANGERECHNET but not dates such as
    // BT_ABGERECHNET_DATUM. These marks are shown as integer boxes, the trips as boolean ones.
    if (name.endsWith(QLatin1String("_ANGERECHNET")))
      column->CheckBoxKind = grid::CheckBoxKind::ckInteger;
    else if (name.startsWith(QLatin1String("IS_")))
      column->CheckBoxKind = grid::CheckBoxKind::ckBoolean;
  }
  state.NotifyChanged();
  UseMemoryMode()->SetFields(RowFields());

  auto* filters = static_cast<QBoxLayout*>(paFilters->layout());
  const qdl::FilterRow row(paFilters, filters);
  edDatum_von = row.edit("edDatum_von", CheckEdit::cDate);
  row.labelled("laDatum", "Datum (von - bis)", edDatum_von);
  edDatum_bis = row.edit("edDatum_bis", CheckEdit::cDate);
  row.append(edDatum_bis);
  edBetreuer = row.edit("edBetreuer", CheckEdit::cNone);
  edBetreuer->SetButtonVisible(true);
  row.labelled("laBetreuer", "Betreuer", edBetreuer);
  connect(edBetreuer, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edBetreuerButtonClick(); }); });

  mAktionen->addSeparator();
  AddListAction(AcAnwesenheitChange, "AcAnwesenheitChange", "Ändern",
                &TfmKurs_Betreuer_AnwesendUebersicht::AcAnwesenheitChangeExecute, mAktionen);
  AddListAction(AcAnwesenheitDelete, "AcAnwesenheitDelete", "Löschen",
                &TfmKurs_Betreuer_AnwesendUebersicht::AcAnwesenheitDeleteExecute, mAktionen);

  View = qdl::createRecord<TKurs_betreuer_anwesendView>();
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
}

TfmKurs_Betreuer_AnwesendUebersicht::~TfmKurs_Betreuer_AnwesendUebersicht() = default;

void TfmKurs_Betreuer_AnwesendUebersicht::StartSearch(const QString& presetWhere,
                                                      const QString& fixedWhere) {
  TfmBaseSearch::StartSearch(presetWhere, fixedWhere);
  // Changing and deleting work on one row, so multiple selection is switched off once the base
  // class has started the search.
  SetMultiSelect(false, qdl::SelectionAccept::SingleRow);
}

// On 17 March the list opens with the lessons from 1 March on; there is no upper limit.
QString TfmKurs_Betreuer_AnwesendUebersicht::GetDefaultFilter() {
  return qdl::dayCondition(QStringLiteral("Kurs_Teilnehmer_Anwesend.datum"), QStringLiteral(">="),
                           qdl::firstOfThisMonth());
}

QString TfmKurs_Betreuer_AnwesendUebersicht::GetDefaultOrder() {
  return BuildOrderByClause(QStringLiteral("Kurs_Teilnehmer_Anwesend.Datum"),
                            QStringLiteral("Kurs_Teilnehmer_Anwesend.uhrzeit_von"));
}

// Shows a preset lower limit in the from edit, so that the user sees it and can change it. Table
// and field match in any case, and the operator may have blanks around it. Other presets get just
// the base class's handling.
void TfmKurs_Betreuer_AnwesendUebersicht::SetFilterValue(const QString& table, const QString& field,
                                                         const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Kurs_Teilnehmer_Anwesend"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("datum"), Qt::CaseInsensitive) == 0 &&
      op.trimmed() == QLatin1String(">="))
    edDatum_von->SetDateValue(qdl::presetDate(value));
}

// Judges one control per call. A date edit with a valid date gives the condition for its own end
// of the period, that day included; without one, the control falls through to the base class.
QString TfmKurs_Betreuer_AnwesendUebersicht::GetFilterCondition(QWidget* control) {
  for (const auto& [edit, op] : {std::pair{edDatum_von, ">="}, {edDatum_bis, "<="}})
    if (control == edit && edit->GetDateValue().isValid())
      return qdl::dayCondition(QStringLiteral("Kurs_Teilnehmer_Anwesend.Datum"),
                               QString::fromLatin1(op), edit->GetDateValue());
  // The key's beginning, in any case: quoted and folded on both sides.
  if (HasFilterValue(control, edBetreuer, true))
    return BuildSqlCondition(QStringLiteral("adrbt.vkey"), QStringLiteral("like"),
                             edBetreuer->text() + u'%', false, false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmKurs_Betreuer_AnwesendUebersicht::OpenQuery(const QString& where, const QString& order) {
  TfmBaseSearch::OpenQuery(where, order);
  qdl::WaitCursor wait;
  grid::MemoryModel* model = dxDBGrid->MemoryModel();
  model->SetFields(RowFields());
  // Marked open only after the last row is in, so a failed read leaves it closed.
  SetMemoryRowsOpen(false);
  try {
    // Open and Next both tell whether the view stands on a row, so an empty result skips the loop
    // and ends with an empty list, without a message.
    for (bool found = View->Open(where, order); found; found = View->Next()) {
      const TKurs_betreuer_anwesendView& row = *View;
      // The view's IDAlpha is converted to int because LocateRow searches for an int key.
      model->AppendRow({row.IDAlpha.toInt(),
                        row.KURS,
                        row.SEMINARORT,
                        kbau::dateOrNull(row.DATUM),
                        MinutesToTimeText(row.UHRZEIT_VON, false),
                        MinutesToTimeText(row.UHRZEIT_BIS, false),
                        row.TN_ANGERECHNET,
                        kbau::dateOrNull(row.TN_ABGERECHNET_DATUM),
                        row.TN_VKEY,
                        row.TN_NAME1,
                        row.TN_NAME2,
                        row.TN_VORNAME,
                        row.TN_ORT,
                        row.BT_VKEY,
                        row.BT_NAME1,
                        row.BT_NAME2,
                        row.BT_VORNAME,
                        row.BT_ORT,
                        row.BT_ANGERECHNET,
                        kbau::dateOrNull(row.BT_ABGERECHNET_DATUM),
                        row.KILOMETER,
                        row.IS_KM_HINFAHRT,
                        row.IS_KM_RUECKFAHRT});
    }
    View->Close();
    SetMemoryRowsOpen(true);
  } catch (const std::exception& error) {
    // The list stays empty rather than showing part of a result.
    View->Close();
    // Setting the fields again drops the rows appended before the error.
    model->SetFields(RowFields());
    model->Rebuild();
    qdl::messageDlg(QString::fromUtf8(error.what()), qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  model->Rebuild();
}

// The text typed so far narrows the lookup. The condition names adresse.vkey, as the search runs
// on the TAdresse record, whereas the list's own filter goes by the alias adrbt.
void TfmKurs_Betreuer_AnwesendUebersicht::edBetreuerButtonClick() {
  qdl::lookupKeyField(*Adresse, edBetreuer,
                      BuildSqlCondition(QStringLiteral("adresse.vkey"), QStringLiteral("like"),
                                        edBetreuer->text(), false, false));
}

void TfmKurs_Betreuer_AnwesendUebersicht::LocateRow(int id) {
  grid::MemoryModel* model = dxDBGrid->MemoryModel();
  const int row = model->RowOfKey(id);
  // After the new search the row may no longer be listed; then the current row is left as it is.
  if (row < 0) return;
  const QModelIndex index = model->IndexOfStoreRow(row);
  if (index.isValid()) dxDBGrid->ActiveView()->setCurrentIndex(index);
}

void TfmKurs_Betreuer_AnwesendUebersicht::AcAnwesenheitChangeExecute() {
  // Without a record object the list keys its rows as text.
  const int id = GetSelectedIDAlpha().toInt();
  // Text that is empty or no number gives 0, so nothing happens without a selected row.
  if (id <= 0) return;
  auto dialog = std::make_unique<TfmKurs_Betreuer_AnwesendEdit>(this);
  // The list is the parent; without this flag the form would be placed inside it instead of in a
  // window of its own.
  dialog->setWindowFlags(Qt::Dialog);
  if (dialog->EditAttendance(id)) {
    // The search refills the model, so the changed row is looked up again by its ID and made
    // current.
    sbStartFilterClick();
    LocateRow(id);
  }
}

void TfmKurs_Betreuer_AnwesendUebersicht::AcAnwesenheitDeleteExecute() {
  // Without a record object the list keys its rows as text.
  const int id = GetSelectedIDAlpha().toInt();
  if (id <= 0) return;
  auto dialog = std::make_unique<TfmKurs_Betreuer_AnwesendEdit>(this);
  dialog->setWindowFlags(Qt::Dialog);
  // A No or a row already gone gives false, and the list is not read again. LocateRow is not
  // needed here, as the row has left the list.
  if (dialog->DeleteAttendance(id)) sbStartFilterClick();
}

/*
 * Reads one helper attendance with its joined lesson and address, shows it modally and writes back
 * the billing and travel fields. EditAttendance fills the controls, remembers the row's ID and
 * version and waits in a local event loop until the window is hidden. sbSaveClick updates under
 * that version and sets accepted_, which becomes the result; sbAbortClick leaves it false.
 * DeleteAttendance needs no loaded row, just the DataAccess that FormCreate makes.
 */
#include "courses/fKurs_Betreuer_AnwesendEdit.h"

#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/NamedWidget.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/sql/SqlConnection.h"
#include "ui_fKurs_Betreuer_AnwesendEdit.h"

#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace kursbetreueranwesendedit {

// Ends in an open where, to which the caller adds its condition. Date and times belong to the
// participant attendance, not to the helper's row, so they are shown but missing from kUpdate.
constexpr char kSelect[] =
    "Select Kurs_betreuer_anwesend.Id as Kurs_betreuer_anwesend_Id, Kurs_betreuer.Id as "
    "Kurs_betreuer_Id,  Kurs_teilnehmer_anwesend.Datum, Kurs_teilnehmer_anwesend.Uhrzeit_von, "
    "Kurs_teilnehmer_anwesend.Uhrzeit_bis,  Kurs_betreuer_anwesend.Abgerechnet, "
    "Kurs_betreuer_anwesend.Abgerechnet_datum, Kurs_betreuer_anwesend.Is_km_hinfahrt,  "
    "Kurs_betreuer_anwesend.Is_km_rueckfahrt, Kurs_betreuer_anwesend.Kilometer,   Adresse.Vkey, "
    "Adresse.Name1, Adresse.Name2, Adresse.Vorname, Adresse.Strasse, Adresse.Hausnummer,  "
    "Adresse.Plz, Adresse.Ort, Adresse.Provinz, Kurs_betreuer_anwesend.RVS  from "
    "Kurs_betreuer_anwesend  inner join Kurs_teilnehmer_anwesend on Kurs_teilnehmer_anwesend.Id "
    "= Kurs_betreuer_anwesend.Kurs_teilnehmer_anwesend_id  inner join Kurs_betreuer on "
    "Kurs_betreuer.Id = Kurs_betreuer_anwesend.Kurs_betreuer_id  inner join Adresse on "
    "Adresse.Id = Kurs_betreuer.Adresse_id where ";

// The row version it was read with: NULL counts as 0, as the update raises it.
constexpr char kUpdate[] =
    "Update Kurs_betreuer_anwesend set RVS = coalesce(RVS, 0) + 1, Abgerechnet = :ABGERECHNET, "
    "Abgerechnet_datum = :ABGERECHNET_DATUM, Kilometer = :KILOMETER, Is_km_hinfahrt = "
    ":IS_KM_HINFAHRT, Is_km_rueckfahrt = :IS_KM_RUECKFAHRT where ID = :ID and coalesce(RVS, 0) "
    "= :RVS";

}  // namespace kursbetreueranwesendedit

namespace kbae = kursbetreueranwesendedit;

TfmKurs_Betreuer_AnwesendEdit::TfmKurs_Betreuer_AnwesendEdit(QWidget* parent)
    : TfmBaseChecks(parent), ui(std::make_unique<Ui::TfmKurs_Betreuer_AnwesendEdit>()) {
  setObjectName(QStringLiteral("fmKurs_Betreuer_AnwesendEdit"));
  setWindowTitle(QStringLiteral("Anwesenheit Kursbetreuer Detail"));
  auto* content = new QWidget;
  ui->setupUi(content);
  // The fields are mere shortcuts to the widgets setupUi made. FormCreate already clears two of
  // them, so they are set before it runs.
  laBetreuerName = ui->laBetreuerName;
  laBetreuerOrt = ui->laBetreuerOrt;
  edDatum = ui->edDatum;
  edUhrzeit_Von = ui->edUhrzeit_Von;
  edUhrzeit_bis = ui->edUhrzeit_bis;
  cbAbgerechnet = ui->cbAbgerechnet;
  edAbgerechnet_Datum = ui->edAbgerechnet_Datum;
  edKilometer = ui->edKilometer;
  cbIS_KM_HINFAHRT = ui->cbIS_KM_HINFAHRT;
  cbIS_KM_RUECKFAHRT = ui->cbIS_KM_RUECKFAHRT;
  edID = ui->edID;
  // Hidden, since it just carries the row's ID in LookupID from the reading to the save.
  edID->hide();
  SetMasterContent(content);

  sbSave = qdl::newNamedBefore<QToolButton>(sbAbort, "sbSave", QStringLiteral("&Speichern"));
  connect(sbSave, &QToolButton::clicked, this, [this] { qdl::guarded([this] { sbSaveClick(); }); });
  connect(sbAbort, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbAbortClick(); }); });
  FormCreate();
}

TfmKurs_Betreuer_AnwesendEdit::~TfmKurs_Betreuer_AnwesendEdit() { FormDestroy(); }

void TfmKurs_Betreuer_AnwesendEdit::FormCreate() {
  TfmBaseChecks::FormCreate();
  DataAccess = std::make_unique<TCustomDataAccess>();
  laBetreuerName->clear();
  laBetreuerOrt->clear();
}

void TfmKurs_Betreuer_AnwesendEdit::FormDestroy() {
  DataAccess.reset();
  TfmBaseChecks::FormDestroy();
}

bool TfmKurs_Betreuer_AnwesendEdit::EditAttendance(int id) {
  const QString sql = QString::fromLatin1(kbae::kSelect) +
                      BuildSqlEqualsInt(QStringLiteral("Kurs_betreuer_anwesend.Id"), id);
  // Open also gives false when no row matches, for instance when the attendance was deleted
  // elsewhere while still listed.
  if (!DataAccess->Open(sql)) {
    DataAccess->Close();
    qdl::messageDlg(QStringLiteral("Keine Daten vorhanden"), qdl::MsgDlgType::mtInformation,
                    qdl::mbOK);
    return false;
  }
  // Copied and keyed in capitals, so that the case of the field names does not matter and the
  // query is closed before the dialog waits for the user.
  QHash<QString, QVariant> row;
  for (int field = 0; field < DataAccess->GetFieldCount(); ++field)
    row.insert(DataAccess->GetFieldName(field).toUpper(), DataAccess->GetVariantByIndex(field));
  DataAccess->Close();
  laBetreuerName->setText(row.value(QStringLiteral("NAME1")).toString() + u' ' +
                          row.value(QStringLiteral("NAME2")).toString());
  laBetreuerOrt->setText(row.value(QStringLiteral("ORT")).toString());
  edDatum->SetDateValue(row.value(QStringLiteral("DATUM")).toDate());
  edUhrzeit_Von->setText(
      MinutesToTimeText(row.value(QStringLiteral("UHRZEIT_VON")).toInt(), false));
  edUhrzeit_bis->setText(
      MinutesToTimeText(row.value(QStringLiteral("UHRZEIT_BIS")).toInt(), false));
  // Only 1 ticks the box; NULL turns into 0 and leaves it clear.
  cbAbgerechnet->setChecked(row.value(QStringLiteral("ABGERECHNET")).toInt() == 1);
  edAbgerechnet_Datum->SetDateValue(row.value(QStringLiteral("ABGERECHNET_DATUM")).toDate());
  edKilometer->SetFloatValue(row.value(QStringLiteral("KILOMETER")).toDouble());
  cbIS_KM_HINFAHRT->setChecked(row.value(QStringLiteral("IS_KM_HINFAHRT")).toInt() == 1);
  cbIS_KM_RUECKFAHRT->setChecked(row.value(QStringLiteral("IS_KM_RUECKFAHRT")).toInt() == 1);
  edID->LookupID = row.value(QStringLiteral("KURS_BETREUER_ANWESEND_ID")).toInt();
  rowVersion_ = row.value(QStringLiteral("RVS")).toInt();

  // Reset for each showing, so that closing the window by other means than saving counts as not
  // saved.
  accepted_ = false;
  setWindowModality(Qt::ApplicationModal);
  // The dialog may be destroyed while events are processed; self then turns null and is tested
  // before isVisible() or accepted_ is touched.
  QPointer<TfmKurs_Betreuer_AnwesendEdit> self(this);
  QEventLoop loop;
  show();
  while (self && isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
  return self && accepted_;
}

// Saves only over the version that was read. If two dialogs both read version 4, the first save
// makes it 5; the second still asks for 4, changes no row and gets the message. Both kinds of
// failure leave the window open with its entries. rowVersion_ stays as read, so a changed row has
// to be opened again.
void TfmKurs_Betreuer_AnwesendEdit::sbSaveClick() {
  const QDate billed = edAbgerechnet_Datum->GetDateValue();
  int changed = 0;
  try {
    auto update = BaseConfig.Connection->prepare(QString::fromLatin1(kbae::kUpdate));
    update->setParam(QStringLiteral("ABGERECHNET"), cbAbgerechnet->isChecked() ? 1 : 0);
    // Without a valid date NULL is written, which clears a date stored before.
    update->setParam(QStringLiteral("ABGERECHNET_DATUM"),
                     billed.isValid() ? QVariant(billed) : QVariant());
    update->setParam(QStringLiteral("KILOMETER"), edKilometer->GetFloatValue());
    update->setParam(QStringLiteral("IS_KM_HINFAHRT"), cbIS_KM_HINFAHRT->isChecked() ? 1 : 0);
    update->setParam(QStringLiteral("IS_KM_RUECKFAHRT"), cbIS_KM_RUECKFAHRT->isChecked() ? 1 : 0);
    update->setParam(QStringLiteral("ID"), edID->LookupID);
    update->setParam(QStringLiteral("RVS"), rowVersion_);
    changed = update->execute();
  } catch (const std::exception& error) {
    qdl::messageDlg(QString::fromUtf8(error.what()), qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  if (changed < 1) {
    // Deleted or changed by another seat since it was read.
    qdl::messageDlg(MsgRecordChanged, qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  accepted_ = true;
  close();
}

void TfmKurs_Betreuer_AnwesendEdit::sbAbortClick() {
  accepted_ = false;
  close();
}

bool TfmKurs_Betreuer_AnwesendEdit::DeleteAttendance(int id) {
  if (qdl::messageDlg(QStringLiteral("Anwesenheit wirklich löschen?"),
                      qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) != qdl::mrYes)
    return false;
  // The result counts the deleted rows, so a row that is already gone gives false just as a No
  // does.
  return DataAccess->Execute(QStringLiteral("Delete from Kurs_betreuer_anwesend where ") +
                             BuildSqlEqualsInt(QStringLiteral("ID"), id)) > 0;
}

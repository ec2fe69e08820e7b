#include "addresses/fBezirkEdit.h"

#include "accounting/AccountingService.h"
#include "addresses/uBezirk.h"
#include "framework/data/uClassCollector.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fBezirkEdit.h"

#include <QtWidgets/QLabel>

namespace {

QString columnText(const TBaseVKey& record, const QString& column) {
  for (const qdl::Column& item : record.Columns())
    if (item.name() == column) return item.get(record).toString();
  return {};
}

}  // namespace

TfmBezirkEdit::TfmBezirkEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmBezirkEdit>()) {
  setObjectName(QStringLiteral("fmBezirkEdit"));
  ui->setupUi(this);
  laKonten_Id_Erloesquarn = ui->laKonten_Id_Erloesquarn;
  edKonten_Id_Erloesquarn = ui->edKonten_Id_Erloesquarn;
  laKonten_Id_ErloesquarnBeschr = ui->laKonten_Id_ErloesquarnBeschr;
  AdoptPages(ui->pcDesigned);
  // The key is the district's name: the check asks for a "Bezeichnung".
  laBez->setText(QStringLiteral("Bezeichnung"));
  edvKey->setMaxLength(15);
  BindControlExit(edKonten_Id_Erloesquarn);
  KontenKontennummern = qdl::createAccountNumberLookup();
  if (KontenKontennummern) {
    connect(edKonten_Id_Erloesquarn, &TEnhEdit::OnButtonClick, this,
            [this] { qdl::guarded([this] { edLookupButtonClick(edKonten_Id_Erloesquarn); }); });
  } else {
    // It shows the stored key, which is longer than an account number.
    edKonten_Id_Erloesquarn->setMaxLength(14);
    edKonten_Id_Erloesquarn->SetButtonVisible(false);
    const QString why = qdl::quarnLinkOffReason(qdl::shellServices().Quarn());
    edKonten_Id_Erloesquarn->setToolTip(why);
    laKonten_Id_Erloesquarn->setToolTip(why);
  }
}

TfmBezirkEdit::~TfmBezirkEdit() = default;

void TfmBezirkEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  Bezirk = dynamic_cast<TBezirk*>(dataObject);
}

void TfmBezirkEdit::GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                                  QString& presetWhere, QString& fixedWhere) {
  TfmBaseEditMaster::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  if (control != edKonten_Id_Erloesquarn) return;
  lookupObject = KontenKontennummern.get();
  presetWhere.clear();
  // Only revenue accounts.
  fixedWhere = BuildSqlEqualsInt(QStringLiteral("KONTOBEWEGUNGSTYP"), 5);
}

bool TfmBezirkEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  if (control == edKonten_Id_Erloesquarn) {
    // Without Quarn the stored key stands unchecked; an unknown account empties the field but
    // does not hold up the save.
    if (!KontenKontennummern) return true;
    if (edKonten_Id_Erloesquarn->text().isEmpty()) {
      SetLookupValues(edKonten_Id_Erloesquarn, KontenKontennummern.get(), false, true);
      return CheckCondition(true, control, MsgKeyNotFound);
    }
    // A typed account that names nothing stays with its message instead of being lost.
    return CheckCondition(CheckLookup(edKonten_Id_Erloesquarn, interaction), control,
                          MsgKeyNotFound);
  }
  if (control == edvKey)
    return CheckCondition(!edvKey->text().isEmpty(), control,
                          QStringLiteral("Bezeichnung darf nicht leer sein."));
  return true;
}

void TfmBezirkEdit::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                    bool changed) {
  TfmBaseEditMaster::SetLookupValues(edit, lookupObject, found, changed);
  if (edit == edKonten_Id_Erloesquarn)
    laKonten_Id_ErloesquarnBeschr->setText(
        found ? columnText(*lookupObject, QStringLiteral("KONTOBEZEICHNUNG1")) : QString());
}

void TfmBezirkEdit::SetReadOnlyState() {
  TfmBaseEditMaster::SetReadOnlyState();
  if (!KontenKontennummern) edKonten_Id_Erloesquarn->setReadOnly(true);
}

void TfmBezirkEdit::LoadControls() {
  TfmBaseEditMaster::LoadControls();
  const QString key = Bezirk->KONTEN_ID_ERLOESQUARN;
  if (KontenKontennummern) {
    auto* accounts = static_cast<TBaseVKeyAlpha*>(KontenKontennummern.get());
    SetLookupValues(edKonten_Id_Erloesquarn, accounts,
                    !key.isEmpty() && accounts->FindByIDAlpha(key), false);
  } else {
    edKonten_Id_Erloesquarn->setText(key);
    edKonten_Id_Erloesquarn->LookupIDAlpha = key;
    laKonten_Id_ErloesquarnBeschr->clear();
  }
}

QString TfmBezirkEdit::AccountKey() const {
  if (!KontenKontennummern) return Bezirk->KONTEN_ID_ERLOESQUARN;
  return edKonten_Id_Erloesquarn->text().isEmpty() ? QString()
                                                   : edKonten_Id_Erloesquarn->LookupIDAlpha;
}

void TfmBezirkEdit::StoreControls() {
  Bezirk->KONTEN_ID_ERLOESQUARN = AccountKey();
  TfmBaseEditMaster::StoreControls();
}

bool TfmBezirkEdit::IsMasterModified() const {
  if (EditMode == TEditMode::emView || !Bezirk) return TfmBaseEditMaster::IsMasterModified();
  return TfmBaseEditMaster::IsMasterModified() || AccountKey() != Bezirk->KONTEN_ID_ERLOESQUARN;
}

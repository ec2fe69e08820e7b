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
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmBezirkEdit>()) {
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
  BindRequired(edvKey);  // named as its caption reads
  KontenKontennummern = qdl::createAccountNumberLookup();
  // Only revenue accounts.
  BindLookup(
      edKonten_Id_Erloesquarn, KontenKontennummern.get(), laKonten_Id_ErloesquarnBeschr,
      [this] { return columnText(*KontenKontennummern, QStringLiteral("KONTOBEZEICHNUNG1")); },
      BuildSqlEqualsInt(QStringLiteral("KONTOBEWEGUNGSTYP"), 5));
  // Without Quarn the stored key stands unchecked; with it, an empty account passes and a typed
  // one that names nothing stays with its message instead of being lost.
  BindLookupRule(edKonten_Id_Erloesquarn, LookupRule::Optional);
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
  BoundEditWindow::SetDataObject(dataObject);
  Bezirk = dynamic_cast<TBezirk*>(dataObject);
  if (Bezirk) BindFields({AlphaLookupKey(edKonten_Id_Erloesquarn, Bezirk->KONTEN_ID_ERLOESQUARN)});
}

void TfmBezirkEdit::SetReadOnlyState() {
  BoundEditWindow::SetReadOnlyState();
  if (!KontenKontennummern) edKonten_Id_Erloesquarn->setReadOnly(true);
}

#include "courses/fZentrumEdit.h"

#include "courses/uZentrum.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fZentrumEdit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>

TfmZentrumEdit::TfmZentrumEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmZentrumEdit>()) {
  setObjectName(QStringLiteral("fmZentrumEdit"));
  ui->setupUi(this);
  laKosten_Pro_Stunde = ui->laKosten_Pro_Stunde;
  edKosten_Pro_Stunde = ui->edKosten_Pro_Stunde;
  laText = ui->laText;
  meText = ui->meText;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Zentrum"));
  edvKey->setMaxLength(30);  // the column's width
  BindControlExit(edKosten_Pro_Stunde);
  BindRequired(edvKey);  // named as its caption reads
}

TfmZentrumEdit::~TfmZentrumEdit() = default;

void TfmZentrumEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  Zentrum = dynamic_cast<TZentrum*>(dataObject);
  if (Zentrum)
    BindFields({qdl::bindField(edKosten_Pro_Stunde, Zentrum->KOSTEN_PRO_STUNDE),
                qdl::bindField(meText, Zentrum->TEXT)});
}

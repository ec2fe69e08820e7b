/*
 * Lists a view's customizable columns with check boxes and carries the ticks back into the
 * columns. The constructor only reads the view; nothing changes until Apply() is called, which
 * accepting the dialog does not do by itself, so the caller has to.
 */
#include "platform/grid/GridCustomizationDialog.h"

#include "platform/grid/GridTexts_p.h"
#include "platform/grid/GridViewState.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

namespace grid {

CustomizationDialog::CustomizationDialog(ViewState& view, QWidget* parent)
    : QDialog(parent), view_(view), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("TGridCustomizationDialog"));
  setWindowTitle(texts::customize());
  list_->setObjectName(QStringLiteral("lbColumns"));
  for (Column* column : view_.DisplayOrder()) {
    if (!column->Customizable) continue;
    auto* item = new QListWidgetItem(column->Caption, list_);
    // The object name identifies the column again in Apply(), since captions need not be unique.
    item->setData(Qt::UserRole, column->objectName());
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(column->Visible ? Qt::Checked : Qt::Unchecked);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(texts::ok());
  buttons->button(QDialogButtonBox::Cancel)->setText(texts::cancel());
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(texts::customizeHint(), this));
  layout->addWidget(list_);
  layout->addWidget(buttons);
}

void CustomizationDialog::Apply() {
  for (int i = 0; i < list_->count(); ++i) {
    const QListWidgetItem* item = list_->item(i);
    // A name the view no longer finds is passed over. Columns that are not customizable have no
    // item and keep their visibility.
    if (Column* column = view_.ColumnByName(item->data(Qt::UserRole).toString()))
      column->Visible = item->checkState() == Qt::Checked;
  }
  // Told once after the loop, so listeners see all the changes together.
  view_.NotifyChanged();
}

}  // namespace grid

#include "framework/ui/fVorbelegungSearch.h"

#include "framework/data/uVorbelegung.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>
#include <tuple>

namespace {

// The operator of an all-users preset is a blank.
class OperatorDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    if (value.toString().trimmed().isEmpty()) return QStringLiteral("ALLE BENUTZER");
    return QStyledItemDelegate::displayText(value, locale);
  }
};

}  // namespace

TfmVorbelegungSearch::TfmVorbelegungSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmVorbelegungSearch"));
  setWindowTitle(QStringLiteral("Übersicht Vorbelegung"));
  grid::ViewState& state = dxDBGrid->State();
  grid::Column* key = state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"),
                                      QStringLiteral("Kürzel"));
  key->Width = 320;
  grid::Column* operatorColumn = state.AddColumn(
      QStringLiteral("dxDBGridOPERATOR"), QStringLiteral("OPERATOR"), QStringLiteral("Benutzer"));
  operatorColumn->Width = 108;
  grid::Column* standard = state.AddColumn(QStringLiteral("dxDBGridSTANDARD"),
                                           QStringLiteral("STANDARD"), QStringLiteral("Standard"));
  standard->Width = 72;
  standard->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  // The widths of the design stand; they are not fitted to the rows.
  for (grid::Column* column : {key, operatorColumn, standard})
    column->WidthSource = grid::WidthSource::wsLayout;
  state.NotifyChanged();
  // The model's columns are the view's columns in the order they were added.
  const auto& columns = state.Columns();
  const int operatorIndex =
      static_cast<int>(std::find(columns.begin(), columns.end(), operatorColumn) - columns.begin());
  dxDBGrid->ActiveView()->setItemDelegateForColumn(operatorIndex, new OperatorDelegate(dxDBGrid));

  std::tie(laVKey, edVKey) =
      AddFilterEdit(QStringLiteral("Kürzel"), QStringLiteral("laVKey"), QStringLiteral("edVKey"));
}

QString TfmVorbelegungSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "Select Vorbelegung.ID, Vorbelegung.RVS, Vorbelegung.VKEY, Vorbelegung.OPERATOR,   "
             "Vorbelegung.STANDARD, Vorbelegung.Container from  Vorbelegung ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmVorbelegungSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("Vorbelegung.VKey"), QStringLiteral("like"),
                             edVKey->text(), false, false);
  return {};
}

void TfmVorbelegungSearch::SetFilterValue(const QString& table, const QString& field,
                                          const QString& /*op*/, const QString& value) {
  if (table.compare(QLatin1String("Vorbelegung"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
}

void TfmVorbelegungSearch::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  acNew->setEnabled(false);
}

void TfmVorbelegungSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* vorbelegung = dynamic_cast<const TVorbelegung*>(DataObject);
  if (!vorbelegung) return;
  row.insert(QStringLiteral("OPERATOR"), vorbelegung->OPERATOR);
  row.insert(QStringLiteral("STANDARD"), static_cast<int>(vorbelegung->STANDARD));
  row.insert(QStringLiteral("CONTAINER"), vorbelegung->Container);
}

/*
 * Lists the presets through TableSearch and then adjusts the grid it built: fixed widths, a check
 * box for the standard flag and a delegate that replaces a blank operator by a readable text.
 * After an edit, UpdateGridRow copies the data object's values into the row under the same field
 * names the columns use.
 */
#include "framework/ui/fVorbelegungSearch.h"

#include "framework/data/uVorbelegung.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyledItemDelegate>

#include <algorithm>

namespace {

// The operator of an all-users preset is a blank.
class OperatorDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the displayed text changes; the model keeps the blank. Trimming makes an empty value and
  // a single blank look alike.
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    if (value.toString().trimmed().isEmpty()) return QStringLiteral("ALLE BENUTZER");
    return QStyledItemDelegate::displayText(value, locale);
  }
};

}  // namespace

TfmVorbelegungSearch::TfmVorbelegungSearch(QWidget* parent)
    : TableSearch(
          {.objectName = "fmVorbelegungSearch",
           .caption = "Übersicht Vorbelegung",
           .columns = {{"VKEY", "Kürzel"}, {"OPERATOR", "Benutzer"}, {"STANDARD", "Standard"}},
           .select = QStringLiteral(
               "Select Vorbelegung.ID, Vorbelegung.RVS, Vorbelegung.VKEY, "
               "Vorbelegung.OPERATOR,   Vorbelegung.STANDARD, Vorbelegung.Container from  "
               "Vorbelegung "),
           .filters = {{.caption = "Kürzel",
                        .name = "VKey",
                        .column = "Vorbelegung.VKey",
                        .presetTable = "Vorbelegung",
                        .presetField = "vkey"}}},
          parent) {
  // The columns are looked up by field name and used without a check, so the names must match
  // those in the description above.
  grid::ViewState& state = dxDBGrid->State();
  grid::Column* key = state.ColumnByField(QStringLiteral("VKEY"));
  key->Width = 320;
  grid::Column* operatorColumn = state.ColumnByField(QStringLiteral("OPERATOR"));
  operatorColumn->Width = 108;
  grid::Column* standard = state.ColumnByField(QStringLiteral("STANDARD"));
  standard->Width = 72;
  standard->CheckBoxKind = grid::CheckBoxKind::ckInteger;
  // The widths of the design stand; they are not fitted to the rows.
  for (grid::Column* column : {key, operatorColumn, standard})
    column->WidthSource = grid::WidthSource::wsLayout;
  // The fields above are written directly, so the view is told once after all of them.
  state.NotifyChanged();
  // The model's columns are the view's columns in the order they were added.
  const auto& columns = state.Columns();
  const int operatorIndex =
      static_cast<int>(std::find(columns.begin(), columns.end(), operatorColumn) - columns.begin());
  // The view does not take ownership of a column delegate; the grid as its parent deletes it. The
  // index must be that of the model, hence the search above.
  dxDBGrid->ActiveView()->setItemDelegateForColumn(operatorIndex, new OperatorDelegate(dxDBGrid));
}

void TfmVorbelegungSearch::EnableActions(int selectedCount) {
  TableSearch::EnableActions(selectedCount);
  // Set after the base class has run, so that its choice for this action is overridden.
  acNew->setEnabled(false);
}

// The base class fills the row first and these values then replace or add to it. STANDARD is a
// double in the object and goes in as an integer, to suit the integer check box of its column.
void TfmVorbelegungSearch::UpdateGridRow(QVariantMap& row) {
  TableSearch::UpdateGridRow(row);
  const auto* vorbelegung = dynamic_cast<const TVorbelegung*>(DataObject);
  if (!vorbelegung) return;
  row.insert(QStringLiteral("OPERATOR"), vorbelegung->OPERATOR);
  row.insert(QStringLiteral("STANDARD"), static_cast<int>(vorbelegung->STANDARD));
  row.insert(QStringLiteral("CONTAINER"), vorbelegung->Container);
}

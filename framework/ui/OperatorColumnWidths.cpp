#include "framework/ui/OperatorColumnWidths.h"

#include "framework/config/uIniFiles.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridViewState.h"

#include <QtCore/QStringList>

namespace {
const QString kColumnWidthSection = QStringLiteral("Spaltenbreiten");

// Only where the program has read its settings (window positions and layouts) at the start: a
// program part run on its own has no settings to keep the widths in.
bool haveSettingsFile() { return qdl::windowPositionList() != nullptr; }
}  // namespace

namespace qdl {

void restoreOperatorColumnWidths(grid::ViewState& view) {
  const QString path = view.ViewPath();
  if (path.isEmpty() || !haveSettingsFile() || !OpenIniFiles()) return;
  // The whole section: reading one missing key would write it back empty.
  QStringList lines;
  LocalIniReadSection(kColumnWidthSection, lines);
  CloseIniFiles();
  for (const QString& pair : iniListValue(lines, path).split(u',', Qt::SkipEmptyParts)) {
    const qsizetype equals = pair.indexOf(u'=');
    bool ok = false;
    const int width = pair.mid(equals + 1).trimmed().toInt(&ok);
    grid::Column* column = equals > 0 ? view.ColumnByName(pair.left(equals).trimmed()) : nullptr;
    if (!column || !ok || width <= 0) continue;
    column->Width = width;
    column->WidthSource = grid::WidthSource::wsOperator;
  }
  view.NotifyChanged();
}

void saveOperatorColumnWidths(const grid::ViewState& view) {
  const QString path = view.ViewPath();
  if (path.isEmpty()) return;
  QStringList pairs;
  for (const grid::Column* column : view.Columns())
    if (column->WidthSource == grid::WidthSource::wsOperator)
      pairs << column->objectName() + u'=' + QString::number(column->Width);
  if (!haveSettingsFile() || !OpenIniFiles()) return;
  QStringList lines;
  LocalIniReadSection(kColumnWidthSection, lines);
  // A list that never had dragged widths gets no line.
  if (!pairs.isEmpty() || !iniListValue(lines, path).isEmpty())
    LocalIniWriteString(kColumnWidthSection, path, pairs.join(u','));
  CloseIniFiles();
}

}  // namespace qdl

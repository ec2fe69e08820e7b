/*
 * Saves a view's bands, columns, sorting and grouping as "name=value" lines in a string list, and
 * reads them back. Each line starts with a prefix made of the view's path and a suffix, so that
 * one list can hold many views. Where the caller gives no list, the one from setLayoutSettingsList
 * is used; without a list or a path nothing happens. Saving first deletes the view's old lines.
 * Loading parses the lines into LayoutValues and applies bands, columns, sorting and grouping
 * within one update of the view.
 */
#include "platform/grid/GridLayout.h"

#include "platform/grid/GridViewState.h"

#include <QtCore/QHash>

#include <algorithm>
#include <tuple>

namespace grid {

namespace {

std::function<QStringList*()>& settingsSource() {
  // Created at the first call, so it can be set from other static initialisers too.
  static std::function<QStringList*()> source;
  return source;
}

QStringList* ListOrSettings(QStringList* list) { return list ? list : layoutSettingsList(); }

// The key prefix of the view's lines; empty when the view has no path.
QString KeyPrefix(const ViewState& view, const QString& keySuffix) {
  const QString path = view.ViewPath();
  // The closing dot keeps names apart: the prefix "Main.View1." does not match the lines of
  // "Main.View10".
  return path.isEmpty() ? QString() : path + keySuffix + u'.';
}

// The view's lines as name (after the prefix, lower case) -> value; the first line of a name wins.
class LayoutValues {
 public:
  LayoutValues(const QStringList& lines, const QString& prefix) {
    for (const QString& line : lines) {
      if (!line.startsWith(prefix, Qt::CaseInsensitive)) continue;
      const qsizetype equals = line.indexOf(u'=');
      // Also skips a line without "=", where the position is -1. With the prefix "Main.View." the
      // line "main.view.Name.Width=80" gives the name "name.width" and the value "80".
      if (equals < prefix.size()) continue;
      const QString name = line.mid(prefix.size(), equals - prefix.size()).toLower();
      if (!values_.contains(name)) values_.insert(name, line.mid(equals + 1));
    }
  }
  bool Has(const QString& name) const { return values_.contains(name.toLower()); }
  QString Value(const QString& name) const { return values_.value(name.toLower()); }
  // The number of a line; `fallback` when it is missing or not a number.
  int Number(const QString& name, int fallback) const {
    bool ok = false;
    const int number = Value(name).trimmed().toInt(&ok);
    return ok ? number : fallback;
  }
  bool IsFalse(const QString& name) const {
    // Only the word itself counts as false. A missing line or any other text leaves a band or
    // column visible, which fits a save that writes the line just for hidden ones.
    return Value(name).trimmed().compare(u"false", Qt::CaseInsensitive) == 0;
  }
  bool HasAnyStartingWith(const QString& start) const {
    const QString lower = start.toLower();
    for (auto it = values_.cbegin(); it != values_.cend(); ++it)
      if (it.key().startsWith(lower)) return true;
    return false;
  }
  int Count() const { return static_cast<int>(values_.size()); }

 private:
  QHash<QString, QString> values_;
};

bool SavesSorting(const ViewState& view, int flags) {
  // This flag decides alone when it is set: a data-bound view in grid mode then does not save its
  // sorting, even with glSortingAlways.
  if (flags & glSortingUnlessGridMode) return !(view.DataBound && view.GridMode);
  return (flags & glSortingAlways) != 0;
}

void LoadBands(ViewState& view, const LayoutValues& values) {
  if (view.Bands().size() < 2) return;
  struct Target {
    int position, bandId;
  };
  // All positions are read before the first move, since moving one band can change the positions
  // of others.
  std::vector<Target> targets;
  for (Band* band : view.Bands()) {
    const QString key = QStringLiteral("Band%1.").arg(band->BandID());
    targets.push_back({values.Number(key + "Index", view.BandPosition(band)), band->BandID()});
  }
  // Moves go from the lowest position up, so that a later move does not push aside a band already
  // placed. Bands A, B, C with positions 2, 0, 1 are moved in the order B, C, A; equal positions
  // go by BandID.
  std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
    return std::tie(a.position, a.bandId) < std::tie(b.position, b.bandId);
  });
  for (const Target& target : targets) {
    Band* band = view.BandByID(target.bandId);
    if (!band) continue;
    view.MoveBand(band, target.position);
    const QString key = QStringLiteral("Band%1.").arg(band->BandID());
    const int width = values.Number(key + "Width", band->Width);
    // A negative width is ignored and the band keeps its own.
    if (width >= 0) band->Width = width;
    band->Visible = !values.IsFalse(key + "Visible");
  }
}

void LoadColumns(ViewState& view, const LayoutValues& values) {
  struct Target {
    int band, row, index;
    Column* column;
    bool placed;  // the text gives its position
  };
  const int bandCount = static_cast<int>(view.Bands().size());
  std::vector<Target> targets;
  for (Column* column : view.DisplayOrder()) {
    // Starts from the column's present place, which stays if the lines give no index.
    Target target{view.Banded() ? column->BandIndex : 0, view.Banded() ? column->RowIndex : 0,
                  column->Index, column, false};
    const QString key = column->objectName() + u'.';
    // The key ends with a dot, so lines of "Col10" are not taken for "Col1". A column without
    // lines keeps its visibility and width as well.
    if (values.HasAnyStartingWith(key)) {
      if (!values.Value(key + "Index").isEmpty()) {
        // An index that is negative or not a number counts as 0.
        target.index = std::max(0, values.Number(key + "Index", 0));
        target.placed = true;
        if (view.Banded()) {
          target.band = values.Number(key + "BandIndex", 0);
          // The layout may come from a view with more bands; a column of a band that does not
          // exist goes to the first.
          if (target.band < 0 || target.band >= bandCount) target.band = 0;
          target.row = std::max(0, values.Number(key + "RowIndex", 0));
        }
      }
      column->Visible = !values.IsFalse(key + "Visible");
      // Under AutoWidth the stored widths are left alone, and saving does not write them either.
      if (!view.AutoWidth) {
        const int width = values.Number(key + "Width", -1);
        if (width >= 0) {
          column->Width = width;
          column->WidthSource = WidthSource::wsLayout;
        }
      }
    }
    targets.push_back(target);
  }
  // a column the text places goes before one that merely keeps that position; other ties keep
  // the current display order
  std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
    // The placed flags are swapped between the two sides, so that true sorts first. If the text
    // gives C index 1 and B merely stands at 1, the keys tie up to the flag and C goes before B.
    return std::tie(a.band, a.row, a.index, b.placed) < std::tie(b.band, b.row, b.index, a.placed);
  });
  std::vector<Column*> order;
  for (const Target& target : targets) {
    // Band and row are set before the order is applied, so that the view sees the final places.
    target.column->BandIndex = target.band;
    target.column->RowIndex = target.row;
    order.push_back(target.column);
  }
  view.ApplyDisplayOrder(order);
}

// The columns named by "<name>Items[i]" for i below the count line, each once.
std::vector<Column*> NamedItems(const ViewState& view, const LayoutValues& values,
                                const QString& name, int count, std::vector<bool>* descending) {
  std::vector<Column*> columns;
  // Each item needs a line of its own, so there cannot be more items than lines.
  count = std::min(count, values.Count());  // a damaged count cannot run away
  for (int i = 0; i < count; ++i) {
    const QString key = QStringLiteral("%1Items[%2]").arg(name).arg(i);
    Column* column = view.ColumnByName(values.Value(key).trimmed());
    // Names the view does not know and repeated ones are skipped together with their direction,
    // which keeps `descending` parallel to the columns: A, unknown, A, B gives two columns and two
    // flags.
    if (!column || std::find(columns.begin(), columns.end(), column) != columns.end()) continue;
    columns.push_back(column);
    if (descending)
      descending->push_back(
          values.Value(key + ".Order").trimmed().compare(u"Desc", Qt::CaseInsensitive) == 0);
  }
  return columns;
}

}  // namespace

void setLayoutSettingsList(std::function<QStringList*()> source) {
  settingsSource() = std::move(source);
}
// The source is asked on every call, so it may hand out another list each time, or null.
QStringList* layoutSettingsList() { return settingsSource() ? settingsSource()() : nullptr; }

}  // namespace grid

void DeleteGridViewLayout(const grid::ViewState& view, QStringList* list,
                          const QString& keySuffix) {
  list = grid::ListOrSettings(list);
  const QString prefix = grid::KeyPrefix(view, keySuffix);
  if (!list || prefix.isEmpty()) return;
  list->removeIf([&](const QString& line) { return line.startsWith(prefix, Qt::CaseInsensitive); });
}

void SaveGridViewLayout(const grid::ViewState& view, int flags, QStringList* list,
                        const QString& keySuffix) {
  list = grid::ListOrSettings(list);
  const QString p = grid::KeyPrefix(view, keySuffix);
  if (!list || p.isEmpty()) return;
  // Old lines must go first: on loading the first line of a name wins, so they would override the
  // new ones appended below them.
  DeleteGridViewLayout(view, list, keySuffix);

  if (view.DataBound && view.Bands().size() > 1) {
    for (const grid::Band* band : view.Bands()) {
      const QString key = p + QStringLiteral("Band%1.").arg(band->BandID());
      list->append(key + QStringLiteral("Index=%1").arg(view.BandPosition(band)));
      list->append(key + QStringLiteral("Width=%1").arg(band->Width));
      if (!band->Visible) list->append(key + QStringLiteral("Visible=False"));
    }
  }
  for (const grid::Column* column : view.Columns()) {
    const QString key = p + column->objectName() + u'.';
    // A column with a negative index gets no index line and keeps its current place on loading.
    if (column->Index >= 0) list->append(key + QStringLiteral("Index=%1").arg(column->Index));
    // Band 0 and row 0 are left out, as loading takes 0 for a missing number.
    if (view.Banded() && column->BandIndex > 0)
      list->append(key + QStringLiteral("BandIndex=%1").arg(column->BandIndex));
    if (view.Banded() && column->RowIndex > 0)
      list->append(key + QStringLiteral("RowIndex=%1").arg(column->RowIndex));
    if (!column->Visible)
      list->append(key + QStringLiteral("Visible=False"));
    else if (!view.AutoWidth)
      list->append(key + QStringLiteral("Width=%1").arg(column->Width));
  }
  const auto& sortItems = view.SortItems();
  // Without sort items no count is written, and loading then leaves the view's sorting as it is.
  if (grid::SavesSorting(view, flags) && !sortItems.empty()) {
    list->append(p + QStringLiteral("SortedItemCount=%1").arg(sortItems.size()));
    for (size_t i = 0; i < sortItems.size(); ++i) {
      const QString key = p + QStringLiteral("SortedItems[%1]").arg(i);
      // Two items, the second descending, give "SortedItems[0]=A", "SortedItems[1]=B" and
      // "SortedItems[1].Order=Desc" after the prefix.
      list->append(key + u'=' + sortItems[i].Column->objectName());
      if (sortItems[i].Descending) list->append(key + QStringLiteral(".Order=Desc"));
    }
  }
  const auto& groupItems = view.GroupItems();
  if ((flags & grid::glGrouping) && !groupItems.empty()) {
    list->append(p + QStringLiteral("GroupedItemCount=%1").arg(groupItems.size()));
    for (size_t i = 0; i < groupItems.size(); ++i)
      list->append(p + QStringLiteral("GroupedItems[%1]=").arg(i) + groupItems[i]->objectName());
  }
}

void LoadGridViewLayout(grid::ViewState& view, const QStringList* list, const QString& keySuffix) {
  if (!list) list = grid::layoutSettingsList();
  const QString prefix = grid::KeyPrefix(view, keySuffix);
  if (!list || prefix.isEmpty()) return;
  const grid::LayoutValues values(*list, prefix);
  view.BeginUpdate();
  grid::LoadBands(view, values);
  grid::LoadColumns(view, values);
  // A count that is missing, damaged or 0 leaves the sorting untouched. With a positive count the
  // list is replaced, even if none of its names is known to the view.
  if (const int count = values.Number("SortedItemCount", 0); count > 0) {
    std::vector<bool> descending;
    const auto columns =
        grid::NamedItems(view, values, QStringLiteral("Sorted"), count, &descending);
    std::vector<grid::SortItem> items;
    for (size_t i = 0; i < columns.size(); ++i) items.push_back({columns[i], descending[i]});
    view.SetSortItems(std::move(items));
  }
  if (const int count = values.Number("GroupedItemCount", 0); count > 0)
    view.SetGroupItems(grid::NamedItems(view, values, QStringLiteral("Grouped"), count, nullptr));
  // Widths and visibility were written straight into the bands and columns, so the change is
  // announced here, still inside the update.
  view.NotifyChanged();
  view.EndUpdate();
}

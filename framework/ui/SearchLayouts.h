#pragma once
// Where the search lists get their grid layouts. The list keeps its design layout itself; the
// operator's standard layout, what becomes of the arrangement when the list closes and the
// dialog behind "Layouts verwalten" come from the installed store. Until stored layouts are
// installed the settings file's grid-layout list serves: the arrangement is read from it at
// opening and written back at closing, and there is nothing to manage.

#include <QtCore/QStringList>

#include <memory>

class QWidget;

namespace grid {
class ViewState;
}

namespace qdl {

class SearchLayoutStore {
 public:
  virtual ~SearchLayoutStore() = default;
  // Applies the operator's standard layout of the view; its ID, -1 when there is none.
  virtual int LoadStandardLayout(grid::ViewState& view) = 0;
  // The list closes with the view as the operator left it.
  virtual void ListClosing(const grid::ViewState& view) = 0;
  virtual bool CanManageLayouts() const = 0;
  // Lets the operator choose, create, change and delete layouts; may change the active ID.
  virtual void ManageLayouts(QWidget* parent, grid::ViewState& view,
                             const QStringList& designLayout, int& activeLayoutID) = 0;
};

// Null restores the settings-file store.
void setSearchLayoutStore(std::shared_ptr<SearchLayoutStore> store);
SearchLayoutStore& searchLayoutStore();

}  // namespace qdl

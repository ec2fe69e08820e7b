#include "framework/ui/SearchLayouts.h"

#include "platform/grid/GridLayout.h"
#include "platform/grid/GridViewState.h"

namespace qdl {

namespace {

// The settings file's grid-layout list (a null list is that list, when the program set one).
class SettingsLayoutStore : public SearchLayoutStore {
 public:
  int LoadStandardLayout(grid::ViewState& view) override {
    LoadGridViewLayout(view, nullptr);
    return -1;
  }
  void ListClosing(const grid::ViewState& view) override { SaveGridViewLayout(view, 0, nullptr); }
  bool CanManageLayouts() const override { return false; }
  void ManageLayouts(QWidget*, grid::ViewState&, const QStringList&, int&) override {}
};

std::shared_ptr<SearchLayoutStore>& Installed() {
  static std::shared_ptr<SearchLayoutStore> store;
  return store;
}

}  // namespace

void setSearchLayoutStore(std::shared_ptr<SearchLayoutStore> store) {
  Installed() = std::move(store);
}

SearchLayoutStore& searchLayoutStore() {
  static SettingsLayoutStore settings;
  return Installed() ? *Installed() : settings;
}

}  // namespace qdl

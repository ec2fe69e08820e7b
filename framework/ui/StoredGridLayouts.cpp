/*
 * Connects the search lists to layouts kept as records. Installing the store replaces the one all
 * lists ask through searchLayoutStore; the migration of older layouts is registered separately, as
 * work the schema update runs.
 */
#include "framework/ui/StoredGridLayouts.h"

#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/SearchLayouts.h"
#include "framework/ui/fGrid_Layout.h"
#include "framework/ui/uGrid_Layout.h"

namespace qdl {

namespace {

class StoredLayoutStore : public SearchLayoutStore {
 public:
  int LoadStandardLayout(grid::ViewState& view) override {
    return createRecord<TGrid_Layout>()->LoadStandardLayout(view);
  }
  void ListClosing(const grid::ViewState&) override {}
  bool CanManageLayouts() const override { return true; }
  void ManageLayouts(QWidget* parent, grid::ViewState& view, const QStringList& designLayout,
                     int& activeLayoutID) override {
    // The dialog lives only for this call; the ID it returns becomes the list's active layout.
    auto dialog = std::make_unique<TfmGrid_Layout>(parent);
    activeLayoutID = dialog->ShowLayouts(view, designLayout, activeLayoutID);
  }
};

}  // namespace

void installStoredGridLayouts() { setSearchLayoutStore(std::make_shared<StoredLayoutStore>()); }

void registerGridLayoutSteps(TSchemaRegistry& registry) {
  registry.SetDataStepWork(0, [](TDBStrukturUpdateBase& engine) {
    // The callback reports each result it gets through the engine, which it holds by reference and
    // must not outlive.
    MigrateIniGridLayouts(&engine.GetConnection(), [&engine](TBaseResult result) {
      logFailedSave(engine, QStringLiteral("TGrid_Layout"), result);
    });
  });
}

}  // namespace qdl

/*
 * Lists the activity types through CatalogueSearch, which gets the table, the key's caption and
 * the extra fields to read.
 */
#include "care/fTaetigkeitSearch.h"

#include "framework/ui/ColorComboBox.h"
#include "platform/grid/GridView.h"

TfmTaetigkeitSearch::TfmTaetigkeitSearch(QWidget* parent)
    : CatalogueSearch({QStringLiteral("Taetigkeit"), QStringLiteral("Kürzel"),
                       qdl::catalogueColumns({QStringLiteral("FARBE"), QStringLiteral("LOHN"),
                                              QStringLiteral("LOHN_WOCHENENDE")})},
                      parent) {
  setObjectName(QStringLiteral("fmTaetigkeitSearch"));
  setWindowTitle(QStringLiteral("Übersicht Tätigkeit"));
  grid::ViewState& state = dxDBGrid->State();
  // FARBE holds an integer, which the callback converts to the colour to show. The two wages get
  // no grid column here.
  state.AddColumn(QStringLiteral("dxDBGridFARBE"), QStringLiteral("FARBE"), QStringLiteral("Farbe"))
      ->ShowAsColour([](const QVariant& value) { return qdl::colorFromStored(value.toInt()); });
  state.NotifyChanged();
}

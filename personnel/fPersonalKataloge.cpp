/*
 * Builds the list and edit windows of the catalogues from a catalogue name alone: object name,
 * title and query columns derive from it. The search window passes name and columns to its base,
 * and the edit window lays out one shared form, which its base then adopts.
 */
#include "personnel/fPersonalKataloge.h"

#include "ui_fPersonalKatalogEdit.h"

#include <QtWidgets/QTabWidget>

namespace qdl {

namespace {

QStringList listColumns(bool auditColumns) {
  QStringList columns{QStringLiteral("RVS"), QStringLiteral("VKEY")};
  for (int n = 1; n <= CatalogueRecord::kDescriptionCount; ++n)
    columns << QStringLiteral("BESCHREIBUNG_%1").arg(n);
  if (auditColumns)
    columns << QStringLiteral("INSERTUSER") << QStringLiteral("INSERTDATE")
            << QStringLiteral("UPDATEUSER") << QStringLiteral("UPDATEDATE");
  return columns;
}

}  // namespace

PersonnelCatalogueSearch::PersonnelCatalogueSearch(const QString& name, bool auditColumns,
                                                   QWidget* parent)
    : CatalogueSearch({name, name, listColumns(auditColumns)}, parent) {
  setObjectName(QStringLiteral("fm") + name + QStringLiteral("Search"));
  setWindowTitle(QStringLiteral("Übersicht ") + name);
}

PersonnelCatalogueEdit::PersonnelCatalogueEdit(const QString& name, QWidget* parent)
    : CatalogueEdit(parent), ui(std::make_unique<Ui::TfmPersonalKatalogEdit>()) {
  // Set before setupUi, because Qt's generated code names a form only while its object name is
  // empty.
  setObjectName(QStringLiteral("fm") + name + QStringLiteral("Edit"));
  ui->setupUi(this);
  const QString caption = name + QStringLiteral(" Detail");
  setWindowTitle(caption);
  ui->pcDesigned->setTabText(0, caption);
  AdoptCatalogueDesign(ui->pcDesigned, name, 20);  // the key column's width
}

// Defined here, where the Ui class is complete, as the unique_ptr needs that to delete it.
PersonnelCatalogueEdit::~PersonnelCatalogueEdit() = default;

}  // namespace qdl

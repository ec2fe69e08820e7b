#include "framework/ui/fProgrammhilfeSearch.h"

#include "framework/data/uProgrammhilfe.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QLabel>

#include <tuple>

TfmProgrammhilfeSearch::TfmProgrammhilfeSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmProgrammhilfeSearch"));
  setWindowTitle(QStringLiteral("Übersicht Programmhilfe"));
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"),
                  QStringLiteral("Suchbegriff"));
  state.AddColumn(QStringLiteral("dxDBGridFORM"), QStringLiteral("FORM"),
                  QStringLiteral("Formular"));
  state.AddColumn(QStringLiteral("dxDBGridCOMPONENT"), QStringLiteral("COMPONENT"),
                  QStringLiteral("Komponente"));
  state.NotifyChanged();
  std::tie(laVKey, edVKey) = AddFilterEdit(QStringLiteral("Suchbegriff"), QStringLiteral("laVKey"),
                                           QStringLiteral("edVKey"));
}

QString TfmProgrammhilfeSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral(
             "select Programmhilfe.ID, Programmhilfe.RVS, Programmhilfe.VKEY, "
             "Programmhilfe.FORM, Programmhilfe.COMPONENT from Programmhilfe ") +
         where + u' ' + BuildOrderBy(order);
}

QString TfmProgrammhilfeSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("Programmhilfe.VKey"), QStringLiteral("like"),
                             edVKey->text(), false, true);
  return {};
}

void TfmProgrammhilfeSearch::SetFilterValue(const QString& table, const QString& field,
                                            const QString& /*op*/, const QString& value) {
  if (table.compare(QLatin1String("Programmhilfe"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
}

void TfmProgrammhilfeSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* hilfe = dynamic_cast<const TProgrammhilfe*>(DataObject);
  if (!hilfe) return;
  row.insert(QStringLiteral("FORM"), hilfe->Form);
  row.insert(QStringLiteral("COMPONENT"), hilfe->Component);
}

#include "shell/fOperatorSearch.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QLabel>

#include <tuple>

TfmOperatorSearch::TfmOperatorSearch() {
  setObjectName(QStringLiteral("fmOperatorSearch"));
  setWindowTitle(QStringLiteral("Benutzer"));
  AddListColumns({{"VKEY", "Benutzer"}, {"NAME", "Name"}});
  std::tie(laOperator, edOperator) = AddFilterEdit(
      QStringLiteral("Benutzer"), QStringLiteral("laOperator"), QStringLiteral("edOperator"));
}

QString TfmOperatorSearch::GetSelectSQL(const QString& where, const QString& order) {
  return QStringLiteral("select * from Operator ") + where + u' ' + BuildOrderBy(order);
}

QString TfmOperatorSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edOperator, true))
    return BuildSqlCondition(QStringLiteral("VKEY"), QStringLiteral("like"), edOperator->text(),
                             false, false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void qdl::registerRightsForms() {
  FormRegistry::Instance().Register(QStringLiteral("TfmOperatorSearch"), []() -> BaseForm* {
    auto* form = new TfmOperatorSearch;
    form->FormCreate();
    return form;
  });
}

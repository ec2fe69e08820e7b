#include "framework/data/uProgrammhilfe.h"

#include "framework/sql/uSqlConditions.h"

TProgrammhilfe::TProgrammhilfe(db::Connection* connection) : TBaseVKey(connection) {}

void TProgrammhilfe::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmProgrammhilfeSearch");
  EditFormClass = QStringLiteral("TfmProgrammhilfeEdit");
  NumericKey = true;
}

const qdl::ColumnList& TProgrammhilfe::Columns() const {
  static const qdl::ColumnList columns{
      {"FORM", &TProgrammhilfe::Form},
      {"COMPONENT", &TProgrammhilfe::Component},
      {"TEXT", &TProgrammhilfe::Text, qdl::Column::Memo},
  };
  return columns;
}

bool TProgrammhilfe::FindHelp(const QString& FormName, const QString& ComponentName) {
  // Component names are compared as written.
  return FindFirst(
      BuildWhereClause(BuildSqlCondition(QStringLiteral("Programmhilfe.Form"), QStringLiteral("="),
                                         FormName, false, true),
                       BuildSqlCondition(QStringLiteral("Programmhilfe.Component"),
                                         QStringLiteral("="), ComponentName, false, true)));
}

/*
 * Searches institutions through TfmBaseSearch, to which it adds one grid column and one filter
 * field for the name. GetFilterCondition turns the field into SQL, and SetFilterValue fills the
 * field from outside.
 */
#include "care/fInstitutionSearch.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <tuple>

namespace {

const char* const kInstitutionSelect =
    "Select Institution.ID, Institution.RVS, Institution.VKEY, Institution.INSERTUSER,   "
    "Institution.INSERTDATE, Institution.UPDATEUSER, Institution.UPDATEDATE   "
    "from  Institution ";

}  // namespace

TfmInstitutionSearch::TfmInstitutionSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmInstitutionSearch"));
  setWindowTitle(QStringLiteral("Übersicht Institution"));
  SelectStatement = QString::fromLatin1(kInstitutionSelect);
  grid::ViewState& state = dxDBGrid->State();
  state.AddColumn(QStringLiteral("dxDBGridVKEY"), QStringLiteral("VKEY"),
                  QStringLiteral("Institution"));
  state.NotifyChanged();
  // AddFilterEdit returns label and edit as a pair, and tie stores them in the two members.
  std::tie(laVKey, edVKey) = AddFilterEdit(QStringLiteral("Institution"), QStringLiteral("laVKey"),
                                           QStringLiteral("edVKey"));
}

// Only edVKey is answered here, with a like condition on its text; other controls go on to the
// base.
QString TfmInstitutionSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(QStringLiteral("Institution.VKey"), QStringLiteral("like"),
                             edVKey->text(), false, false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmInstitutionSearch::SetFilterValue(const QString& table, const QString& field,
                                          const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  // Names are compared without regard to case, so "VKEY" matches too. The operator is not used
  // here, since the field filters with like.
  if (table.compare(QLatin1String("Institution"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
}

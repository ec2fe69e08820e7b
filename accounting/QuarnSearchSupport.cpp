/*
 * Gives the look-up windows readable movement types in a grid column, the server type for their
 * conditions, and record actions that are off. presentMovementTypes installs a presenter on the
 * column, which passes a cell's value to accountMovementTypeText when display text is asked for;
 * the value itself is not changed.
 */
#include "accounting/QuarnSearchSupport.h"

#include "framework/data/uBaseVKey.h"
#include "framework/ui/fBaseSearch.h"
#include "platform/grid/GridView.h"

#include <QtGui/QAction>
#include <QtWidgets/QToolButton>

namespace qdl {

QString accountMovementTypeText(const QString& cell) {
  // A cell that is no whole number of the integer range ("5.0", "2147483648", "x", empty) counts
  // as 0.
  bool isNumber = false;
  int type = cell.trimmed().toInt(&isNumber);
  if (!isNumber) type = 0;
  static const char* const kTexts[] = {"kein Bewegungskonto (Summenkonto)",
                                       "Aktiva",
                                       "Passiva",
                                       "Vorzeichen",
                                       "Aufwände",
                                       "Erlöse",
                                       "Kunde",
                                       "Lieferant",
                                       "Ordnung"};
  // The range test guards the array index: " 3 " gives "Vorzeichen", while "9" and "-1" come back
  // as they are.
  if (type >= 0 && type <= 8) return QString::fromUtf8(kTexts[type]);
  return cell;
}

void presentMovementTypes(TfmBaseSearch& form, const QString& field) {
  grid::Column* column = form.dxDBGrid->State().ColumnByField(field);
  if (!column) return;
  column->Presenter = [](const QVariant& value, int role) -> QVariant {
    if (role != Qt::DisplayRole) return {};
    // NULL is passed on as empty text, which counts as 0 and so reads "kein Bewegungskonto
    // (Summenkonto)".
    return accountMovementTypeText(value.isNull() ? QString() : value.toString());
  };
}

TServerType serverTypeOf(const TBaseVKey* record) {
  // The null tests come first because a window may ask without a record or a connection; it then
  // gets stCurrent.
  return record && record->Connection() ? GetServerType(*record->Connection())
                                        : TServerType::stCurrent;
}

void switchOffRecordActions(TfmBaseSearch& form, RecordActions how, bool view) {
  // Both the form's flags and its actions are switched; with Disabled the actions stay visible,
  // with Hidden they disappear as well.
  form.CanNew = false;
  form.CanChange = false;
  form.CanDelete = false;
  QList<QAction*> actions{form.acNew, form.acChange, form.acDelete};
  if (view) {
    form.CanView = false;
    actions << form.acView;
  }
  for (QAction* action : actions) {
    action->setEnabled(false);
    if (how == RecordActions::Hidden) action->setVisible(false);
  }
}

}  // namespace qdl

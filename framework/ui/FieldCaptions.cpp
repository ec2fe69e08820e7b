/*
 * Finds the text that names a control on screen and builds the message for an empty required field
 * from it. fieldCaption tries the sources from the surest to the vaguest: a button's own text, a
 * buddy label, a label of matching name, then the position in the parent's layout. cleanCaption
 * trims whatever is found, and emptyFieldMessage uses its fallback when that leaves nothing.
 */
#include "framework/ui/FieldCaptions.h"

#include "framework/ui/uTranslate.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace {

// "&Name :" loses the mark, then the colon, and the second trim removes the blank before it:
// "Name". Only one colon goes.
QString cleanCaption(QString text) {
  text.remove(u'&');
  text = text.trimmed();
  if (text.endsWith(u':')) text.chop(1);
  return text.trimmed();
}

// Whether `item` holds `control`, directly or in a nested layout.
bool holds(QLayoutItem* item, const QWidget* control) {
  if (!item) return false;
  if (item->widget() == control) return true;
  if (QLayout* nested = item->layout())
    for (int i = 0; i < nested->count(); ++i)
      if (holds(nested->itemAt(i), control)) return true;
  return false;
}

QString labelText(QLayoutItem* item) {
  const auto* label = item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
  return label ? cleanCaption(label->text()) : QString();
}

// The label left of the field's cell in a grid or form layout of its parent, nested or not.
QString layoutCaption(QLayout* layout, const QWidget* control) {
  if (!layout) return {};
  if (auto* form = qobject_cast<QFormLayout*>(layout)) {
    for (int row = 0; row < form->rowCount(); ++row)
      if (holds(form->itemAt(row, QFormLayout::FieldRole), control))
        return labelText(form->itemAt(row, QFormLayout::LabelRole));
  } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    for (int i = 0; i < grid->count(); ++i) {
      if (!holds(grid->itemAt(i), control)) continue;
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(i, &row, &column, &rows, &columns);
      // Walks left past cells without label text, so a second edit in column 2 still gets the
      // label in column 0 when column 1 holds the first edit.
      for (int left = column - 1; left >= 0; --left)
        if (const QString text = labelText(grid->itemAtPosition(row, left)); !text.isEmpty())
          return text;
      return {};
    }
  }
  // Neither a form field nor a grid cell: go down into the nested layout that holds the control
  // and look there.
  for (int i = 0; i < layout->count(); ++i)
    if (QLayout* nested = layout->itemAt(i)->layout(); nested && holds(layout->itemAt(i), control))
      return layoutCaption(nested, control);
  return {};
}

}  // namespace

namespace qdl {

QString fieldCaption(const QWidget* control) {
  if (!control) return {};
  // A button without text falls through to the label searches.
  if (const auto* button = qobject_cast<const QAbstractButton*>(control))
    if (const QString own = cleanCaption(button->text()); !own.isEmpty()) return own;
  const QWidget* window = control->window();
  const QList<QLabel*> labels = window->findChildren<QLabel*>();
  for (const QLabel* label : labels)
    if (label->buddy() == control) return cleanCaption(label->text());
  // "edName1" beside "laName1", "cbAnrede" beside "laAnrede".
  const QString name = control->objectName();
  // A name of two characters or fewer leaves nothing after the prefix to match a label by.
  if (name.size() > 2) {
    const QString labelName = QStringLiteral("la") + name.mid(2);
    for (const QLabel* label : labels)
      if (label->objectName().compare(labelName, Qt::CaseInsensitive) == 0)
        return cleanCaption(label->text());
  }
  const QWidget* parent = control->parentWidget();
  return parent ? layoutCaption(parent->layout(), control) : QString();
}

QString emptyFieldMessage(const QWidget* control, const QString& fallback) {
  const QString caption = fieldCaption(control);
  if (caption.isEmpty()) return fallback;
  // The sentence is translated as a whole, with the caption already in it.
  return translatedMessage(
      (caption + QStringLiteral(" darf nicht leer sein.")).toUtf8().constData());
}

}  // namespace qdl

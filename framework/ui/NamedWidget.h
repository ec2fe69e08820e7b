#pragma once
// Windows built in code rather than from a design file make their controls here: a new control
// of `parent` under its component name, where the window's settings and tests find it.

#include <QtCore/QString>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

namespace qdl {

template <class Widget>
Widget* newNamed(QWidget* parent, const char* name) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

// The same with its text (labels, buttons).
template <class Widget>
Widget* newNamed(QWidget* parent, const char* name, const QString& text) {
  Widget* widget = newNamed<Widget>(parent, name);
  widget->setText(text);
  return widget;
}

// A new control beside `next` in its row of buttons (a window's button panel), standing just
// before it.
template <class Widget>
Widget* newNamedBefore(QWidget* next, const char* name, const QString& text) {
  QWidget* row = next->parentWidget();
  Widget* widget = newNamed<Widget>(row, name, text);
  if (auto* buttons = qobject_cast<QBoxLayout*>(row->layout()))
    buttons->insertWidget(buttons->indexOf(next), widget);
  return widget;
}

}  // namespace qdl

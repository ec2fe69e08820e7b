#pragma once
// Windows built in code rather than from a design file make their controls here: a new control
// of `parent` under its component name, where the window's settings and tests find it.

#include <QtCore/QString>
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

}  // namespace qdl

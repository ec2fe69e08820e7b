#pragma once
// Widget tests: one QApplication per test program (created on first use unless one exists),
// and key and focus events sent straight to a widget.

#include "framework/ui/Application.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "test_framework_ui";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new qdl::Application(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

inline void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
}

// Types printable characters one by one (Qt's key codes of ASCII are the upper-case letters).
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) PressKey(widget, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

inline void SendFocus(QWidget* widget, QEvent::Type type,
                      Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent event(type, reason);
  QApplication::sendEvent(widget, &event);
}

#pragma once
// A mouse click as the window system delivers it: posted to the button's window, handled at the
// next turn of whichever event loop runs (a progress window's pending messages, its closing).

#include <QtCore/QCoreApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

namespace testsupport {

inline void postClick(QWidget* button) {
  QWindow* window = button->window()->windowHandle();
  const QPointF local = button->mapTo(button->window(), button->rect().center());
  const QPointF global = button->mapToGlobal(button->rect().center());
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(
        window, new QMouseEvent(type, local, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
}

}  // namespace testsupport

#include "framework/ui/KeyboardAccess.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

#include <vector>

namespace {

// The letter after a single "&", lower case; a null character without one.
QChar mnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return text[i + 1].toLower();
  }
  return {};
}

// Where the accelerator goes: the first free word start, else the first free letter; -1 when
// every letter of the text is taken.
qsizetype mnemonicPosition(const QString& text, const QString& taken) {
  const auto isFree = [&](qsizetype i) {
    return text[i].isLetterOrNumber() && !taken.contains(text[i].toLower());
  };
  for (qsizetype i = 0; i < text.size(); ++i)
    if ((i == 0 || text[i - 1].isSpace() || text[i - 1] == u'(') && isFree(i)) return i;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (isFree(i)) return i;
  return -1;
}

void assignInActions(const QList<QAction*>& actions, QString taken) {
  std::vector<QAction*> without;
  for (QAction* action : actions) {
    if (action->isSeparator() || action->text().isEmpty()) continue;
    const QChar letter = mnemonicOf(action->text());
    if (letter.isNull())
      without.push_back(action);
    else
      taken += letter;
  }
  for (QAction* action : without) {
    const QString text = action->text();
    const qsizetype at = mnemonicPosition(text, taken);
    if (at < 0) continue;
    taken += text[at].toLower();
    action->setText(text.left(at) + u'&' + text.mid(at));
  }
  for (QAction* action : actions)
    if (action->menu()) qdl::assignMnemonics(action->menu());
}

}  // namespace

namespace qdl {

void assignMnemonics(QMenuBar* bar, const QString& reserved) {
  if (bar) assignInActions(bar->actions(), reserved.toLower());
}

void assignMnemonics(QMenu* menu) {
  if (menu) assignInActions(menu->actions(), QString());
}

QString buttonMnemonics(const QWidget* window) {
  QString letters;
  if (!window) return letters;
  for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    const QChar letter = mnemonicOf(button->text());
    if (!letter.isNull()) letters += letter;
  }
  return letters;
}

void showActionOnButton(QToolButton* button, QAction* action) {
  button->setDefaultAction(action);
  // The button copies the action when it changes (dropping the accelerator); this runs after.
  const auto follow = [button, action] {
    button->setText(action->text());
    button->setVisible(action->isVisible());
  };
  follow();
  QObject::connect(action, &QAction::changed, button, follow);
}

}  // namespace qdl

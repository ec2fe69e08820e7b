// The form walk of the user-interface translation: which texts of which widgets are translated.

#include "framework/ui/uTranslate.h"

#include <QtCore/QMetaProperty>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBox>
#include <QtWidgets/QToolButton>

namespace {
// The class is recognised by its meta-object name, compared without regard to case, so its header
// is not needed here. The name is that of the most derived class with its own meta-object: a
// subclass that declares one under another name does not match.
bool isMultiLangEdit(const QObject* component) {
  return QString::fromLatin1(component->metaObject()->className())
             .compare(u"tMultiLangEdit", Qt::CaseInsensitive) == 0;
}

// Composite widgets whose inner widgets are theirs, not the form's.
bool ownsItsChildren(const QObject* component) {
  return isMultiLangEdit(component) || qobject_cast<const QComboBox*>(component) ||
         qobject_cast<const QAbstractSpinBox*>(component) ||
         qobject_cast<const QCalendarWidget*>(component);
}

// A component whose texts come from elsewhere: a button showing its action, a menu's own action
// (the menu's title), a standard button of a button box (Qt's translation).
bool textsComeFromElsewhere(const QObject* component) {
  // Tool buttons are abstract buttons too, so this test has to come first. A tool button without a
  // default action shows its own text and is translated like other buttons.
  if (const auto* button = qobject_cast<const QToolButton*>(component))
    return button->defaultAction() != nullptr;
  if (const auto* action = qobject_cast<const QAction*>(component)) {
    const auto* menu = qobject_cast<const QMenu*>(action->parent());
    // A menu's own action is a child of the menu, so the walk meets it after the menu. Setting the
    // menu's title has already changed the action's text; a second pass would look up the
    // translated word as if it were German.
    return menu && menu->menuAction() == action;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(component)) {
    const auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget());
    // A button added to the box with a text of its own reports NoButton and is therefore
    // translated. The cast is needed only because standardButton() takes a non-const pointer.
    return box &&
           box->standardButton(const_cast<QAbstractButton*>(button)) != QDialogButtonBox::NoButton;
  }
  return false;
}

// A text is looked up only when it is not empty and written back only when it was translated.
template <typename Getter, typename Setter>
void translateText(const tTranslate::TextTranslator& translate, Getter get, Setter set) {
  QString text = get();
  if (!text.isEmpty() && translate(text)) set(text);
}

void translateProperty(const tTranslate::TextTranslator& translate, QObject* component,
                       const char* name) {
  const int index = component->metaObject()->indexOfProperty(name);
  // A missing property (index -1) or one that is not a string is passed over, so any object may be
  // given here.
  if (index < 0 || component->metaObject()->property(index).metaType().id() != QMetaType::QString)
    return;
  translateText(
      translate, [&] { return component->property(name).toString(); },
      [&](const QString& text) { component->setProperty(name, text); });
}

// The tool tip an action shows by itself, derived from its text.
bool hasOwnToolTip(const QAction* action) {
  // QAction derives a missing tool tip from its text, without the mnemonic mark and the dots:
  // "&Öffnen..." gives "Öffnen". The probe carries only the text, so a differing tool tip must
  // have been set separately.
  QAction probe;
  probe.setText(action->text());
  return action->toolTip() != probe.toolTip();
}

void translateItems(const tTranslate::TextTranslator& translate, QComboBox* combo) {
  const int selected = combo->currentIndex();
  for (int i = 0; i < combo->count(); ++i)
    translateText(
        translate, [&] { return combo->itemText(i); },
        [&](const QString& text) { combo->setItemText(i, text); });
  if (selected >= 0) combo->setCurrentIndex(selected);
}

void translateItems(const tTranslate::TextTranslator& translate, QListWidget* list) {
  const int selected = list->currentRow();
  for (int i = 0; i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    translateText(
        translate, [&] { return item->text(); }, [&](const QString& text) { item->setText(text); });
  }
  if (selected >= 0) list->setCurrentRow(selected);
}

void translateTabs(const tTranslate::TextTranslator& translate, QTabWidget* tabs) {
  for (int i = 0; i < tabs->count(); ++i) {
    // Tab texts belong to the tab widget, not to the pages. The widgets on the pages are reached
    // later, as descendants, by TranslateChildren.
    translateText(
        translate, [&] { return tabs->tabText(i); },
        [&](const QString& text) { tabs->setTabText(i, text); });
    translateText(
        translate, [&] { return tabs->tabToolTip(i); },
        [&](const QString& text) { tabs->setTabToolTip(i, text); });
  }
}

void translateToolBox(const tTranslate::TextTranslator& translate, QToolBox* box) {
  for (int i = 0; i < box->count(); ++i) {
    translateText(
        translate, [&] { return box->itemText(i); },
        [&](const QString& text) { box->setItemText(i, text); });
    translateText(
        translate, [&] { return box->itemToolTip(i); },
        [&](const QString& text) { box->setItemToolTip(i, text); });
  }
}

// The first matching branch decides which texts are translated. QMenu has to be tested before
// isWindow(), because a popup menu is a window as well and would otherwise get its window title
// translated instead of its menu title. A widget that fits no branch, such as a line edit, keeps
// its content, which is user data; only its tool tip is translated.
void translateWidget(const tTranslate::TextTranslator& translate, QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    translateText(
        translate, [&] { return label->text(); }, [&](const QString& t) { label->setText(t); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    translateText(
        translate, [&] { return button->text(); }, [&](const QString& t) { button->setText(t); });
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    translateText(
        translate, [&] { return group->title(); }, [&](const QString& t) { group->setTitle(t); });
  } else if (auto* menu = qobject_cast<QMenu*>(widget)) {
    translateText(
        translate, [&] { return menu->title(); }, [&](const QString& t) { menu->setTitle(t); });
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    translateItems(translate, combo);
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    translateItems(translate, list);
  } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
    translateTabs(translate, tabs);
  } else if (auto* toolBox = qobject_cast<QToolBox*>(widget)) {
    translateToolBox(translate, toolBox);
  } else if (isMultiLangEdit(widget)) {
    translateProperty(translate, widget, "LabelCaption");
  } else if (widget->isWindow()) {
    // A dialog kept by the form: its title.
    translateText(
        translate, [&] { return widget->windowTitle(); },
        [&](const QString& t) { widget->setWindowTitle(t); });
  }
  translateText(
      translate, [&] { return widget->toolTip(); },
      [&](const QString& t) { widget->setToolTip(t); });
}

void translateAction(const tTranslate::TextTranslator& translate, QAction* action) {
  // A derived tool tip follows the new text by itself. Translating it too would look up the
  // stripped text as a separate entry and fix the result on the action.
  const bool ownToolTip = hasOwnToolTip(action);
  translateText(
      translate, [&] { return action->text(); }, [&](const QString& t) { action->setText(t); });
  if (ownToolTip)
    translateText(
        translate, [&] { return action->toolTip(); },
        [&](const QString& t) { action->setToolTip(t); });
}
}  // namespace

// The form's own title and tool tip are handled here because TranslateChildren visits only
// descendants. The class name is determined once and passed down the whole walk for the exclusion
// test.
void tTranslate::TranslateForm(QWidget* form) {
  if (!form || language_ == QStringLiteral("STD")) return;
  const TextTranslator translate = [this](QString& text) {
    return Translate(text, qdl::kFormTexts);
  };
  translateText(
      translate, [&] { return form->windowTitle(); },
      [&](const QString& t) { form->setWindowTitle(t); });
  translateText(
      translate, [&] { return form->toolTip(); }, [&](const QString& t) { form->setToolTip(t); });
  TranslateChildren(qdl::translationFormClass(form), form);
}

// Walks depth first, each component before its children. Skipping a frame skips its whole subtree,
// whereas an excluded component, or one handled by a hook, loses only its own turn: its children
// are still visited. The loop runs over the parent's live child list, so hooks and setters must
// not add or remove children of a parent being walked.
void tTranslate::TranslateChildren(const QString& formClass, QObject* parent) {
  for (QObject* child : parent->children()) {
    if (child->isWidgetType() && qdl::isTranslatedFrame(child)) continue;  // it translates itself
    TranslateComponent(formClass, child);
    if (!ownsItsChildren(child)) TranslateChildren(formClass, child);
  }
}

void tTranslate::TranslateComponent(const QString& formClass, QObject* component) {
  // Tested before the hooks, so a hook never sees an excluded component.
  if (IsExcluded(formClass, component) || textsComeFromElsewhere(component)) return;
  const TextTranslator translate = [this](QString& text) {
    return Translate(text, qdl::kFormTexts);
  };
  // The first hook that returns true ends the treatment. After one that returns false, the next
  // hooks and then the built-in rules still run, so a hook should return false only for components
  // it left alone.
  for (const ComponentHook& hook : ComponentHooks())
    if (hook(component, translate)) return;

  // Layouts and other helper objects also end up in the last branch, where they are left unchanged
  // unless they have a string property of that name.
  if (auto* widget = qobject_cast<QWidget*>(component)) {
    translateWidget(translate, widget);
  } else if (auto* action = qobject_cast<QAction*>(component)) {
    translateAction(translate, action);
  } else {
    // Named objects of the program's own (grid columns, report elements) publish their texts.
    translateProperty(translate, component, "Caption");
    translateProperty(translate, component, "Hint");
  }
}

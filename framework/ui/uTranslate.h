#pragma once
// The user-interface translation: turns the program's German texts into the operator's language
// at run time from two dictionaries (form texts and messages). Texts it does not know are added
// with an empty translation and written back at shut-down, so the dictionaries fill themselves.

#include "framework/config/uDictionary.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class QObject;
class QWidget;

namespace qdl {

// Which dictionary a text belongs to.
inline constexpr int kFormTexts = 0;
inline constexpr int kMessageTexts = 1;

}  // namespace qdl

class tTranslate {
 public:
  // Translates one text of a component in place; returns whether it changed it.
  using TextTranslator = std::function<bool(QString& text)>;
  // Translates the texts of a component the form walk does not know (the grid's columns, for
  // one); returns true when it handled the component.
  using ComponentHook = std::function<bool(QObject* component, const TextTranslator& translate)>;

  // Empties both dictionaries and loads the files of `language` from the data folder. Returns the
  // language in use afterwards: `language`, or "STD" when the files could not be loaded.
  QString LoadLanguage(const QString& language);
  const QString& Language() const { return language_; }

  // Translates the captions, hints, items and titles of a window or frame in place (not with
  // "STD"). A component that carries its own form class name is a frame that translates itself.
  void TranslateForm(QWidget* form);
  // The translation of `text`, or the text itself (trimmed when it was looked up in vain).
  QString TranslateText(const QString& text, int kind);

  // Keep a component out of the form walk; call before the form is translated.
  void ExcludeControl(const QWidget* form, const QObject* control);
  void ExcludeName(const QWidget* form, const QString& name);

  // Writes the dictionaries that gained entries, unless their files changed meanwhile.
  void SaveDictionaries();

  // For every component of every form walked from now on (the grid registers its columns here).
  static void AddComponentHook(ComponentHook hook);

  const qdl::Dictionary& FormDictionary() const { return forms_; }
  const qdl::Dictionary& MessageDictionary() const { return messages_; }

 private:
  static std::vector<ComponentHook>& ComponentHooks();
  bool Translate(QString& text, int kind);
  bool IsExcluded(const QString& formClass, const QObject* component) const;
  void TranslateComponent(const QString& formClass, QObject* component);
  void TranslateChildren(const QString& formClass, QObject* parent);

  qdl::Dictionary forms_;
  qdl::Dictionary messages_;
  QString language_;
  std::set<QString> exclusions_;
};

// The run's translation service; null before start-up created it and after shut-down.
extern tTranslate* Translator;

namespace qdl {

// The stable class name of a window or frame ("TfmAdresseEdit"): its BaseForm name, else its
// "FormClassName" property, else its object name. Exclusion keys are built from it.
QString translationFormClass(const QObject* form);
// Whether a widget inside a window is a frame with a class name of its own.
bool isTranslatedFrame(const QObject* component);

// A message of the program (UTF-8 German) in the operator's language; as written while no
// translation service runs.
QString translatedMessage(const char* german);

// Makes `translator` the run's service (null frees it) and routes the framework's standard
// messages through it.
void setTranslator(std::unique_ptr<tTranslate> translator);

}  // namespace qdl

/*
 * Looks up texts in two dictionaries, one for forms and one for messages, and collects the texts
 * it does not find. LoadLanguage fills both, Translate answers from them and appends unknown texts
 * with an empty translation, and SaveDictionaries writes back a dictionary that has grown.
 * setTranslator keeps the one active translator and routes message texts to it through a callback.
 */
#include "framework/ui/uTranslate.h"

#include "base/uDebugLog.h"
#include "base/uFormatSettings.h"
#include "base/uMessageTranslation.h"
#include "framework/data/uFormInterfaces.h"

#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

// Points to the object ownedTranslator holds and is null until setTranslator is given one, so
// check it before use.
tTranslate* Translator = nullptr;

namespace {
const QString kNoTranslation = QStringLiteral("STD");

// Texts made only of these signs (as a contiguous run of this string) are never looked up.
const QString kSigns = QStringLiteral("%?=+*#-:;.,/\\!\"$\u20AC&()<>");

bool isWholeNumber(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
  return number.match(text).hasMatch();
}

// Numbers, amounts, dates and times in the workstation's format are neither translated nor
// collected; nor are texts made only of signs.
bool isTranslatable(const QString& text) {
  // An empty text counts as contained, so it is turned away here too.
  if (kSigns.contains(text)) return false;
  if (text.trimmed().isEmpty()) return false;
  const qdl::FormatSettings& format = qdl::formatSettings();
  QString stripped = text;
  for (const QChar separator : {format.ThousandSeparator, format.DecimalSeparator,
                                format.DateSeparator, format.TimeSeparator})
    stripped.remove(separator);
  // With "." and "," as separators "1.234,50" shrinks to 123450 and is refused, while "Pos. 1"
  // keeps its letters and passes.
  return !stripped.isEmpty() && !isWholeNumber(stripped.trimmed());
}

// Trims every character up to and including the blank, as the dictionaries' keys are trimmed.
QString trimControlsAndBlanks(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text.at(start).unicode() <= u' ') ++start;
  while (end > start && text.at(end - 1).unicode() <= u' ') --end;
  return text.mid(start, end - start);
}

qsizetype countBlanks(const QString& text, bool fromEnd) {
  qsizetype count = 0;
  while (count < text.size() && text.at(fromEnd ? text.size() - 1 - count : count) == u' ') ++count;
  return count;
}

std::unique_ptr<tTranslate>& ownedTranslator() {
  static std::unique_ptr<tTranslate> translator;
  return translator;
}

// Lower case makes exclusions ignore case. IsExcluded builds the same key itself, so the two must
// change together.
QString exclusionKey(const QWidget* form, const QString& name) {
  return (qdl::translationFormClass(form) + u'.' + name).toLower();
}
}  // namespace

// Returns the language in effect: the one asked for, or STD when its code is unknown or either
// dictionary fails to load. Texts collected so far are dropped, so save them first if they are to
// be kept.
QString tTranslate::LoadLanguage(const QString& language) {
  language_ = language;
  forms_.Clear();
  messages_.Clear();
  if (language == kNoTranslation) return language_;

  QString error;
  const bool loaded =
      qdl::isKnownLanguageCode(language)
          ? forms_.Load(qdl::dictionaryFileName(language, false), &error) &&
                messages_.Load(qdl::dictionaryFileName(language, true), &error)
          : (error = QStringLiteral("unknown language code %1").arg(language), false);
  if (!loaded) {
    qdl::debugLog(QStringLiteral("tTranslate"), error);
    language_ = kNoTranslation;
  }
  return language_;
}

// False means that no translation was put in, yet the text may have changed: one that was looked
// up without success comes back trimmed.
bool tTranslate::Translate(QString& text, int kind) {
  if (!isTranslatable(text)) return false;
  qdl::Dictionary& dictionary = kind == qdl::kFormTexts ? forms_ : messages_;

  // Only blanks are counted and put back around the translation: two in front and one behind stay
  // so, while tabs and line breaks at the ends are lost.
  const qsizetype leading = countBlanks(text, false);
  const qsizetype trailing = countBlanks(text, true);
  const QString trimmed = trimControlsAndBlanks(text);
  const QString key = qdl::encodeLineBreaks(trimmed);

  const qsizetype index = dictionary.IndexOf(key);
  // index stays negative after the append, so the next test returns before Target is asked with
  // it.
  if (index < 0) dictionary.Append(key, QString());
  if (index < 0 || dictionary.Target(index).isEmpty()) {
    text = trimmed;
    return false;
  }
  // Texts written for this platform break lines with LF alone; keep what the text used.
  const QString lineBreak = text.contains(u'\r') ? QStringLiteral("\r\n") : QStringLiteral("\n");
  text = QString(leading, u' ') + qdl::decodeLineBreaks(dictionary.Target(index), lineBreak) +
         QString(trailing, u' ');
  return true;
}

QString tTranslate::TranslateText(const QString& text, int kind) {
  QString result = text;
  if (!result.isEmpty()) Translate(result, kind);
  return result;
}

void tTranslate::ExcludeControl(const QWidget* form, const QObject* control) {
  if (form && control) ExcludeName(form, control->objectName());
}

void tTranslate::ExcludeName(const QWidget* form, const QString& name) {
  if (form) exclusions_.insert(exclusionKey(form, name));
}

bool tTranslate::IsExcluded(const QString& formClass, const QObject* component) const {
  return exclusions_.count((formClass + u'.' + component->objectName()).toLower()) > 0;
}

void tTranslate::SaveDictionaries() {
  // Under STD, also after a failed load, the collected texts belong to no language and are not
  // written.
  if (language_ == kNoTranslation) return;
  for (qdl::Dictionary* dictionary : {&forms_, &messages_}) {
    if (dictionary->Count() <= dictionary->CountAtLoad()) continue;
    QString error;
    if (!dictionary->Save(&error)) qdl::debugLog(QStringLiteral("tTranslate"), error);
  }
}

std::vector<tTranslate::ComponentHook>& tTranslate::ComponentHooks() {
  // Built at the first call, so hooks can be added even while other files' globals are being
  // initialised.
  static std::vector<ComponentHook> hooks;
  return hooks;
}

void tTranslate::AddComponentHook(ComponentHook hook) {
  ComponentHooks().push_back(std::move(hook));
}

namespace qdl {

QString translationFormClass(const QObject* form) {
  if (!form) return {};
  // The class name a BaseForm reports comes first, then a non-empty FormClassName property, and
  // the object name last.
  if (const auto* baseForm = dynamic_cast<const BaseForm*>(form)) return baseForm->FormClassName();
  const QVariant className = form->property("FormClassName");
  if (className.isValid() && !className.toString().isEmpty()) return className.toString();
  return form->objectName();
}

bool isTranslatedFrame(const QObject* component) {
  return dynamic_cast<const BaseForm*>(component) ||
         !component->property("FormClassName").toString().isEmpty();
}

void setTranslator(std::unique_ptr<tTranslate> translator) {
  // Callback and pointer are cleared before the old translator is destroyed, so no message can
  // reach it meanwhile.
  qdl::setMessageTranslator({});
  Translator = nullptr;
  ownedTranslator() = std::move(translator);
  Translator = ownedTranslator().get();
  if (Translator)
    qdl::setMessageTranslator(
        [](const QString& text) { return Translator->TranslateText(text, kMessageTexts); });
  else
    qdl::setMessageTranslator({});
}

QString translatedMessage(const char* german) {
  const QString text = QString::fromUtf8(german);
  return Translator ? Translator->TranslateText(text, kMessageTexts) : text;
}

}  // namespace qdl

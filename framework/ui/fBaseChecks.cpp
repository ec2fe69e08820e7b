/*
 * Checks the input of a window with several pages and marks what fails. CheckControl is the
 * centre: it asks the cache, runs the virtual master or detail check, stores the result and
 * remembers the first failing control. Leaving a control, turning a page and CheckAll all lead to
 * it, with different rules for the cache and for whether a dialog may open. Results and messages
 * are kept in maps by object name, so two controls with one name would share them. Lookup fields
 * are resolved through a TBaseVKey object, whose key the edit then holds. FormCreate must run
 * first: it empties the maps, loads the texts and sets the starting page.
 */
#include "framework/ui/fBaseChecks.h"

#include "base/PostedCall.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseVKey.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/ColorComboBox.h"
#include "framework/ui/FieldCaptions.h"
#include "framework/ui/QuietControls_p.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMultiLangEdit.h"
#include "framework/ui/uTranslate.h"

#include <QtCore/QVarLengthArray>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// Master and detail results share one map: a control "edName" has its master result under "edName"
// and its detail result under "edName_dtc".
const QString kDetailSuffix = QStringLiteral("_dtc");

// The detail result of the control named `name`. Its key is put together on the stack: a save
// looks the result up for every control of the window.
std::map<QString, QString>::const_iterator FindDetailResult(
    const std::map<QString, QString>& results, const QString& name) {
  QVarLengthArray<QChar, 64> key;
  key.append(name.constData(), name.size());
  key.append(kDetailSuffix.constData(), kDetailSuffix.size());
  // The string only borrows the characters on the stack, which is enough for a search; it must not
  // be stored as a key.
  return results.find(QString::fromRawData(key.constData(), key.size()));
}

bool IsMemo(const QWidget* control) {
  return qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
}

bool IsEdit(const QWidget* control) {
  return qobject_cast<const QLineEdit*>(control) || IsMemo(control);
}

bool IsSpeedOrPushButton(const QWidget* control) {
  return qobject_cast<const QPushButton*>(control) || qobject_cast<const QToolButton*>(control);
}

// Names Qt gives its own inner widgets are no controls of the window.
bool IsNamedControl(const QWidget* control) {
  // An unnamed control has no key for its results either, so the check loops pass over it.
  const QString name = control->objectName();
  return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

// The widgets of `window` in its tab order, the window itself first.
std::vector<QWidget*> FocusChain(QWidget* window) {
  // Qt links the focus chain as a ring, so the walk ends when it is back at the window. The do
  // loop puts the window in the list even when it has no children.
  std::vector<QWidget*> chain;
  QWidget* widget = window;
  do {
    chain.push_back(widget);
    widget = widget->nextInFocusChain();
  } while (widget && widget != window);
  return chain;
}

// The descendants of `container` in the order of the window's focus chain (a page is no
// control of itself).
std::vector<QWidget*> TabOrder(QWidget* container, const std::vector<QWidget*>& chain) {
  std::vector<QWidget*> list;
  for (QWidget* widget : chain)
    if (widget != container && container->isAncestorOf(widget)) list.push_back(widget);
  return list;
}

std::vector<QWidget*> TabOrder(QWidget* container) {
  return TabOrder(container, FocusChain(container->window()));
}

// TabOrder for each of `pages` at once: each widget of the chain climbs to its page once
// instead of being looked for under every page.
std::vector<std::vector<QWidget*>> TabOrders(const std::vector<QWidget*>& pages,
                                             const std::vector<QWidget*>& chain) {
  // Each list keeps the order of the chain. With the pages {tsMaster, B}, an edit in a group box
  // on B climbs from the edit to the group box to B and lands in lists[1]. A page is not entered
  // for itself, and for nested pages the nearest one wins.
  std::vector<std::vector<QWidget*>> lists(pages.size());
  for (QWidget* widget : chain) {
    for (QWidget* at = widget; at; at = at->parentWidget()) {
      if (at != widget) {
        const auto page = std::find(pages.begin(), pages.end(), at);
        if (page != pages.end()) {
          lists[static_cast<std::size_t>(page - pages.begin())].push_back(widget);
          break;
        }
      }
      if (at->isWindow()) break;
    }
  }
  return lists;
}

void SetRole(QWidget* control, QPalette::ColorRole role, const QColor& color) {
  QPalette palette = control->palette();
  // Marks are set again at every check; leaving early spares the control a palette change and a
  // repaint when nothing differs.
  if (palette.color(role) == color) return;
  palette.setColor(role, color);
  control->setPalette(palette);
}

void ClearModified(QWidget* control) {
  if (auto* line = qobject_cast<QLineEdit*>(control)) line->setModified(false);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) plain->document()->setModified(false);
  if (auto* text = qobject_cast<QTextEdit*>(control)) text->document()->setModified(false);
}

// Only line edits report a change here; for a memo the answer is false, although ClearModified
// resets memos too.
bool IsModified(const QWidget* control) {
  if (auto* line = qobject_cast<const QLineEdit*>(control)) return line->isModified();
  return false;
}

// Without a translator the German source text is used as it stands.
QString Translated(const QString& text) {
  return Translator ? Translator->TranslateText(text, qdl::kMessageTexts) : text;
}

// Decides which of the two keys of a lookup counts: the text key (LookupIDAlpha) for these
// objects, the number (LookupID) for the others.
bool IsAlphaKeyed(const TBaseVKey* object) {
  return dynamic_cast<const TBaseVKeyAlpha*>(object) != nullptr;
}

// Table "Kurs" and column "Name" give "Kurs.Name"; a column that already has a dot, such as
// "Ort.Name", stays as it is.
QString Qualified(const QString& table, const QString& column) {
  return column.contains(QLatin1Char('.')) ? column : table + QLatin1Char('.') + column;
}

}  // namespace

namespace qdl {

namespace {
const char* const kQuietUntilLeft = "qdlQuietUntilLeft";
}  // namespace

// While the property is set, the message line stays empty with the focus on this control and
// passes over it when it looks for a pending message. FocusChanged ends this when the control
// loses the focus.
void quietUntilLeft(QWidget* control) {
  if (control) control->setProperty(kQuietUntilLeft, true);
}

bool isQuietUntilLeft(const QWidget* control) {
  return control && control->property(kQuietUntilLeft).toBool();
}

void endQuiet(QWidget* control) {
  // An invalid QVariant removes a dynamic property altogether.
  if (control) control->setProperty(kQuietUntilLeft, QVariant());
}

// Compares steps of four values per channel, not a distance: 252 and 255 both give 63 and count as
// alike, while 251 gives 62 and differs from 252.
bool isSimilarColor(QColor a, QColor b) {
  return a.red() / 4 == b.red() / 4 && a.green() / 4 == b.green() / 4 &&
         a.blue() / 4 == b.blue() / 4;
}

}  // namespace qdl

TfmBaseChecks::TfmBaseChecks(QWidget* parent) : TfmBase(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pc = new QTabWidget(this);
  pc->setObjectName(QStringLiteral("pc"));
  pc->setFocusPolicy(Qt::NoFocus);
  tsMaster = new QWidget;
  tsMaster->setObjectName(QStringLiteral("tsMaster"));
  new QVBoxLayout(tsMaster);
  pc->addTab(tsMaster, QStringLiteral("Master"));
  // A window of one page shows no tab; the pages added after it bring the tabs. (Hiding the
  // master's tab itself would hide the page with it.) Hidden by hand, the bar would still be
  // measured and leave an empty band in the page.
  pc->setTabBarAutoHide(true);
  layout->addWidget(pc, 1);

  paButton = new QWidget(this);
  paButton->setObjectName(QStringLiteral("paButton"));
  auto* buttons = new QHBoxLayout(paButton);
  laErrorMessage = new QLabel(paButton);
  laErrorMessage->setObjectName(QStringLiteral("laErrorMessage"));
  // A message never resizes the window (which moved every field while the user typed): it
  // wraps in the room the buttons leave, in two lines at most, and shows whole as its tooltip.
  laErrorMessage->setWordWrap(true);
  laErrorMessage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  laErrorMessage->setFixedHeight(2 * laErrorMessage->fontMetrics().lineSpacing());
  // Room for a message that names a field ("Definition darf nicht leer sein.") in those two
  // lines: in a narrow window it wrapped into three and was cut at top and bottom.
  laErrorMessage->setMinimumWidth(32 * laErrorMessage->fontMetrics().averageCharWidth());
  buttons->addWidget(laErrorMessage, 1);
  sbAbort = new QToolButton(paButton);
  sbAbort->setObjectName(QStringLiteral("sbAbort"));
  sbAbort->setText(QStringLiteral("&Abbruch"));
  sbAbort->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(sbAbort, &QToolButton::clicked, this, &QWidget::close);
  buttons->addWidget(sbAbort);
  layout->addWidget(paButton);

  // The signal comes when the new page is already showing, so currentPage_ has to remember the
  // page being left. A refusal can only switch back, and the signal is blocked meanwhile, or the
  // way back would be checked as a page change of its own.
  connect(pc, &QTabWidget::currentChanged, this, [this](int) {
    QWidget* leaving = currentPage_;
    QWidget* entering = pc->currentWidget();
    if (leaving == entering) return;
    bool allowed = true;
    qdl::guarded([&] { allowed = !leaving || pcChanging(leaving); });
    if (!allowed) {
      const QSignalBlocker blocker(pc);
      pc->setCurrentWidget(leaving);
      // The refusal says why: the first failing control takes the focus and shows its message.
      qdl::guarded([this] {
        FocusErrorControl();
        ShowControlMessage(FirstErrorControl);
      });
      return;
    }
    // Noted before pcChange runs, so that the handler compares against the right page at the next
    // change even if pcChange throws.
    currentPage_ = entering;
    qdl::guarded([this] { pcChange(); });
  });
  connect(qApp, &QApplication::focusChanged, this, &TfmBaseChecks::FocusChanged);
}

TfmBaseChecks::~TfmBaseChecks() {
  // The controls go after this part of the window: their focus changes must not reach it.
  disconnect(qApp, nullptr, this, nullptr);
  // From here the call still reaches this class's FormDestroy, which also empties exitControls_;
  // the call in the TfmBase destructor then finds the work done.
  FormDestroy();
}

void TfmBaseChecks::SetMasterContent(QWidget* content) {
  // The content takes the page's spare height, not the lines put above it (the key line).
  static_cast<QBoxLayout*>(tsMaster->layout())->addWidget(content, 1);
  // A page given up by a designed page control comes hidden.
  content->setVisible(true);
}

void TfmBaseChecks::AddPage(QWidget* page, const QString& caption) { pc->addTab(page, caption); }

void TfmBaseChecks::AdoptPages(QTabWidget* designed) {
  // Taken from the last page on: taking the current page would show and lay out the next one
  // only to give it away as well.
  std::vector<std::pair<QWidget*, QString>> pages;
  for (int i = designed->count() - 1; i >= 0; --i) {
    pages.emplace_back(designed->widget(i), designed->tabText(i));
    designed->removeTab(i);
  }
  // The list was filled backwards, so it is read backwards: designed pages A, B, C are held as C,
  // B, A. A becomes the content of the master page, then B and C are added as tabs in their
  // designed order.
  for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
    if (page == pages.rbegin()) {
      SetMasterContent(page->first);
      // The master page's tab shows its designed caption ("Kurs", "Sport"), not the frame's name.
      if (!page->second.isEmpty()) pc->setTabText(pc->indexOf(tsMaster), page->second);
    } else
      AddPage(page->first, page->second);
  }
  designed->hide();
  // By now every page has a new parent; a page still under the designed control would be deleted
  // with it.
  designed->deleteLater();
}

void TfmBaseChecks::FormCreate() {
  CheckResults.clear();
  ControlMessages.clear();
  // The texts are fetched at each creation, so they follow the language the translator has at that
  // time.
  MsgSaveChanges = Translated(QStringLiteral("Möchten Sie die Änderungen speichern?"));
  MsgCheckInput = Translated(QStringLiteral("Bitte prüfen Sie die eingegebenen Daten."));
  MsgDeleteRecord = Translated(QStringLiteral("Möchten Sie den ausgewählten Datensatz löschen?"));
  MsgUnconfirmedPosition = Translated(
      QStringLiteral("Daten der Position wurden verändert und noch nicht bestätigt. Deshalb "
                     "werden diese nicht mitgespeichert. Trotzdem fortfahren?"));
  MsgDoubleKey =
      Translated(QStringLiteral("Der eingegebene Schlüssel existiert bereits in der Datenbank!"));
  MsgInternalError = Translated(QStringLiteral("Folgender interner Fehler ist aufgetreten:"));
  MsgLostConnection = Translated(QStringLiteral(
      "Die Verbindung zur Datenbank wurde getrennt. Versuchen Sie den Vorgang erneut."));
  MsgNoPosition = Translated(QStringLiteral("Es muss mindestens eine Position vorhanden sein!"));
  MsgRecordChanged =
      Translated(QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer "
                                "geändert und kann deshalb nicht gespeichert werden."));
  MsgKeyNotFound = Translated(QStringLiteral("Der eingegebene Schlüssel existiert nicht!"));
  MsgRecordChangedKept = Translated(
      QStringLiteral("Ihre Eingaben bleiben im Fenster erhalten. Kopieren Sie sie bei Bedarf, "
                     "schließen Sie das Fenster und öffnen Sie den Datensatz neu."));
  // A new record is the starting mode; a caller that wants another mode has to set it after this
  // step.
  EditMode = TEditMode::emNew;
  for (tMultiLangEdit* edit : findChildren<tMultiLangEdit*>()) {
    for (int i = 1; i <= 5; ++i) {
      // Languages are numbered 1 to 5 in the edit but 0 to 4 in the settings: language 1 reads
      // LanguageActive[0].
      edit->SetLanguageVisible(i, BaseConfig.LanguageActive[static_cast<std::size_t>(i - 1)]);
      // A data language no language row names yet is still labelled.
      const QString& name = BaseConfig.LanguageNames[static_cast<std::size_t>(i - 1)];
      edit->SetLanguageCaption(i, name.isEmpty() ? QStringLiteral("Sprache %1").arg(i) : name);
    }
  }
  TfmBase::FormCreate();
  // Read after the base step, because only that step translates the caption and takes the company
  // off it.
  BaseCaption = PlainCaption();
  pc->setCurrentWidget(tsMaster);
  currentPage_ = tsMaster;
  laErrorMessage->clear();
  QPalette palette = laErrorMessage->palette();
  palette.setColor(QPalette::WindowText, qdl::colorFromStored(BaseConfig.ErrorTextColor));
  laErrorMessage->setPalette(palette);
  FirstControl = nullptr;
  for (QWidget* control : TabOrder(tsMaster)) {
    // isHidden asks whether the control itself was hidden. The window is not on screen yet, so
    // isVisible would be false for every control.
    if (!control->isHidden() && control->focusPolicy() & Qt::TabFocus) {
      FirstControl = control;
      break;
    }
  }
}

void TfmBaseChecks::FormDestroy() {
  TfmBase::FormDestroy();
  // With the list empty, a late focus change no longer starts an exit check.
  exitControls_.clear();
}

// Checks the current page first, where dialogs may open, and the others silently, and only if the
// current one passed. The first other page that fails is brought to the front, and
// FirstErrorControl then belongs to it, because each page check starts that field afresh.
bool TfmBaseChecks::CheckAll() {
  // One walk of the focus chain serves every page.
  std::vector<QWidget*> pages;
  for (int i = 0; i < pc->count(); ++i) pages.push_back(pc->widget(i));
  const std::vector<std::vector<QWidget*>> controls = TabOrders(pages, FocusChain(window()));
  const auto controlsOf = [&](QWidget* page) {
    const auto at = std::find(pages.begin(), pages.end(), page);
    return at == pages.end() ? std::vector<QWidget*>()
                             : controls[static_cast<std::size_t>(at - pages.begin())];
  };
  bool ok = CheckMasterControlsIn(controlsOf(pc->currentWidget()), qdl::Interaction::Interactive);
  if (ok) {
    for (QWidget* page : pages) {
      if (page == pc->currentWidget()) continue;
      if (!CheckMasterControlsIn(controlsOf(page), qdl::Interaction::Silent)) {
        ok = false;
        // The page was checked just now, so the handler of the page change must not check again;
        // currentPage_ is therefore set by hand.
        const QSignalBlocker blocker(pc);
        pc->setCurrentWidget(page);
        currentPage_ = page;
        break;
      }
    }
  }
  ShowControlMessage(QApplication::focusWidget());
  return ok;
}

// By default a control has no lookup: CheckLookup then returns false without a mark, while the
// lookup button raises an error. A window with lookups overrides this and hands out its object and
// conditions.
void TfmBaseChecks::GetLookupInfo(QWidget* /*control*/, qdl::LookupUse /*use*/,
                                  TBaseVKey*& lookupObject, QString& presetWhere,
                                  QString& fixedWhere) {
  lookupObject = nullptr;
  presetWhere.clear();
  fixedWhere.clear();
}

qdl::LookupCondition TfmBaseChecks::GetLookupCondition(QWidget* /*control*/) {
  return qdl::LookupCondition::Narrows;
}

bool TfmBaseChecks::CheckDetailControl(QWidget* /*control*/, qdl::Interaction /*interaction*/) {
  return true;
}

bool TfmBaseChecks::CheckMasterControl(QWidget* /*control*/, qdl::Interaction /*interaction*/) {
  return true;
}

void TfmBaseChecks::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                    bool /*changed*/) {
  auto* enhEdit = qobject_cast<TEnhEdit*>(edit);
  if (!enhEdit)
    throw qdl::BaseError(QStringLiteral("SetLookupValues darf nur mit EnhEdits verwendet werden!"));
  // QLineEdit::setText resets the modified flag, so the flag is saved here and put back at the
  // end.
  const bool modified = enhEdit->isModified();
  if (found) {
    enhEdit->setText(lookupObject->VKey);
    LoadLookupKey(lookupObject, enhEdit);
  } else {
    // Both kinds of key are emptied along with the text, so the edit cannot keep pointing at an
    // earlier record.
    enhEdit->setText(QString());
    enhEdit->LookupID = 0;
    enhEdit->LookupIDAlpha.clear();
  }
  enhEdit->setModified(modified);
}

void TfmBaseChecks::GetCaptionSuffix(QWidget* /*control*/, QString& /*text*/, bool& show) {
  show = false;
}

void TfmBaseChecks::InitForm() {}

// Returns whether the control passes, from the cache where allowed. A read-only control and view
// mode pass at once and leave no result. With CheckKind::Both the detail check runs only after the
// master check has passed.
bool TfmBaseChecks::CheckControl(QWidget* control, qdl::CheckCache cache,
                                 qdl::Interaction interaction, qdl::CheckKind kind) {
  QString suffix;
  bool show = false;
  GetCaptionSuffix(control, suffix, show);
  // The key before the company, where a narrow title bar still shows it.
  if (show) SetCaptionDetail(suffix);
  if (IsReadOnlyControl(control) || EditMode == TEditMode::emView) return true;
  // "1" is passed, "0" is failed and an empty string means not known, which makes the check run.
  // Recheck forces the empty string.
  const QString cached =
      cache == qdl::CheckCache::Recheck ? QString() : GetCachedCheckResult(control, kind);
  bool ok = false;
  if (cached == QLatin1String("1")) {
    ok = true;
  } else if (cached == QLatin1String("0")) {
    ok = false;
  } else if (kind == qdl::CheckKind::Detail) {
    ok = CheckDetailControl(control, interaction);
    StoreCheckResult(control, ok, qdl::CheckKind::Detail);
  } else {
    // The master check clears the mark it passes; a failed detail check keeps it.
    const auto kept = ControlMessages.find(GetControlKey(control));
    const QString detailMessage = kept == ControlMessages.end() ? QString() : kept->second;
    ok = CheckMasterControl(control, interaction);
    StoreCheckResult(control, ok, qdl::CheckKind::Master);
    // StoreCheckResult leaves the mark alone here, but CheckMasterControl may have cleared it
    // itself, for instance through CheckCondition. The message saved above is therefore put back
    // while the detail result is still "0".
    if (ok && GetCachedCheckResult(control, qdl::CheckKind::Detail) == QLatin1String("0"))
      SetErrorMark(control, detailMessage, false);
    if (ok && kind == qdl::CheckKind::Both) {
      ok = CheckDetailControl(control, interaction);
      StoreCheckResult(control, ok, qdl::CheckKind::Detail);
    }
  }
  // Only the first failure is kept. The loops over a page empty the field before they start; a
  // single check from ControlExit does not.
  if (!ok && !FirstErrorControl) FirstErrorControl = control;
  ClearModified(control);
  return ok;
}

// Returns `ok` where the condition applies to the edit mode and true where it does not, and sets
// or clears the mark to match. checkIn is a set of bits: a failing condition meant only for
// CheckIn::New counts as passed in emChange, and an older mark on the control goes away.
bool TfmBaseChecks::CheckCondition(bool ok, QWidget* control, const QString& message,
                                   qdl::CheckIn checkIn) {
  const auto applies = [checkIn](qdl::CheckIn mode) {
    return (static_cast<int>(checkIn) & static_cast<int>(mode)) != 0;
  };
  bool result = ok;
  switch (EditMode) {
    case TEditMode::emView:
      result = true;
      break;
    case TEditMode::emNew:
    case TEditMode::emNewSeries:
      if (!applies(qdl::CheckIn::New)) result = true;
      break;
    case TEditMode::emChange:
      if (!applies(qdl::CheckIn::Change)) result = true;
      break;
    // A copy takes the result as it is, whatever checkIn says.
    case TEditMode::emCopy:
      break;
  }
  SetErrorMark(control, message, result);
  return result;
}

// Returns whether the typed key leads to a record. Empty text gives false without a mark and
// clears the stored key through SetLookupValues; whether an empty field is allowed is left to the
// caller.
bool TfmBaseChecks::CheckLookup(TEnhEdit* edit, qdl::Interaction interaction) {
  TBaseVKey* lookupObject = nullptr;
  QString presetWhere;
  QString fixedWhere;
  GetLookupInfo(edit, qdl::LookupUse::Check, lookupObject, presetWhere, fixedWhere);
  bool changed = interaction == qdl::Interaction::Silent;
  bool found = false;
  const QString typed = edit->text();
  if (!typed.isEmpty() && lookupObject) {
    found = LocateLookup(lookupObject, typed, GetLookupCondition(edit), interaction, presetWhere,
                         fixedWhere);
    // Compared before SetLookupValues, which overwrites the key held in the edit.
    changed = IsAlphaKeyed(lookupObject) ? lookupObject->GetIDAlpha() != edit->LookupIDAlpha
                                         : lookupObject->GetID() != edit->LookupID;
  }
  if (lookupObject) SetLookupValues(edit, lookupObject, found, changed);
  if (!found && !typed.isEmpty() && lookupObject) {
    // An unknown key is not emptied without a word: the typing stays, marked with the message,
    // and the field gets the focus back once the focus change that checked it is over.
    const bool modified = edit->isModified();
    // SetLookupValues has just emptied the edit, so the typing comes back from the copy taken at
    // the start.
    edit->setText(typed);
    edit->setModified(modified);
    SetErrorMark(edit, MsgKeyNotFound, false);
    // By the time the call runs things may have moved on: the focus returns only if the edit can
    // still take it, still has its message, and the focus has not gone to another window.
    qdl::postCall(edit, [this, edit] {
      if (isVisible() && edit->isVisible() && edit->isEnabled() &&
          ControlMessages.count(GetControlKey(edit)) > 0 &&
          (!QApplication::focusWidget() || QApplication::focusWidget()->window() == this))
        edit->setFocus();
      ShowControlMessage(QApplication::focusWidget());
    });
  }
  return found;
}

// With Narrows, or a blank preset condition, the typed key is looked up under the conditions.
// Otherwise the conditions alone choose and the typed text plays no part: exactly one matching
// record is taken at once, while none or several lead to the search window, which opens only for
// an interactive check.
bool TfmBaseChecks::LocateLookup(TBaseVKey* lookupObject, const QString& typed,
                                 qdl::LookupCondition use, qdl::Interaction interaction,
                                 const QString& presetWhere, const QString& fixedWhere) {
  const bool dialogAllowed = interaction == qdl::Interaction::Interactive;
  if (use == qdl::LookupCondition::Narrows || presetWhere.trimmed().isEmpty())
    return lookupObject->LocateVKey(typed, dialogAllowed, presetWhere, fixedWhere);
  const QString where = BuildWhereClause(presetWhere, fixedWhere);
  if (lookupObject->GetRecordCount(where) == 1) return lookupObject->FindFirst(where);
  return dialogAllowed && lookupObject->ShowSearchModal(presetWhere, fixedWhere);
}

void TfmBaseChecks::StoreCheckResult(QWidget* control, bool ok, qdl::CheckKind kind) {
  const QString name = control->objectName();
  const QString value = ok ? QStringLiteral("1") : QStringLiteral("0");
  if (kind == qdl::CheckKind::Detail) {
    CheckResults[name + kDetailSuffix] = value;
  } else {
    CheckResults[name] = value;
    // A failed detail check still stands after the master check passed.
    const auto detail = FindDetailResult(CheckResults, name);
    // Changes only the local flag, so that the mark below is kept; the master result has already
    // been stored as "1".
    if (detail != CheckResults.cend() && detail->second == QLatin1String("0")) ok = false;
  }
  // A failure sets no mark here, since no message is known; the check itself does that through
  // SetErrorMark or CheckCondition.
  if (ok) SetErrorMark(control, QString(), true);
}

QString TfmBaseChecks::GetCachedCheckResult(QWidget* control, qdl::CheckKind kind) const {
  const auto valueOf = [this](std::map<QString, QString>::const_iterator found) {
    return found == CheckResults.cend() ? QString() : found->second;
  };
  const QString name = control->objectName();
  switch (kind) {
    case qdl::CheckKind::Master:
      return valueOf(CheckResults.find(name));
    case qdl::CheckKind::Detail:
      return valueOf(FindDetailResult(CheckResults, name));
    // A failed master check decides alone. Otherwise the detail result is the answer: master "1"
    // with no detail result gives an empty string, so CheckControl runs both checks again.
    case qdl::CheckKind::Both: {
      const QString master = valueOf(CheckResults.find(name));
      return master.isEmpty() || master == QLatin1String("1")
                 ? valueOf(FindDetailResult(CheckResults, name))
                 : master;
    }
  }
  return {};
}

// Drops the master result only; a detail result under the suffixed name stays.
void TfmBaseChecks::ClearCheckResult(QWidget* control) {
  CheckResults.erase(control->objectName());
}

void TfmBaseChecks::ClearCheckResults() { CheckResults.clear(); }

// Keeps the message and the colour in step. The message is kept for any control, before the kind
// of control is looked at, so a control that cannot be coloured can still show its text in the
// message line.
void TfmBaseChecks::SetErrorMark(QWidget* control, const QString& message, bool ok) {
  if (!control) return;
  const QString key = GetControlKey(control);
  if (ok)
    ControlMessages.erase(key);
  else
    ControlMessages[key] = message;
  // The colour that marks the control (a check box takes its button colour as background);
  // other controls carry no mark.
  QPalette::ColorRole role = QPalette::NoRole;
  QPalette::ColorRole normalRole = QPalette::NoRole;
  const bool checkBox = qobject_cast<QCheckBox*>(control) != nullptr;
  if (IsEdit(control) || qobject_cast<QComboBox*>(control)) {
    role = normalRole = QPalette::Base;
  } else if (checkBox) {
    role = QPalette::Window;
    normalRole = QPalette::Button;
  } else if (qobject_cast<QRadioButton*>(control)) {
    role = normalRole = QPalette::WindowText;
  } else {
    return;
  }
  // A passed check brings back the application's colour, not one the control may have had before.
  QColor color = QApplication::palette().color(normalRole);
  if (!ok) {
    const QColor error = qdl::colorFromStored(BaseConfig.ErrorColor);
    // An error colour that is nearly the normal one would leave the mark unseen, so the fallback
    // colour takes its place.
    color = qdl::isSimilarColor(error, color) ? QColor::fromRgba(qdl::kFallbackErrorColor) : error;
  }
  // A check box does not paint its own background by default; without this the mark would stay
  // invisible.
  if (checkBox) control->setAutoFillBackground(true);
  SetRole(control, role, color);
  // A list to choose from without typing is drawn as a button: its mark is the button's colour
  // (with Base alone a required choice left empty showed nothing).
  if (const auto* box = qobject_cast<QComboBox*>(control); box && !box->isEditable())
    SetRole(control, QPalette::Button,
            ok ? QApplication::palette().color(QPalette::Button) : color);
}

// A null control empties the line. Otherwise the control's own message comes first, then that of
// the first pending control in tab order.
void TfmBaseChecks::ShowControlMessage(QWidget* control) {
  QString text;
  if (control) {
    const auto found = ControlMessages.find(GetControlKey(control));
    if (found != ControlMessages.end()) text = found->second;
  }
  // A field without a message of its own: the line names the first field in view that still
  // has one, as long as any has ("Suchbegriff" after "Nachname" was filled).
  if (control && text.isEmpty() && !ControlMessages.empty()) {
    for (QWidget* pending : TabOrderIn(this)) {
      const auto found = ControlMessages.find(GetControlKey(pending));
      // Controls on a page that is not in front are not visible to the window and are passed over,
      // as are those still quiet.
      if (found == ControlMessages.end() || !pending->isVisibleTo(this) ||
          qdl::isQuietUntilLeft(pending))
        continue;
      text = found->second;
      break;
    }
  }
  if (laErrorMessage->text() == text) return;
  laErrorMessage->setText(text);
  laErrorMessage->setToolTip(text);
}

// The key is the nearest name on the way up, so the unnamed inner edit of a composed control finds
// the message of the whole. An unnamed plain frame, group box or stacked page ends the climb with
// an empty key, because it holds several controls that would otherwise share one message. The
// window's own name is not used.
QString TfmBaseChecks::GetControlKey(QWidget* control) const {
  for (QWidget* widget = control; widget && widget != this; widget = widget->parentWidget()) {
    if (!widget->objectName().isEmpty()) return widget->objectName();
    // Comparing the meta object matches QFrame itself and not the many classes derived from it.
    const bool panel = widget->metaObject() == &QFrame::staticMetaObject ||
                       qobject_cast<QGroupBox*>(widget) ||
                       qobject_cast<QStackedWidget*>(widget->parentWidget());
    if (panel) break;
  }
  return {};
}

// Also paints a read-only control in its colour as a side effect. In view mode it answers false
// and leaves the colour alone, which is why CheckControl asks for that mode separately.
bool TfmBaseChecks::IsReadOnlyControl(QWidget* control) {
  if (EditMode == TEditMode::emView) return false;
  bool readOnly = false;
  if (auto* line = qobject_cast<QLineEdit*>(control))
    readOnly = line->isReadOnly();
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
    readOnly = plain->isReadOnly();
  else if (auto* text = qobject_cast<QTextEdit*>(control))
    readOnly = text->isReadOnly();
  if (!readOnly) return false;
  SetRole(control, QPalette::Base, qdl::colorFromStored(BaseConfig.ReadOnlyColor));
  return true;
}

QWidget* TfmBaseChecks::FirstOpenControl(QWidget* page) {
  for (QWidget* control : TabOrderIn(page)) {
    // Visibility is asked relative to the page, so the answer also holds for a page that is not in
    // front.
    if (!control->isVisibleTo(page) || !control->isEnabled() ||
        !(control->focusPolicy() & Qt::TabFocus))
      continue;
    const auto* line = qobject_cast<const QLineEdit*>(control);
    const auto* plain = qobject_cast<const QPlainTextEdit*>(control);
    const auto* text = qobject_cast<const QTextEdit*>(control);
    if ((line && line->isReadOnly()) || (plain && plain->isReadOnly()) ||
        (text && text->isReadOnly()))
      continue;
    return control;
  }
  return nullptr;
}

void TfmBaseChecks::FocusErrorControl() {
  if (!FirstErrorControl) return;
  // A hidden control cannot take the focus, so only its message is shown.
  if (FirstErrorControl->isHidden()) {
    ShowControlMessage(FirstErrorControl);
    return;
  }
  FirstErrorControl->setFocus();
  // Normally the focus change brings up the message through FocusChanged. If the focus did not
  // arrive, for example at a disabled control, it is shown directly.
  if (QApplication::focusWidget() != FirstErrorControl) ShowControlMessage(FirstErrorControl);
}

// Adds a second line to the general text where something is known about the first failing control.
// Caption "Name" and reason "fehlt" give "Name: fehlt"; a caption alone gives "Feld: Name"; a
// reason alone stands by itself. Without either, the general text remains.
QString TfmBaseChecks::CheckInputMessage() {
  if (!FirstErrorControl) return MsgCheckInput;
  const auto found = ControlMessages.find(GetControlKey(FirstErrorControl));
  const QString reason = found == ControlMessages.end() ? QString() : found->second;
  const QString caption = qdl::fieldCaption(FirstErrorControl);
  QString detail;
  if (!caption.isEmpty() && !reason.isEmpty())
    detail = caption + QStringLiteral(": ") + reason;
  else if (!caption.isEmpty())
    detail = Translated(QStringLiteral("Feld: ")) + caption;
  else
    detail = reason;
  return detail.isEmpty() ? MsgCheckInput : MsgCheckInput + QStringLiteral("\r\n") + detail;
}

// Does nothing when the state already fits, so content is cleared only at the step from enabled to
// disabled.
void TfmBaseChecks::EnableControl(QWidget* trigger, QWidget* control,
                                  qdl::WhenDisabled whenDisabled, bool enable) {
  if (control->isEnabled() == enable) return;
  if (!enable && whenDisabled == qdl::WhenDisabled::ClearContent) {
    // TEnhEdit is asked for before QLineEdit, so that its own Clear is the one used.
    if (auto* enhEdit = qobject_cast<TEnhEdit*>(control))
      enhEdit->Clear();
    else if (auto* line = qobject_cast<QLineEdit*>(control))
      line->clear();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
      plain->clear();
    else if (auto* text = qobject_cast<QTextEdit*>(control))
      text->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(control))
      combo->setCurrentIndex(-1);
    else if (auto* check = qobject_cast<QCheckBox*>(control))
      check->setChecked(false);
  }
  // The focus moves on before the control is disabled, so its next place follows the tab order.
  if (!enable && control->hasFocus()) focusNextChild();
  control->setEnabled(enable);
  // Tab order A, B, C with B disabled: Tab on A skips to C, and only then does leaving A enable B.
  // The focus is then taken back from C to B, the field the operator would have reached. If the
  // focus is anywhere else, it stays there.
  if (enable && control->previousInFocusChain() == trigger &&
      QApplication::focusWidget() == control->nextInFocusChain())
    control->setFocus();
}

void TfmBaseChecks::ShowResultMessage(TBaseResult code) {
  const QString newLine = QStringLiteral("\r\n");
  QString text;
  qdl::MsgDlgType type = qdl::MsgDlgType::mtError;
  switch (code) {
    case TBaseResult::bcOK:
      // The text stays empty, so a success shows no message.
      break;
    case TBaseResult::bcRecordChanged:
      text = MsgRecordChanged + newLine + MsgRecordChangedKept;
      break;
    case TBaseResult::bcUnknownError:
      text = UnknownErrorText(newLine);
      // A cancelled action is no failure, so it is shown as information.
      if (LastErrorKind == db::ErrorKind::Cancelled) type = qdl::MsgDlgType::mtInformation;
      break;
    case TBaseResult::bcDoubleKey:
      text = MsgDoubleKey;
      break;
    case TBaseResult::bcNoPosition:
      text = MsgNoPosition;
      break;
    case TBaseResult::bcLostConnection:
      text = MsgLostConnection;
      break;
    case TBaseResult::bcCustomError:
      text = CustomErrorText.isEmpty()
                 ? MsgInternalError + newLine + QStringLiteral("Leere CustomErrorMessage")
                 : CustomErrorText;
      break;
    case TBaseResult::bcForeignKey:
    default:
      text = MsgInternalError + newLine + QStringLiteral("Unbekannter BaseClassError");
      break;
  }
  if (!text.isEmpty())
    if (qdl::MessageDialogService* service = qdl::messageDialogService())
      service->Show(text, type, qdl::mbOK);
  // Emptied after every result, whatever its code, so that an old text cannot turn up with a later
  // custom error.
  CustomErrorText.clear();
}

// The text of a cancelled action stands alone, without the heading of an internal error.
QString TfmBaseChecks::UnknownErrorText(const QString& separator) const {
  if (LastErrorKind == db::ErrorKind::Cancelled) return LastErrorText;
  return MsgInternalError + separator + LastErrorText;
}

// Passes the key from the edit to the object; LoadLookupKey goes the other way. Both use the same
// kind of key for the same object, and the edit's other key is left untouched.
void TfmBaseChecks::StoreLookupKey(TEnhEdit* edit, TBaseVKey* object) {
  if (IsAlphaKeyed(object))
    object->SetIDAlpha(edit->LookupIDAlpha);
  else
    object->SetID(edit->LookupID);
}

void TfmBaseChecks::LoadLookupKey(TBaseVKey* object, TEnhEdit* edit) {
  if (IsAlphaKeyed(object))
    edit->LookupIDAlpha = object->GetIDAlpha();
  else
    edit->LookupID = object->GetID();
}

// Holds can be nested: the count keeps the chain until the last one ends. While one lives,
// controls must not be added, removed or reordered, because the held list keeps plain pointers in
// the order of its first use.
TfmBaseChecks::FocusChainHold::FocusChainHold(TfmBaseChecks& form) : form_(form) {
  ++form_.focusChainHolds_;
}

TfmBaseChecks::FocusChainHold::~FocusChainHold() {
  if (--form_.focusChainHolds_ == 0) form_.heldFocusChain_.clear();
}

std::vector<QWidget*> TfmBaseChecks::TabOrderIn(QWidget* container) {
  if (focusChainHolds_ == 0) return TabOrder(container);
  // Read at the first request under a hold, not when the hold begins.
  if (heldFocusChain_.empty()) heldFocusChain_ = FocusChain(window());
  return TabOrder(container, heldFocusChain_);
}

bool TfmBaseChecks::CheckMasterControls(QWidget* container, qdl::Interaction interaction) {
  return CheckMasterControlsIn(TabOrderIn(container), interaction);
}

// Goes through the whole list even after a failure, so that each failing control gets its mark.
// Returns true only if none failed.
bool TfmBaseChecks::CheckMasterControlsIn(const std::vector<QWidget*>& list,
                                          qdl::Interaction interaction) {
  FirstErrorControl = nullptr;
  QWidget* active = QApplication::focusWidget();
  // A focused control outside this list, on another page for example, has no part in this check.
  if (active && std::find(list.begin(), list.end(), active) == list.end()) active = nullptr;
  // The focused control first, so that it becomes the first error control; its result then
  // stands in the loop: an interactive check may ask the operator, and must not ask twice.
  const bool activeOk = !active || CheckControl(active, qdl::CheckCache::Recheck, interaction,
                                                qdl::CheckKind::Master);
  bool ok = true;
  for (QWidget* control : list) {
    if (IsSpeedOrPushButton(control) || !IsNamedControl(control)) continue;
    if (control == active) {
      if (!activeOk) ok = false;
      continue;
    }
    // A focused control may hold typing that no exit check has seen yet, and a hidden one gets no
    // exit check of its own, so neither relies on a cached result.
    const bool recheck = control->hasFocus() || control->isHidden();
    if (!CheckControl(control, recheck ? qdl::CheckCache::Recheck : qdl::CheckCache::UseCached,
                      interaction, qdl::CheckKind::Master))
      ok = false;
  }
  return ok;
}

// Runs the detail checks alone. Unlike the master loop it leaves out every kind of button, check
// boxes and radio buttons included.
bool TfmBaseChecks::CheckDetailControls(QWidget* container, qdl::CheckCache cache,
                                        qdl::Interaction interaction) {
  FirstErrorControl = nullptr;
  if (EditMode == TEditMode::emView) return true;
  bool ok = true;
  for (QWidget* control : TabOrderIn(container)) {
    if (qobject_cast<QAbstractButton*>(control) || !IsNamedControl(control)) continue;
    const bool recheck = cache == qdl::CheckCache::Recheck || control->hasFocus();
    if (!CheckControl(control, recheck ? qdl::CheckCache::Recheck : qdl::CheckCache::UseCached,
                      interaction, qdl::CheckKind::Detail))
      ok = false;
  }
  return ok;
}

// FocusChanged looks the control up in this list when it loses the focus. A button, such as a
// check box, is checked at each click as well, since a click changes its value while the focus
// stays.
void TfmBaseChecks::BindControlExit(QWidget* control) {
  exitControls_.push_back(control);
  if (auto* button = qobject_cast<QAbstractButton*>(control))
    connect(button, &QAbstractButton::clicked, this,
            [this, button] { qdl::guarded([this, button] { ControlExit(button); }); });
}

// Silent, because this runs in the middle of a focus change, where a dialog would pull the focus
// away once more.
void TfmBaseChecks::ControlExit(QWidget* control) {
  CheckControl(control, qdl::CheckCache::Recheck, qdl::Interaction::Silent, qdl::CheckKind::Both);
}

void TfmBaseChecks::BindLookupButtons(std::initializer_list<TEnhEdit*> lookups) {
  for (TEnhEdit* lookup : lookups)
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { edLookupButtonClick(lookup); }); });
}

// Opens the search window for the edit, or with Shift the record it holds, and takes over the
// chosen key. Needs a lookup object from GetLookupInfo; in view mode it does nothing.
void TfmBaseChecks::edLookupButtonClick(TEnhEdit* edit) {
  if (!edit)
    throw qdl::BaseError(
        QStringLiteral("LockupBottonClick darf nur mit EnhEdits verwendet werden!"));
  if (EditMode == TEditMode::emView) return;
  TBaseVKey* lookupObject = nullptr;
  QString presetWhere;
  QString fixedWhere;
  GetLookupInfo(edit, qdl::LookupUse::Button, lookupObject, presetWhere, fixedWhere);
  if (!lookupObject)
    throw qdl::BaseError(
        QStringLiteral("LockupBottonClick, zum Sender wurde keine LookupClass definiert!"));
  // What the operator has typed narrows the list, but only where the window gave no preset
  // condition of its own.
  if (IsModified(edit) && presetWhere.isEmpty()) {
    const QString text = edit->text();
    const QString table = lookupObject->GetTableName();
    db::Connection* connection =
        lookupObject->Connection() ? lookupObject->Connection() : BaseConfig.Connection;
    const TServerType serverType = connection ? GetServerType(*connection) : TServerType::stCurrent;
    QString condition;
    // The visible key decides, as in LocateVKey: a text key "007" is no number 7, and a text
    // key that is not a number is still searched for.
    if (!lookupObject->NumericKey) {
      condition = BuildSqlCondition(Qualified(table, lookupObject->VKeySearchField),
                                    QStringLiteral("LIKE"), text, false, false, serverType);
    } else {
      // With a numeric key, "12" searches for the number 12. "abc" is no number and goes to the
      // extra search field with LIKE; without such a field the condition stays empty.
      bool isNumber = false;
      const qint64 number = text.trimmed().toLongLong(&isNumber);
      if (isNumber && number != -1)
        condition = BuildSqlConditionInt(Qualified(table, lookupObject->VKeySearchField),
                                         QStringLiteral("="), number, serverType);
      else if (!lookupObject->ExtraSearchField.isEmpty())
        condition = BuildSqlCondition(Qualified(table, lookupObject->ExtraSearchField),
                                      QStringLiteral("LIKE"), text, false, false, serverType);
    }
    presetWhere = BuildWhereClause(condition, presetWhere);
  }
  const bool shift = (edit->ButtonShiftState & 1) != 0;
  bool opened = false;
  if (shift && !lookupObject->IsIDEmpty()) {
    // The text key is tried first where the edit holds one and the object uses it, then a numeric
    // key of at least 1. If nothing can be loaded, the search window opens instead.
    const bool loaded =
        !edit->LookupIDAlpha.isEmpty() && IsAlphaKeyed(lookupObject)
            ? static_cast<TBaseVKeyAlpha*>(lookupObject)->FindByIDAlpha(edit->LookupIDAlpha)
        : edit->LookupID >= 1 ? lookupObject->FindByID(edit->LookupID)
                              : false;
    if (loaded) {
      lookupObject->ShowEditForm(TEditMode::emChange, true);
      // The record may have been edited in its form, so its values are passed on as changed even
      // though the key is the same.
      SetLookupValues(edit, lookupObject, true, true);
      opened = true;
    }
  }
  if (opened) return;
  // Leaving the search without a choice keeps text, key and modified flag as they were.
  if (!lookupObject->ShowSearchModal(presetWhere, fixedWhere)) return;
  // Set before SetLookupValues, which keeps the flag it finds; the choice therefore counts as an
  // entry by the operator.
  edit->setModified(true);
  const bool changed = IsAlphaKeyed(lookupObject)
                           ? lookupObject->GetIDAlpha() != edit->LookupIDAlpha
                           : lookupObject->GetID() != edit->LookupID;
  SetLookupValues(edit, lookupObject, true, changed);
  // Moving the focus on starts the exit check of an edit bound by BindControlExit, so nothing more
  // is done here. If the focus was elsewhere or found no other control, the check is run directly.
  if (edit->hasFocus()) {
    QWidget* before = QApplication::focusWidget();
    focusNextChild();
    if (QApplication::focusWidget() != before) return;
  }
  CheckControl(edit, qdl::CheckCache::Recheck, qdl::Interaction::Silent, qdl::CheckKind::Both);
}

bool TfmBaseChecks::PreviewKey(QKeyEvent* event) {
  // The base goes first, so F1 and a window closed by EscapeCloses are dealt with before the keys
  // handled here.
  if (TfmBase::PreviewKey(event)) return true;
  return FormKeyPress(event);
}

bool TfmBaseChecks::FormKeyPress(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Escape works as a click on the abort button and is passed on when that button is hidden or
    // disabled.
    if (sbAbort->isVisible() && sbAbort->isEnabled()) {
      sbAbort->click();
      return true;
    }
    return false;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      BaseConfig.EnterNextField) {
    QWidget* focused = QApplication::focusWidget();
    // Enter moves on only from line edits and combo boxes; a memo needs it for its line breaks.
    if (focused && (qobject_cast<QLineEdit*>(focused) || qobject_cast<QComboBox*>(focused)) &&
        !IsMemo(focused)) {
      focusNextChild();
      return true;
    }
  }
  return false;
}

// Silent, so turning a page opens no dialog. Results already cached are used again, and a failure
// leaves FirstErrorControl set for the refusal in the page handler.
bool TfmBaseChecks::pcChanging(QWidget* leaving) {
  return CheckMasterControls(leaving, qdl::Interaction::Silent);
}

void TfmBaseChecks::pcChange() {
  // The entered page is checked at once, so its marks are up to date when it appears; the result
  // itself does not matter here.
  CheckMasterControls(pc->currentWidget(), qdl::Interaction::Silent);
  ShowControlMessage(QApplication::focusWidget());
}

void TfmBaseChecks::FocusChanged(QWidget* old, QWidget* now) {
  // A control is left when the focus moves to another control of this window. A window opened
  // over it (the lookup's search list, a new record's window, a message) leaves it nothing: its
  // check would read through the lookup object that the other window is working on.
  if (old && old->window() == this && now && now->window() == this &&
      std::find(exitControls_.begin(), exitControls_.end(), old) != exitControls_.end())
    qdl::guarded([this, old] { ControlExit(old); });
  // Comes after the exit check and also applies when the focus goes to another window, so the
  // quiet time ends at the first leaving in any case.
  if (old && qdl::isQuietUntilLeft(old)) qdl::endQuiet(old);
  if (now && now->window() == this) {
    // The message line is set last, so it already reflects the check of the control just left.
    if (qdl::isQuietUntilLeft(now))
      ShowControlMessage(nullptr);
    else
      ShowControlMessage(now);
  }
}

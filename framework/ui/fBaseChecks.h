#pragma once
// The base of every data-entry window: a button panel with the message line at the bottom, a
// page control above it, and the checks of the controls. Each control is checked when it is
// left; the result is cached per control until it is checked again, a failing control is
// coloured and its message stands in the message line while it has the focus. Whole pages are
// checked before a page change and before a save.

#include "framework/data/uBaseTypes.h"
#include "framework/data/uFormInterfaces.h"
#include "framework/ui/fBase.h"

#include <QtGui/QColor>

#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QTabWidget;
class QToolButton;
class TEnhEdit;

namespace qdl {

// Which check of a control runs: of the record itself, of a detail row, or both.
enum class CheckKind { Master, Detail, Both };
// Whether a cached check result may stand.
enum class CheckCache { UseCached, Recheck };
// Whether a check may open a dialog (a lookup with several candidates).
enum class Interaction { Silent, Interactive };
// The edit modes in which a condition applies (it always applies in emCopy).
enum class CheckIn { Never = 0, New = 1, Change = 2, NewAndChange = 3 };
// What a disabled control keeps.
enum class WhenDisabled { KeepContent, ClearContent };
// Who asks for a lookup's configuration: the check of the edit or its "..." button.
enum class LookupUse { Check, Button };
// What a lookup's text condition does to the search for the typed key: narrow it (the default),
// or replace it, so that the typed text is resolved by the condition alone (a place typed by its
// name, whose key begins with the postal code).
enum class LookupCondition { Narrows, Replaces };

// Colour of a failing control where the configured error colour could not be told from the
// control's normal colour.
inline constexpr QRgb kFallbackErrorColor = 0xFFFFFFA4;

// Colours that agree in their upper six bits per channel.
bool isSimilarColor(QColor a, QColor b);

}  // namespace qdl

class TfmBaseChecks : public TfmBase {
  Q_OBJECT

 public:
  explicit TfmBaseChecks(QWidget* parent = nullptr);
  ~TfmBaseChecks() override;

  QWidget* paButton = nullptr;
  QLabel* laErrorMessage = nullptr;
  QToolButton* sbAbort = nullptr;
  QTabWidget* pc = nullptr;
  QWidget* tsMaster = nullptr;

  TEditMode EditMode = TEditMode::emNew;
  // Control name -> "1" passed / "0" failed; the detail result under name + "_dtc".
  std::map<QString, QString> CheckResults;
  // Control key -> message of a failing control.
  std::map<QString, QString> ControlMessages;
  QWidget* FirstErrorControl = nullptr;
  QString BaseCaption;
  QWidget* FirstControl = nullptr;

  QString MsgSaveChanges;
  QString MsgCheckInput;
  QString MsgDeleteRecord;
  QString MsgUnconfirmedPosition;
  QString MsgDoubleKey;
  QString MsgInternalError;
  QString MsgLostConnection;
  QString MsgNoPosition;
  QString MsgRecordChanged;
  QString MsgKeyNotFound;
  // Added to MsgRecordChanged: the window keeps what was typed.
  QString MsgRecordChangedKept;

  // Places the designed content of the record itself on the master page.
  void SetMasterContent(QWidget* content);
  // Adds a further page after the master page.
  void AddPage(QWidget* page, const QString& caption);
  // Takes the pages a derived window's .ui designed: the first becomes the content of the
  // master page, the others follow it with their captions. The designed page control goes.
  void AdoptPages(QTabWidget* designed);

  virtual bool CheckAll();
  virtual void GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                             QString& presetWhere, QString& fixedWhere);
  // How GetLookupInfo's text condition is used for `control`.
  virtual qdl::LookupCondition GetLookupCondition(QWidget* control);
  virtual bool CheckDetailControl(QWidget* control, qdl::Interaction interaction);
  virtual bool CheckMasterControl(QWidget* control, qdl::Interaction interaction);
  virtual void SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found, bool changed);
  virtual void GetCaptionSuffix(QWidget* control, QString& text, bool& show);
  virtual void InitForm();

  bool CheckMasterControls(QWidget* container, qdl::Interaction interaction);
  bool CheckDetailControls(QWidget* container, qdl::CheckCache cache, qdl::Interaction interaction);
  bool CheckControl(QWidget* control, qdl::CheckCache cache, qdl::Interaction interaction,
                    qdl::CheckKind kind);
  bool CheckCondition(bool ok, QWidget* control, const QString& message,
                      qdl::CheckIn checkIn = qdl::CheckIn::NewAndChange);
  bool CheckLookup(TEnhEdit* edit, qdl::Interaction interaction);
  // Positions `lookupObject` on the record the typed text names: with a narrowing condition by
  // the key search, with a replacing one by the condition and the fixed one alone (one row is
  // taken; none or several open the list on that condition when interactive, else fail).
  bool LocateLookup(TBaseVKey* lookupObject, const QString& typed, qdl::LookupCondition use,
                    qdl::Interaction interaction, const QString& presetWhere,
                    const QString& fixedWhere);
  void StoreCheckResult(QWidget* control, bool ok, qdl::CheckKind kind);
  QString GetCachedCheckResult(QWidget* control, qdl::CheckKind kind) const;
  void ClearCheckResult(QWidget* control);
  void ClearCheckResults();
  void SetErrorMark(QWidget* control, const QString& message, bool ok);
  void ShowControlMessage(QWidget* control);
  QString GetControlKey(QWidget* control) const;
  bool IsReadOnlyControl(QWidget* control);
  // The first control of `page` in tab order that takes typing (shown, enabled, not read-only).
  QWidget* FirstOpenControl(QWidget* page);
  void FocusErrorControl();
  // The refused save's message: MsgCheckInput, then the first failing field's caption and the
  // reason its check gave.
  QString CheckInputMessage();
  void EnableControl(QWidget* trigger, QWidget* control, qdl::WhenDisabled whenDisabled,
                     bool enable);
  void ShowResultMessage(TBaseResult code);
  // What a write that failed with bcUnknownError says: the internal error and the server's
  // words, or the words of a stop alone, which is no internal error.
  QString UnknownErrorText(const QString& separator) const;
  void StoreLookupKey(TEnhEdit* edit, TBaseVKey* object);
  void LoadLookupKey(TBaseVKey* object, TEnhEdit* edit);

  void FormCreate() override;
  void FormDestroy() override;
  // Checks `control` whenever it loses the focus (check boxes and radio buttons when clicked).
  void BindControlExit(QWidget* control);
  // Virtual: a window may do more when one of its controls is left than its save's check does.
  virtual void ControlExit(QWidget* control);
  // The "..." button of a lookup edit.
  void edLookupButtonClick(TEnhEdit* edit);
  // The "..." buttons of `lookups` run edLookupButtonClick.
  void BindLookupButtons(std::initializer_list<TEnhEdit*> lookups);

 protected:
  // While one lives, the checks walk the window's focus chain once instead of once per page:
  // for the loading of a record, whose widgets stay as they are meanwhile.
  class FocusChainHold {
   public:
    explicit FocusChainHold(TfmBaseChecks& form);
    ~FocusChainHold();
    FocusChainHold(const FocusChainHold&) = delete;
    FocusChainHold& operator=(const FocusChainHold&) = delete;

   private:
    TfmBaseChecks& form_;
  };

  bool PreviewKey(QKeyEvent* event) override;
  bool FormKeyPress(QKeyEvent* event);
  virtual bool pcChanging(QWidget* leaving);
  virtual void pcChange();

 private:
  void FocusChanged(QWidget* old, QWidget* now);
  // CheckMasterControls on the controls of one page, given in tab order.
  bool CheckMasterControlsIn(const std::vector<QWidget*>& list, qdl::Interaction interaction);
  // The descendants of `container` in tab order.
  std::vector<QWidget*> TabOrderIn(QWidget* container);
  QWidget* currentPage_ = nullptr;
  std::vector<QWidget*> exitControls_;
  int focusChainHolds_ = 0;
  std::vector<QWidget*> heldFocusChain_;
};

#pragma once
// The root of the program's windows. Each window gets the same life: its place (and size, where
// SaveBounds is set) is restored and remembered, it is scaled to the screen and translated, the
// company can stand in its caption, it frees itself on close where wanted, and F1 opens the help
// text of the focused control.
//
// A derived window builds its own controls (its .ui) in its constructor and then calls
// FormCreate(); the events of the window run FormShow, FormClose and FormKeyDown, and the
// destructor runs FormDestroy.

#include "framework/data/uBaseParameters.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class TBaseVKey;

namespace qdl {

// Whether a window was created for the call that hands it its start parameters.
enum class FormCreation { Existing, CreatedNow };

// Opens the help text of a window's component (form name, component name). The shell installs
// it; without one F1 does nothing.
using HelpLookup = std::function<void(const QString& formName, const QString& componentName)>;
void setHelpLookup(HelpLookup lookup);
// Whether the application has a help file of its own; plain F1 is then left to it.
void setHasHelpFile(bool hasHelpFile);

// Lets the window-position list clamp windows to the real screens.
void installQtScreenLayout();

// Runs `action`; an exception it raises is shown through the message service instead of
// reaching the event loop.
void guarded(const std::function<void()>& action);

}  // namespace qdl

class TfmBase : public QWidget {
  Q_OBJECT

 public:
  explicit TfmBase(QWidget* parent = nullptr);
  ~TfmBase() override;

  TBaseVKey* DataObject = nullptr;
  std::unique_ptr<TBaseParameters> StartParameters;
  bool SaveBounds = false;
  bool FreeOnClose = false;
  bool Shown = false;
  // Escape closes the window (dialogs without data entry), unless work runs under the wait
  // cursor.
  bool EscapeCloses = false;

  virtual void SetDataObject(TBaseVKey* dataObject);
  // Takes the parameters; those held so far are freed.
  virtual void SetStartParameters(std::unique_ptr<TBaseParameters> parameters,
                                  qdl::FormCreation creation);

  // The caption as the window's design (translated) gives it, without record key and company.
  QString PlainCaption() const { return plainCaption_; }
  // One rule for every window's caption: the plain caption, " - " and the detail (the record's
  // key) where there is one, and the company in brackets last where the settings show it.
  void SetCaptionDetail(const QString& detail);
  // A caption chosen after the creation step (by mode or language), under the same rule.
  void SetPlainCaption(const QString& caption);
  // A mark in parentheses after the detail (a window that only shows its record says so); it
  // stays through later details until set empty.
  void SetCaptionMark(const QString& mark);

  virtual void FormCreate();
  virtual void FormShow();
  virtual void FormClose(QCloseEvent* event);
  virtual void FormDestroy();
  // Returns whether the key was consumed.
  virtual bool FormKeyDown(QKeyEvent* event);

  // Search and edit windows free themselves on close even when shown modally.
  virtual bool FreesItselfWhenModal() const { return false; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Key presses of the window and its controls (key preview); true consumes the key.
  virtual bool PreviewKey(QKeyEvent* event);

 private:
  bool destroyed_ = false;
  // The window that was active when this one was shown: it gets the focus back at the close,
  // where a window manager (or none) would leave the program without a focused window.
  QPointer<QWidget> opener_;
  QString plainCaption_;
  QString captionDetail_;
  QString captionMark_;
};

namespace qdl {
// " [company]" where the settings show the company in captions, else empty.
QString companyCaptionSuffix();
}  // namespace qdl

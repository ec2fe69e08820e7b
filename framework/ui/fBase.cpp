/*
 * Gives a window its life from creation to destruction: the first show restores the stored place,
 * closing hands the focus back to the opener, and destruction stores the place again. The show,
 * close and key handlers call virtual steps inside guarded(), which turns an exception into a
 * message. FormCreate has to run once the derived constructor has built its controls, since
 * scaling, translation and the caption work on what exists by then. It also installs the
 * application filter through which keys arrive; the destructor removes it. Shown links the steps:
 * it keeps FormShow to one run and tells FormDestroy whether there is a place to store.
 */
#include "framework/ui/fBase.h"

#include "base/FailureText.h"
#include "base/PostedCall.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniWindowPositions.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/DialogOwner.h"
#include "framework/ui/JobRunner.h"
#include "framework/ui/WidgetWindow.h"
#include "framework/ui/uScaleForm.h"
#include "framework/ui/uTranslate.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include <exception>

namespace {

// A static inside the function exists from its first use, so the lookup can be set at any point of
// the program start. It is empty until setHelpLookup fills it.
qdl::HelpLookup& Help() {
  static qdl::HelpLookup lookup;
  return lookup;
}

bool& HasHelpFile() {
  static bool hasHelpFile = false;
  return hasHelpFile;
}

class QtScreenLayout : public qdl::ScreenLayout {
 public:
  QRect DesktopGeometry() const override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect();
  }
  // Without a window named fmMain among the top-level widgets the primary monitor stands in.
  // Available geometry leaves out areas such as the taskbar.
  QRect MainWindowMonitor() const override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == QLatin1String("fmMain") && widget->screen())
        return widget->screen()->availableGeometry();
    return PrimaryMonitor();
  }
  QRect PrimaryMonitor() const override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
  }
};

}  // namespace

namespace qdl {

void setHelpLookup(HelpLookup lookup) { Help() = std::move(lookup); }
void setHasHelpFile(bool hasHelpFile) { HasHelpFile() = hasHelpFile; }
QString companyCaptionSuffix() {
  if (!BaseConfig.ShowFirmaInCaption) return {};
  return QStringLiteral(" [") + BaseConfig.FirmaCaption + QStringLiteral("]");
}

void installQtScreenLayout() { setScreenLayout(std::make_shared<QtScreenLayout>()); }

void guarded(const std::function<void()>& action) {
  try {
    action();
  } catch (const BaseError& error) {
    if (MessageDialogService* service = messageDialogService())
      service->Show(error.text(), MsgDlgType::mtError, mbOK);
  } catch (const std::exception& error) {
    // A non-empty stop text makes the message an information; otherwise the failure's own text is
    // shown as an error.
    const QString stop = stopTextOf(error);
    if (MessageDialogService* service = messageDialogService())
      service->Show(stop.isEmpty() ? textOfFailure(error) : stop,
                    stop.isEmpty() ? MsgDlgType::mtError : MsgDlgType::mtInformation, mbOK);
  }
}

}  // namespace qdl

TfmBase::TfmBase(QWidget* parent) : QWidget(parent, Qt::Window) {}

// In a destructor the virtual call reaches TfmBase's own FormDestroy. A derived class that
// overrides it must call it from its own destructor; destroyed_ then makes this second call do
// nothing.
TfmBase::~TfmBase() {
  qApp->removeEventFilter(this);
  FormDestroy();
}

void TfmBase::SetDataObject(TBaseVKey* dataObject) { DataObject = dataObject; }

void TfmBase::SetStartParameters(std::unique_ptr<TBaseParameters> parameters,
                                 qdl::FormCreation /*creation*/) {
  StartParameters = std::move(parameters);
}

void TfmBase::FormCreate() {
  Shown = false;
  StartParameters.reset();
  SaveBounds = false;
  for (QToolButton* button : findChildren<QToolButton*>())
    button->setAutoRaise(BaseConfig.FlatButtons);
  ScaleFormToScreen(this, 96, 16);
  if (Translator) Translator->TranslateForm(this);
  // A second creation step (or a caption set with the company) never adds it twice.
  plainCaption_ = windowTitle();
  const QString company = qdl::companyCaptionSuffix();
  if (!company.isEmpty() && plainCaption_.endsWith(company)) plainCaption_.chop(company.size());
  SetCaptionDetail(QString());
  // Key preview: the window sees the keys of its controls before they do.
  qApp->installEventFilter(this);
}

// The old record's detail is dropped with the old caption, while the mark stays.
void TfmBase::SetPlainCaption(const QString& caption) {
  plainCaption_ = caption;
  SetCaptionDetail(QString());
}

void TfmBase::SetCaptionMark(const QString& mark) {
  captionMark_ = mark;
  SetCaptionDetail(captionDetail_);
}

// Plain caption "Kurs", detail "12", mark "X" and company "ABC" give "Kurs - 12 (X) [ABC]".
void TfmBase::SetCaptionDetail(const QString& detail) {
  captionDetail_ = detail;
  QString caption = plainCaption_;
  if (!detail.isEmpty()) caption += QStringLiteral(" - ") + detail;
  if (!captionMark_.isEmpty()) caption += QStringLiteral(" (") + captionMark_ + u')';
  setWindowTitle(caption + qdl::companyCaptionSuffix());
}

void TfmBase::FormShow() {
  if (QWidget* owner = qdl::dialogOwner(); owner != this) opener_ = owner;
  qdl::WidgetWindow window(this, qdl::WidgetWindow::Kind::Window);
  RestoreWindowPosition(window);
  FreeOnClose = FreesItselfWhenModal() || !isModal();
  // Set last: if restoring the place throws, the next show event runs FormShow again.
  Shown = true;
}

void TfmBase::FormClose(QCloseEvent* /*event*/) {
  if (FreeOnClose) setAttribute(Qt::WA_DeleteOnClose);
}

void TfmBase::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  StartParameters.reset();
  // A window never shown was never placed: its place (0,0) stored put the next one of its kind
  // at the screen's top-left corner.
  if (!Shown) return;
  const qdl::WidgetWindow window(this, qdl::WidgetWindow::Kind::Window);
  if (SaveBounds)
    SaveWindowBounds(window);
  else
    SaveWindowPosition(window);
}

bool TfmBase::FormKeyDown(QKeyEvent* event) {
  if (event->key() != Qt::Key_F1 || objectName() == QLatin1String("fmProgrammhilfeEdit"))
    return false;
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  // Plain F1 is passed on where a help file exists; Ctrl+F1 still asks the lookup.
  if (!ctrl && HasHelpFile()) return false;
  if (!Help()) return true;
  const QWidget* focused = QApplication::focusWidget();
  // The window's own name stands in when the focus is elsewhere, on the window itself or on a
  // control without a name.
  const QString component =
      focused && focused != this && isAncestorOf(focused) && !focused->objectName().isEmpty()
          ? focused->objectName()
          : objectName();
  Help()(objectName(), component);
  return true;
}

void TfmBase::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system, for example after minimising, and must
  // not place the window anew.
  if (!Shown && !event->spontaneous()) qdl::guarded([this] { FormShow(); });
}

void TfmBase::closeEvent(QCloseEvent* event) {
  qdl::guarded([this, event] { FormClose(event); });
  QWidget::closeEvent(event);
  // The opener may be destroyed before the posted call runs, so the QPointer is captured and
  // tested there.
  if (!event->isAccepted() || !opener_) return;
  // Once this window is gone from the screen.
  qdl::postCall(opener_.data(), [opener = opener_] {
    if (QWidget* window = opener.data(); window && window->isVisible()) window->activateWindow();
  });
}

bool TfmBase::eventFilter(QObject* watched, QEvent* event) {
  // The filter sits on the application and sees the events of every window.
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  if (widget->window() != this) return false;
  bool consumed = false;
  qdl::guarded([&] { consumed = PreviewKey(static_cast<QKeyEvent*>(event)); });
  return consumed;
}

bool TfmBase::PreviewKey(QKeyEvent* event) {
  if (FormKeyDown(event)) return true;
  if (!EscapeCloses || event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
    return false;
  // An open drop-down or completer takes its Escape first (they are windows of their own).
  if (!qdl::waitCursorShown()) close();
  // Escape is consumed even when the wait cursor kept the window open.
  return true;
}

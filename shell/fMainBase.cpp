#include "shell/fMainBase.h"

#include "base/uMessageDialogs.h"
#include "framework/config/uIniWindowPositions.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uFormInterfaces.h"
#include "framework/ui/KeyboardAccess.h"
#include "framework/ui/WidgetWindow.h"
#include "framework/ui/fBase.h"
#include "framework/ui/fBaseEdit.h"
#include "framework/ui/fBaseReportStart.h"
#include "shell/uShellDialogs.h"
#include "shell/uStandardIcon.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <map>

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// Shows a window modally until it is closed; the caller frees it.
void runModalWindow(QWidget* window) {
  if (auto* dialog = qobject_cast<QDialog*>(window)) {
    dialog->exec();
  } else if (auto* form = qobject_cast<TfmBase*>(window)) {
    qdl::runModal(form);
  } else {
    throw std::runtime_error("Das Fenster kann nicht modal gezeigt werden.");
  }
}

}  // namespace

TfmMainBase::TfmMainBase(tBenutzerRechte& rechte, db::Connection* connection, QWidget* parent)
    : TfmMainBase(rechte, connection, qdl::mainBaseMenuTable(), parent) {}

TfmMainBase::TfmMainBase(tBenutzerRechte& rechte, db::Connection* connection,
                         std::span<const qdl::MainMenuEntry> table, QWidget* parent)
    : QMainWindow(parent),
      Rechte(rechte),
      Connection(connection),
      Collector(std::make_unique<TClassCollector>()) {
  setObjectName(QStringLiteral("fmMain"));
  setWindowTitle(QCoreApplication::applicationName());
  Open = [this](qdl::OpenWay way, const QString& target) { return OpenTarget(way, target); };

  ImageList = {qdl::deferredStandardIcon(QStyle::SP_MessageBoxInformation),
               qdl::deferredStandardIcon(QStyle::SP_DialogCloseButton),
               qdl::deferredStandardIcon(QStyle::SP_DirHomeIcon),
               qdl::deferredStandardIcon(QStyle::SP_FileDialogContentsView)};
  SysImage = qdl::deferredStandardIcon(QStyle::SP_FileIcon);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  paButtons = new QWidget(central);
  paButtons->setObjectName(QStringLiteral("paButtons"));
  paButtons->setAutoFillBackground(true);
  paButtons->installEventFilter(this);
  layout->addWidget(paButtons);
  layout->addStretch(1);
  setCentralWidget(central);
  // The size of a first start; afterwards the stored bounds apply.
  resize(1024, 700);

  MainMenu = menuBar();
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  BuildMenus(table);

  // The rights object asks the window last whenever it applied the rights.
  // A later window replaces the hook; a gone one no longer answers.
  Rechte.GateActions = [this, alive = std::weak_ptr<bool>(alive_)](const TActionList& actions) {
    if (!alive.expired()) GateActions(actions);
  };
}

TfmMainBase::~TfmMainBase() {
  const qdl::WidgetWindow place(this, qdl::WidgetWindow::Kind::Window);
  SaveWindowBounds(place);
}

void TfmMainBase::BuildMenus(std::span<const qdl::MainMenuEntry> table) {
  std::map<QString, QMenu*> menus;
  const auto menuOf = [&menus](const char* name) -> QMenu* {
    const auto found = menus.find(text(name));
    return found == menus.end() ? nullptr : found->second;
  };
  for (const qdl::MainMenuEntry& entry : table) {
    QMenu* parentMenu = menuOf(entry.menu);
    switch (entry.way) {
      case qdl::OpenWay::Menu: {
        QMenu* menu = parentMenu ? parentMenu->addMenu(text(entry.caption))
                                 : MainMenu->addMenu(text(entry.caption));
        QAction* action = menu->menuAction();
        action->setObjectName(text(entry.action));
        action->setProperty("Category", text(entry.category));
        menus[text(entry.action)] = menu;
        ActionList.append(action);
        break;
      }
      case qdl::OpenWay::WindowMenu:
        miFenster = MainMenu->addMenu(text(entry.caption));
        miFenster->setObjectName(QStringLiteral("miFenster"));
        miFenster->menuAction()->setEnabled(false);
        connect(miFenster, &QMenu::aboutToShow, this, &TfmMainBase::FormActivate);
        break;
      case qdl::OpenWay::Separator:
        if (parentMenu) parentMenu->addSeparator();
        break;
      default: {
        auto* action = new QAction(text(entry.caption), this);
        action->setObjectName(text(entry.action));
        action->setProperty("Category", text(entry.category));
        if (entry.imageIndex >= 0 && entry.imageIndex < ImageList.size())
          action->setIcon(ImageList[entry.imageIndex]);
        if (parentMenu) parentMenu->addAction(action);
        connect(action, &QAction::triggered, this, [this, entry] { ExecuteAction(entry); });
        ActionList.append(action);
        break;
      }
    }
  }
}

QAction* TfmMainBase::FindAction(const QString& name) const {
  for (QAction* action : ActionList)
    if (action->objectName() == name) return action;
  return nullptr;
}

qdl::MainContext TfmMainBase::Context() {
  return {&Rechte, Connection, MainMenu, ActionList, this};
}

void TfmMainBase::FormShow() {
  qdl::WidgetWindow place(this, qdl::WidgetWindow::Kind::Window);
  RestoreWindowPosition(place);
  Rechte.ApplyActionRights(ActionList);  // ends in GateActions
  BuildButtonBar(StartButtons());
  setWindowTitle(QCoreApplication::applicationName());
  // Entries without an accelerator get one; the bar's buttons show "&" as itself, so the menus
  // have Alt+letter to themselves. Rights and the button bar read the captions without it.
  qdl::assignMnemonics(MainMenu);
}

void TfmMainBase::GateActions(const TActionList& /*actions*/) {
  for (const char* name : {"acBenutzerverwaltung", "acBenutzerrechte"})
    if (QAction* action = FindAction(text(name))) action->setVisible(Rechte.Supervisor);
}

void TfmMainBase::BuildButtonBar(const QStringList& defaultButtons) {
  Rechte.BuildButtonBar(ActionList, paButtons, defaultButtons, SysImage);
}

void TfmMainBase::FormResize() { Rechte.ArrangeButtonBar(paButtons); }

void TfmMainBase::FormActivate() {
  WindowList.clear();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget == this || qobject_cast<TfmMainBase*>(widget) || qobject_cast<QMenu*>(widget))
      continue;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::ToolTip || type == Qt::Popup || type == Qt::Desktop) continue;
    if (!widget->isVisible() || widget->windowTitle().isEmpty()) continue;
    WindowList.emplace_back(widget->windowTitle(), widget);
  }
  std::stable_sort(WindowList.begin(), WindowList.end(), [](const auto& a, const auto& b) {
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });
  // Items are added as needed and never removed; the ones not needed are hidden.
  while (windowItems_.size() < WindowList.size()) {
    const int index = static_cast<int>(windowItems_.size());
    QAction* item = miFenster->addAction(QString());
    connect(item, &QAction::triggered, this, [this, index] { WindowMenuClick(index); });
    windowItems_.push_back(item);
  }
  for (std::size_t i = 0; i < windowItems_.size(); ++i) {
    const bool used = i < WindowList.size();
    if (used) windowItems_[i]->setText(WindowList[i].first);
    windowItems_[i]->setVisible(used);
  }
  miFenster->menuAction()->setEnabled(!WindowList.empty());
}

void TfmMainBase::WindowMenuClick(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= WindowList.size()) return;
  QWidget* window = WindowList[static_cast<std::size_t>(index)].second.data();
  if (!window) return;  // gone meanwhile
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}

void TfmMainBase::ExecuteAction(const qdl::MainMenuEntry& entry) {
  switch (entry.way) {
    case qdl::OpenWay::Menu:
    case qdl::OpenWay::WindowMenu:
    case qdl::OpenWay::Separator:
      return;
    case qdl::OpenWay::Own:
      qdl::guarded([this, &entry] { ExecuteOwn(entry); });
      return;
    default:
      break;
  }
  qdl::OpenResult result = qdl::OpenResult::Opened;
  qdl::guarded([this, &entry, &result] { result = Open(entry.way, text(entry.target)); });
  if (result == qdl::OpenResult::NotAvailable) {
    qdl::messageDlg(qdl::notAvailableText(text(entry.caption)), qdl::MsgDlgType::mtInformation,
                    qdl::mbOK);
    return;
  }
  if (result != qdl::OpenResult::Changed) return;
  qdl::guarded([this, &entry] {
    if (entry.after == qdl::AfterRun::RebuildButtonBar) BuildButtonBar(ButtonList);
    if (entry.after == qdl::AfterRun::ApplyRights) Rechte.ApplyActionRights(ActionList);
  });
}

bool TfmMainBase::ExecuteOwn(const qdl::MainMenuEntry& entry) {
  if (text(entry.action) == QLatin1String("acEnde")) {
    close();
    return true;
  }
  return false;
}

qdl::OpenResult TfmMainBase::OpenTarget(qdl::OpenWay way, const QString& target) {
  using qdl::OpenResult;
  const qdl::MainTargets& targets = qdl::MainTargets::Instance();
  switch (way) {
    case qdl::OpenWay::Record: {
      const qdl::RecordClass* recordClass = qdl::RecordClassRegistry::Instance().Find(target);
      if (!recordClass) return OpenResult::NotAvailable;
      {
        // A record class registered before the window it opens in is not available yet.
        const auto probe = recordClass->create(nullptr);
        const int mode = probe->DefaultShowMode;
        const QString& window =
            mode >= 1 && mode <= 3 ? probe->EditFormClass : probe->SearchFormClass;
        if (!qdl::FormRegistry::Instance().IsRegistered(window)) return OpenResult::NotAvailable;
      }
      Collector->ShowBaseForm(*recordClass, 4);
      return OpenResult::Opened;
    }
    case qdl::OpenWay::Overview:
      if (!qdl::FormRegistry::Instance().IsRegistered(target)) return OpenResult::NotAvailable;
      Collector->ShowForm(target);
      return OpenResult::Opened;
    case qdl::OpenWay::Window: {
      const qdl::WindowFactory* factory = targets.Window(target);
      if (!factory) return OpenResult::NotAvailable;
      QWidget* window = (*factory)();
      window->setAttribute(Qt::WA_DeleteOnClose);
      window->show();
      return OpenResult::Opened;
    }
    case qdl::OpenWay::Report: {
      const qdl::ReportFactory* factory = targets.Report(target);
      if (!factory) return OpenResult::NotAvailable;
      // Owned here from its creation: a raising run still frees the dialog.
      ShowReportStartForm((*factory)());
      return OpenResult::Opened;
    }
    case qdl::OpenWay::Dialog: {
      const qdl::WindowFactory* factory = targets.Dialog(target);
      if (!factory) return OpenResult::NotAvailable;
      QPointer<QWidget> window((*factory)());
      try {
        runModalWindow(window);
      } catch (...) {
        delete window.data();
        throw;
      }
      delete window.data();
      return OpenResult::Changed;
    }
    case qdl::OpenWay::Command: {
      const qdl::MainCommand* command = targets.Command(target);
      if (!command) return OpenResult::NotAvailable;
      return (*command)(Context()) ? OpenResult::Changed : OpenResult::Opened;
    }
    default:
      return OpenResult::NotAvailable;
  }
}

void TfmMainBase::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_ || event->spontaneous()) return;
  shown_ = true;
  qdl::guarded([this] { FormShow(); });
}

void TfmMainBase::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) FormActivate();
}

bool TfmMainBase::CloseOtherWindows() {
  QList<QPointer<QWidget>> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget == this || !widget->isVisible() || qobject_cast<QMenu*>(widget)) continue;
    const Qt::WindowType type = widget->windowType();
    if (type == Qt::ToolTip || type == Qt::Popup || type == Qt::Desktop) continue;
    windows << widget;
  }
  for (const QPointer<QWidget>& window : windows) {
    QWidget* widget = window.data();
    if (widget == nullptr || !widget->isVisible()) continue;
    // The window comes to the front before it asks, and stays there when it keeps its changes.
    if (widget->isMinimized()) widget->showNormal();
    widget->raise();
    widget->activateWindow();
    auto* edit = qobject_cast<TfmBaseEdit*>(widget);
    if (edit != nullptr) edit->ClosingForExit = true;
    const bool closed = widget->close();
    if (edit != nullptr && !window.isNull()) edit->ClosingForExit = false;
    if (!closed) return false;
  }
  return true;
}

void TfmMainBase::closeEvent(QCloseEvent* event) {
  // The other windows close first: one that keeps its changes keeps the program running.
  bool closed = false;
  qdl::guarded([&] { closed = CloseOtherWindows(); });
  if (!closed) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
  // Closing the main window ends the program, whatever else is open.
  if (event->isAccepted()) QCoreApplication::quit();
}

bool TfmMainBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == paButtons && event->type() == QEvent::Resize) FormResize();
  return QMainWindow::eventFilter(watched, event);
}

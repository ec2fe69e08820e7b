/*
 * Runs the program from splash to exit code and registers its parts with the framework. The data
 * module is created first and its start-up decides whether a main window follows; the window then
 * lives inside the data module's lifetime, because it is built from the module's rights and
 * connection. An optional event filter ends the run after the first paint, saving a picture and a
 * text description where a file is named. A flag that is set around the message loop tells a
 * termination request which way to end the process.
 */
#include "shell/uProgramStart.h"

#include "accounting/AccountingService.h"
#include "addresses/AddressesService.h"
#include "base/FailureText.h"
#include "base/PostedCall.h"
#include "base/uMessageDialogs.h"
#include "care/CareService.h"
#include "courses/CoursesService.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/FrameworkTableForms.h"
#include "framework/ui/HelpTexts.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/StoredGridLayouts.h"
#include "framework/ui/uFormClasses.h"
#include "members/MembersService.h"
#include "personnel/PersonnelService.h"
#include "platform/office/uPrivateFolders.h"
#include "shell/dmDaten.h"
#include "shell/fFirmaEdit.h"
#include "shell/fLandEdit.h"
#include "shell/fMain.h"
#include "shell/fOperatorSearch.h"
#include "shell/fSplash.h"
#include "shell/uBenutzerRechte.h"
#include "shell/uDuesPostingJoin.h"
#include "shell/uLand.h"
#include "shell/uMainActions.h"
#include "shell/uRechteTables.h"
#include "shell/uShellServices.h"

#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

#include <csignal>
#include <cstdlib>
#include <exception>

namespace {

// Acts once the window has painted for the first time: saves the picture where asked and ends
// the message loop.
class AfterFirstPaint : public QObject {
 public:
  // The window becomes the parent and so deletes this object; the caller keeps no pointer to it.
  AfterFirstPaint(QMainWindow* window, const QString& screenshotFile)
      : QObject(window), window_(window), screenshotFile_(screenshotFile) {
    window->installEventFilter(this);
  }

  // Returns false in every case, so the window still handles the paint and all its other events
  // itself.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint && !done_) {
      // Set before the call is posted: later paints, such as those grab() causes in Finish, must
      // not queue a second Finish.
      done_ = true;
      // After the paint that is under way.
      qdl::postCall(this, [this] { Finish(); });
    }
    return false;
  }

 private:
  void Finish() {
    if (!screenshotFile_.isEmpty()) {
      QTextStream out(stdout);
      if (!window_->grab().save(screenshotFile_, "PNG"))
        out << "screenshot failed: " << screenshotFile_ << '\n';
      // The description is printed even when the picture could not be saved; the failure line then
      // stands before it.
      for (const QString& line : qdl::describeMainWindow(*window_)) out << line << '\n';
      out.flush();
    }
    QCoreApplication::quit();
  }

  QMainWindow* window_;
  QString screenshotFile_;
  bool done_ = false;
};

}  // namespace

namespace qdl {

void registerProgramParts() {
  // Guards the registrations only. The four calls after the block run every time and put the hooks
  // back in place.
  static bool registered = false;
  if (!registered) {
    registered = true;
    registerSearchForms();
    registerRightsForms();
    registerCountryForms();
    registerBaseForms();
    registerFrameworkTableForms();
    registerCompanyForms();
    registerMainWindowTargets();
    registerAccountingClasses();
    registerAccountingSchema(schemaRegistry());
    RegisterFrameworkSchema(schemaRegistry());
    registerGridLayoutSteps(schemaRegistry());
    RegisterRightsSchema(schemaRegistry());
    registerShellSchema(schemaRegistry());
    registerAddressesArea();
    registerMembersArea();
    registerCareParts();
    registerCoursesArea();
    registerPersonnelArea();
  }
  installHelpTexts();
  joinDuesPosting();
  installStoredGridLayouts();
  installShellServices();
}

QString applicationTitle() { return QStringLiteral("Quendorlast"); }

// Dereferences the global data module and its Rechte, so both must exist before the call;
// runProgram calls it only once InitOK is set.
std::unique_ptr<QMainWindow> createMainWindow() {
  return std::make_unique<TfmMain>(*dmDaten->Rechte, dmDaten->SQLConnection.get());
}

QStringList describeMainWindow(const QMainWindow& window) {
  QStringList lines{QStringLiteral("caption: ") + window.windowTitle()};
  // A window without a menu bar, or below without the button panel, simply contributes no lines
  // for that part.
  if (const QMenuBar* bar = window.findChild<QMenuBar*>()) {
    for (const QAction* action : bar->actions())
      if (action->menu() && action->isVisible())
        lines << QStringLiteral("menu: ") + StripAccelerator(action->text());
  }
  if (const QWidget* panel = window.findChild<QWidget*>(QStringLiteral("paButtons"))) {
    for (const QToolButton* button : panel->findChildren<QToolButton*>()) {
      // Asks for visibility relative to the panel, so a button that is not hidden counts even
      // while the window itself has not been shown.
      if (!button->isVisibleTo(panel)) continue;
      lines << QStringLiteral("button: ") + (button->defaultAction()
                                                 ? button->defaultAction()->objectName()
                                                 : StripAccelerator(button->text()));
      // What the user reads on it, and whether the style has the room it asks for.
      lines << QStringLiteral("button text: ") + StripAccelerator(button->text());
      // With a size hint of 95 pixels, a width of 80 adds the "cut" line and a width of 95 does
      // not.
      if (button->width() < button->sizeHint().width())
        lines << QStringLiteral("button cut: ") + StripAccelerator(button->text());
    }
  }
  return lines;
}

namespace {
// True only while runProgram is inside exec(); a plain bool suffices because it is read and
// written on the GUI thread.
bool mainLoopRunning = false;
}  // namespace

// Before the loop runs, quit() would have no loop to end. _Exit skips destructors and exit
// handlers; with SIGTERM as 15 the exit code is 143.
void requestTermination() {
  if (mainLoopRunning)
    QCoreApplication::quit();  // ends the dialogs' loops as well
  else
    std::_Exit(128 + SIGTERM);
}

int runProgram(const ProgramStart& start) {
  setIniApplicationTerminating(false);
  // Temporary files of this run in a folder of its own; what killed runs left there goes.
  office::claimRunTempFolder();
  ShowSplash();
  // Stays 1 unless the message loop runs and replaces it with its own result.
  int exitCode = 1;
  {
    // The inner block fixes the order of the end: the module is destroyed at its closing brace,
    // after the window and before the exit code is returned.
    TdmDaten dataModule;
    dataModule.CommandLineDatabase = start.database;
    // Has to run before DataModuleCreate, since it may replace steps of that start-up.
    if (start.prepareDataModule) start.prepareDataModule(dataModule);
    try {
      dataModule.DataModuleCreate();
    } catch (const std::exception& error) {
      // What no step caught; the start-up's outcome stands as far as it came.
      messageDlg(textOfFailure(error), MsgDlgType::mtError, mbOK);
    }
    // Decides alone whether the window opens: an exception caught above does not prevent it if
    // InitOK was already set.
    if (dataModule.InitOK) {
      std::unique_ptr<QMainWindow> window = createMainWindow();
      HideSplash();
      // A screenshot file implies quitting, even with AfterShown::RunLoop. The filter is installed
      // before show(), so that it cannot miss the first paint.
      if (start.afterShown == AfterShown::Quit || !start.screenshotFile.isEmpty())
        new AfterFirstPaint(window.get(), start.screenshotFile);
      window->show();
      mainLoopRunning = true;
      exitCode = QApplication::exec();
      mainLoopRunning = false;
      // Its place goes into the list before the data module writes the list.
      window.reset();
    } else {
      HideSplash();
    }
    // Set while the data module still exists, so its destructor already runs with the flag on; the
    // start of runProgram clears it for a further run in the same process.
    setIniApplicationTerminating(true);
  }
  return exitCode;
}

}  // namespace qdl

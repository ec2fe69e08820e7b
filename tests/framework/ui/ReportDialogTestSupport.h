#pragma once
// Shared by the report dialog tests: settings files, private folders and recorded message
// dialogs in a temporary folder, a driver that answers each modal window as it comes up, and a
// sample report dialog that lists names with amounts.

#include "base/uFormatSettings.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/fBaseReportStart.h"
#include "framework/ui/fExportReport.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/office/uPrivateFolders.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayoutFile.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordingMessages.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>

namespace reportdialogs {

using RecordingDialogs = testsupport::RecordingMessages;

// Runs the next step for each modal window that comes up (a dialog shown again counts again).
// A window for which no step is left is closed, and the test fails.
class ModalDriver : public QObject {
 public:
  using Step = std::function<void(QWidget* window)>;
  explicit ModalDriver(std::deque<Step> steps) : Steps(std::move(steps)) {
    qApp->installEventFilter(this);
  }
  ~ModalDriver() override {
    qApp->removeEventFilter(this);
    EXPECT_TRUE(Steps.empty()) << Steps.size() << " modal windows never came up";
  }
  int Windows = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->windowModality() == Qt::NonModal) return false;
    QPointer<QWidget> window(widget);
    QTimer::singleShot(0, this, [this, window] {
      QWidget* target = window.data();
      if (target == nullptr) return;
      if (!target->isVisible()) return;
      ++Windows;
      if (Steps.empty()) {
        ADD_FAILURE() << "unexpected modal window " << target->objectName().toStdString();
        target->close();
        return;
      }
      Step step = std::move(Steps.front());
      Steps.pop_front();
      step(target);
    });
    return false;
  }

 private:
  std::deque<Step> Steps;
};

// Settings files, the private temporary folder and the dialog recorder in a temporary folder.
class ReportDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ASSERT_TRUE(Dir.isValid());
    qdl::setFormatSettings(qdl::germanFormatSettings());
    Config = Dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(Config));
    qdl::setIniConfigFolder(Config);
    qdl::initializeIniFiles();
    for (const QString& name : {QStringLiteral("Setting.Ini"), GlobalIniFileName()}) {
      QFile file(QDir(Config).filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // The installation INI beside Setting.Ini, not in the program's folder.
      if (name == QLatin1String("Setting.Ini"))
        file.write("[INI-DATEI]\nGlobal=" + QFile::encodeName(Config) + "/\n");
    }
    office::setPrivateTempFolder(Dir.filePath(QStringLiteral("private")));
    qdl::setMessageDialogService(Dialogs);
  }
  void TearDown() override {
    qdl::setMessageDialogService(nullptr);
    office::setPrivateTempFolder(QString());
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder(QString());
  }

  // Reads and writes Setting.Ini the way the program does.
  QString Setting(const QString& section, const QString& key) {
    EXPECT_TRUE(OpenIniFiles());
    const QString value = LocalIniReadString(section, key, QStringLiteral("<fehlt>"));
    CloseIniFiles();
    return value;
  }
  void SetSetting(const QString& section, const QString& key, const QString& value) {
    ASSERT_TRUE(OpenIniFiles());
    LocalIniWriteString(section, key, value);
    CloseIniFiles();
  }
  QString Path(const QString& name) const { return Dir.filePath(name); }

  QTemporaryDir Dir;
  QString Config;
  std::shared_ptr<RecordingDialogs> Dialogs = std::make_shared<RecordingDialogs>();
};

// What happened to a sample dialog, kept beyond its life.
struct SampleLog {
  int Builds = 0;
  int AfterPrints = 0;
  bool FormDestroyed = false;
  bool ParametersDestroyed = false;
  QString BuiltTitle;  // the title parameter at the last build
};

class SampleParameters : public TBaseParameters {
 public:
  explicit SampleParameters(SampleLog& log) : Log(log) {}
  ~SampleParameters() override { Log.ParametersDestroyed = true; }
  SampleLog& Log;
};

// Where building or output of the sample fails.
enum class SampleFault { None, Build, Output };

// A report dialog as the business areas write them: filter controls of each kind, remembered per
// report, a title that must not be empty, and a list of names with amounts.
class TrptSampleList : public TfmBaseReportStart {
 public:
  explicit TrptSampleList(SampleLog& log, SampleFault fault = SampleFault::None)
      : Log(log), Fault(fault), Rows({QStringLiteral("Name"), QStringLiteral("Betrag")}) {
    setObjectName(QStringLiteral("rptSampleList"));
    auto* filter = new QWidget;
    auto* layout = new QVBoxLayout(filter);
    edTitle = AddControl<TEnhEdit>(layout, "edTitle");
    cbSort = AddControl<QComboBox>(layout, "cbSort");
    cbSort->addItems({QStringLiteral("Name"), QStringLiteral("Betrag"), QStringLiteral("Ort")});
    cbTotals = AddControl<QCheckBox>(layout, "cbTotals");
    edNote = AddControl<QLineEdit>(layout, "edNote");
    rgOrder = AddControl<QGroupBox>(layout, "rgOrder");
    auto* orderLayout = new QVBoxLayout(rgOrder);
    for (const char* text : {"Aufsteigend", "Absteigend"})
      orderLayout->addWidget(new QRadioButton(QString::fromLatin1(text)));
    rgOrder->findChildren<QRadioButton*>().constFirst()->setChecked(true);
    seLimit = AddControl<QSpinBox>(layout, "seLimit");
    SetFilterContent(filter);
    FormCreate();
    ParameterControls = {edTitle, cbSort, cbTotals, edNote, rgOrder, seLimit};
  }
  ~TrptSampleList() override { Log.FormDestroyed = true; }

  void InitForm() override {
    TfmBaseReportStart::InitForm();
    ReportKey = QStringLiteral("Beispielliste");
  }
  void CheckParameters(QString& error) override {
    TfmBaseReportStart::CheckParameters(error);
    if (edTitle->text().isEmpty()) error = QStringLiteral("Bitte einen Titel eingeben.");
  }
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override {
    TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
    ++Log.Builds;
    Log.BuiltTitle = edTitle->text();
    buildAgain = ExtraReports > 0;
    if (buildAgain) --ExtraReports;
    reportFileName = OverrideFile;
    if (Read) Read();
    if (Fault == SampleFault::Build) throw std::runtime_error("Daten nicht lesbar");
    if (Fault == SampleFault::Output)
      OutputReport = [](report::Report&) { throw std::runtime_error("Drucker aus"); };
    SampleReport = std::make_unique<report::Report>();
    report::loadReportLayout(*SampleReport, R"({"name": "rpBeispiel", "bands": [
      {"kind": "Detail", "name": "de", "Height": 6, "components": [
        {"type": "DBText", "name": "dbName", "Width": 60, "Height": 5, "DataField": "Name"},
        {"type": "DBText", "name": "dbBetrag", "Left": 70, "Width": 30, "Height": 5,
         "DataField": "Betrag", "DisplayFormat": "#,##0.00"}]}]})");
    Rows.Clear();
    Rows.AddRow({QStringLiteral("Anna Berger"), 1234.5});
    Rows.AddRow({QStringLiteral("Otto Huber"), 12.25});
    SampleReport->SetData(&Rows);
    SampleReport->DocumentName = edTitle->text();
    return SampleReport.get();
  }
  void AfterPrint() override { ++Log.AfterPrints; }

  // Further reports built in the same round, and the layout override file named.
  int ExtraReports = 0;
  // A read of the build's, where given (on a database the test chose).
  std::function<void()> Read;
  QString OverrideFile;

  // The window the driver hands over; throws std::bad_cast when it is another one.
  static TrptSampleList& From(QWidget* window) { return dynamic_cast<TrptSampleList&>(*window); }

  TEnhEdit* edTitle;
  QComboBox* cbSort;
  QCheckBox* cbTotals;
  QLineEdit* edNote;
  QGroupBox* rgOrder;
  QSpinBox* seLimit;  // a kind of control that cannot be remembered

 private:
  template <class T>
  T* AddControl(QVBoxLayout* layout, const char* name) {
    auto* control = new T;
    control->setObjectName(QString::fromLatin1(name));
    layout->addWidget(control);
    return control;
  }

  SampleLog& Log;
  SampleFault Fault;
  report::RowSet Rows;
  std::unique_ptr<report::Report> SampleReport;
};

inline QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString PdfText(const QString& file) {
  return RunTool(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

}  // namespace reportdialogs

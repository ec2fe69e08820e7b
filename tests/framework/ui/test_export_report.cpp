// The report export dialog: which format it proposes, the file name that follows the format, the
// checks before an export, the sample report written by every device of the list, and the mail
// hand-over. The mail program is a fake xdg-email first on PATH that writes its arguments.

#include "platform/report/ReportDevice.h"
#include "platform/report/ReportDeviceHook.h"
#include "platform/report/ReportXlsxText.h"
#include "tests/framework/ui/ReportDialogTestSupport.h"
#include "tests/support/FileReading.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

using namespace reportdialogs;

namespace test_export_report {

class ReportDialogsExport : public ReportDialogsTest {
 protected:
  // Runs the export dialog for the sample report; `step` answers it.
  bool Export(const QString& reportKey, qdl::ExportFormat type,
              const std::function<void(TfmExportReport&)>& step, const QString& fileName = {},
              const QString& address = {}) {
    ModalDriver driver({[&](QWidget* window) {
      auto* dialog = dynamic_cast<TfmExportReport*>(window);
      ASSERT_NE(dialog, nullptr);
      step(*dialog);
      if (dialog->isVisible()) dialog->sbAbort->click();
    }});
    TfmExportReport dialog;
    return dialog.Execute(Sample, reportKey, fileName, address, QString(), type);
  }
  static QString Device(const TfmExportReport& dialog) {
    return dialog.cdExportType->currentData().toString();
  }
  static void Choose(TfmExportReport& dialog, const QString& deviceName) {
    dialog.cdExportType->setCurrentIndex(dialog.cdExportType->findData(deviceName));
  }

  void SetUp() override {
    ReportDialogsTest::SetUp();
    report::loadReportLayout(Sample, R"({"name": "rpRundschreiben", "bands": [
      {"kind": "Detail", "name": "de", "Height": 6, "components": [
        {"type": "Label", "name": "laText", "Width": 60, "Height": 5,
         "Caption": "Rundschreiben"}]}]})");
    Rows.AddRow({1});
    Sample.SetData(&Rows);
  }

  report::RowSet Rows{QStringList{QStringLiteral("X")}};
  report::Report Sample;
};

// Which format is proposed: the report's wish first, else the stored type (an "XLS" of earlier
// installations means the spreadsheet), else PDF. A report that wishes a format stores none.
TEST_F(ReportDialogsExport, ProposesTheFormatTheReportWishesOrTheStoredOne) {
  struct Case {
    qdl::ExportFormat Type;
    const char* Stored;
    const char* Device;
  };
  const Case cases[] = {
      {qdl::ExportFormat::Excel, "pdf", "XLSReport"}, {qdl::ExportFormat::None, "rtf", "RTF"},
      {qdl::ExportFormat::None, "", "PDF"},           {qdl::ExportFormat::None, "XLS", "XLSReport"},
      {qdl::ExportFormat::PDF, "rtf", "PDF"},         {qdl::ExportFormat::None, "png", "PNG"},
      {qdl::ExportFormat::None, "xlsx", "XLSReport"},
  };
  for (const Case& c : cases) {
    SetSetting(QStringLiteral("ExportReport"), QStringLiteral("ExportTyp_Liste"),
               QString::fromUtf8(c.Stored));
    QString proposed;
    const QString folder = Path(QStringLiteral("ablage"));
    QDir().mkpath(folder);
    const bool done = Export(QStringLiteral("Liste"), c.Type, [&](TfmExportReport& dialog) {
      proposed = Device(dialog);
      dialog.edFileName->setText(folder + QStringLiteral("/liste.") + dialog.TypeText);
      dialog.sbSave->click();
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(proposed, QString::fromUtf8(c.Device)) << c.Stored;
    const report::FileDeviceInfo* device = report::findFileDevice(proposed);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Setting(QStringLiteral("ExportReport"), QStringLiteral("ExportTyp_Liste")),
              c.Type == qdl::ExportFormat::None ? device->DefaultExtension : QString())
        << c.Stored;
    EXPECT_EQ(Setting(QStringLiteral("ExportReport"), QStringLiteral("Path_Liste")), folder + u'/');
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/liste.") + device->DefaultExtension));
  }
}

// The next export of the report proposes the format chosen last, each of the two workbooks too.
TEST_F(ReportDialogsExport, TheChosenFormatComesBackAsMade) {
  const QString folder = Path(QStringLiteral("ablage"));
  QDir().mkpath(folder);
  for (const char* chosen : {"XLSData", "XLSReport", "XLSData", "RTF"}) {
    const QString device = QString::fromLatin1(chosen);
    EXPECT_TRUE(
        Export(QStringLiteral("Liste"), qdl::ExportFormat::None, [&](TfmExportReport& dialog) {
          Choose(dialog, device);
          dialog.edFileName->setText(folder + QStringLiteral("/liste.") + dialog.TypeText);
          dialog.sbSave->click();
        }));
    QString proposed;
    Export(QStringLiteral("Liste"), qdl::ExportFormat::None,
           [&](TfmExportReport& dialog) { proposed = Device(dialog); });
    EXPECT_EQ(proposed, device);
  }
}

TEST_F(ReportDialogsExport, FileNameFollowsTheFormatAndDefaultsToTheDocumentsFolder) {
  QString proposed, afterChange, subject;
  Export(QString(), qdl::ExportFormat::None, [&](TfmExportReport& dialog) {
    proposed = dialog.edFileName->text();
    Choose(dialog, QStringLiteral("XLSData"));
    afterChange = dialog.edFileName->text();
    subject = dialog.edEmailSubject->text();
  });
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  EXPECT_EQ(proposed, QDir(documents).absolutePath() + QStringLiteral("/Export.pdf"));
  EXPECT_EQ(afterChange, QDir(documents).absolutePath() + QStringLiteral("/Export.xlsx"));
  EXPECT_EQ(subject, QString());

  const QString stored = Path(QStringLiteral("berichte")) + u'/';
  SetSetting(QStringLiteral("ExportReport"), QStringLiteral("Path_Monatsliste"), stored);
  Export(QStringLiteral("Monatsliste"), qdl::ExportFormat::None, [&](TfmExportReport& dialog) {
    proposed = dialog.edFileName->text();
    subject = dialog.edEmailSubject->text();
    dialog.edFileName->setText(QStringLiteral("/ordner.v2/bericht"));
    Choose(dialog, QStringLiteral("RTF"));
    afterChange = dialog.edFileName->text();
  });
  EXPECT_EQ(proposed, stored + QStringLiteral("Monatsliste.pdf"));
  EXPECT_EQ(subject, QStringLiteral("Monatsliste"));
  EXPECT_EQ(afterChange, QStringLiteral("/ordner.v2/bericht.rtf"));
}

// The "..." button offers the chosen format in the save dialog and takes the file chosen there.
TEST_F(ReportDialogsExport, SaveDialogOffersTheChosenFormat) {
  const QString chosen = Path(QStringLiteral("gewaehlt.rtf"));
  QString title, suffix, taken;
  QStringList proposed;
  ModalDriver driver({
      [&](QWidget* window) {
        auto& dialog = dynamic_cast<TfmExportReport&>(*window);
        Choose(dialog, QStringLiteral("RTF"));
        dialog.edFileName->setText(Path(QStringLiteral("liste.pdf")));
        dialog.edFileName->ButtonClick(Qt::NoModifier);
        taken = dialog.edFileName->text();
        dialog.sbAbort->click();
      },
      [&](QWidget* window) {
        auto* save = qobject_cast<QFileDialog*>(window);
        ASSERT_NE(save, nullptr);
        title = save->windowTitle();
        suffix = save->defaultSuffix();
        proposed = save->selectedFiles();
        save->selectFile(chosen);
        static_cast<QDialog*>(save)->accept();  // QFileDialog::accept, as its button runs it
      },
  });
  TfmExportReport dialog;
  EXPECT_FALSE(dialog.Execute(Sample, QStringLiteral("Liste"), QString(), QString(), QString(),
                              qdl::ExportFormat::None));
  const report::FileDeviceInfo* rtf = report::findFileDevice(QStringLiteral("RTF"));
  EXPECT_EQ(title, QString(rtf->Description).remove(u'&'));
  EXPECT_EQ(suffix, QStringLiteral("rtf"));
  EXPECT_EQ(proposed, QStringList{Path(QStringLiteral("liste.rtf"))});
  EXPECT_EQ(taken, chosen);
}

// A missing file name, a folder that does not exist or, on the mail page, a missing address keep
// the dialog open with the field marked; nothing is exported.
TEST_F(ReportDialogsExport, IncompleteEntriesKeepTheDialogOpen) {
  struct Case {
    const char* FileName;
    bool Mail;
    const char* Message;
  };
  const Case cases[] = {
      {"", false, "Der Dateiname ist leer"},
      {"", true, "Die Emailadresse ist leer"},
  };
  for (const Case& c : cases) {
    QString message;
    bool stayed = false;
    const bool done =
        Export(QStringLiteral("Liste"), qdl::ExportFormat::None, [&](TfmExportReport& dialog) {
          dialog.edFileName->setText(QString::fromUtf8(c.FileName));
          if (c.Mail) dialog.pc->setCurrentWidget(dialog.tsEMail);
          dialog.sbSave->click();
          stayed = dialog.isVisible();
          QWidget* field =
              c.Mail ? static_cast<QWidget*>(dialog.edEMailAddress) : dialog.edFileName;
          message = dialog.ControlMessages[dialog.GetControlKey(field)];
        });
    EXPECT_FALSE(done) << c.Message;
    EXPECT_TRUE(stayed) << c.Message;
    EXPECT_EQ(message, QString::fromUtf8(c.Message));
  }
}

// A file name in a folder that does not exist: the folder is made on request, else the user
// chooses another place; without one the dialog stays open with the field marked. A written file
// is confirmed with its name.
TEST_F(ReportDialogsExport, AMissingFolderIsMadeOnRequestOrAnotherIsChosen) {
  const QString missing = Path(QStringLiteral("Dokumente/Listen")) + u'/';
  const QString question =
      QStringLiteral("Das Verzeichnis %1 existiert nicht. Soll es angelegt werden?").arg(missing);

  Dialogs->answers = {qdl::mrYes};
  EXPECT_TRUE(Export(QStringLiteral("Liste"), qdl::ExportFormat::PDF, [&](TfmExportReport& dialog) {
    dialog.edFileName->setText(missing + QStringLiteral("liste.pdf"));
    dialog.sbSave->click();
  }));
  EXPECT_GT(QFileInfo(missing + QStringLiteral("liste.pdf")).size(), 0);
  EXPECT_EQ(Dialogs->texts,
            (QStringList{question, QStringLiteral("Die Datei %1 wurde geschrieben.")
                                       .arg(missing + QStringLiteral("liste.pdf"))}));
  QDir(missing).removeRecursively();

  // Refused: the save dialog offers another place; cancelled there, nothing is written.
  const QString chosen = Path(QStringLiteral("gewaehlt.pdf"));
  for (const bool choose : {false, true}) {
    Dialogs->texts.clear();
    Dialogs->answers = {qdl::mrNo};
    QString marked;
    bool stayed = false;
    ModalDriver driver({
        [&](QWidget* window) {
          auto& dialog = dynamic_cast<TfmExportReport&>(*window);
          dialog.edFileName->setText(missing + QStringLiteral("liste.pdf"));
          dialog.sbSave->click();
          stayed = dialog.isVisible();
          marked = dialog.ControlMessages[dialog.GetControlKey(dialog.edFileName)];
          if (stayed) dialog.sbAbort->click();
        },
        [&](QWidget* window) {
          auto* save = qobject_cast<QFileDialog*>(window);
          ASSERT_NE(save, nullptr);
          if (!choose) {
            save->reject();
            return;
          }
          save->selectFile(chosen);
          static_cast<QDialog*>(save)->accept();  // QFileDialog::accept, as its button runs it
        },
    });
    TfmExportReport dialog;
    EXPECT_EQ(dialog.Execute(Sample, QStringLiteral("Liste"), QString(), QString(), QString(),
                             qdl::ExportFormat::PDF),
              choose);
    EXPECT_EQ(stayed, !choose);
    EXPECT_FALSE(QFileInfo::exists(missing));
    if (choose) {
      EXPECT_GT(QFileInfo(chosen).size(), 0);
      EXPECT_EQ(
          Dialogs->texts,
          (QStringList{question, QStringLiteral("Die Datei %1 wurde geschrieben.").arg(chosen)}));
    } else {
      EXPECT_EQ(marked, QStringLiteral("Das Verzeichnis existiert nicht"));
      EXPECT_EQ(Dialogs->texts, QStringList{question});
    }
  }
}

// The sample report through its dialog to every file device of the list; the spreadsheet keeps
// the amounts as numbers with the thousands format that the display-format hook prepared.
TEST_F(ReportDialogsExport, SampleReportGoesToEveryDeviceOfTheList) {
  SampleLog log;
  auto form = std::make_unique<TrptSampleList>(log);
  form->edTitle->setText(QStringLiteral("Liste"));
  std::deque<ModalDriver::Step> steps;
  QStringList written;
  for (const report::FileDeviceInfo& device : report::fileDevices()) {
    const QString file = Path(device.DeviceName + u'.' + device.DefaultExtension);
    written << file;
    steps.push_back([](QWidget* window) { TrptSampleList::From(window).sbExport->click(); });
    steps.push_back([&device, file](QWidget* window) {
      auto& dialog = dynamic_cast<TfmExportReport&>(*window);
      Choose(dialog, device.DeviceName);
      dialog.edFileName->setText(file);
      dialog.sbSave->click();
    });
  }
  steps.push_back([](QWidget* window) { TrptSampleList::From(window).sbCancel->click(); });
  {
    ModalDriver driver(std::move(steps));
    ShowReportStartForm(std::move(form));
  }
  EXPECT_EQ(log.AfterPrints, static_cast<int>(report::fileDevices().size()));
  for (const QString& file : written) EXPECT_GT(QFileInfo(file).size(), 0) << file.toStdString();
  EXPECT_TRUE(PdfText(Path(QStringLiteral("PDF.pdf"))).contains(QStringLiteral("Otto Huber")));

  const QString xlsx = Path(QStringLiteral("XLSReport.xlsx"));
  const QString sheet = testsupport::ReadZipMember(xlsx, "xl/worksheets/sheet1.xml");
  const QString styles = testsupport::ReadZipMember(xlsx, "xl/styles.xml");
  EXPECT_TRUE(sheet.contains(QStringLiteral("<v>1234.5</v>"))) << sheet;
  EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"#,##0.00\""))) << styles;
}

// A workbook written straight from the dialog says, after its confirmation, how many texts were
// longer than a cell holds and cut.
TEST_F(ReportDialogsExport, AWorkbookSaysHowManyTextsItCut) {
  report::Report report;
  report::loadReportLayout(report, R"({"name": "rpLang", "bands": [
    {"kind": "Detail", "name": "de", "Height": 6, "components": [
      {"type": "DBText", "name": "dbText", "DataField": "T", "Width": 60, "Height": 5}]}]})");
  report::RowSet rows{QStringList{QStringLiteral("T")}};
  rows.AddRow({QString(report::kExcelMaxText + 10, u'x')});
  rows.AddRow({QString(report::kExcelMaxText + 1, u'y')});
  rows.AddRow({QStringLiteral("kurz")});
  report.SetData(&rows);
  const QString file = Path(QStringLiteral("lang.xlsx"));
  ModalDriver driver({[&](QWidget* window) {
    auto& dialog = dynamic_cast<TfmExportReport&>(*window);
    Choose(dialog, QStringLiteral("XLSData"));
    dialog.edFileName->setText(file);
    dialog.sbSave->click();
  }});
  TfmExportReport dialog;
  ASSERT_TRUE(dialog.Execute(report, QStringLiteral("Lang"), QString(), QString(), QString(),
                             qdl::ExportFormat::None));
  ASSERT_EQ(Dialogs->texts.size(), 1);
  EXPECT_EQ(Dialogs->texts.front(),
            QStringLiteral("Die Datei %1 wurde geschrieben.").arg(file) + report::cutTextsNote(2));
}

// The display-format hook: a single thousands comma moves in front of each section; formats
// without one or with two, and the formats of text values, stay as they are.
TEST_F(ReportDialogsExport, ExcelHookAdjustsTheFormatsOfNumbersOnly) {
  struct Case {
    QVariant Value;
    const char* Format;
    const char* Adjusted;
  };
  const Case cases[] = {
      {1234.5, "0.00", "0.00"},
      {1234.5, "#,##0.00;-#,##0.00", ",###0.00;-,###0.00"},
      {qint64(12), "#,##0", ",###0"},
      {1234.5, "#,#,#0.00", "#,#,#0.00"},
      {QStringLiteral("4711"), "#,##0.00", "#,##0.00"},
  };
  report::Report report;
  report::InstallReportDeviceHook(report);
  const report::FileDeviceInfo* excel = report::findFileDevice(QStringLiteral("XLSReport"));
  ASSERT_NE(excel, nullptr);
  class Capturing : public report::Device {
   public:
    void Render(const report::Document& document) override { Received = document; }
    report::Document Received;
  } device;
  report.OnFileDeviceCreate(report, *excel, device);
  report::Document document;
  report::Page page;
  for (const Case& c : cases) {
    report::DrawCommand command;
    command.Type = report::DrawCommand::Kind::Text;
    command.Value = c.Value;
    command.DisplayFormat = QString::fromUtf8(c.Format);
    page.Commands.push_back(command);
  }
  document.Pages.push_back(page);
  device.Output(document);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(device.Received.Pages.at(0).Commands.at(i).DisplayFormat,
              QString::fromUtf8(cases[i].Adjusted))
        << cases[i].Format;
}

// Mailed as PDF whatever the list shows: the attachment is named after the proposed file, and
// the file the mail program is given is still there after the dialog has gone; the dialog's own
// folder for the export is removed.
TEST_F(ReportDialogsExport, MailedReportStaysForTheMailProgram) {
  const QString bin = Path(QStringLiteral("bin"));
  const QString arguments = Path(QStringLiteral("arguments"));
  QDir().mkpath(bin);
  {
    QFile script(bin + QStringLiteral("/xdg-email"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$QDL_FAKE_MAIL_OUT\"; done\n");
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QByteArray oldPath = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin) + ':' + oldPath);
  qputenv("QDL_FAKE_MAIL_OUT", QFile::encodeName(arguments));

  const bool done = Export(
      QStringLiteral("Rundschreiben"), qdl::ExportFormat::None,
      [&](TfmExportReport& dialog) {
        Choose(dialog, QStringLiteral("XLSReport"));
        dialog.pc->setCurrentWidget(dialog.tsEMail);
        dialog.sbSave->click();
      },
      Path(QStringLiteral("vorschlag/Rundschreiben.xlsx")), QStringLiteral("eva@example.de"));
  qputenv("PATH", oldPath);
  qunsetenv("QDL_FAKE_MAIL_OUT");

  EXPECT_TRUE(done);
  const QStringList handedOver = testsupport::ReadText(arguments).split(u'\n', Qt::SkipEmptyParts);
  const qsizetype attach = handedOver.indexOf(QStringLiteral("--attach"));
  ASSERT_GE(attach, 0) << handedOver.join(u' ').toStdString();
  const QString attachment = handedOver.value(attach + 1);
  EXPECT_EQ(QFileInfo(attachment).fileName(), QStringLiteral("Rundschreiben.pdf"));
  EXPECT_TRUE(PdfText(attachment).contains(QStringLiteral("Rundschreiben")));
  EXPECT_TRUE(handedOver.contains(QStringLiteral("eva@example.de")));
  EXPECT_EQ(QDir(office::privateTempFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("Mail")});
  EXPECT_TRUE(Dialogs->texts.isEmpty()) << Dialogs->texts.join(u'\n').toStdString();
}

}  // namespace test_export_report

// The document page as the user meets it: sizes with their unit and the dates of the files, the
// navigation buttons that never widen the page, Enter in the name of a new folder, the file
// dialogs that start in the object's folder, and the recycle folder shown on request.

#include "addresses/FileSizeText.h"
#include "addresses/fDokumentenexplorerNewEdit.h"
#include "addresses/uDocumentChoosers.h"
#include "base/uLocalTimes.h"
#include "framework/ui/uEnhEdit.h"
#include "tests/addresses/DocumentsTestSupport.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <sys/time.h>

#include <algorithm>

namespace test_documents_page {

using namespace documents_test;

using DocumentsPage = DocumentsFixture;

TEST(DocumentsSizes, SizesShowTheirUnit) {
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {
      {0, "0 Byte"},       {999, "999 Byte"},      {1000, "1,0 kB"},          {1549, "1,5 kB"},
      {9949, "9,9 kB"},    {9950, "10 kB"},        {999499, "999 kB"},        {999950, "1,0 MB"},
      {2500000, "2,5 MB"}, {1234567890, "1,2 GB"}, {5000000000000, "5,0 TB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qdl::fileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

// Local times come without a lookup per instant and still match Qt's own conversion, on both
// sides of a change between summer and winter time.
TEST(DocumentsSizes, LocalTimesMatchQtsConversionAcrossTheTimeChange) {
  const QByteArray zone = qgetenv("TZ");
  qputenv("TZ", "Europe/Rome");
  {
    qdl::LocalTimes times;
    const QDateTime summer(QDate(2024, 10, 27), QTime(0, 30), Qt::UTC);  // 02:30 in Rome
    for (const QDateTime& utc : {summer, summer.addSecs(3600), summer.addSecs(-86400 * 200), summer,
                                 summer.addYears(-30)}) {
      const qint64 msecs = utc.toMSecsSinceEpoch();
      const QDateTime ours = times.FromMSecsSinceEpoch(msecs);
      const QDateTime qts = QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
      EXPECT_EQ(ours.toMSecsSinceEpoch(), msecs);
      EXPECT_EQ(ours.date(), qts.date()) << utc.toString(Qt::ISODate).toStdString();
      EXPECT_EQ(ours.time(), qts.time()) << utc.toString(Qt::ISODate).toStdString();
    }
  }
  if (zone.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", zone);
}

TEST_F(DocumentsPage, FileListShowsSizesWithTheirUnitAndTheFilesDates) {
  const QString folder = root + QStringLiteral("4711/");
  writeFile(folder + QStringLiteral("klein.txt"), QByteArray(12, 'x'));
  writeFile(folder + QStringLiteral("gross.pdf"), QByteArray(1500, 'x'));
  QDir().mkpath(folder + QStringLiteral("Akten"));
  // A date in winter, whatever the season of the run.
  const QByteArray path = QFile::encodeName(folder + QStringLiteral("gross.pdf"));
  const timeval winter[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(utimes(path.constData(), winter), 0);
  TfrmDokumentenexplorer& frame = openFrame();
  const grid::MemoryModel* model = frame.cxDateien->MemoryModel();
  QStringList shown;
  for (int r = 0; r < model->rowCount(); ++r)
    shown << model->data(model->index(r, 2), Qt::DisplayRole).toString() + u'|' +
                 model->data(model->index(r, 3), Qt::DisplayRole).toString();
  EXPECT_EQ(shown, (QStringList{"Akten|", "gross|1,5 kB", "klein|12 Byte"}));
  const QDateTime modified =
      model->Store().Value(model->StoreRow(model->index(1, 0)), 4).toDateTime();
  const QDateTime expected = QFileInfo(folder + QStringLiteral("gross.pdf")).lastModified();
  EXPECT_EQ(modified.toMSecsSinceEpoch(), Q_INT64_C(1700000000000));
  EXPECT_EQ(modified.date(), expected.date());
  EXPECT_EQ(modified.time(), expected.time());
  // Each shown column as wide as its texts, in a desktop's larger font too: "Letzte Änderung"
  // read "18.12.2026 …".
  QFont font = frame.font();
  font.setPointSize(14);
  frame.setFont(font);
  frame.resize(900, 500);
  frame.show();
  QCoreApplication::processEvents();
  const auto* rows = qobject_cast<const QTableView*>(frame.cxDateien->ActiveView());
  ASSERT_NE(rows, nullptr);
  for (int r = 0; r < model->rowCount(); ++r) {
    for (int column : {2, 3, 4}) {
      const QString text = model->data(model->index(r, column), Qt::DisplayRole).toString();
      EXPECT_GE(rows->horizontalHeader()->sectionSize(column),
                rows->fontMetrics().horizontalAdvance(text) + 6)
          << text.toStdString();
    }
  }
}

// Files without an extension, with an ignored one or locked by an editor (~) are left out;
// the names sort with their case ignored, folders first; the caption drops the extension
// wherever it stands, in any case.
TEST_F(DocumentsPage, FileListLeavesOutIgnoredFilesAndSortsNamesWithTheirCaseIgnored) {
  const QString folder = root + QStringLiteral("4711/");
  for (const char* name : {"b.txt", "A.TXT", "Äpfel.txt", "Bericht.PDF.pdf", "notiz.log", "ohne",
                           "punkt.", "~sperre.txt"})
    writeFile(folder + QString::fromUtf8(name));
  QDir().mkpath(folder + QStringLiteral("akten"));
  TfrmDokumentenexplorer& frame = openFrame();
  const grid::MemoryModel* model = frame.cxDateien->MemoryModel();
  QStringList rows;
  for (int r = 0; r < model->rowCount(); ++r) {
    const int row = model->StoreRow(model->index(r, 0));
    rows << model->data(model->index(r, 2), Qt::DisplayRole).toString() + u'|' +
                model->Store().Value(row, 1).toString() + u'|' +
                model->Store().Value(row, 5).toString();
  }
  EXPECT_EQ(rows, (QStringList{"akten|/|0akten", "A|.TXT|1A.TXT", "b|.txt|1b.txt",
                               "Bericht|.pdf|1Bericht.PDF.pdf", "Äpfel|.txt|1Äpfel.txt"}));
}

// The buttons go on in further lines in a narrow frame, each whole and in reach; in a wide one
// they take one line.
TEST_F(DocumentsPage, NavigationButtonsNeverWidenThePage) {
  TfrmDokumentenexplorer& frame = openFrame();
  const QList<QToolButton*> buttons =
      frame.paNavigation->findChildren<QToolButton*>(QRegularExpression(QStringLiteral("^sb")));
  EXPECT_EQ(buttons.size(), 16);
  EXPECT_LT(frame.minimumSizeHint().width(), 600);
  EXPECT_EQ(frame.paNavigation->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  int line = 0;
  for (QToolButton* button : buttons) line = std::max(line, button->sizeHint().height());
  for (const int width : {500, 3000}) {
    SCOPED_TRACE(width);
    frame.resize(width, 400);
    frame.show();
    QCoreApplication::sendPostedEvents();
    for (QToolButton* button : buttons) {
      EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
      EXPECT_TRUE(frame.paNavigation->rect().contains(button->geometry()))
          << button->objectName().toStdString();
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
    }
    if (width > 2000)
      EXPECT_LE(frame.paNavigation->height(), line + 2) << "one line";
    else
      EXPECT_GT(frame.paNavigation->height(), 2 * line) << "more lines";
  }
}

TEST_F(DocumentsPage, EnterInTheNameMakesTheNewFolder) {
  const QString folder = root + QStringLiteral("obj/");
  QDir().mkpath(folder);
  TfmDokumentenexplorerNewEdit dialog;
  dialog.Init(qdl::dkNewFolder, folder, root, {}, false);
  dialog.show();
  dialog.edBez->setFocus();
  QApplication::setActiveWindow(&dialog);
  dialog.edBez->setText(QStringLiteral("Rechnungen"));
  ASSERT_EQ(QApplication::focusWidget(), dialog.edBez);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(dialog.edBez, &enter);
  EXPECT_EQ(dialog.ModalResult, qdl::mrOk);
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("Rechnungen")).isDir());
}

TEST_F(DocumentsPage, FileDialogsStartInTheObjectsFolder) {
  TfrmDokumentenexplorer& frame = openFrame();
  QStringList starts;
  qdl::setDocumentFileChooser([&](qdl::DocumentChoice, QWidget*, const QString& start) {
    starts << start;
    return QString();
  });
  frame.pmDV_Datei_NeuerLink->trigger();
  TfmDokumentenexplorerNewEdit dialog;
  dialog.Init(qdl::dkNewFromFile, root + QStringLiteral("4711/"), root, {}, true);
  dialog.sbFileClick();
  qdl::setDocumentFileChooser({});
  EXPECT_EQ(starts, (QStringList{root + QStringLiteral("4711/"), root + QStringLiteral("4711/")}));
}

TEST_F(DocumentsPage, RecycleFolderIsShownOnRequest) {
  TfrmDokumentenexplorer& frame = openFrame();
  frame.pmVPapierkorb->trigger();
  EXPECT_EQ(dialogs->Texts(), QStringList{"Der Papierkorb ist leer."});
  EXPECT_TRUE(openedUrls.isEmpty());
  QDir().mkpath(root + QStringLiteral("Papierkorb"));
  frame.pmVPapierkorb->trigger();
  EXPECT_EQ(openedUrls, QList<QUrl>{QUrl::fromLocalFile(root + QStringLiteral("Papierkorb"))});
  EXPECT_EQ(frame.sbPapierkorb->defaultAction(), frame.pmVPapierkorb);
}

}  // namespace test_documents_page

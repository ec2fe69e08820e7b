// The help texts on a real embedded database built from the registered table: F1 finding or
// creating a help row within the operator's rights, the editor with its two panes saving both
// rows in one transaction, the panes' RTF and clipboard, and the search list.

#include "base/uRTFCreator.h"
#include "framework/data/uProgrammhilfe.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/data/uUserCan.h"
#include "framework/ui/FrameworkTableForms.h"
#include "framework/ui/HelpTexts.h"
#include "framework/ui/RichTextPane.h"
#include "framework/ui/fBase.h"
#include "framework/ui/fProgrammhilfeEdit.h"
#include "framework/ui/fProgrammhilfeSearch.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uFormClasses.h"
#include "platform/grid/GridView.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace test_help_texts {

// Answers message boxes without showing them, so a save that reports something can't block a test.
// The texts pile up over the whole test, and a case that expects silence joins them and compares
// the result with the empty string.
class RecordingDialogs : public qdl::MessageDialogService {
 public:
  int Show(const QString& text, qdl::MsgDlgType, std::uint32_t buttons) override {
    texts << text;
    // A question that offers No gets No, so a confirmation is declined whatever other buttons it
    // has; everything else gets Ok.
    return (buttons & qdl::mbNo) ? qdl::mrNo : qdl::mrOk;
  }
  QStringList texts;
};

// Destroys the objects for which deleteLater is pending, the null receiver standing for all of
// them. Qt otherwise waits for an event loop to do this, and a test body doesn't run one by
// itself.
void ProcessDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Gives the text as Arial 10 with bold as the only choice, so stored help and pane contents can be
// compared without spelling out RTF in each case.
QString rtfOf(const QString& plain, bool bold = false) {
  TRTFCreator creator;
  creator.AddText(plain, QStringLiteral("Arial"), 10, clWindowText, bold, false, false, false);
  return creator.GetRtfText();
}

// Reads the RTF back through the creator, so a comparison doesn't depend on fonts, sizes or header
// words.
QString plainOf(const QString& rtf) {
  TRTFCreator creator;
  creator.SetRtfText(rtf);
  return creator.GetPlainText();
}

// Types into a pane as a user would: at the end of its text.
void typeInto(qdl::RichTextPane* pane, const QString& text) {
  // textCursor() returns a copy: inserting through it changes the document, but the pane's own
  // cursor follows only when the copy is set back.
  QTextCursor cursor = pane->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  pane->setTextCursor(cursor);
}

// A window of the program whose F1 asks for help.
class TfmTestWindow : public TfmBase {
 public:
  TfmTestWindow() {
    // F1 looks for the help row under this object name, not under the class name, so it has to
    // equal the FORM value that the F1 test inserts.
    setObjectName(QStringLiteral("fmAdresseEdit"));
    FormCreate();
  }
};

// Gives each test its own database and connection, but record configuration, dialog service,
// rights and help lookup are global. Whatever SetUp or a test changes there has to be undone in
// TearDown, or it reaches the next test.
class HelpTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    TSchemaRegistry registry;
    RegisterFrameworkSchema(registry);
    database.execute(QStringLiteral("CREATE GENERATOR G_COMMON_ID"));
    // Generated IDs start above 100, clear of the 1, 2 and 3 that tests insert by hand. Created
    // rows therefore come last in rows(), which sorts by ID.
    database.execute(QStringLiteral("SET GENERATOR G_COMMON_ID TO 100"));
    // The table's script is cut into single statements, which are run one at a time in script
    // order.
    for (const QString& sql : qdl::splitSqlScript(registry.FindTable("PROGRAMMHILFE")->FinalScript))
      database.execute(sql);
    connection = database.connect();
    testsupport::UseForRecords(connection.get());
    qdl::setMessageDialogService(dialogs);
    qdl::registerBaseForms();
    qdl::registerFrameworkTableForms();
  }
  // Pending deletions come first, so windows and what they hold go while the dialog service and
  // the connection are still in place. Only then are the globals reset.
  void TearDown() override {
    ProcessDeletes();
    FreeUserCanList();
    qdl::setHelpLookup({});
    qdl::setMessageDialogService(nullptr);
    BaseConfig.Connection = nullptr;  // the case's connection goes with it
  }

  // Inserts straight by SQL with RVS 1, past the record class, so ID and number are exactly what
  // the case asks for and no rights are checked.
  void addHelp(int id, int vkey, const char* form, const char* component, const QString& rtf) {
    auto statement = connection->prepare(QStringLiteral(
        "INSERT INTO PROGRAMMHILFE (ID, RVS, VKEY, FORM, COMPONENT, TEXT) VALUES (:ID, 1, :VKEY, "
        ":FORM, :COMPONENT, :TEXT)"));
    statement->setParam(QStringLiteral("ID"), id);
    statement->setParam(QStringLiteral("VKEY"), vkey);
    statement->setParam(QStringLiteral("FORM"), QString::fromLatin1(form));
    statement->setParam(QStringLiteral("COMPONENT"), QString::fromLatin1(component));
    statement->setParam(QStringLiteral("TEXT"), rtf);
    statement->execute();
  }
  // "FORM|COMPONENT|VKEY" per row, in key order, and the texts of the rows as plain text.
  QStringList rows() const {
    // In SQL one null operand makes the whole concatenation null, so a row with a missing part
    // shows up as an empty string and not as a shortened one.
    auto statement = connection->prepare(QStringLiteral(
        "select FORM || '|' || COMPONENT || '|' || VKEY from PROGRAMMHILFE order by ID"));
    statement->open();
    QStringList result;
    while (statement->next()) result << statement->value(0).toString();
    statement->close();
    return result;
  }
  QString textOf(const char* form, const char* component) const {
    auto hilfe = qdl::createRecord<TProgrammhilfe>();
    return hilfe->FindHelp(QString::fromLatin1(form), QString::fromLatin1(component))
               ? plainOf(hilfe->Text)
               : QStringLiteral("<none>");
  }

  // Runs `open`, which shows the editor modally, and `inEditor` on the editor while it runs;
  // an editor still open afterwards is closed without saving. False when no editor came.
  static bool withEditor(const std::function<void()>& open,
                         const std::function<void(TfmProgrammhilfeEdit*)>& inEditor) {
    bool seen = false;
    QTimer timer;  // goes with this call, never fires in a later test
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // The code under test opens the editor itself and hands out no pointer, so it is looked up
      // among the top-level windows.
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* form = dynamic_cast<TfmProgrammhilfeEdit*>(widget);
        // A closed editor that still waits for its deletion is a top-level widget too; the
        // visibility check passes over it.
        if (!form || !form->isVisible()) continue;
        seen = true;
        inEditor(form);
        // A successful save may already have closed the editor; only one that is still open is
        // closed here.
        if (form->isVisible()) {
          // Switches off the question on closing, so an editor left with changes goes without
          // adding a text to the recorded dialogs.
          form->AskOnClose = false;
          form->close();
        }
        // Stops at the first match, so inEditor runs once even if several editors are open.
        return;
      }
    });
    // Has to start before open(), which blocks in the editor's modal loop. The zero timeout fires
    // once that loop handles events.
    timer.start(0);
    open();
    // Removes the closed editor before returning, so a second withEditor in the same test can't
    // come across it.
    ProcessDeletes();
    return seen;
  }

  // Members are destroyed in reverse order, so the connection closes before the database it
  // belongs to goes away.
  testsupport::TestDatabase database;
  std::unique_ptr<db::Connection> connection;
  std::shared_ptr<RecordingDialogs> dialogs = std::make_shared<RecordingDialogs>();
};

TEST_F(HelpTextsTest, F1OnAControlWithoutHelpCreatesItAndTheSaveWritesTheWindowHelpToo) {
  // A row of another window holds number 4. The new field help gets 5, which shows that numbers
  // are counted over all windows and not per window.
  addHelp(1, 4, "fmKursEdit", "edName", rtfOf(QStringLiteral("Kurs")));
  const bool opened = withEditor(
      [] { qdl::showHelpText(QStringLiteral("fmAdresseEdit"), QStringLiteral("edName")); },
      [this](TfmProgrammhilfeEdit* form) {
        // The row is stored before the editor opens, so even a first help text is edited as a
        // change and not as a new record.
        EXPECT_EQ(form->EditMode, TEditMode::emChange);
        EXPECT_EQ(rows(), (QStringList{"fmKursEdit|edName|4", "fmAdresseEdit|edName|0"}))
            << "created before the editor opened, number 0";
        EXPECT_FALSE(form->meText->HasText());
        EXPECT_FALSE(form->meTextFormular->HasText());
        EXPECT_FALSE(form->meTextFormular->isHidden());
        EXPECT_EQ(form->windowTitle(), "Programmhilfe");
        EXPECT_FALSE(form->IsMasterModified());
        typeInto(form->meText, QStringLiteral("Der Name der Adresse."));
        typeInto(form->meTextFormular, QStringLiteral("Das Adressfenster."));
        EXPECT_TRUE(form->IsMasterModified());
        form->sbSave->click();
      });
  ASSERT_TRUE(opened);
  EXPECT_EQ(dialogs->texts.join('|').toStdString(), "");
  EXPECT_EQ(rows(), (QStringList{"fmKursEdit|edName|4", "fmAdresseEdit|edName|5",
                                 "fmAdresseEdit|fmAdresseEdit|0"}))
      << "the first save numbers the row; the window help is created with it";
  EXPECT_EQ(textOf("fmAdresseEdit", "edName"), "Der Name der Adresse.");
  EXPECT_EQ(textOf("fmAdresseEdit", "fmAdresseEdit"), "Das Adressfenster.");

  // Opened again: both panes show the rows, and the window help is updated, not doubled.
  ASSERT_TRUE(withEditor(
      [] { qdl::showHelpText(QStringLiteral("fmAdresseEdit"), QStringLiteral("edName")); },
      [](TfmProgrammhilfeEdit* form) {
        EXPECT_EQ(form->meText->toPlainText(), "Der Name der Adresse.");
        EXPECT_EQ(form->meTextFormular->toPlainText(), "Das Adressfenster.");
        EXPECT_FALSE(form->IsMasterModified());
        // Only the second pane is changed here: the save has to write the window help although the
        // field help stays as it was.
        typeInto(form->meTextFormular, QStringLiteral(" Mehr."));
        form->sbSave->click();
      }));
  EXPECT_EQ(rows().size(), 3);
  EXPECT_EQ(textOf("fmAdresseEdit", "fmAdresseEdit"), "Das Adressfenster. Mehr.");
}

TEST_F(HelpTextsTest, F1WithoutAFocusedControlOpensTheWindowHelpInOnePane) {
  // A row whose COMPONENT equals its FORM is the help of the window itself.
  addHelp(1, 1, "fmAdresseEdit", "fmAdresseEdit", rtfOf(QStringLiteral("Das Adressfenster.")));
  qdl::installHelpTexts();
  TfmTestWindow window;
  // The key press opens the editor modally and returns only after it has closed, so it is passed
  // as the opening step.
  ASSERT_TRUE(withEditor([&] { PressKey(&window, Qt::Key_F1); },
                         [](TfmProgrammhilfeEdit* form) {
                           EXPECT_EQ(form->laFeldhilfe->text(), "Formularhilfe");
                           // The window help already fills the main pane, so the second one would
                           // show the same row twice and is hidden.
                           EXPECT_TRUE(form->meTextFormular->isHidden());
                           EXPECT_EQ(form->meText->toPlainText(), "Das Adressfenster.");
                         }));
  EXPECT_EQ(rows(), QStringList{"fmAdresseEdit|fmAdresseEdit|1"});
}

// A missing row is made only for an operator who may create and change help texts; the others
// see what there is, read-only, and nothing is written.
TEST_F(HelpTextsTest, HelpRowsAreCreatedOnlyWithTheRightsToCreateAndChangeThem) {
  // FieldHelpExists is the state before F1. Created and Mode are the expected outcome: whether a
  // row is added and how the editor opens.
  struct Case {
    const char* Name;
    bool CanNew;
    bool CanChange;
    bool FieldHelpExists;
    bool Created;
    TEditMode Mode;
  };
  // A missing row needs both rights. With only one of them nothing is created and the editor opens
  // for viewing. Once the row exists, the right to change decides alone, so the last case is
  // emChange although CanNew is false.
  const Case cases[] = {
      {"every right", true, true, false, true, TEditMode::emChange},
      {"no change right", true, false, false, false, TEditMode::emView},
      {"no new right", false, true, false, false, TEditMode::emView},
      {"no change right, existing row", true, false, true, false, TEditMode::emView},
      {"no new right, existing row", false, true, true, false, TEditMode::emChange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // All cases share the test's database, so rows left by the previous round would change what F1
    // finds.
    database.execute(QStringLiteral("DELETE FROM PROGRAMMHILFE"));
    addHelp(1, 1, "fmAdresseEdit", "fmAdresseEdit", rtfOf(QStringLiteral("Fenster")));
    if (c.FieldHelpExists) addHelp(2, 2, "fmAdresseEdit", "edName", rtfOf(QStringLiteral("Feld")));
    const QStringList before = rows();
    CreateUserCanList();
    TUserCan rights;
    rights.CanNew = c.CanNew;
    rights.CanChange = c.CanChange;
    // Rights are filed under the record's class name, not under the table name PROGRAMMHILFE.
    UserCanList->Set(QStringLiteral("TProgrammhilfe"), rights);

    ASSERT_TRUE(withEditor(
        [] { qdl::showHelpText(QStringLiteral("fmAdresseEdit"), QStringLiteral("edName")); },
        [&](TfmProgrammhilfeEdit* form) {
          EXPECT_EQ(form->EditMode, c.Mode);
          EXPECT_EQ(form->meText->isReadOnly(), c.Mode == TEditMode::emView);
          EXPECT_EQ(form->meTextFormular->isReadOnly(), c.Mode == TEditMode::emView);
          EXPECT_EQ(form->meText->toPlainText(),
                    c.FieldHelpExists ? QStringLiteral("Feld") : QString());
          EXPECT_EQ(form->meTextFormular->toPlainText(), "Fenster");
        }));
    // Only the first case grows the table, from one row to two; in the others the count stays at
    // one or two.
    EXPECT_EQ(rows().size(), before.size() + (c.Created ? 1 : 0));
    EXPECT_EQ(dialogs->texts.join('|').toStdString(), "");
  }
}

TEST_F(HelpTextsTest, EmptiedOrUntouchedPanesAreNoChange) {
  // As a Windows rich edit writes it: the pane's own RTF differs in every header word.
  const QString fromRichEdit = QStringLiteral(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 "
      "Arial;}}\r\n{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs20 "
      "Titel\\b0\\par\r\n\\pard Text\\par\r\n}\r\n");
  // Both panes get the same foreign RTF, so the check for changes is tried on the field help and
  // the window help alike.
  addHelp(1, 1, "fmAdresseEdit", "edName", fromRichEdit);
  addHelp(2, 2, "fmAdresseEdit", "fmAdresseEdit", fromRichEdit);
  ASSERT_TRUE(withEditor(
      [] { qdl::showHelpText(QStringLiteral("fmAdresseEdit"), QStringLiteral("edName")); },
      [](TfmProgrammhilfeEdit* form) {
        // The source has two \par but gives two lines: the last one ends the text and adds no
        // empty paragraph.
        EXPECT_EQ(form->meText->toPlainText(), "Titel\nText");
        EXPECT_FALSE(form->IsMasterModified()) << "loaded as it was stored";
        form->meText->clear();
        EXPECT_FALSE(form->IsMasterModified()) << "a pane emptied of all text";
        // One character in the second pane is enough, even while the first is empty. The editor is
        // then left changed, and withEditor closes it without saving.
        typeInto(form->meTextFormular, QStringLiteral("!"));
        EXPECT_TRUE(form->IsMasterModified());
      }));
}

TEST_F(HelpTextsTest, AFailedWindowHelpWriteUndoesTheWholeSave) {
  addHelp(1, 1, "fmAdresseEdit", "edName", rtfOf(QStringLiteral("Feld")));
  addHelp(2, 2, "fmAdresseEdit", "fmAdresseEdit", rtfOf(QStringLiteral("Fenster")));
  ASSERT_TRUE(withEditor(
      [] { qdl::showHelpText(QStringLiteral("fmAdresseEdit"), QStringLiteral("edName")); },
      [this](TfmProgrammhilfeEdit* form) {
        // Another seat changes the window help meanwhile.
        database.execute(QStringLiteral("UPDATE PROGRAMMHILFE SET RVS = 7 WHERE ID = 2"));
        // The editor loaded the window help with RVS 1, and the row now has 7, so its write is
        // refused as outdated. The field help still has RVS 1 and could be written by itself,
        // which is why its old text below proves the rollback.
        typeInto(form->meText, QStringLiteral(" neu"));
        typeInto(form->meTextFormular, QStringLiteral(" neu"));
        form->sbSave->click();
      }));
  // Compares the first 40 characters, exactly the length of the expected beginning; the rest of
  // the message is left open.
  EXPECT_EQ(dialogs->texts.join('|').left(40), "Der Datensatz wurde inzwischen von einem");
  EXPECT_EQ(textOf("fmAdresseEdit", "edName"), "Feld") << "rolled back";
  EXPECT_EQ(textOf("fmAdresseEdit", "fmAdresseEdit"), "Fenster");
}

// What the editor offers (font, size, colour, bold, italic, underline, strike-out, alignment,
// line breaks) comes out of a pane as it went in, and the alignment items change it.
TEST_F(HelpTextsTest, PanesKeepTheAttributesTheEditorOffers) {
  TRTFCreator creator;
  creator.SetAlignment(qdl::RtfAlignment::Center);
  creator.AddText(QStringLiteral("Titel"), QStringLiteral("Arial"), 14, clWindowText, true, false,
                  false, false);
  creator.AddLineBreak();
  creator.SetAlignment(qdl::RtfAlignment::Right);
  qdl::RtfFormat half;
  half.FontName = QStringLiteral("Courier New");
  // 21 half-points are 10.5 points, a size that whole points can't express.
  half.HalfPoints = 21;
  half.Color = 0xFF0000C0;
  half.Italic = true;
  half.Underline = true;
  creator.AddText(QStringLiteral("schräg \u20AC\u000Bzweite\tZeile"), half);
  creator.AddLineBreak();
  creator.SetAlignment(qdl::RtfAlignment::Left);
  creator.AddText(QStringLiteral("weg"), QStringLiteral("Arial"), 8, clWindowText, false, false,
                  true, false);
  const QString rtf = creator.GetRtfText();

  auto hilfe = qdl::createRecord<TProgrammhilfe>();
  // Opened without a modal loop, so the test goes on at once and works with the form directly.
  hilfe->ShowEditForm(TEditMode::emNew, false);
  auto* form = dynamic_cast<TfmProgrammhilfeEdit*>(hilfe->fmEditForm());
  ASSERT_NE(form, nullptr);
  form->meText->SetRtf(rtf);
  // Exact equality can be asked for because the RTF comes from the program's own creator; foreign
  // RTF would come back with other header words.
  EXPECT_EQ(form->meText->Rtf(), rtf);
  EXPECT_EQ(form->meText->document()->toRawText(),
            QStringLiteral("Titel\u2029schräg \u20AC\u2028zweite\tZeile\u2029weg"));

  // The popup's items follow the focused pane.
  form->pmRichEditPopup();
  EXPECT_FALSE(form->miZeichen->isEnabled()) << "no pane focused";
  EXPECT_TRUE(form->miKopieren->isEnabled());
  // The focus event is sent by hand, so the result doesn't depend on the platform activating the
  // window.
  SendFocus(form->meText, QEvent::FocusIn);
  ASSERT_EQ(form->FocusedRichEdit, form->meText);
  // The items show the paragraph at the cursor, and the first one is the centred "Titel".
  form->meText->moveCursor(QTextCursor::Start);
  form->pmRichEditPopup();
  EXPECT_TRUE(form->miZeichen->isEnabled());
  EXPECT_TRUE(form->miZentriert->isChecked());
  form->miRechts->trigger();
  // The centred paragraph is now \qr and keeps its bold and its size: 14 points are written as
  // \fs28.
  EXPECT_TRUE(form->meText->Rtf().contains(QStringLiteral("\\pard\\qr\\b\\f0\\fs28 Titel")))
      << form->meText->Rtf().toStdString();
  SendFocus(form->meText, QEvent::FocusOut);
  EXPECT_EQ(form->FocusedRichEdit, nullptr);
  form->meTextFormular->setReadOnly(true);
  SendFocus(form->meTextFormular, QEvent::FocusIn);
  form->pmRichEditPopup();
  EXPECT_FALSE(form->miEinfuegen->isEnabled()) << "a read-only pane";
  form->AskOnClose = false;
  form->close();
}

// Panes exchange RTF through the clipboard; other programs' HTML comes in as its plain text,
// without its pictures or links.
TEST_F(HelpTextsTest, ClipboardCarriesRtfAndNothingElse) {
  // Makes the two protected clipboard hooks callable, so the test passes the data directly and
  // leaves the system clipboard alone.
  struct Pane : qdl::RichTextPane {
    using RichTextPane::createMimeDataFromSelection;
    using RichTextPane::insertFromMimeData;
  };
  Pane source;
  source.SetRtf(rtfOf(QStringLiteral("fett"), true));
  source.selectAll();
  // The caller owns the returned data, hence the unique_ptr.
  std::unique_ptr<QMimeData> copied(source.createMimeDataFromSelection());
  EXPECT_TRUE(copied->hasFormat(QStringLiteral("text/rtf")));
  EXPECT_EQ(copied->text(), "fett");

  Pane target;
  target.insertFromMimeData(copied.get());
  EXPECT_EQ(target.Rtf(), source.Rtf());

  QMimeData html;
  html.setHtml(
      QStringLiteral("<b>x</b><img src=\"file:///etc/hostname\"><a href=\"http://a\">y</a>"));
  // The plain text stands beside the HTML. Exactly "xy" in the pane means that the picture left no
  // placeholder character either.
  html.setText(QStringLiteral("xy"));
  Pane other;
  other.insertFromMimeData(&html);
  EXPECT_EQ(other.toPlainText(), "xy");
  // Looks for any control word beginning with \b, so the bold "x" of the HTML must not have come
  // through.
  EXPECT_FALSE(other.Rtf().contains(QStringLiteral("\\b"))) << other.Rtf().toStdString();
}

TEST_F(HelpTextsTest, SearchListFiltersByNumber) {
  addHelp(1, 1, "fmA", "edA", QString());
  addHelp(2, 12, "fmA", "edB", QString());
  addHelp(3, 2, "fmB", "edA", QString());
  auto hilfe = qdl::createRecord<TProgrammhilfe>();
  TfmProgrammhilfeSearch form;
  // The form is built directly on the stack, so the test makes the opening calls itself: create,
  // attach the record, start the search, and only then filter.
  form.FormCreate();
  form.SetDataObject(hilfe.get());
  form.StartSearch(QString(), QString());
  form.edVKey->setText(QStringLiteral("1"));
  form.sbStartFilter->click();
  const grid::QueryModel* model = form.dxDBGrid->QueryModel();
  const int component = model->Store().FieldIndex(QStringLiteral("COMPONENT"));
  QStringList found;
  for (int row = 0; row < model->rowCount(); ++row)
    found << model->Store().Value(row, component).toString();
  // The filter "1" finds 1 and 12 but not 2, so it works on the digits and not on equality. The
  // third row also has edA and would show up as an extra entry.
  EXPECT_EQ(found, (QStringList{"edA", "edB"}));
}

}  // namespace test_help_texts

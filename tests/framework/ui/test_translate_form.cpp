// A window translated from a dictionary file: which texts change, which stay, and the new texts
// written back at shut-down.

#include "framework/ui/uMultiLangEdit.h"
#include "framework/ui/uTranslate.h"
#include "tests/framework/ui/test_translate_support.h"
#include "tests/support/QtPrinting.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <functional>
#include <vector>

// A named object of the program's own with published texts, as the grid's columns are.
class TTestColumn : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(QString Hint MEMBER Hint)
 public:
  using QObject::QObject;
  // The MEMBER properties read and write these public fields directly. The test can therefore set
  // and compare them as plain fields, while code that holds just a QObject reaches the same values
  // by property name.
  QString Caption;
  QString Hint;
};

namespace test_translate_form {
// Creates a widget and gives it the object name that code working by name looks for, such as
// ExcludeName. The parent owns the result; with a null parent the caller has to hand it to an
// owner, as addTab does for the pages below.
template <typename W>
W* make(QWidget* parent, const char* name) {
  auto* widget = new W(parent);
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// An address window in miniature, the way a .ui file builds one.
struct AddressForm {
  // The window is held by value, and the pointers below lead to objects somewhere in its child
  // tree. They are deleted with it, so none of them may be used after, or deleted apart from, this
  // struct.
  QWidget form;
  QLabel* lbName;
  QPushButton* sbSave;
  QCheckBox* cbAktiv;
  QComboBox* cbArt;
  QListWidget* lbAnrede;
  QTabWidget* pcMain;
  QLabel* lbOrt;
  QAction* acDrucken;
  QToolButton* tbDrucken;
  QMenu* miDatei;
  QAction* acBeenden;
  QLabel* lbNummer;
  tMultiLangEdit* mlBeschreibung;
  QLabel* frameLabel;
  TTestColumn* colName;

  AddressForm() {
    form.setObjectName(QStringLiteral("fmAdresseEdit"));
    // The window and the frame frDokumente each carry a FormClassName of their own. The label
    // inside the frame is expected to stay as it is when the outer window is translated, so this
    // property must not be dropped from either.
    form.setProperty("FormClassName", QStringLiteral("TfmAdresseEdit"));
    form.setWindowTitle(QStringLiteral("Adressen"));
    lbName = make<QLabel>(&form, "lbName");
    // The trailing blank matters: the dictionary file lists "Name" without it, and the test
    // expects "Nome " with the blank put back.
    lbName->setText(QStringLiteral("Name "));
    lbName->setToolTip(QStringLiteral("Hilfe"));
    sbSave = make<QPushButton>(&form, "sbSave");
    // This caption and the tab "Notizen" have no line in the dictionary file. They are the two
    // texts the test expects to find added to the file after saving.
    sbSave->setText(QStringLiteral("&Speichern"));
    auto* gbDaten = make<QGroupBox>(&form, "gbDaten");
    gbDaten->setTitle(QStringLiteral("Daten"));
    cbAktiv = make<QCheckBox>(gbDaten, "cbAktiv");
    cbAktiv->setText(QStringLiteral("Aktiv"));
    cbArt = make<QComboBox>(&form, "cbArt");
    // "7" has no dictionary line either, yet it must not turn up among the texts written back, so
    // the file's expected ending has no line for it.
    cbArt->addItems({QStringLiteral("Privat"), QStringLiteral("Firma"), QStringLiteral("7")});
    cbArt->setCurrentIndex(1);
    lbAnrede = make<QListWidget>(&form, "lbAnrede");
    lbAnrede->addItems({QStringLiteral("Herr"), QStringLiteral("Frau")});
    lbAnrede->setCurrentRow(1);
    pcMain = make<QTabWidget>(&form, "pcMain");
    // The page starts without a parent; addTab places it inside the tab widget, which makes the
    // form its indirect owner.
    auto* tsAllgemein = make<QWidget>(nullptr, "tsAllgemein");
    lbOrt = make<QLabel>(tsAllgemein, "lbOrt");
    lbOrt->setText(QStringLiteral("Ort"));
    pcMain->addTab(tsAllgemein, QStringLiteral("Allgemein"));
    pcMain->addTab(make<QWidget>(nullptr, "tsNotizen"), QStringLiteral("Notizen"));
    acDrucken = new QAction(QStringLiteral("Drucken"), &form);
    acDrucken->setObjectName(QStringLiteral("acDrucken"));
    tbDrucken = make<QToolButton>(&form, "tbDrucken");
    // A tool button shows the text of its default action and follows its changes, so the button's
    // caption is expected to turn into "Stampa" together with the action's.
    tbDrucken->setDefaultAction(acDrucken);
    auto* menuBar = make<QMenuBar>(&form, "mmMain");
    miDatei = menuBar->addMenu(QStringLiteral("Datei"));
    miDatei->setObjectName(QStringLiteral("miDatei"));
    acBeenden = miDatei->addAction(QStringLiteral("Beenden"));
    acBeenden->setObjectName(QStringLiteral("acBeenden"));
    lbNummer = make<QLabel>(&form, "lbNummer");
    // "Adresse" does have a translation, "Indirizzo". An unchanged label therefore proves that the
    // exclusion worked, and not merely that the text was unknown. The label in the frame below
    // uses the same text for the same reason.
    lbNummer->setText(QStringLiteral("Adresse"));
    mlBeschreibung = make<tMultiLangEdit>(&form, "mlBeschreibung");
    mlBeschreibung->SetLabelCaption(QStringLiteral("Beschreibung"));
    auto* frDokumente = make<QWidget>(&form, "frDokumente");
    frDokumente->setProperty("FormClassName", QStringLiteral("TfrDokumente"));
    frameLabel = make<QLabel>(frDokumente, "lbRahmen");
    frameLabel->setText(QStringLiteral("Adresse"));
    colName = new TTestColumn(&form);
    colName->setObjectName(QStringLiteral("colName"));
    colName->Caption = QStringLiteral("Name");
    colName->Hint = QStringLiteral("Hilfe");
  }
};

class FormTranslationTest : public uitest::DataFolderTest {
 protected:
  void SetUp() override {
    // The base class must run first: it points the program's data folder at this test's temporary
    // folder, where the dictionary is then written.
    uitest::DataFolderTest::SetUp();
    // One pair per line, source text, semicolon, translation, ended by CR LF. The file is written
    // as raw bytes in a single-byte encoding: \xE0 stands for "à", and the tests expect "Ort" to
    // come out as "Località".
    uitest::WriteBytes(FormFile(),
                       "Adressen;Indirizzi\r\nName;Nome\r\nHilfe;Aiuto\r\nDaten;Dati\r\n"
                       "Aktiv;Attivo\r\nPrivat;Privato\r\nFirma;Ditta\r\nHerr;Signor\r\n"
                       "Frau;Signora\r\nAllgemein;Generale\r\nOrt;Localit\xE0\r\n"
                       "Drucken;Stampa\r\nDatei;File\r\nBeenden;Esci\r\nAdresse;Indirizzo\r\n"
                       "Beschreibung;Descrizione\r\n");
  }
  // The extension equals the language code the tests pass to LoadLanguage.
  QString FormFile() const { return FilePath(QStringLiteral("Quendorlast.ITA")); }
};

TEST_F(FormTranslationTest, TranslatesTheWindowAndWritesItsNewTextsBack) {
  tTranslate translator;
  ASSERT_EQ(translator.LoadLanguage(QStringLiteral("ITA")), u"ITA");
  AddressForm f;
  // Has to come before TranslateForm, as the label's text would otherwise be found in the
  // dictionary and replaced.
  translator.ExcludeName(&f.form, QStringLiteral("lbNummer"));
  translator.TranslateForm(&f.form);

  struct Case {
    const char* what;
    std::function<QString()> text;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"window title", [&] { return f.form.windowTitle(); }, "Indirizzi"},
      {"label, its blank kept", [&] { return f.lbName->text(); }, "Nome "},
      {"tool tip", [&] { return f.lbName->toolTip(); }, "Aiuto"},
      {"unknown button text stays", [&] { return f.sbSave->text(); }, "&Speichern"},
      {"check box inside a group box", [&] { return f.cbAktiv->text(); }, "Attivo"},
      {"combo box item", [&] { return f.cbArt->itemText(0); }, "Privato"},
      {"combo box selection", [&] { return f.cbArt->currentText(); }, "Ditta"},
      {"list item", [&] { return f.lbAnrede->currentItem()->text(); }, "Signora"},
      {"tab", [&] { return f.pcMain->tabText(0); }, "Generale"},
      {"label on a tab page", [&] { return f.lbOrt->text(); }, QStringLiteral("Località")},
      {"action", [&] { return f.acDrucken->text(); }, "Stampa"},
      {"button showing the action", [&] { return f.tbDrucken->text(); }, "Stampa"},
      {"menu", [&] { return f.miDatei->title(); }, "File"},
      {"menu entry", [&] { return f.acBeenden->text(); }, "Esci"},
      {"excluded label", [&] { return f.lbNummer->text(); }, "Adresse"},
      {"multi-language caption", [&] { return f.mlBeschreibung->LabelCaption(); }, "Descrizione"},
      {"frame translates itself", [&] { return f.frameLabel->text(); }, "Adresse"},
      {"column caption", [&] { return f.colName->Caption; }, "Nome"},
      {"column hint", [&] { return f.colName->Hint; }, "Aiuto"},
  };
  // EXPECT rather than ASSERT, so one wrong text does not hide the others; the case's title names
  // the component in the failure message.
  for (const Case& c : cases) EXPECT_EQ(c.text(), c.expected) << c.what;
  // Exchanging the entries' texts must not move the selection: it was 1 before, on "Firma", and
  // stays 1 on "Ditta".
  EXPECT_EQ(f.cbArt->currentIndex(), 1);

  translator.SaveDictionaries();
  const QByteArray file = uitest::ReadBytes(FormFile());
  // New texts follow the last known pair, each with an empty quoted translation to be filled in.
  // The button's text keeps its ampersand, so the key in the file equals the text as the window
  // holds it.
  EXPECT_TRUE(file.endsWith("Beschreibung;Descrizione\r\n&Speichern;\"\"\r\nNotizen;\"\"\r\n"))
      << file.toStdString();
}

TEST_F(FormTranslationTest, NoTranslationLeavesTheWindowAndCollectsNothing) {
  tTranslate translator;
  // The folder still holds the Italian file here, so the unchanged texts show that it is not used
  // for STD.
  ASSERT_EQ(translator.LoadLanguage(QStringLiteral("STD")), u"STD");
  AddressForm f;
  translator.TranslateForm(&f.form);
  EXPECT_EQ(f.form.windowTitle(), u"Adressen");
  EXPECT_EQ(f.lbName->text(), u"Name ");
  EXPECT_EQ(translator.FormDictionary().Count(), 0);
}

TEST_F(FormTranslationTest, ARegisteredHookTranslatesComponentsTheWalkDoesNotKnow) {
  // The grid registers such a hook for its column headers.
  tTranslate::AddComponentHook([](QObject* component, const tTranslate::TextTranslator& translate) {
    // The hook is registered on the class and not on one translator, so it also gets to see
    // components other than this grid. It captures nothing and answers false for every other name.
    if (component->objectName() != u"grAdressen") return false;
    QString header = component->property("headerText").toString();
    // translate replaces the text in place and reports whether it did, so the property is written
    // back just for a changed header: "Ort" becomes "Località".
    if (translate(header)) component->setProperty("headerText", header);
    return true;
  });
  tTranslate translator;
  ASSERT_EQ(translator.LoadLanguage(QStringLiteral("ITA")), u"ITA");
  QWidget form;
  form.setProperty("FormClassName", QStringLiteral("TfmAdresseSearch"));
  auto* grid = make<QWidget>(&form, "grAdressen");
  grid->setProperty("headerText", QStringLiteral("Ort"));
  grid->setToolTip(QStringLiteral("Hilfe"));  // handled by the hook alone
  translator.TranslateForm(&form);
  EXPECT_EQ(grid->property("headerText").toString(), QStringLiteral("Località"));
  // "Hilfe" has the translation "Aiuto", so the unchanged tool tip shows that the general handling
  // leaves a component alone once a hook has answered true for it.
  EXPECT_EQ(grid->toolTip(), u"Hilfe");
}
}  // namespace test_translate_form

#include "test_translate_form.moc"

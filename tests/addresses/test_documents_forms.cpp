// The document dialog and the explorer frame carry the component names that translations, help
// texts and stored layouts are keyed by.

#include "addresses/fDokumentenexplorerNewEdit.h"

#include "tests/addresses/DocumentsTestSupport.h"

#include <QtGui/QAction>

namespace test_documents_forms {

using namespace documents_test;

using DocumentsForms = DocumentsFixture;

// Builds the dialog and the frame without opening a folder and looks up their parts by object
// name, so a component that is renamed or dropped in the code fails here under its name. findChild
// searches all levels below the form, which means a part may move to another panel without
// breaking the test, but its name must match exactly, including upper and lower case. Odd
// spellings are part of the key and stay as they are.
TEST_F(DocumentsForms, DialogAndFrameCarryTheirComponents) {
  TfmDokumentenexplorerNewEdit dialog;
  // The class name is read as a property of the object, so it has to be set when the form is
  // constructed.
  EXPECT_EQ(dialog.property("FormClassName").toString(), QStringLiteral("TfmDokumentenexplorerNewEdit"));
  for (const char* name : {"paVorlage", "laVorlage_Cap", "edVorlage", "paDeleteAfterInsert",
                           "cbDeleteAfterInsert", "paBezeichnung", "laBez", "edBez", "paFileButton",
                           "sbFile", "sbSave", "sbAbort", "laErrorMessage"})
    EXPECT_NE(dialog.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;

  // Neither Initialize nor OpenFolder is called: the components must exist from construction on.
  TfrmDokumentenexplorer explorerFrame;
  EXPECT_EQ(explorerFrame.property("FormClassName").toString(), QStringLiteral("TfrmDokumentenexplorer"));
  for (const char* name :
       {"paNavigation", "sbNewDir", "sbNewFile", "sbNewFromFile", "sbNewFromScanner", "sbChangeDir",
        "sbChangeFile", "sbDelDir", "sbDelFile", "sbOpenFile", "sbCopyFile", "sbPastFile",
        "sbLadenStandard", "sbBack", "sbHome", "sbRefresh", "cxStruktur", "cxDateien",
        "pmDV_Struktur", "pmDV_Datei"})
    EXPECT_NE(explorerFrame.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  // Menu items are actions and not widgets, so they need a lookup of their own; the two popup
  // menus themselves are found among the widgets above.
  for (const char* name :
       {"pmDVNewOrder", "pmDVNeuesDokument", "pmDVNeuesDokumentausDatei", "pmDVNeuesDokumentScannen",
        "pmDVAendern", "pmDVLoeschen", "pmVImWindowsExplorerffnen", "pmDVFullExpand",
        "pmDVFullCollapse", "pmVStandardLaden", "pmVAlsStandardabspeichern", "pmVStandardloeschen",
        "pmDV_Datei_Anzeige_NeuesDokument", "pmDV_Datei_Anzeige_NeuesDokumentausDatei",
        "pmDV_Datei_Anzeige_NeuesDokumentscannen", "pmDV_Datei_NeuerLink",
        "pmDV_Datei_Anzeige_Aendern", "pmDV_Datei_Anzeige_Loeschen", "pmDV_Datei_Anzeige_Oeffnen",
        "pmDV_Datei_Anzeige_Kopieren", "Ausschneiden1", "pmDV_Datei_Anzeige_Einfuegen",
        "pmDV_Datei_Speichern_unter", "pmDV_Datei_SendenanEMailEmpfaenger",
        "pmDV_ImWindowsExplorerffnen"})
    EXPECT_NE(explorerFrame.findChild<QAction*>(QString::fromLatin1(name)), nullptr) << name;
  // Until a standard folder is named the standard items stay closed.
  EXPECT_FALSE(explorerFrame.pmVStandardLaden->isEnabled());
  // The button and the menu item for the same command must agree.
  EXPECT_FALSE(explorerFrame.sbLadenStandard->isEnabled());
}

}  // namespace test_documents_forms

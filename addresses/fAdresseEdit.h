#pragma once
// The edit window of an address: the master data of the person or organisation with its
// property list and its link to the Quarn customer, the additional address and the volunteer
// functions, the six certificate lists, a note for holiday stays, an overview of everything the
// address takes part in, and its document folder.
//
// What the save changes outside the database (the Quarn customer, the document folder) happens
// after the address and its lists are committed: a failure there is shown and the address stays
// saved.

#include "framework/ui/fBaseEditMaster.h"

#include <QtCore/QUrl>

#include <map>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TAdresse;
class TBezirk;
class TEigenschaft;
class TPlz_ort;
class TfrmDokumentenexplorer;

namespace grid {
class Column;
class View;
}  // namespace grid

namespace Ui {
class TfmAdresseEdit;
}

class TfmAdresseEdit : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  explicit TfmAdresseEdit(QWidget* parent = nullptr);
  ~TfmAdresseEdit() override;

  // "ADRESSE_" + the key, then the ID when it is not 0.
  static QString GetDocumentFolderName(const QString& VKey, int ID);

  // --- slots of the framework ---
  void SetDataObject(TBaseVKey* dataObject) override;
  void LoadControls() override;
  void StoreControls() override;
  bool IsMasterModified() const override;
  void SetNewDefaults() override;
  void GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                     QString& presetWhere, QString& fixedWhere) override;
  qdl::LookupCondition GetLookupCondition(QWidget* control) override;
  void SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found, bool changed) override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  TBaseResult BeforeSave() override;
  void AfterCommit() override;
  void FormCreate() override;
  void FormShow() override;
  void FormDestroy() override;

  // --- detail lists ---
  bool CheckDetailControl(QWidget* control, qdl::Interaction interaction) override;
  QWidget* GetFirstDetailControl(TBaseDetail* detail) override;
  void EnableDetailButtons(TBaseDetail* detail, const qdl::DetailButtonStates& states) override;
  void LoadDetailControls(TBaseDetail* detail) override;
  void StoreDetailControls(TBaseDetail* detail) override;
  void SetDetailDefaults(TBaseDetail* detail) override;
  void FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) override;
  bool IsDetailModified() const override;
  bool AreDetailsModified() const override;

  // --- handlers ---
  void sbEmailClick();
  void sbInternetClick();
  void sbPrivacydatenLoeschenClick();
  void sbNeuerKundeQuarnClick();
  void sbKundeQuarnVerbindenClick();
  void sbEigenschaft_NewClick();
  // The street lookup of edStrasse (F4 or a double click).
  void StartStreetLookup();
  // Fills the overview table of the page "Übersicht".
  void FillOverview();
  void sbDruckenClick();

  // --- master page ---
  TEnhEdit *edName1, *edName2, *edVorname, *edZusatz, *edStrasse, *edHausnummer, *edPLZ, *edOrt,
      *edProvinz, *edLand_id, *edSprache_id, *edWaehrung_id, *edBEZIRK_ID, *edTelefon,
      *edTelefon2, *edFax, *edEmail, *edUrl, *edPiva, *edCofi, *edKontonummer_fiscal,
      *edBriefanrede, *edTitel, *edGeburts_datum, *edGeburts_ort, *edSwift, *edBankname,
      *edVersicherungspraemie, *edBetrag_Pro_Km, *edKontakt, *edIdkarten_Nummer,
      *edIdkarten_Ausstellungsdatum, *edIdkarten_Verfallsdatum, *edIdkarten_Gemeinde,
      *edKUNID_QUARN;
  QLineEdit* edIBAN;
  QComboBox *cbAnrede, *cbGeschlecht, *edBeruf;
  QPlainTextEdit* meInfo;
  QToolButton *sbEmail, *sbInternet, *sbKundeQuarnVerbinden, *sbNeuerKundeQuarn;
  QPushButton* sbPrivacydatenLoeschen;
  QLabel* laKUNID_QUARN;
  QCheckBox *cbPerspektive, *cbEhrengast, *cbVersicherungsbeitrag_verrechnet, *cbFreiberufler,
      *cbBehinderung, *cbEntmuendigung, *cbInaktiv, *cbIs_Mitglied, *cbIs_Post_nicht_Versenden,
      *cbIs_Email_nicht_Versenden, *cbSachwalterschaft, *cbRollstuhl, *cbIs_Pensionist,
      *cbIs_Privacyok, *cbIS_KEINFOTO, *cbIs_Verstorben;
  QWidget* paEigenschaft;
  QTreeWidget* dxEigenschaft;
  QToolButton *sbEigenschaft_New, *sbEigenschaft_Delete;

  // --- additional address, volunteer functions, holiday note ---
  QWidget *tsZusatzadresseEhrenamtliche, *tsArbeitssicherheit, *tsInfoFerienaufenthalt,
      *tsUebersicht, *tsDokumente;
  TEnhEdit *edName1_Za, *edName2_Za, *edVorname_Za, *edStrasse_Za, *edLand_Id_Za, *edPlz_Za,
      *edOrt_Za, *edProvinz_Za;
  QTreeWidget* dxEhrenamtliche;
  QComboBox* cbEhrenamtliche_Beschreibung_Funktion;
  TEnhEdit *edEhrenamtliche_Von, *edEhrenamtliche_Bis;
  QToolButton *sbEhrenamtliche_New, *sbEhrenamtliche_Delete, *btEhrenamtliche_Save,
      *btEhrenamtliche_Cancel;
  QPlainTextEdit* meInfo_Fuer_Ferienaufenthalt;

  // --- certificates ---
  QTreeWidget *dxBrandschutz, *dxArbeitsmedizin, *dxDefibrillator, *dxErsteHilfe,
      *dxArbeitssicherheit, *dxStrafauszug;
  TEnhEdit *edBrandschutz_Datum, *edBrandschutz_Notiz, *edBrandschutz_DatumGueltigBis,
      *edArbeitsmedizin_Datum, *edArbeitsmedizin_Notiz, *edArbeitsmedizin_DatumGueltigBis,
      *edDefibrillator_Datum, *edDefibrillator_Notiz, *edDefibrillator_DatumGueltigBis,
      *edErsteHilfe_Datum, *edErsteHilfe_Notiz, *edErsteHilfe_DatumGueltigBis,
      *edArbeitssicherheit_Datum, *edArbeitssicherheit_AnzahlStunden,
      *edArbeitssicherheit_DatumGueltigBis, *edArbeitssicherheit_Notiz, *edStrafauszug_Datum,
      *edStrafauszug_Notiz, *edStrafauszug_DatumGueltigBis;
  QCheckBox* cbArbeitssicherheit_Abgeschlossen;
  QLabel* laArbeitssicherheit_Footer;

  // --- overview and documents ---
  grid::View* cxGridUebersichtDBTableView = nullptr;
  grid::Column *cxGridUebersichtDBTableViewART = nullptr,
               *cxGridUebersichtDBTableViewBESCHREIBUNG = nullptr,
               *cxGridUebersichtDBTableViewID = nullptr;
  QWidget* paUebersicht;
  QToolButton* sbDrucken;
  TfrmDokumentenexplorer* FrameDokumentenexplorer;

  // --- objects of the window ---
  TAdresse* Adresse = nullptr;
  std::unique_ptr<TBaseVKey> Land;
  std::unique_ptr<TBaseVKey> Sprache;
  std::unique_ptr<TBaseVKey> Waehrung;
  std::unique_ptr<TBezirk> Bezirk;
  std::unique_ptr<TBaseVKey> LandZa;
  std::unique_ptr<TEigenschaft> Eigenschaft;
  std::unique_ptr<TPlz_ort> Plz_ort;
  std::unique_ptr<TAdresse> Adresse2;
  // The Quarn customers (TKunden) on the Quarn connection; none while the accounting link is
  // not there (see QuarnLinkAvailable).
  std::unique_ptr<TBaseVKey> Kunden;

  // The folder the window opened for a new address (beginning with "~"), removed on closing
  // when the address was not saved and the folder stayed empty.
  QString NewObjectFolder;

 protected:
  void pcChange() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<std::pair<TEnhEdit*, QString*>> TextFields(TAdresse& a) const;
  // The check boxes and their columns, held as 1 and 0 or as flags.
  std::vector<std::pair<QCheckBox*, std::variant<int*, bool*>>> FlagFields(TAdresse& a) const;
  void CreateOverviewGrid();
  void BindDetailPages();
  void LoadDetailTrees();
  void LoadVolunteerFunctions();
  // The Quarn customers on the Quarn connection, when the accounting link is complete.
  std::unique_ptr<TBaseVKey> CreateCustomerRecord();
  void ApplyCopyMode();
  void ShowCustomerLink();
  bool ResolvePlace(TEnhEdit* edit, qdl::Interaction interaction);
  void ShowCountry(int landID);
  // The customer step after the commit: creates the Quarn customer, or records a changed
  // address of a linked one.
  void RunCustomerStep();
  void CreateCustomer(int number);
  void UpdateCustomerAddress();
  void MoveDocumentFolder();
  // The tax number checks of the country held by edLand_id; the failing message, else empty.
  QString TaxNumberError(QWidget* control);
  void UpdateHoursFooter();

  std::unique_ptr<Ui::TfmAdresseEdit> ui;
  // The properties' names and inactive marks by ID, read once per load of the list.
  std::map<int, std::pair<QString, bool>> propertyNames_;
  bool detailPagesBound_ = false;
  bool infoFerienVisible_ = false;
  bool privacyVisible_ = false;
  bool savedOnce_ = false;
  // What the record was loaded as: a new address, to tell the export mode after the save.
  bool wasNew_ = false;
};

namespace qdl {

// The web address the "Internet" button opens: http and https only; a text without a scheme gets
// "http://". An empty URL for anything else (file, javascript, mailto, ...).
QUrl addressWebUrl(const QString& text);

// The search key proposed from the three name fields: NAME1 NAME2 VORNAME, trimmed, cut to 50
// characters, upper case.
QString proposedAddressKey(const QString& name1, const QString& name2, const QString& vorname);

// The letter salutation of a salutation item; empty for the empty item and typed texts.
QString letterSalutation(const QString& anrede);

// The IBAN as stored: the text without the mask's dots.
QString ibanWithoutDots(const QString& text);

}  // namespace qdl

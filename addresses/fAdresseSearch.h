#pragma once
// The list of addresses: the search window of TAdresse, opened by the main window and, to choose
// an address, by every address lookup of the program. One SELECT over the addresses, narrowed by
// some sixty filters on four pages (with joins for the detail tables a filter names); from it the
// office opens and copies addresses, starts mail merges and SMS, adds a property to many
// addresses at once and imports the addresses of an older system.

#include "framework/ui/fBaseSearch.h"

#include <functional>
#include <memory>

class QComboBox;
class TfmAdresseImport;
class TfmSendSMS;
class QRadioButton;
class TAdresse;
class TBezirk;
class TCustomDataAccess;
class TEigenschaft;
class TSprache;

namespace grid {
class View;
}

class TfmAdresseSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmAdresseSearch(QWidget* parent = nullptr);
  ~TfmAdresseSearch() override;

  void FormCreate() override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetDefaultFilter() override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  QString GetFilterCondition(QWidget* control) override;
  void EnableActions(int selectedCount) override;
  void UpdateGridRow(QVariantMap& row) override;

  // The actions (fAdresseSearchActions.cpp).
  void AcSeriendokumentExecute();
  void AcSeriendruckSelectedExecute();
  void acSendSMSExecute();
  void acSendSMSSelectedExecute();
  void acCopyExecute();
  void acAddEigenschaftExecute();
  void AcAdressenImportExecute();

  // The mail merge's clause over address keys: "where" and the ID list; without keys the
  // current row's key (-1 without rows).
  static QString MailMergeClause(const QStringList& keys, int selectedId);

  // Adds each property to each address that lacks it, every address written in a transaction
  // of its own; the keys of the addresses that could not be written, with the reason.
  QStringList AddPropertiesToAddresses(const QStringList& addressIds,
                                       const QStringList& propertyIds);

  // The property list: ID (hidden), Filtern, FilterNot, VKEY, Beschreibung.
  void LoadPropertyFilterList();
  // Ticks or clears a row of the property list (by its property's key).
  void SetPropertyFilter(const QString& vkey, bool filtern, bool filterNot);

  // Main filter panel.
  TEnhEdit* edVKey;
  TEnhEdit* edName1;
  TEnhEdit* edVorname;
  TEnhEdit* edPlz;
  TEnhEdit* edOrt;
  TEnhEdit* edTelefon;
  QComboBox* cbMitglied;
  QComboBox* cbStatus;
  QComboBox* cbIs_Post_nicht_Versenden;
  QComboBox* cbIs_Email_nicht_Versenden;

  // Properties.
  QWidget* tsZusatzfilter;
  QWidget* paAdressEigenschaft;
  QRadioButton* rbOR;
  QRadioButton* rbUnd;
  grid::View* cxEigenschaft;

  // Page "Zusatzfilter 1".
  QWidget* paZusatzfilter;
  TEnhEdit* edTelefon2;
  TEnhEdit* edFax;
  TEnhEdit* edEmail;
  TEnhEdit* edUrl;
  TEnhEdit* edPiva;
  TEnhEdit* edCofi;
  TEnhEdit* edName2;
  TEnhEdit* edStrasse;
  TEnhEdit* edHausnummer;
  TEnhEdit* edLand_id;
  TEnhEdit* edSprache_id;
  TEnhEdit* edWaehrung_id;
  TEnhEdit* edBEZIRK;
  TEnhEdit* edBezirkAusser;
  TEnhEdit* edGeburts_datumVon;
  TEnhEdit* edGeburts_datumBis;
  TEnhEdit* edGeburts_ort;
  TEnhEdit* edTitel;
  TEnhEdit* edBeruf;
  TEnhEdit* edKontonummer_fiscal;
  TEnhEdit* edProvinz;
  TEnhEdit* edKontakt;
  QComboBox* cbBehinderung;
  QComboBox* cbEntmuendigung;
  QComboBox* cbPerspektive;
  QComboBox* cbEhrengast;
  QComboBox* cbSachwalterschaft;
  QComboBox* cbRollstuhl;
  QComboBox* cbPrivacy;
  QComboBox* cbIS_KeinFoto;
  QComboBox* cbVerstorben;

  // Page "Zusatzfilter 2".
  QWidget* tsZusatzfilter2;
  TEnhEdit* edName1_ZA;
  TEnhEdit* edName2_ZA;
  TEnhEdit* edVorname_ZA;
  TEnhEdit* edProvinz_ZA;
  TEnhEdit* edOrt_ZA;
  TEnhEdit* edStrasse_ZA;
  TEnhEdit* edEhrenamt_BeschreibungFunktion;
  TEnhEdit* edEhrenamt_DatumAktiv;
  TEnhEdit* edEhrenamt_Datumvon_von;
  TEnhEdit* edEhrenamt_Datumvon_bis;
  TEnhEdit* edEhrenamt_Datumbis_von;
  TEnhEdit* edEhrenamt_Datumbis_bis;

  // Page "Arbeitssicherheit".
  QWidget* tsArbeitssicherheit;
  TEnhEdit* edArbeitssicherheit_BesuchAm_Von;
  TEnhEdit* edArbeitssicherheit_BesuchAm_Bis;
  TEnhEdit* edArbeitssicherheit_Faellig_Von;
  TEnhEdit* edArbeitssicherheit_Faellig_Bis;
  QComboBox* cbArbeitssicherheit_Status;
  TEnhEdit* edArbeitsmedizin_BesuchtAm_Von;
  TEnhEdit* edArbeitsmedizin_BesuchtAm_Bis;
  TEnhEdit* edArbeitsmedizin_Faellig_Von;
  TEnhEdit* edArbeitsmedizin_Faellig_Bis;
  TEnhEdit* edBrandschutz_BesuchtAm_Von;
  TEnhEdit* edBrandschutz_BesuchtAm_Bis;
  TEnhEdit* edBrandschutz_Faellig_Von;
  TEnhEdit* edBrandschutz_Faellig_Bis;
  TEnhEdit* edErsteHilfe_BesuchtAm_Von;
  TEnhEdit* edErsteHilfe_BesuchtAm_Bis;
  TEnhEdit* edErsteHilfe_Faellig_Von;
  TEnhEdit* edErsteHilfe_Faellig_Bis;
  TEnhEdit* edDefibrillator_BesuchtAm_Von;
  TEnhEdit* edDefibrillator_BesuchtAm_Bis;
  TEnhEdit* edDefibrillator_Faellig_Von;
  TEnhEdit* edDefibrillator_Faellig_Bis;
  TEnhEdit* edStrafauszug_AusgestellttAm_Von;
  TEnhEdit* edStrafauszug_AusgestellttAm_Bis;
  TEnhEdit* edStrafauszug_Faellig_Von;
  TEnhEdit* edStrafauszug_Faellig_Bis;
  TEnhEdit* edArbeitssicherheit_Faellig_zum;
  TEnhEdit* edArbeitsmedizin_Faellig_Zum;
  TEnhEdit* edBrandschutz_Faellig_Zum;
  TEnhEdit* edErsteHilfe_Faellig_Zum;
  TEnhEdit* edDefibrillator_Faellig_Zum;
  TEnhEdit* edStrafauszug_Faellig_Zum;

  QAction* AcSeriendokument;
  QAction* AcSeriendruckSelected;
  QAction* acSendSMS;
  QAction* acSendSMSSelected;
  QAction* acCopy;
  QAction* acAddEigenschaft;
  QAction* AcAdressenImport;

  // How the SMS window and the import window are shown (modally), and the mail merge for a
  // clause; tests answer them.
  static std::function<void(TfmSendSMS& window)> SmsWindowRunner;
  static std::function<int(TfmAdresseImport& window)> ImportWindowRunner;
  static std::function<void(const QString& clause)> MailMergeRunner;

  std::unique_ptr<TCustomDataAccess> DataAccess;
  std::unique_ptr<TEigenschaft> Eigenschaft;
  std::unique_ptr<TBaseVKey> Land;
  std::unique_ptr<TSprache> Sprache;
  std::unique_ptr<TBaseVKey> Waehrung;
  std::unique_ptr<TBezirk> Bezirk;

 private:
  void BuildMainFilters();
  void BuildPropertyPanel();
  void BuildExtraFilters1();
  void BuildExtraFilters2();
  void BuildSafetyFilters();
  void BuildActions();

  // The IDs of the property rows whose column (Filtern or FilterNot) is ticked, in list order.
  QList<int> TickedProperties(const QString& field) const;
  QString PropertyCondition();
  QString VolunteerCondition();
  QString ExtraFilterCondition(QWidget* control);
  TBaseVKey* LookupOf(TEnhEdit* edit) const;
  void edButtonClick(TEnhEdit* edit);
  void edExit(TEnhEdit* edit);
  // Hands the rows of `ids` (all rows when empty is allowed) to the SMS window.
  void SendSmsTo(const QStringList* onlyIds);
};

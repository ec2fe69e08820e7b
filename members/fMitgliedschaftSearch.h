#pragma once
// The list of memberships, one row per membership with its main person: the working list of the
// area. Besides the record actions it runs mail merges, exports the data for membership cards,
// deactivates marked memberships and deletes open dues that lie outside a membership's time.
// Its filters: the membership's own, and on the page "Zusatzfilter" the main person's address
// and properties.

#include "framework/ui/fBaseSearch.h"

#include <functional>
#include <memory>

class QComboBox;
class QRadioButton;
class QTreeWidget;
class TAdresse;
class TBezirk;
class TBezirkBuffer;
class TCustomDataAccess;
class TEigenschaft;

namespace grid {
class View;
}

class TfmMitgliedschaftSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmMitgliedschaftSearch(QWidget* parent = nullptr);
  ~TfmMitgliedschaftSearch() override;

  void FormCreate() override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetDefaultOrder() override;
  QString GetDefaultFilter() override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  QString GetFilterCondition(QWidget* control) override;
  void UpdateGridRow(QVariantMap& row) override;

  // The actions.
  void AcSeriendruckExecute();
  void AcSeriendruckSelectedExecute();
  void acExportFuerMitgliedskarteExecute();
  void acFaelligkeitOffenLoeschenExecute();
  void acMitgliedschaftDeaktivierenExecute();

  // Filters of the main panel.
  TEnhEdit* edVKey;
  TEnhEdit* edAdresse;
  TEnhEdit* edName1;
  TEnhEdit* edAufnahmedatum_von;
  TEnhEdit* edAufnahmedatum_bis;
  TEnhEdit* edAustrittsdatum_von;
  TEnhEdit* edAustrittsdatum_bis;
  QComboBox* cbStatus;
  QComboBox* cbBezahlt;
  QComboBox* cbArt_Mitgliedschaft;
  TEnhEdit* edOffeneFaelligkeiten;
  QComboBox* cbOffeneFaelligkeitenBerechnung;

  // The page "Zusatzfilter": address filters and the properties.
  QWidget* tsZusatzfilter;
  QWidget* paZusatzfilter;
  TEnhEdit* edTelefon2;
  TEnhEdit* edFax;
  TEnhEdit* edEmail;
  TEnhEdit* edUrl;
  TEnhEdit* edPiva;
  TEnhEdit* edCofi;
  TEnhEdit* edName2;
  TEnhEdit* edStrasse;
  TEnhEdit* edGeburts_ort;
  TEnhEdit* edTitel;
  TEnhEdit* edBeruf;
  TEnhEdit* edKontonummer_fiscal;
  TEnhEdit* edProvinz;
  TEnhEdit* edKontakt;
  TEnhEdit* edBEZIRK;
  TEnhEdit* edLand_id;
  TEnhEdit* edSprache_id;
  TEnhEdit* edWaehrung_id;
  TEnhEdit* edGeburts_datum;
  QComboBox* cbIs_Post_nicht_versenden;
  QComboBox* cbIs_Email_nicht_versenden;
  QComboBox* cbBehinderung;
  QComboBox* cbEntmuendigung;
  QComboBox* cbPerspektive;
  QComboBox* cbEhrengast;
  QComboBox* cbSachwalterschaft;
  QComboBox* cbRollstuhl;
  QComboBox* cbPrivacy;
  QComboBox* cbIS_KeinFoto;
  QComboBox* cbVerstorben;
  QWidget* paAdressEigenschaft;
  QRadioButton* rbOR;
  QRadioButton* rbUnd;
  // The active properties: ID in column 0 (hidden), key, description; ticked to filter.
  QTreeWidget* cxGridEigenschaft;

  // The card export set, on a page that stays hidden.
  QWidget* tsExportMitgliedskarten;
  grid::View* cxGridEMK;

  QAction* AcSeriendruck;
  QAction* AcSeriendruckSelected;
  QAction* acExportFuerMitgliedskarte;
  QAction* acFaelligkeitOffenLoeschen;
  QAction* acMitgliedschaftDeaktivieren;

  // Asks where the card export goes; empty: no file. Tests answer it.
  static std::function<QString(QWidget* parent)> CardFileChooser;

  std::unique_ptr<TCustomDataAccess> DataAccess;
  std::unique_ptr<TBezirkBuffer> BezirkBuffer;
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TBaseVKey> Land;
  std::unique_ptr<TBaseVKey> Sprache;
  std::unique_ptr<TBaseVKey> Waehrung;
  std::unique_ptr<TBezirk> Bezirk;
  std::unique_ptr<TEigenschaft> Eigenschaft;

 private:
  // The IDs of the ticked properties.
  QStringList TickedProperties() const;
  void FillProperties();
  // The lookup of a country, language or currency field; its record, or none.
  TBaseVKey* LookupOf(TEnhEdit* edit) const;
  void LookupButton(TEnhEdit* edit);
  void LookupExit(TEnhEdit* edit);
};

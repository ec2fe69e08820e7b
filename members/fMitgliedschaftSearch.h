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
class TAdresse;
class TBezirkBuffer;
class TCustomDataAccess;

namespace grid {
class View;
}

namespace qdl {
class MemberAddressFilter;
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

  // The page "Zusatzfilter": the main person's address, the membership's districts and the
  // properties.
  qdl::MemberAddressFilter* Zusatz;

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

 private:
  // The address search, preset with the typed key.
  void LookupAddress();
};

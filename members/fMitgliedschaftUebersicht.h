#pragma once
// The member overview: one row per person of a membership with the address and membership data,
// read into the grid's memory (group-by, footers, column filters). From it the office prints
// membership cards as labels (one label dialog per row), sends SMS to the persons with a mobile
// number and runs mail merges. Its filters: the membership's and person's on the main panel,
// the address and properties on "Zusatzfilter"; excluded properties and districts and the
// family-member tests are applied row by row after the query.

#include "framework/ui/SearchOverview.h"

#include <QtCore/QDate>

#include <functional>
#include <memory>

class QComboBox;
class TAdresse;
class TCustomDataAccess;
class TMitgliedView;
class TMitgliedschaft;
class TfmBaseReportStart;
class TfmSendSMS;

namespace qdl {
class MemberAddressFilter;

// The age in whole calendar years on `today`: one less before the birthday; a birthday on
// 29 February falls on 1 March in a common year. 0 without a birth date.
int calendarAge(const QDate& birth, const QDate& today);
}  // namespace qdl

class TfmMitgliedschaftUebersicht : public qdl::SearchOverview {
  Q_OBJECT

 public:
  explicit TfmMitgliedschaftUebersicht(QWidget* parent = nullptr);
  ~TfmMitgliedschaftUebersicht() override;

  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  QString GetDefaultOrder() override;
  QString GetDefaultFilter() override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  QString GetFilterCondition(QWidget* control) override;
  void OpenQuery(const QString& where, const QString& order) override;

  void AcDruckMitgliedskartenExecute();
  void AcMitgliedschaftoeffnenExecute();
  void acSendSMSExecute();

  // The grid's fields, in the order of its columns.
  static QStringList RowFields();

  TEnhEdit* edVKey;
  TEnhEdit* edMitgliedschaftsNr;
  TEnhEdit* edAdresse;
  TEnhEdit* edAufnahmedatum_von;
  TEnhEdit* edAufnahmedatum_bis;
  TEnhEdit* edAustrittsdatum_von;
  TEnhEdit* edAustrittsdatum_bis;
  TEnhEdit* edMitgliedsstand_zum;
  QComboBox* cbStatus;
  QComboBox* cbAdressen;
  QComboBox* cbArt_Mitgliedschaft;
  QComboBox* cbIS_DruckMitgliedskarten;
  TEnhEdit* edMitgliedskartengedruckt_Datum_von;
  TEnhEdit* edMitgliedskartengedruckt_Datum_bis;
  QComboBox* cbBezahlt;
  qdl::MemberAddressFilter* Zusatz;

  QAction* AcSeriendokument;
  QAction* AcSeriendruckSelected;
  QAction* AcDruckMitgliedskarten;
  QAction* AcMitgliedschaftoeffnen;
  QAction* AcOpenGroup;
  QAction* AcCloseGroup;
  QAction* acSendSMS;
  QToolButton* sbDruckMitgliedskarten;

  // Runs one label dialog (modally, through ShowReportStartForm); tests may replace it.
  static std::function<void(std::unique_ptr<TfmBaseReportStart>, std::unique_ptr<TBaseParameters>)>
      RunLabelDialog;
  // Shows the filled SMS window modally; tests may replace it.
  static std::function<void(TfmSendSMS&)> RunSmsWindow;

  std::unique_ptr<TMitgliedView> View;
  std::unique_ptr<TCustomDataAccess> DataAccess;
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TMitgliedschaft> Mitgliedschaft;

 protected:
  void StartFilters() override;

 private:
  void LookupAddress();
  // A row test: whether the statement returns a row; a failing statement raises.
  bool Finds(const QString& sql);
  QDate Today() const;
};

#pragma once
// The dues overview: one row per due with its membership, the main person and district, the
// payment state and the booking number of its Quarn ledger document, read into the grid's
// memory. From it the office runs mail merges, opens a membership, posts paid dues into the
// ledger (the posting dialog) and removes the ledger link of dues.

#include "framework/ui/SearchOverview.h"
#include "members/DuesPosting.h"

#include <QtCore/QDate>
#include <QtCore/QList>

#include <functional>
#include <memory>

class QComboBox;
class TAdresse;
class TBase;
class TBaseVKey;
class TBezirk;
class TCustomDataAccess;
class TMitgliedschaft;

namespace db {
class Connection;
}

namespace qdl {
class MemberAddressFilter;

// What removing the ledger link of dues did: how many were reset, and the dues not found or
// not saved (with the reason).
struct LedgerLinkRemoval {
  int Reset = 0;
  QStringList Failed;
};
// Empties DOKID of each due, saving each due's membership on its own; nothing else changes.
LedgerLinkRemoval removeLedgerLinks(const QStringList& dueIDs, db::Connection* connection);
}  // namespace qdl

class TfmFaelligkeitSearch : public qdl::SearchOverview {
  Q_OBJECT

 public:
  explicit TfmFaelligkeitSearch(QWidget* parent = nullptr);
  ~TfmFaelligkeitSearch() override;

  void FormCreate() override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  QString GetDefaultOrder() override;
  QString GetDefaultFilter() override;
  QString GetColumnOrder(const grid::Column& column, bool descending) override;
  QString GetFilterCondition(QWidget* control) override;
  void OpenQuery(const QString& where, const QString& order) override;
  // The statement OpenQuery reads: the dues with membership, main person and district, the
  // property joins, `where` and the order.
  QString SelectStatement(const QString& where, const QString& order);

  void AcMitgliedschaftoeffnenExecute();
  void acVerbuchenExecute();
  void acVerbuchenResetExecute();

  static QStringList RowFields();
  // The posting of dues, installed by the shell at start ("Verbuchen" stays disabled without
  // it). Tests install a recording one.
  static qdl::DuesPosting Posting;

  TEnhEdit* edVKey;
  TEnhEdit* edAdresse;
  TEnhEdit* edBezirk;
  TEnhEdit* edAufnahmedatum_von;
  TEnhEdit* edAufnahmedatum_bis;
  TEnhEdit* edAustrittsdatum_von;
  TEnhEdit* edAustrittsdatum_bis;
  QComboBox* cbStatus;
  TEnhEdit* edGueltig_von_von;
  TEnhEdit* edGueltig_von_bis;
  TEnhEdit* edGueltig_bis_von;
  TEnhEdit* edGueltig_bis_bis;
  TEnhEdit* edFaelligkeitsdatum_von;
  TEnhEdit* edFaelligkeitsdatum_bis;
  QComboBox* cbBezahlt;
  TEnhEdit* edBezahldatum_von;
  TEnhEdit* edBezahldatum_bis;
  QComboBox* cbVerbucht;
  qdl::MemberAddressFilter* Zusatz;

  QAction* AcSeriendokument;
  QAction* AcSeriendruckSelected;
  QAction* AcFilter_abspeichern;
  QAction* AcFilter_auswaehlen;
  QAction* AcMitgliedschaftoeffnen;
  QAction* acVerbuchen;
  QAction* acVerbuchenReset;
  QAction* AcAllesOeffnen;
  QAction* AcAllesSchliessen;

  std::unique_ptr<TCustomDataAccess> DataAccess;
  std::unique_ptr<TCustomDataAccess> DistrictTest;
  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TBezirk> Bezirk;
  std::unique_ptr<TMitgliedschaft> Mitgliedschaft;
  // The Quarn journal, made by class name on the Quarn link; none without link or class.
  std::unique_ptr<TBase> Journalbewegungen;

 protected:
  void StartFilters() override;

 private:
  void LookupKey(TEnhEdit* edit, TBaseVKey& lookup, const QString& field);
  QDate Today() const;
};

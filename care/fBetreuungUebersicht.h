#pragma once
// The overview of the service reports of the mobile care service ("Übersicht Quendorlast
// Mobil"): one row per report with client, invoice address, worker, kind, activity, times,
// quantity, wage, amount, kilometres, expenses and whether it is charged; filtered by number,
// client, kind, period, worker and invoice address; printed, exported and mail-merged.

#include "framework/ui/OverviewWindow.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <memory>
#include <vector>

class QComboBox;
class TAdresse;

namespace qdl {

struct CareOverviewFilter {
  int Nummer = 0;  // 0: any
  int BetreuterID = 0;
  // The kind box: 0 "alle", then the kind + 1.
  int ArtEntry = 0;
  QDate Von;
  QDate Bis;
  int MitarbeiterID = 0;
  int RechnungID = 0;
};

// The conditions of the filter in the order Nummer, von, bis, Art, client, invoice address,
// worker, " where " before the first and " and " before the others; empty without any.
QString careOverviewWhere(const CareOverviewFilter& filter);
// The statement with that text and the order by client key and case number.
QString careOverviewSql(const QString& where);

// A service report as the overview reads it.
struct CareOverviewReport {
  int Art = 0;
  int ZeitMin = 0;
  double Menge = 0;
  double Lohn = 0;
};
// The amount a row shows, from its price (the wage in cents): the price times the nights, else
// minutes times quantity (none counting as one) per hour times the price; two decimals, half
// away from zero.
double careOverviewAmount(const CareOverviewReport& report);

// The mail merge over the last filter: its text, or every care case before any filter ran.
QString careOverviewMergeClause(const QString& lastWhere);
// The mail merge over the selected rows (chunked IN lists), or the focused row without any.
QString careOverviewSelectionClause(const QStringList& selectedIDs, int focusedID);

// The grid's fields in column order.
QStringList careOverviewFields();
}  // namespace qdl

class TfmBetreuungUebersicht : public qdl::OverviewWindow {
  Q_OBJECT

 public:
  explicit TfmBetreuungUebersicht(QWidget* parent = nullptr);
  ~TfmBetreuungUebersicht() override;

  qdl::CareOverviewFilter Filter();
  // Shared by the three address fields.
  void edAdresseButtonClick(TEnhEdit* edit);
  void edAdresseExit(TEnhEdit* edit);
  void AcSeriendruckExecute();
  void AcSeriendruckSelectedExecute();

  TEnhEdit* edVKey;
  TEnhEdit* edAdresse_ID_Betreuter;
  QComboBox* cbArt;
  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  TEnhEdit* edAdresse_ID_Mitarbeiter;
  TEnhEdit* edAdresse_id_Rechnungstraeger;
  QAction* AcSeriendruck;
  QAction* AcSeriendruckSelected;

  std::unique_ptr<TAdresse> Adresse;
  // The WHERE text of the last filter run, for the mail merge.
  QString LastWhere;

 protected:
  db::Connection& RowsConnection() override;
  QString SelectSql() override;
  void ReadRows(db::Statement& query, grid::MemoryModel& model) override;
};

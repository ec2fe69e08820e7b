#pragma once
// What the two holiday overviews share beyond the address overview (address and period
// filters, SMS): the turn's filter and one choice list of their own, a grid of the result in
// memory with its count footers, and the mail merges over all or the selected rows.

#include "addresses/AddressesService.h"
#include "care/HolidayOverviewSql.h"

#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class TFerienturnus;

namespace qdl {

// One field of the result, in grid column order.
using HolidayOverviewField = OverviewField;

class HolidayOverview : public AddressOverview {
  Q_OBJECT

 public:
  HolidayOverview(const QString& formClass, const QString& caption, QWidget* parent);
  ~HolidayOverview() override;

  HolidayOverviewFilter Filter() const;
  void edVKeyButtonClick();
  void AcSeriendokumentExecute();
  void AcSeriendruckSelectedExecute();
  // The mail merge's clause for the row keys (chunked for the server); without keys the
  // focused row's (-1: none).
  QString MailMergeClause(const QStringList& ids) const;

  TEnhEdit* edVKey;
  QAction* AcSeriendokument;
  QAction* AcSeriendruckSelected;
  QAction* acSMSSenden;

  std::unique_ptr<TFerienturnus> Ferienturnus;

 protected:
  // Sets up the grid's columns and the in-memory result (call in the constructor).
  void SetFields(const std::vector<HolidayOverviewField>& fields);
  QString SelectSql() override;
  void ReadRows(db::Statement& query, grid::MemoryModel& model) override;
  // The window's own choice list, after the address; its change starts the filter.
  QComboBox* AddChoice(const char* name, const char* caption, const QStringList& items);
  // The window's own filter entry (status or frequency) into `filter`.
  virtual void CompleteFilter(HolidayOverviewFilter& filter) const = 0;
  virtual QString OverviewSql(const HolidayOverviewFilter& filter) const = 0;
  // One row of the result, in field order.
  virtual QVariantList RowOf(db::Statement& query) = 0;
  // Before the rows of a run are read.
  virtual void StartRows() {}
  // The row key's column for the mail merge ("Ferienturnus_teilnehmer.Id").
  virtual QString MailMergeKey() const = 0;
};

// The fields both overviews show after the turn: its period and the person of the row (the
// address captioned `addressCaption`, name, place and the ways to reach them).
std::vector<HolidayOverviewField> holidayPersonFields(const char* addressCaption);
// Their values in the current row of the result.
QVariantList holidayPersonValues(db::Statement& query);

}  // namespace qdl

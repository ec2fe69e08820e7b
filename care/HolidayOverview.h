#pragma once
// What the two holiday overviews share: the filter panel (turn, address, period, and one choice
// list of their own), a grid of the result in memory with its count footers, the mail merges
// over all or the selected rows and the SMS to every listed person with a mobile number.

#include "care/HolidayOverviewSql.h"
#include "framework/ui/OverviewWindow.h"

#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class TAdresse;
class TFerienturnus;
class TfmSendSMS;

namespace qdl {

// One field of the result, in grid column order.
using HolidayOverviewField = OverviewField;

class HolidayOverview : public OverviewWindow {
  Q_OBJECT

 public:
  HolidayOverview(const QString& formClass, const QString& caption, QWidget* parent);
  ~HolidayOverview() override;

  // Without a start from the operator's standard preset the list begins with the business year.
  void FormCreate() override;

  HolidayOverviewFilter Filter() const;
  void edVKeyButtonClick();
  void edAdresseButtonClick();
  void AcSeriendokumentExecute();
  void AcSeriendruckSelectedExecute();
  void acSMSSendenExecute();
  // The mail merge's clause for the row keys (chunked for the server); without keys the
  // focused row's (-1: none).
  QString MailMergeClause(const QStringList& ids) const;
  // The keys of every row of the result, also the rows a grid filter hides.
  QStringList AllRowIDs() const;

  // How the SMS window is shown: modally, unless a test looks at it instead.
  static std::function<void(TfmSendSMS&)> RunSmsWindow;

  TEnhEdit* edVKey;
  TEnhEdit* edAdresse;
  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  QAction* AcSeriendokument;
  QAction* AcSeriendruckSelected;
  QAction* acSMSSenden;

  std::unique_ptr<TAdresse> Adresse;
  std::unique_ptr<TFerienturnus> Ferienturnus;

 protected:
  // Sets up the grid's columns and the in-memory result (call in the constructor).
  void SetFields(const std::vector<HolidayOverviewField>& fields);
  db::Connection& RowsConnection() override;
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

// A date of the result only when it is one.
QVariant holidayOverviewDate(const QVariant& value);

// The fields both overviews show after the turn: its period and the person of the row (the
// address captioned `addressCaption`, name, place and the ways to reach them).
std::vector<HolidayOverviewField> holidayPersonFields(const char* addressCaption);
// Their values in the current row of the result.
QVariantList holidayPersonValues(db::Statement& query);

}  // namespace qdl

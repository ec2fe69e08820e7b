#pragma once
// What the two holiday overviews share beyond the address overview (address and period
// filters, SMS): the turn's filter and one choice list of their own, a grid of the result in
// memory with its count footers, and the mail merges over all or the selected rows.

#include "addresses/AddressesService.h"
#include "care/HolidayOverviewSql.h"

#include <QtCore/QVariant>

#include <memory>
#include <vector>

class QComboBox;
class TFerienturnus;

namespace qdl {

class HolidayOverview : public AddressOverview {
  Q_OBJECT

 public:
  // `sql` gives the window's statement for a filter; `mailMergeKey` is the row key's column for
  // the mail merge ("Ferienturnus_teilnehmer.Id").
  HolidayOverview(const QString& formClass, const QString& caption,
                  QString (*sql)(const HolidayOverviewFilter& filter), const char* mailMergeKey,
                  QWidget* parent);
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
  // Sets up the grid's columns and the in-memory result, the footers counting the names (call
  // in the constructor).
  void SetColumns(const std::vector<OverviewColumn>& columns);
  QString SelectSql() override;
  // The window's own choice list, after the address, giving the filter's `entry` (status or
  // frequency); its change starts the filter.
  QComboBox* AddChoice(const char* name, const char* caption, const QStringList& items,
                       int HolidayOverviewFilter::*entry);

 private:
  QString (*sql_)(const HolidayOverviewFilter& filter);
  QString mailMergeKey_;
  QComboBox* choice_ = nullptr;
  int HolidayOverviewFilter::*choiceEntry_ = nullptr;
};

// The columns both overviews show after the turn: its period and the person of the row (the
// address captioned `addressCaption`, name, place and the ways to reach them).
std::vector<OverviewColumn> holidayPersonColumns(const char* addressCaption);

}  // namespace qdl

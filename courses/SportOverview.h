#pragma once
// What the athlete and trainer overviews share: the filters by event key, the event's first
// day and the address key with one choice list of their own, and the mail merges over the keys
// of all or of the marked rows (chunked IN lists, so that any number of rows goes through).

#include "addresses/AddressesService.h"
#include "courses/CourseOverviewSql.h"

class QComboBox;
class TSport;

namespace qdl {

class SportOverview : public AddressOverview {
  Q_OBJECT

 public:
  // `sql` gives the window's statement for a filter; `mailMergeKey` is the row key's column for
  // the mail merge ("Sport_teilnehmer.Id").
  SportOverview(const QString& formClass, const QString& caption,
                QString (*sql)(const SportOverviewFilter& filter), const char* mailMergeKey,
                QWidget* parent);
  ~SportOverview() override;

  SportOverviewFilter Filter() const;
  void edVKeyButtonClick();
  void AcSeriendokumentExecute();
  void AcSeriendruckSelectedExecute();
  // The mail merge's clause for the row keys; without keys the current row's (-1: none).
  QString MailMergeClause(const QStringList& ids) const;
  QStringList SelectedRowIDs() const;

  TEnhEdit* edVKey;
  QAction* AcSeriendokument = nullptr;
  QAction* AcSeriendruckSelected = nullptr;
  std::unique_ptr<TSport> Sport;

 protected:
  // The choice list and its caption, giving the filter's `entry` (status or frequency); before
  // the address unless `afterAddress`.
  QComboBox* AddFilters(const char* choiceName, const char* caption, const QStringList& items,
                        bool afterAddress, int SportOverviewFilter::*entry);
  // The menu's own groups after the shared ones.
  void FinishActions();
  QString SelectSql() override;

 private:
  QString (*sql_)(const SportOverviewFilter& filter);
  QString mailMergeKey_;
  QComboBox* choice_ = nullptr;
  int SportOverviewFilter::*choiceEntry_ = nullptr;
};

// The columns both overviews show after the event: its period, the row's number and the person
// (the address captioned `addressCaption`, name, street, place, the ways to reach them and the
// birth).
std::vector<OverviewColumn> sportPersonColumns(const char* addressCaption);

}  // namespace qdl

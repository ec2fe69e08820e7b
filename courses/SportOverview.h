#pragma once
// What the athlete and trainer overviews share: the filters by event key, the event's first
// day and the address key with one choice list of their own, and the mail merges over the keys
// of all or of the marked rows (chunked IN lists, so that any number of rows goes through).

#include "courses/CourseOverview.h"
#include "courses/CourseOverviewSql.h"

class QComboBox;
class TSport;

namespace qdl {

class SportOverview : public CourseOverview {
  Q_OBJECT

 public:
  SportOverview(const QString& formClass, const QString& caption, QWidget* parent);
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
  // The choice list and its caption; before the address unless `afterAddress`.
  QComboBox* AddFilters(const char* choiceName, const char* caption, const QStringList& items,
                        bool afterAddress);
  // The menu's own groups after the shared ones.
  void FinishActions();
  QString SelectSql() override;
  virtual void CompleteFilter(SportOverviewFilter& filter) const = 0;
  virtual QString OverviewSql(const SportOverviewFilter& filter) const = 0;
  // The row key's column for the mail merge ("Sport_teilnehmer.Id").
  virtual QString MailMergeKey() const = 0;
};

// The columns both overviews show after the event: its period, the row's number and the person
// (the address captioned `addressCaption`, name, street, place, the ways to reach them and the
// birth).
std::vector<CourseOverviewColumn> sportPersonColumns(const char* addressCaption);

}  // namespace qdl

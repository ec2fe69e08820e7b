#pragma once
// What the course helper and participant overviews share: the filters by course number,
// address key, first day, venue and (participants) course type, and the mail merge over the
// conditions of the last filter run (every course when none).

#include "addresses/AddressesService.h"

class TKursart;

namespace qdl {

class CoursePeopleOverview : public AddressOverview {
  Q_OBJECT

 public:
  // `withCourseType`: the participants' filter by the course type's key.
  CoursePeopleOverview(const QString& formClass, const QString& caption, bool withCourseType,
                       QWidget* parent);
  ~CoursePeopleOverview() override;

  // The WHERE text of the filter controls as they stand.
  QString FilterWhere() const;
  // The WHERE text of the last run, as the mail merge takes it.
  QString MailMergeWhere() const;
  void AcSeriendokumentExecute();
  void edKursart_IdButtonClick();

  TEnhEdit* edVKey;
  TEnhEdit* edSeminarort;
  TEnhEdit* edKursart_Id = nullptr;
  QAction* AcSeriendokument;
  std::unique_ptr<TKursart> Kursart;

 protected:
  QString SelectSql() override;
  // The statement of the window's people with `where`.
  virtual QString PeopleSql(const QString& where) const = 0;
  // Adds the window's "SMS senden" (named as its design names it) after the shared actions.
  void FinishActions(const char* smsAction);
  // What the two lists set up alike after SetColumns: the address flags as check boxes, the
  // footers counting addresses, and the actions (FinishActions).
  void FinishPeopleColumns(const char* smsAction);

 private:
  QString lastWhere_;
};

// The columns of the course both overviews start with: key, course, type, venue, period and
// times.
std::vector<OverviewColumn> coursePeopleCourseColumns();

}  // namespace qdl

#include "courses/CoursePeopleOverview.h"

#include "addresses/AddressesService.h"
#include "courses/CourseOverviewSql.h"
#include "courses/uKursart.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/OverviewActions.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace qdl {

CoursePeopleOverview::CoursePeopleOverview(const QString& formClass, const QString& caption,
                                           bool withCourseType, QWidget* parent)
    : AddressOverview(formClass, caption, parent) {
  edVKey = AddEdit("edVKey", "Kurs", CheckEdit::cInteger, false);
  AddAddressFilter();
  AddPeriodFilter("Beginndatum (von - bis)");
  edSeminarort = AddEdit("edSeminarort", "Seminarort", CheckEdit::cNone, false);
  if (withCourseType) {
    edKursart_Id = AddEdit("edKursart_Id", "Kursart", CheckEdit::cNone, true);
    connect(edKursart_Id, &TEnhEdit::OnButtonClick, this,
            [this] { guarded([this] { edKursart_IdButtonClick(); }); });
    Kursart = createRecord<TKursart>();
  }
  FinishFilters();
  sbStartFilter->setToolTip(QStringLiteral("Filter anwenden"));
}

CoursePeopleOverview::~CoursePeopleOverview() = default;

void CoursePeopleOverview::FinishActions(const char* smsAction) {
  mAktionen->addAction(Overview->AcOeffnen);
  mAktionen->addSeparator();
  // It takes every row of the last filter run, marked or not, and says so.
  AcSeriendokument = AddAction("AcSeriendokument", "Seriendokument (alle Zeilen)",
                               [this] { AcSeriendokumentExecute(); });
  mAktionen->addSeparator();
  AddAction(smsAction, "SMS senden (alle Zeilen)", [this] { SendSms(); });
}

void CoursePeopleOverview::FinishPeopleColumns(const char* smsAction) {
  ShowAsCheckBoxes({"Perspektive", "Ehrengast", "Versicherung_verrechnet", "Freiberufler",
                    "Behinderung", "Entmuendigung"},
                   true);
  CountIn("Adresse");
  FinishActions(smsAction);
}

QString CoursePeopleOverview::FilterWhere() const {
  CourseOverviewFilter filter;
  filter.Kurs = edVKey->GetIntValue();
  filter.Adresse = edAdresse->text();
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  filter.Seminarort = edSeminarort->text();
  if (edKursart_Id) filter.Kursart = edKursart_Id->text();
  return courseOverviewWhere(filter);
}

QString CoursePeopleOverview::SelectSql() {
  lastWhere_ = FilterWhere();
  return PeopleSql(lastWhere_);
}

QString CoursePeopleOverview::MailMergeWhere() const {
  if (!lastWhere_.isEmpty()) return lastWhere_;
  return BuildWhereClause(BuildSqlConditionInt(QStringLiteral("Kurs.id"), QStringLiteral(">"), 0));
}

void CoursePeopleOverview::AcSeriendokumentExecute() {
  ShowMailMergeDialog(MailMergeWhere(), 0, QString());
}

void CoursePeopleOverview::edKursart_IdButtonClick() {
  searchKeyFilter(*Kursart, edKursart_Id, QStringLiteral("Kursart.vkey"));
}

std::vector<OverviewColumn> coursePeopleCourseColumns() {
  return {
      {{"ID", "ID", false}, "ID", OverviewValue::Int},
      {{"Kurs", "Kurs"}, "KURS", OverviewValue::Int},
      {{"Kursart", "Kursart"}, "KURSART"},
      {{"Seminarort", "Seminarort"}, "SEMINARORT"},
      // Dates and times as values, so that they sort as such and an export holds them so.
      {{"Beginn", "Beginn"}, "BEGINN", OverviewValue::Date},
      {{"Ende", "Ende"}, "ENDE", OverviewValue::Date},
      {{"Uhrzeit_von", "Uhrzeit von", true, "duration"}, "UHRZEIT_VON", OverviewValue::Minutes},
      {{"Uhrzeit_bis", "Uhrzeit bis", true, "duration"}, "UHRZEIT_BIS", OverviewValue::Minutes}};
}

}  // namespace qdl

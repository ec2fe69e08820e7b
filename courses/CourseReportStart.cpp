#include "courses/CourseReportStart.h"

#include "addresses/AddressesService.h"
#include "courses/uKurs.h"
#include "courses/uKursart.h"
#include "courses/uZentrum.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/data/uPrefetchBuffer.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableWidget>

namespace qdl {

CourseReportStart::CourseReportStart(QWidget* parent) : PeriodReportStart(parent) {
  Adresse = createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Kurs = createRecord<TKurs>(Adresse->Connection());
  Kurs->SetSkipDetails(true);
  Zentrum = createRecord<TZentrum>(Adresse->Connection());
  Kursart = createRecord<TKursart>(Adresse->Connection());
}

CourseReportStart::~CourseReportStart() = default;

void CourseReportStart::UseFilterPanel(QWidget* panel, QFormLayout* layout) {
  auto edit = [panel](const char* name) {
    return panel->findChild<TEnhEdit*>(QString::fromLatin1(name));
  };
  TakePeriodControls(panel);
  // The statistics name their fields after the helper.
  edAdresse_Id = edit("edAdresse_Id") ? edit("edAdresse_Id") : edit("edBetreuer_id");
  edKurs_Id = edit("edKurs_Id") ? edit("edKurs_Id") : edit("edKurs_id");
  edZentrum_Id = edit("edZentrum_id");
  cxGridKursart = panel->findChild<QTableWidget*>(QStringLiteral("cxGridKursart"));
  WireLookupField(
      edAdresse_Id, [this] { edAdresse_IdButtonClick(); }, [this] { edAdresse_IdExit(); });
  WireLookupField(
      edKurs_Id, [this] { edKurs_IdButtonClick(); }, [this] { edKurs_IdExit(); });
  WireLookupField(
      edZentrum_Id, [this] { edZentrum_IdButtonClick(); }, [this] { edZentrum_IdExit(); });
  laFirma = AddCompanyLabel(layout);
  SetFilterContent(panel);
}

void CourseReportStart::FillCourseTypes(bool inactiveToo) {
  cxGridKursart->setRowCount(0);
  const QString where =
      inactiveToo ? QString()
                  : BuildSqlConditionInt(QStringLiteral("IS_INAKTIV"), QStringLiteral("="), 0);
  for (bool found = Kursart->Open(where, BuildOrderByClause(QStringLiteral("VKEY"))); found;
       found = Kursart->Next()) {
    const int row = cxGridKursart->rowCount();
    cxGridKursart->insertRow(row);
    auto* key = new QTableWidgetItem(Kursart->VKey);
    key->setData(Qt::UserRole, Kursart->ID);
    key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cxGridKursart->setItem(row, 0, key);
    auto* filter = new QTableWidgetItem;
    filter->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    filter->setCheckState(Qt::Checked);
    cxGridKursart->setItem(row, 1, filter);
  }
  Kursart->Close();
}

QList<int> CourseReportStart::CheckedCourseTypes() const {
  QList<int> ids;
  for (int row = 0; row < cxGridKursart->rowCount(); ++row)
    if (cxGridKursart->item(row, 1)->checkState() == Qt::Checked)
      ids << cxGridKursart->item(row, 0)->data(Qt::UserRole).toInt();
  return ids;
}

QStringList CourseReportStart::CheckedCourseTypeKeys() const {
  QStringList keys;
  for (int row = 0; row < cxGridKursart->rowCount(); ++row)
    if (cxGridKursart->item(row, 1)->checkState() == Qt::Checked)
      keys << cxGridKursart->item(row, 0)->text();
  return keys;
}

CourseReportFilter CourseReportStart::Filter() const {
  CourseReportFilter filter;
  if (edDatum_von) filter.Von = edDatum_von->GetDateValue();
  if (edDatum_bis) filter.Bis = edDatum_bis->GetDateValue();
  if (edAdresse_Id) filter.AdresseID = keyFieldID(edAdresse_Id);
  if (edKurs_Id) filter.KursID = keyFieldID(edKurs_Id);
  if (edZentrum_Id) filter.ZentrumID = keyFieldID(edZentrum_Id);
  filter.Drucken = cbDrucken ? cbDrucken->currentIndex() : 0;
  filter.NurSummen = cbNurSummen && cbNurSummen->isChecked();
  filter.Kursarten = CheckedCourseTypes();
  return filter;
}

void CourseReportStart::edAdresse_IdButtonClick() { lookupKeyField(*Adresse, edAdresse_Id); }
void CourseReportStart::edAdresse_IdExit() { leaveKeyField(*Adresse, edAdresse_Id); }
void CourseReportStart::edKurs_IdButtonClick() { lookupKeyField(*Kurs, edKurs_Id); }
void CourseReportStart::edKurs_IdExit() { leaveKeyField(*Kurs, edKurs_Id); }
void CourseReportStart::edZentrum_IdButtonClick() { lookupKeyField(*Zentrum, edZentrum_Id); }
void CourseReportStart::edZentrum_IdExit() { leaveKeyField(*Zentrum, edZentrum_Id); }

void CourseReportStart::UsePrintFilterPanel(QWidget* panel, QFormLayout* layout) {
  UseFilterPanel(panel, layout);
  ParameterControls = {cbDrucken, cbNurSummen};
  adressen_ = createBuffer<PrefetchBuffer<TAdresseBuffer>>(Adresse->Connection());
  kursarten_ = createBuffer<PrefetchBuffer<TKursartBuffer>>(Adresse->Connection());
}

void CourseReportStart::ReadAhead(const QList<int>& adressen, const QList<int>& kursarten) {
  adressen_->Prefetch(adressen);
  kursarten_->Prefetch(kursarten);
}

bool CourseReportStart::ComputeFromRows(ProgressScope& progress,
                                        const std::function<void()>& compute) {
  bool computed = false;
  if (progress.Uncounted()) computed = ReadForReport(compute);
  // Stopped: the rest was skipped, and what was made is dropped without a word.
  if (progress.Cancelled()) ErrorText.clear();
  return computed && !progress.Cancelled();
}

void CourseReportStart::StartPrintChoice() {
  cbDrucken->setCurrentIndex(kOpenRows);
  ShowCompanyName(Adresse->Connection());
  FillCourseTypes(false);
}

QString CourseReportStart::CompanyYear() const {
  const RecordClass* firmaClass = RecordClassRegistry::Instance().Find(QStringLiteral("TFirma"));
  if (!firmaClass) return {};
  std::unique_ptr<TBaseVKey> firma = firmaClass->create(Adresse->Connection());
  firma->SetSkipDetails(true);
  if (!firma->FindFirst({}, QStringLiteral("order by ID"))) return {};
  return columnValue(*firma, QStringLiteral("LFDJAHR")).toString();
}

}  // namespace qdl

#pragma once
// What the care service's billing sheet and fee note share as start dialogs: the period, which
// service reports to print ("cbDrucken", "cbNurSummen"), the company label, the print table with
// the printed reports, and after a print of the reports not yet billed the question whether to
// mark them (`flagColumn`, `dateColumn` of the service reports).

#include "care/CarePrintChoice.h"
#include "framework/data/uMarkRows.h"
#include "framework/ui/PeriodReportStart.h"
#include "platform/report/ReportRowSet.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <memory>

class QFormLayout;
class TAdresse;
class TAdresseBuffer;
class TTaetigkeitBuffer;

namespace qdl {

template <class Buffer>
class PrefetchBuffer;

class CareBillingReportStart : public PeriodReportStart {
  Q_OBJECT

 public:
  CareBillingReportStart(QWidget* parent, const QStringList& columns, QString reportKey,
                         QString flagColumn, QString dateColumn);
  ~CareBillingReportStart() override;

  void InitForm() override;
  void CheckParameters(QString& error) override;

  // The print table and the service reports of the last build.
  report::RowSet PrintTable;
  QList<PrintedRow> Printed;
  std::unique_ptr<TAdresse> Adresse;

 protected:
  // The filter panel (named `objectName` where given) with the period fields; the dialog adds
  // its own fields to the layout before FinishFilter.
  QFormLayout* StartFilter(const char* objectName = nullptr);
  // Adds the print choices and the company label, places the panel and makes `Adresse` and the
  // caches.
  void FinishFilter(QFormLayout* layout);
  // The period and print choices as the controls hold them.
  CarePrintChoice PrintChoice() const;
  // Empties the last build's tables before a new one.
  void StartBuild();
  // The layout file with the print table as its data; `drucken` is what the build printed.
  report::Report* FinishBuild(const QString& layoutFile, int drucken);
  void MarkPrinted() override;
  // An activity type's key from the cache; false when the type is gone.
  bool FindActivityKey(int id, QString& vkey) const;

  // Addresses and activity types of the service reports, read ahead where the build knows them.
  std::unique_ptr<PrefetchBuffer<TAdresseBuffer>> adressen_;
  std::unique_ptr<PrefetchBuffer<TTaetigkeitBuffer>> taetigkeiten_;

 private:
  QString reportKey_;
  QString flagColumn_;
  QString dateColumn_;
};

}  // namespace qdl

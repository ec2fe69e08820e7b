/*
 * Supplies the filter boxes of the care reports' dialogs and the step after printing that marks
 * the printed reports as billed.
 */
#include "care/CareReportDialogs_p.h"

#include "base/uClock.h"
#include "care/CareFeeNote.h"
#include "framework/data/MarkPrintedRows.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>

namespace qdl {

void addCareBillingChoices(QFormLayout* layout, QComboBox*& drucken, QCheckBox*& nurSummen) {
  // The layout must already sit on its widget, which becomes the parent and owner of both boxes.
  QWidget* filter = layout->parentWidget();
  drucken = new QComboBox(filter);
  drucken->setObjectName(QStringLiteral("cbDrucken"));
  // The order follows the values 0 to 2 of CarePrintChoice::Drucken. A newly filled box stands on
  // the first entry, "Alle".
  drucken->addItems({QStringLiteral("Alle"), QStringLiteral("nur nicht abgerechnete"),
                     QStringLiteral("nur abgerechnete")});
  layout->addRow(QStringLiteral("Drucken"), drucken);
  nurSummen = new QCheckBox(QStringLiteral("Nur Summen drucken"), filter);
  nurSummen->setObjectName(QStringLiteral("cbNurSummen"));
  layout->addRow(nurSummen);
}

void askAndMarkCareReports(db::Connection& connection, const QList<PrintedRow>& printed,
                           const QString& flagColumn, const QString& dateColumn) {
  if (printed.isEmpty()) return;
  askAndMarkPrinted(QStringLiteral("Sollen die Rückmeldungen als abgerechnet gesetzt werden?"), [&] {
    // The billing day is read when the marking runs, not when the question appears.
    return markCareReportsBilled(connection, printed, flagColumn, dateColumn,
                                 currentDateTime().date());
  });
}

}  // namespace qdl

#pragma once
// What the care reports' start dialogs share beyond TfmBaseReportStart: which service reports
// to print and the billing question after a print.

#include "framework/data/uMarkRows.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QCheckBox;
class QComboBox;
class QFormLayout;

namespace db {
class Connection;
}

namespace qdl {

// "cbDrucken" under "Drucken" (all, only those not yet billed, only billed ones) and
// "cbNurSummen".
void addCareBillingChoices(QFormLayout* layout, QComboBox*& drucken, QCheckBox*& nurSummen);

// After a print of the not yet billed reports: asks "Sollen die Rückmeldungen als abgerechnet
// gesetzt werden?" and on Yes sets the flag of the printed rows; a shortfall or error is shown.
void askAndMarkCareReports(db::Connection& connection, const QList<PrintedRow>& printed,
                           const QString& flagColumn, const QString& dateColumn);

}  // namespace qdl

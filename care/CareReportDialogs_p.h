#pragma once
// What the care reports' start dialogs share: the period fields, the address key fields with
// their lookup, the company's list name for the header and the billing question after a print.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

class QFormLayout;
class QWidget;
class TAdresse;
class TEnhEdit;

namespace db {
class Connection;
}

namespace qdl {

// "edDatum_von" and "edDatum_bis" under "Zeitraum (von - bis)".
void addCarePeriodFields(QWidget* filter, QFormLayout* layout, TEnhEdit*& von, TEnhEdit*& bis);
// A key field of at most 15 characters with a lookup button.
TEnhEdit* addCareAddressField(QWidget* filter, QFormLayout* layout, const char* name,
                              const QString& caption);
// The first and last day of the current month.
void setCarePeriodToThisMonth(TEnhEdit* von, TEnhEdit* bis);
// The period check of every care report: "BIS" wins when both ends are empty.
void checkCarePeriod(TEnhEdit* von, TEnhEdit* bis, QString& error);

// The lookup button: the address list with `preset` as its filter; a choice shows the key and
// keeps the ID.
void careAddressLookup(TAdresse& adresse, TEnhEdit* edit, const QString& preset = {});
// Leaving the field: empty text means all (ID 0); a key found takes its ID, one not found
// leaves the ID as it was.
void careAddressExit(TAdresse& adresse, TEnhEdit* edit);
// The ID the field stands for; 0 when empty.
int careAddressFieldID(const TEnhEdit* edit);

// LISTENBEZ of the current company; empty without one.
QString careCompanyListName(db::Connection* connection);

// After a print of the not yet billed reports: asks "Sollen die Rückmeldungen als abgerechnet
// gesetzt werden?" and on Yes sets the flag of `ids`; a shortfall or error is shown.
void askAndMarkCareReports(db::Connection& connection, const QList<int>& ids,
                           const QString& flagColumn, const QString& dateColumn);

}  // namespace qdl

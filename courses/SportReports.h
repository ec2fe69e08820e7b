#pragma once
// The three sports reports apart from their dialogs: the statements over units, billing lines and
// athletes with the conditions of the dialogs, the print tables built from the rows read (tested
// without drawing), the subtitle, and the steps that mark the printed billing lines as billed and
// the printed participations as paid.

#include "framework/data/AddressLines.h"
#include "framework/data/uMarkRows.h"
#include "platform/report/ReportRowSet.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <stop_token>
#include <vector>

namespace db {
class Connection;
}

namespace qdl {

// "Drucken" of the fee note and the participations: 0 all, 1 only open ones, 2 only done ones.
enum SportSelection { ssAlle = 0, ssNurOffene = 1, ssNurErledigte = 2 };

// ---- Units list ----

struct SportUnit {
  int ID = 0;
  int SportID = 0;
  QString Sport;
  QDate Datum;
  QString BeginZeit;
  QString BeginOrt;
  QString EndeZeit;
  QString EndeOrt;
};

// `eventCondition` names the events (a condition on "Sport.id", empty: all); the dates limit the
// units' days where given.
QString sportUnitsSql(const QString& eventCondition, const QDate& von, const QDate& bis);
// A failing statement raises db::SqlError. `stop` is asked at each row (qdl::stopRequested); once
// it is requested the reading ends there (the rows read so far are returned).
std::vector<SportUnit> readSportUnits(db::Connection& connection, const QString& eventCondition,
                                      const QDate& von, const QDate& bis,
                                      std::stop_token stop = {});
// ID, Sport_ID, Sport, Datum, VonZeitOrt, BisZeitOrt; by event name, then day.
report::RowSet sportUnitsRows(std::vector<SportUnit> units);

// ---- Fee note and participations ----

struct SportReportFilter {
  QDate Von;
  QDate Bis;
  // One trainer or athlete, one event; 0: all.
  int AdresseID = 0;
  int SportID = 0;
  int Drucken = ssNurOffene;
  // Fee note only: one line per event and trainer.
  bool NurSummen = false;
};

// What the reports show of a person (from the address cache).
struct SportPerson : PayeeLines {
  QString Piva;
  QString Cofi;
};
using FindSportPerson = std::function<bool(int adresseID, SportPerson& person)>;

struct SportBillingLine {
  int ID = 0;
  int SportID = 0;
  QString Sport;
  int AdresseID = 0;
  QDate Datum;
  int SpesenArt = 0;
  double Menge = 0;
  double Preis = 0;
  double Betrag = 0;
  int IsAbgerechnet = 0;
  int RVS = 0;
};

QString sportFeeNoteSql(const SportReportFilter& filter);
// `stop` is asked at each row (qdl::stopRequested); once it is requested the reading ends there
// (the rows read so far are returned).
std::vector<SportBillingLine> readSportBillingLines(db::Connection& connection,
                                                    const SportReportFilter& filter,
                                                    std::stop_token stop = {});
QStringList sportFeeNoteColumns();
// The print table by trainer key, event (its key) and day. Lines whose trainer is not found are
// left out; the others go to `printed`.
report::RowSet sportFeeNoteRows(const std::vector<SportBillingLine>& lines,
                                const SportReportFilter& filter, const FindSportPerson& find,
                                QList<PrintedRow>* printed);

struct SportParticipation {
  int ID = 0;
  int SportID = 0;
  QString Sport;
  int AdresseID = 0;
  double Betrag = 0;
  int IsBezahlt = 0;
  QDate BezahltAm;
  int Status = 0;
  int IsAnmeldeformular = 0;
  int IsAerztlicheszeugnis = 0;
  QString Info;
  int RVS = 0;
};

// The events that lie within the period.
QString sportParticipationsSql(const SportReportFilter& filter);
std::vector<SportParticipation> readSportParticipations(db::Connection& connection,
                                                        const SportReportFilter& filter,
                                                        std::stop_token stop = {});
QStringList sportParticipationColumns();
// The print table by athlete key and event (its key); athletes not found are left out, the
// others go to `printed`. A payment date up to the year 2000 is left out.
report::RowSet sportParticipationRows(const std::vector<SportParticipation>& rows,
                                      const FindSportPerson& find, QList<PrintedRow>* printed);

// " vom dd.mm.yyyy bis dd.mm.yyyy", then " - " and `selection` when one is given.
QString sportReportSubtitle(const QDate& von, const QDate& bis, const QString& selection);

// Sets the flag and the day on the printed rows whose flag is still 0 and that are unchanged
// since the print, in one transaction.
MarkRowsResult markSportBillingLines(db::Connection& connection, const QList<PrintedRow>& printed,
                                     const QDate& today);
MarkRowsResult markSportParticipations(db::Connection& connection,
                                       const QList<PrintedRow>& printed, const QDate& today);

}  // namespace qdl

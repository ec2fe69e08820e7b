#pragma once
// The clients' index card of the mobile care service apart from its dialog: the planned
// activities valid in a period with their care cases, one print row per activity with the
// client's data, the recurrence in words and the time of day (built without drawing), ordered so
// that each client gets one card.

#include "care/Recurrence.h"
#include "framework/data/AddressLines.h"
#include "platform/report/ReportRowSet.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace qdl {

struct CareIndexCardFilter {
  QDate Von;
  QDate Bis;
  // One client, one worker; 0: all.
  int BetreuterID = 0;
  int MitarbeiterID = 0;
};

// A planned activity with what the card shows of its care case.
struct CareIndexCardActivity {
  int ID = 0;
  int Nummer = 0;
  int BetreuterID = 0;
  QString Beeintraechtigung;
  QString Unterstuetzung;
  int MitarbeiterID = 0;
  int TaetigkeitID = 0;
  QString TaetigkeitInfo;
  QString StLvInfo;
  RecurrencePattern Pattern;
};

// What the card shows of an address.
struct CareIndexCardAddress : AddressLines {
  QString Telefon;
  QDate GeburtsDatum;
  QString GeburtsOrt;
};

using FindCareIndexCardAddress = std::function<bool(int adresseID, CareIndexCardAddress& address)>;
using FindCareIndexCardActivity = std::function<bool(int taetigkeitID, QString& vkey)>;

QString careIndexCardSql(const CareIndexCardFilter& filter);
// Runs it and loads the planned activities it names (in chunks the server takes); a failing
// statement raises db::SqlError.
std::vector<CareIndexCardActivity> readCareIndexCardActivities(db::Connection& connection,
                                                               const CareIndexCardFilter& filter);

QStringList careIndexCardColumns();
// Activities whose type is gone are left out; a worker or client not found leaves its fields
// empty. Rows are ordered by client (clients by their lowest case number), then case number,
// start and worker, so a client with several care cases gets one card.
report::RowSet careIndexCardRows(const std::vector<CareIndexCardActivity>& activities,
                                 const FindCareIndexCardAddress& findAddress,
                                 const FindCareIndexCardActivity& findActivity);

}  // namespace qdl

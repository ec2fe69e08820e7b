#pragma once
// The fee note of the escort service apart from its dialog: the statement over the positions of
// a period, one print row per escort person built from the rows read (tested without drawing),
// and the status step that marks the printed positions as "Honorarnote ausgestellt".

#include "framework/data/uBaseTypes.h"
#include "platform/report/ReportRowSet.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace qdl {

struct EscortFeeNoteFilter {
  QDate Von;
  QDate Bis;
  // One escort person; 0: all.
  int AdresseID = 0;
  // The status box: 0 "alle", 1 "erfasst", 2 "Honorarnote ausgestellt", 3 "bezahlt".
  int StatusEntry = 1;
};

// A position as the statement reads it.
struct EscortFeeNoteLine {
  int AdresseID = 0;
  int Dauer = 0;
  double Preis = 0;
};

// What a print row shows of its escort person.
struct EscortFeeNotePerson {
  QString Name1;
  QString Vorname;
  QString Ort;
  QString Bankname;
  QString Iban;
  QString Swift;
};

// The statement: escort person, duration and price of each position in the filter.
QString escortFeeNoteSql(const EscortFeeNoteFilter& filter);
// Runs it; a failing statement raises db::SqlError.
std::vector<EscortFeeNoteLine> readEscortFeeNoteLines(db::Connection& connection,
                                                      const EscortFeeNoteFilter& filter);

// Reads an escort person's names, place and bank data by ID with one prepared statement on
// the connection (only the columns a print row shows); false for an ID that names no address.
// A failing statement raises db::SqlError.
std::function<bool(int adresseID, EscortFeeNotePerson& person)> escortFeeNotePeople(
    db::Connection& connection);

// The print table's columns: Adresse_id, Mitarbeiter, Bankdaten, Betrag, Dauer, Anzahl,
// DauerInt.
QStringList escortFeeNoteColumns();
// One row per escort person in the order they first appear; lines whose person `findPerson`
// does not know are left out. Amounts are not rounded (the layout shows two decimals).
report::RowSet escortFeeNoteRows(
    const std::vector<EscortFeeNoteLine>& lines,
    const std::function<bool(int adresseID, EscortFeeNotePerson& person)>& findPerson);

// The status step after a printed fee note: every position of the printed persons with status
// "erfasst" dated within the period becomes "Honorarnote ausgestellt" with `today` as its
// billing day, saved through the escort records in one transaction. A failed save rolls all
// back; its result comes back with the record's running number in `failedVKey`.
TBaseResult markEscortFeeNoteIssued(db::Connection& connection, const report::RowSet& printed,
                                    const QDate& von, const QDate& bis, const QDate& today,
                                    QString* failedVKey = nullptr);

}  // namespace qdl

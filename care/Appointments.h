#pragma once
// The appointments of the planned care activities for a range of days: what the planning board
// draws and hit-tests, the index card prints.

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace qdl {

// One row of the appointment set. The grouping keys put the name first, so that sorting by them
// orders by name and keeps two persons of the same name apart.
struct Appointment {
  int Betreuung_id = 0;
  QString Mitarbeiter_id;  // first 30 characters of the worker's NAME1, then the worker's ID
  QString Mitarbeiter;     // NAME1 (50 characters), a blank and VORNAME
  QString Taetigkeit_id;   // the type's key (50 characters), then TAETIGKEIT_ID
  QString Taetigkeit;      // the type's key, else TAETIGKEIT_INFO (50 characters)
  QString Betreuter_id;
  QString Betreuter;
  QString Beschreibung;  // hint text, at most 300 characters
  QDate Datum;
  int VonZeit = 0;
  int BisZeit = 0;  // 1440: end of the day
  int Farbe = 0;    // the type's stored colour; 255 (red) without one
  // The pixel rectangle the board drew the box in; empty when built.
  std::optional<int> Top;
  std::optional<int> Left;
  std::optional<int> Right;
  std::optional<int> Bottom;
};

using AppointmentSet = std::vector<Appointment>;

}  // namespace qdl

// Rebuilds Appointments (made when null) with every appointment from StartDate to
// StartDate + Days of the planned activities that Where selects (a condition on the joined
// tables Betreuung, Betreuung_taetigkeit, Taetigkeit and the addresses bt and ma, with or
// without "where"). Activities without worker, client or activity type, and those by
// agreement, give none. Returns the IDs of the activities whose pattern cannot be expanded
// (they give none either). A query that fails raises with the server's message. No connection:
// the default connection.
QList<int> BuildAppointments(int Days, const QString& Where,
                             std::unique_ptr<qdl::AppointmentSet>& Appointments,
                             const QDate& StartDate, db::Connection* connection = nullptr);

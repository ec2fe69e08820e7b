#pragma once
// The statements of the course and sports overviews: one row per helper or participant of a
// course, or per athlete or trainer of a sports event, with the person's address. The street
// shows without a house number; the trainers' frequency is counted within the events the other
// conditions match, by a sub-select on the server.

#include "framework/sql/EventOverviewSql.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace qdl {

struct CourseOverviewFilter {
  int Kurs = 0;     // the course number, none when not above 0
  QString Adresse;  // the address key, "like"
  QDate Von;        // both bound the course's first day
  QDate Bis;
  QString Seminarort;  // "like"
  QString Kursart;     // the course type's key, "like" (participants only)
};

// " where …" of the filled conditions (empty without any).
QString courseOverviewWhere(const CourseOverviewFilter& filter);
QString courseHelperOverviewSql(const QString& where);
QString courseParticipantOverviewSql(const QString& where);

using SportOverviewFilter = EventOverviewFilter;

QString sportAthleteOverviewSql(const SportOverviewFilter& filter);
QString sportTrainerOverviewSql(const SportOverviewFilter& filter);

// The athlete's status as the overview shows it: 1 "definitv", 2 "wartet", 3 "storniert", any
// other "angemeldet".
QString sportStatusText(int status);

}  // namespace qdl

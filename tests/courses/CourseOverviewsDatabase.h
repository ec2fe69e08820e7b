#pragma once
// A database with the address, care and courses areas' tables for the overviews that read all
// three, and helpers that put their rows in by SQL.

#include "tests/support/AreaDatabase.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace coursestest {

class OverviewsDatabase : public testsupport::AreaDatabase {
 public:
  OverviewsDatabase();

  struct Person {
    const char* VKey;
    const char* Name1;
    const char* Vorname = "";
    const char* Strasse = nullptr;
    const char* Hausnummer = nullptr;
    const char* Telefon2 = nullptr;
  };
  int addAddress(const Person& person);
  int addCourseType(const QString& vkey);
  int addRole(const QString& vkey);
  struct Course {
    int VKey;
    int Kursart;
    const char* Seminarort;
    QDate Beginn;
    QDate Ende = {};
    int UhrzeitVon = 0;
    int UhrzeitBis = 0;
  };
  int addCourse(const Course& course);
  int addParticipant(int course, int address);
  int addHelper(int course, int address, int role = 0, double price = 0);
  // An attendance of a participant row, from `von` to `bis` minutes.
  int addAttendance(int participant, QDate day, int von, int bis);
  // A holiday turn and its participant rows.
  int addTurn(const QString& vkey, QDate from, QDate to = {});
  int addTurnParticipant(int turn, int address);
  int addTurnCarer(int turn, int address);
  // A care case of `client` and a planned activity of it by `worker`.
  int addCareCase(int client, const QString& beeintraechtigung, const QString& unterstuetzung);
  int addActivityType(const QString& vkey);
  int addCareActivity(int careCase, int worker, int type, QDate beginn);
  // A sports event with its athletes and trainers.
  int addSport(const QString& vkey, QDate from, QDate to = {});
  int addAthlete(int sport, int address, int status = 0);
  int addTrainer(int sport, int address);
  // `count` athlete rows of one address, in one statement.
  void addAthletes(int sport, int address, int count);
  // An escort line for `address`, driven by `driver`.
  int addEscort(const QString& linie, int address, int driver, QDate from, QDate to = {});
};

}  // namespace coursestest

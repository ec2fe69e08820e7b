/*
 * Builds sports events in memory from plain descriptions and supplies the persons and memberships
 * they refer to. A test first adds persons to a SportsDatabase, puts the returned address IDs into
 * Athlete, Trainer and Line entries, and passes the whole Event to newEvent. The result is a
 * filled record that newEvent itself does not save. The widget helpers give a test process its one
 * application object and carry out pending deletions.
 */
#pragma once
// What the sports tests share: a database with the address, membership and courses tables (the
// athletes' marks ask the memberships), persons with the fields the reports print, and events
// built through the record class.

#include "addresses/AddressesService.h"
#include "courses/CoursesService.h"
#include "members/MembersService.h"
#include "tests/support/AreaDatabase.h"

#include <QtCore/QDate>
#include <QtWidgets/QApplication>

#include <memory>
#include <vector>

namespace sporttest {

// Memberships are registered besides addresses and courses because addMember writes to their
// tables.
inline void registerSportTestTables(TSchemaRegistry& registry) {
  qdl::registerAddressesSchema(registry);
  qdl::registerMembersSchema(registry);
  qdl::registerCoursesSchema(registry);
}

// Creates the application on the first call and returns the same one afterwards. It is not
// deleted, so it lasts until the process ends.
inline QApplication& application() {
  // QApplication keeps references to argc and argv, so they are static and outlive this call.
  static int argc = 1;
  static char name[] = "test_courses";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// deleteLater only takes effect when the event is delivered, and tests do not run an event loop. A
// null receiver delivers the pending deletions of all objects.
inline void processDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The pointers are read as UTF-8. The optional fields default to "", so they are stored as empty
// texts.
struct Person {
  const char* vkey;
  const char* name1;
  const char* vorname = "";
  const char* piva = "";
  const char* cofi = "";
};

class SportsDatabase : public testsupport::AreaDatabase {
 public:
  SportsDatabase() : AreaDatabase(QStringLiteral("sports"), registerSportTestTables) {}

  // Street, place and bank details are the same for each person, so a report's expected text can
  // spell them out.
  int addPerson(const Person& person) {
    const int id = nextID();
    auto insert = connection().prepare(QStringLiteral(
        "insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, STRASSE, HAUSNUMMER, PLZ, ORT, "
        "BANKNAME, IBAN, SWIFT, PIVA, COFI) values (:ID, 0, :VKEY, :NAME1, :VORNAME, "
        "'Lauben', '5', '39100', 'Bozen', 'Raika', 'IT60X05', 'RZSBIT', :PIVA, :COFI)"));
    insert->setParam(QStringLiteral("ID"), id);
    insert->setParam(QStringLiteral("VKEY"), QString::fromUtf8(person.vkey));
    insert->setParam(QStringLiteral("NAME1"), QString::fromUtf8(person.name1));
    insert->setParam(QStringLiteral("VORNAME"), QString::fromUtf8(person.vorname));
    insert->setParam(QStringLiteral("PIVA"), QString::fromUtf8(person.piva));
    insert->setParam(QStringLiteral("COFI"), QString::fromUtf8(person.cofi));
    insert->execute();
    return id;
  }
  // An open membership of the address; with `paidYear` a paid due of that calendar year.
  void addMember(int address, int paidYear = 0) {
    // The membership's ID is needed again as the foreign key of the rows below, so it is drawn
    // once and kept. It also serves as the key, since a single arg fills both %1 markers.
    const int membership = nextID();
    execute(QStringLiteral("insert into MITGLIEDSCHAFT (ID, RVS, VKEY) values (%1, 0, %1)")
                .arg(membership));
    execute(QStringLiteral("insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, MITGLIEDSCHAFT_ID, "
                           "ADRESSE_ID) values (%1, 0, %2, %3)")
                .arg(nextID())
                .arg(membership)
                .arg(address));
    // With 2026 the due runs from 2026-01-01 to 2026-12-31, as %3 is replaced in both dates. With
    // 0 the membership has no due at all, which differs from having an unpaid one.
    if (paidYear > 0)
      execute(QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                             "GUELTIG_VON, GUELTIG_BIS, BEZAHLT) values (%1, 0, %2, '%3-01-01', "
                             "'%3-12-31', 1)")
                  .arg(nextID())
                  .arg(membership)
                  .arg(paidYear));
  }
};

// `adresse` is an address ID from addPerson. `bezahltAm` stays invalid unless given, independently
// of `bezahlt`, so a test sets both for a dated payment.
struct Athlete {
  int adresse = 0;
  int nummer = 0;
  int status = 0;
  double betrag = 0;
  bool bezahlt = false;
  QDate bezahltAm = {};
};

// Fees for an hour, a half day and a full day. The trainer's number is not part of the
// description; newEvent assigns it.
struct Trainer {
  int adresse = 0;
  double stunde = 0;
  double halbtag = 0;
  double tag = 0;
};

// Start and end are texts, not minutes as in the course tables.
struct Unit {
  QDate datum;
  const char* von = "";
  const char* bis = "";
};

// One expense line of the event, tied to a person by address ID and not by the position in the
// athlete or trainer list.
struct Line {
  int adresse = 0;
  QDate datum;
  int art = 0;
  double menge = 0;
  double preis = 0;
  bool abgerechnet = false;
};

// The lists default to empty, so a test names only the kinds of rows it is about.
struct Event {
  QString name;
  QDate von;
  QDate bis;
  std::vector<Athlete> athletes = {};
  std::vector<Trainer> trainers = {};
  std::vector<Unit> units = {};
  std::vector<Line> lines = {};
};

// Copies the description into a new record. Each child list is filled through one row object:
// NewRow begins a row, the assignments fill it and PostRow completes it, so fields must be set
// between the two calls.
inline std::unique_ptr<TSport> newEvent(const Event& spec) {
  auto event = qdl::createRecord<TSport>();
  event->VKey = spec.name;
  event->DATUM_VON = spec.von;
  event->DATUM_BIS = spec.bis;
  // Fixed event price; an athlete's own amount is set separately below and may differ.
  event->BETRAG = 45.5;
  for (const Athlete& athlete : spec.athletes) {
    TSport_Teilnehmer& row = *event->Teilnehmer;
    row.NewRow();
    row.ADRESSE_ID = athlete.adresse;
    row.NUMMER = athlete.nummer;
    row.STATUS = athlete.status;
    row.BETRAG = athlete.betrag;
    row.IS_BEZAHLT = athlete.bezahlt;
    row.BEZAHLT_AM = athlete.bezahltAm;
    row.PostRow();
  }
  // Trainers are numbered from 1 in the order of the list, whereas athletes bring their own
  // numbers.
  int number = 0;
  for (const Trainer& trainer : spec.trainers) {
    TSport_Betreuer& row = *event->Betreuer;
    row.NewRow();
    row.NUMMER = ++number;
    row.ADRESSE_ID = trainer.adresse;
    row.HONORAR_STUNDE = trainer.stunde;
    row.HONORAR_HALBTAG = trainer.halbtag;
    row.HONORAR_TAG = trainer.tag;
    row.PostRow();
  }
  for (const Unit& unit : spec.units) {
    TSport_Einheit& row = *event->Einheit;
    row.NewRow();
    row.DATUM = unit.datum;
    row.BEGIN_ZEIT = QString::fromLatin1(unit.von);
    row.ENDE_ZEIT = QString::fromLatin1(unit.bis);
    row.PostRow();
  }
  for (const Line& line : spec.lines) {
    TSport_Abrechnung& row = *event->Abrechnung;
    row.NewRow();
    row.ADRESSE_ID = line.adresse;
    row.DATUM = line.datum;
    row.SPESEN_ART = line.art;
    row.MENGE = line.menge;
    row.PREIS = line.preis;
    row.IS_ABGERECHNET = line.abgerechnet;
    row.PostRow();
  }
  // Set outright, so the record counts as changed even when the description holds no rows.
  event->SetModified(true);
  return event;
}

}  // namespace sporttest

/*
 * Builds a database from three areas' schemas and fills it for the holiday-turn tests. Addresses
 * go in first through HolidayDatabase; addMember can then hang a membership on one of them, and
 * the same IDs go into the Participant and Carer values. newTurn makes rows of a TFerienturnus
 * from those values, participants before carers and each list in its given order. Saving the turn
 * is left to the caller.
 */
#pragma once
// What the holiday-turn tests share: turns with participants and carers built through the
// record class.

#include "addresses/AddressesService.h"
#include "care/CareService.h"
#include "members/MembersService.h"
#include "tests/care/CareTestDatabase.h"

#include <QtCore/QDate>

#include <memory>
#include <vector>

namespace holidaytest {

// Handed to the AreaDatabase constructor as a function, so its signature has to stay as that base
// expects it. All three schemas go into the one registry it is given.
inline void registerHolidayTestTables(TSchemaRegistry& registry) {
  qdl::registerAddressesSchema(registry);
  qdl::registerMembersSchema(registry);
  qdl::registerCareSchema(registry);
}

// The care database with the memberships beside it: the participants' marks ask them.
class HolidayDatabase : public testsupport::AreaDatabase {
 public:
  HolidayDatabase() : AreaDatabase(QStringLiteral("holidays"), registerHolidayTestTables) {}

  int addAddress(const QString& vkey, const QString& name1, const QString& name2 = {},
                 const QString& vorname = {}) {
    const int id = nextID();
    auto insert = connection().prepare(QStringLiteral(
        "insert into ADRESSE (ID, RVS, VKEY, NAME1, NAME2, VORNAME) values (:ID, 0, :VKEY, "
        ":NAME1, :NAME2, :VORNAME)"));
    insert->setParam(QStringLiteral("ID"), id);
    insert->setParam(QStringLiteral("VKEY"), vkey);
    insert->setParam(QStringLiteral("NAME1"), name1);
    insert->setParam(QStringLiteral("NAME2"), name2);
    insert->setParam(QStringLiteral("VORNAME"), vorname);
    insert->execute();
    return id;
  }
  // An open membership of the address; with `paidYear` a paid due of that calendar year.
  void addMember(int address, int paidYear = 0) {
    const int membership = nextID();
    // %1 stands twice, so the new ID is also the key: membership 12 gets VKEY 12, and two
    // memberships cannot share a key.
    execute(QStringLiteral("insert into MITGLIEDSCHAFT (ID, RVS, VKEY) values (%1, 0, %1)")
                .arg(membership));
    execute(QStringLiteral("insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, MITGLIEDSCHAFT_ID, "
                           "ADRESSE_ID) values (%1, 0, %2, %3)")
                .arg(nextID())
                .arg(membership)
                .arg(address));
    // With paidYear 0 the membership stays without any due. With 2024 it gets one paid due that
    // runs from 2024-01-01 to 2024-12-31.
    if (paidYear > 0)
      execute(QStringLiteral("insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, "
                             "GUELTIG_VON, GUELTIG_BIS, BEZAHLT) values (%1, 0, %2, '%3-01-01', "
                             "'%3-12-31', 1)")
                  .arg(nextID())
                  .arg(membership)
                  .arg(paidYear));
  }
};

struct Participant {
  int adresse = 0;
  int status = 0;
  double preis = 0;
  QString info = {};
  // Written to NUMMER as it stands. Nothing here counts the rows, so a test that needs distinct
  // numbers has to give them itself.
  int nummer = 0;
};

struct Carer {
  int adresse = 0;
  double honorar = 0;
  QString info = {};
  int nummer = 0;
};

inline void addParticipant(TFerienturnus& turn, const Participant& participant) {
  TFerienturnus_Teilnehmer& row = *turn.Teilnehmer;
  row.NewRow();
  row.ADRESSE_ID = participant.adresse;
  row.STATUS = participant.status;
  row.PREIS_PRO_TAG = participant.preis;
  row.INFO = participant.info;
  row.NUMMER = participant.nummer;
  row.PostRow();
}

// Works like addParticipant on the turn's other row set, with the fee going to TAGESHONORAR. The
// fields must be set between NewRow and PostRow, since they belong to the row just opened.
inline void addCarer(TFerienturnus& turn, const Carer& carer) {
  TFerienturnus_Betreuer& row = *turn.Betreuer;
  row.NewRow();
  row.ADRESSE_ID = carer.adresse;
  row.TAGESHONORAR = carer.honorar;
  row.INFO = carer.info;
  row.NUMMER = carer.nummer;
  row.PostRow();
}

// A new turn (not yet saved) with its rows.
inline std::unique_ptr<TFerienturnus> newTurn(const QString& vkey, QDate from, QDate to,
                                              const std::vector<Participant>& participants = {},
                                              const std::vector<Carer>& carers = {}) {
  auto turn = qdl::createRecord<TFerienturnus>();
  turn->VKey = vkey;
  turn->DATUM_VON = from;
  turn->DATUM_BIS = to;
  turn->SetModified(true);
  for (const Participant& participant : participants) addParticipant(*turn, participant);
  for (const Carer& carer : carers) addCarer(*turn, carer);
  return turn;
}

}  // namespace holidaytest

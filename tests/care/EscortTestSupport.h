/*
 * Seeds the escort tests on two paths. Parent rows go straight into ADRESSE and INSTITUTION by SQL
 * and hand back the ID drawn for them, while escorts are built through TBegleitdienst so that its
 * own write code runs. The addresses come first, because newEscort takes their IDs as person and
 * driver. It fills a record and its positions in memory, and saveEscort builds on it when a test
 * needs the stored row.
 */
#pragma once
// What the escort tests share: addresses and institutions put in by SQL, and escort records
// with positions built through the record class.

#include "care/CareService.h"
#include "tests/care/CareTestDatabase.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace escorttest {

struct Position {
  QDate datum;
  int dauer = 0;
  double preis = 0;
  int status = 0;
  QString info = {};
};

// BANKNAME and INFO are made from name1: "Rossi" gives "Bank Rossi" and "Info Rossi". IBAN and
// SWIFT are the same for each address, so a test cannot tell two addresses apart by them.
inline int addAddress(caretest::CareDatabase& db, const QString& vkey, const QString& name1,
                      const QString& vorname = {}, const QString& ort = {}) {
  const int id = db.nextID();
  auto insert = db.connection().prepare(QStringLiteral(
      "insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, BANKNAME, IBAN, SWIFT, INFO) "
      "values (:ID, 0, :VKEY, :NAME1, :VORNAME, :ORT, :BANK, :IBAN, :SWIFT, :INFO)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), vkey);
  insert->setParam(QStringLiteral("NAME1"), name1);
  insert->setParam(QStringLiteral("VORNAME"), vorname);
  insert->setParam(QStringLiteral("ORT"), ort);
  insert->setParam(QStringLiteral("BANK"), QStringLiteral("Bank ") + name1);
  insert->setParam(QStringLiteral("IBAN"), QStringLiteral("IT60X0542811101000000123456"));
  insert->setParam(QStringLiteral("SWIFT"), QStringLiteral("BPMOIT22"));
  insert->setParam(QStringLiteral("INFO"), QStringLiteral("Info ") + name1);
  insert->execute();
  return id;
}

inline int addInstitution(caretest::CareDatabase& db, const QString& vkey) {
  const int id = db.nextID();
  // The key is pasted into the statement between quotes, so it must not hold an apostrophe itself.
  db.execute(QStringLiteral("insert into INSTITUTION (ID, RVS, VKEY) values (%1, 0, '%2')")
                 .arg(id)
                 .arg(vkey));
  return id;
}

inline void addPosition(TBegleitdienst& record, const Position& position) {
  TBegleitdienst_Position& row = *record.Positionen;
  row.NewRow();
  row.DATUM = position.datum;
  row.DAUER = position.dauer;
  row.PREIS = position.preis;
  row.STATUS = position.status;
  row.INFO = position.info;
  row.PostRow();
}

// A new escort record (not yet saved) with its running number, year and number.
inline std::unique_ptr<TBegleitdienst> newEscort(int vkey, int person, int driver, QDate from,
                                                 int year, int number,
                                                 const std::vector<Position>& positions = {}) {
  auto record = qdl::createRecord<TBegleitdienst>();
  // One number gives two texts: vkey 7 becomes the key "7" and the line "Linie 7".
  record->VKey = QString::number(vkey);
  record->ADRESSE_ID = person;
  record->ADRESSE_ID_FAHRER = driver;
  record->DATUM_VON = from;
  record->JAHR = year;
  record->NUMMER = number;
  record->LINIE = QStringLiteral("Linie %1").arg(vkey);
  record->SetModified(true);
  for (const Position& position : positions) addPosition(*record, position);
  return record;
}

// Saves a new escort record and returns its ID.
inline int saveEscort(int vkey, int person, int driver, QDate from, int year, int number,
                      const std::vector<Position>& positions = {}) {
  auto record = newEscort(vkey, person, driver, from, year, number, positions);
  // An ASSERT macro cannot be used in a function that returns a value, so a failed save is
  // reported with its error text and the function still goes on to return the ID.
  EXPECT_EQ(record->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  return record->ID;
}

}  // namespace escorttest

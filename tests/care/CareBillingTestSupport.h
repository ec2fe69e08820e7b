/*
 * Each add function here draws a fresh ID from the test database, inserts one row with RVS 0 and
 * returns that ID, so later rows can refer to earlier ones. A test therefore builds in order:
 * addresses and activity types first, then a care case that points at addresses, then service
 * reports that carry the IDs of case, address and activity type. The PDF helper at the end touches
 * no database and turns a finished document into text that a test can search.
 */
#pragma once
// Rows for the care billing tests: addresses with bank and postal data, activity types, care
// cases and their service reports, put in by SQL.

#include "tests/care/CareTestDatabase.h"

#include <QtCore/QDate>
#include <QtCore/QProcess>
#include <QtCore/QString>

namespace caretest {

// VKey and Name1 have no default and must be given; the rest fall back to empty text. The strings
// are read as UTF-8 and copied, so the pointers need to live only until the insert returns.
struct BillingAddress {
  const char* VKey;
  const char* Name1;
  const char* Vorname = "";
  const char* Ort = "";
  const char* Iban = "";
};

inline int addBillingAddress(CareDatabase& db, const BillingAddress& address) {
  const int id = db.nextID();
  // Postal code, street, house number, phone and SWIFT are fixed in the statement, so addresses
  // added here differ only in the bound values.
  auto insert = db.connection().prepare(QStringLiteral(
      "insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT, PLZ, STRASSE, HAUSNUMMER, "
      "TELEFON, BANKNAME, IBAN, SWIFT) values (:ID, 0, :VKEY, :NAME1, :VORNAME, :ORT, '39100', "
      "'Hauptstraße', '7', '0471 123', :BANK, :IBAN, 'SWIFTX')"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), QString::fromUtf8(address.VKey));
  insert->setParam(QStringLiteral("NAME1"), QString::fromUtf8(address.Name1));
  insert->setParam(QStringLiteral("VORNAME"), QString::fromUtf8(address.Vorname));
  insert->setParam(QStringLiteral("ORT"), QString::fromUtf8(address.Ort));
  // The bank name follows from Name1, so "Rossi" is stored with "Bank Rossi".
  insert->setParam(QStringLiteral("BANK"), QStringLiteral("Bank ") + QString::fromUtf8(address.Name1));
  insert->setParam(QStringLiteral("IBAN"), QString::fromUtf8(address.Iban));
  insert->execute();
  return id;
}

inline int addActivityType(CareDatabase& db, const QString& vkey) {
  const int id = db.nextID();
  // Each arg call fills the lowest marker left: ID 12 and key T1 give the values (12, 0, 'T1', 0).
  db.execute(QStringLiteral("insert into TAETIGKEIT (ID, RVS, VKEY, LOHN) values (%1, 0, '%2', 0)")
                 .arg(id)
                 .arg(vkey));
  return id;
}

// Betreuter and Rechnung take IDs of address rows added before. Nummer is stored as VKEY, so a
// second case needs its own number or it repeats 1.
struct CareCase {
  int Nummer = 1;
  int Betreuter = 0;
  int Rechnung = 0;
  double Preis1 = 0;
  double Preis2 = 0;
  double Preis3 = 0;
};

inline int addCareCase(CareDatabase& db, const CareCase& fall) {
  const int id = db.nextID();
  auto insert = db.connection().prepare(QStringLiteral(
      "insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER, ADRESSE_ID_RECHNUNG, PREIS1, "
      "PREIS2, PREIS3, BEEINTRAECHTIGUNG, UNTERSTUETZUNG) values (:ID, 0, :VKEY, :BT, :RE, :P1, "
      ":P2, :P3, 'Gehbehindert', 'Einkauf am Montag')"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), fall.Nummer);
  insert->setParam(QStringLiteral("BT"), fall.Betreuter);
  insert->setParam(QStringLiteral("RE"), fall.Rechnung);
  insert->setParam(QStringLiteral("P1"), fall.Preis1);
  insert->setParam(QStringLiteral("P2"), fall.Preis2);
  insert->setParam(QStringLiteral("P3"), fall.Preis3);
  insert->execute();
  return id;
}

// The first three fields take IDs returned by the other helpers. A report left at its defaults is
// stored with IS_ZUVERRECHNENBETREUER 1 and both ABRECHNUNG columns 0.
struct ServiceReport {
  int Betreuung = 0;
  int Mitarbeiter = 0;
  int Taetigkeit = 0;
  QDate Datum;
  int ZeitMin = 0;
  double Menge = 0;
  int Art = 0;
  double Lohn = 0;
  double KmGe = 0;
  double KmRe = 0;
  double Spesen = 0;
  int Zuverrechnen = 1;
  int AbrechnungMa = 0;
  int AbrechnungBt = 0;
  QString Info;
};

inline int addServiceReport(CareDatabase& db, const ServiceReport& report) {
  const int id = db.nextID();
  auto insert = db.connection().prepare(QStringLiteral(
      "insert into BETREUUNG_MELDUNG (ID, RVS, BETREUUNG_ID, ADRESSE_ID_MITARBEITER, "
      "TAETIGKEIT_ID, DATUM, ZEIT_MIN, MENGE, ART, LOHN, ANZAHLKM_GE, ANZAHLKM_RE, SPESEN, "
      "IS_ZUVERRECHNENBETREUER, ABRECHNUNG_MA, ABRECHNUNG_BT, INFO) values (:ID, 0, :B, :M, :T, "
      ":D, :Z, :MENGE, :ART, :LOHN, :GE, :RE, :SP, :ZU, :MA, :BT, :INFO)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("B"), report.Betreuung);
  insert->setParam(QStringLiteral("M"), report.Mitarbeiter);
  insert->setParam(QStringLiteral("T"), report.Taetigkeit);
  insert->setParam(QStringLiteral("D"), report.Datum);
  insert->setParam(QStringLiteral("Z"), report.ZeitMin);
  insert->setParam(QStringLiteral("MENGE"), report.Menge);
  insert->setParam(QStringLiteral("ART"), report.Art);
  insert->setParam(QStringLiteral("LOHN"), report.Lohn);
  insert->setParam(QStringLiteral("GE"), report.KmGe);
  insert->setParam(QStringLiteral("RE"), report.KmRe);
  insert->setParam(QStringLiteral("SP"), report.Spesen);
  insert->setParam(QStringLiteral("ZU"), report.Zuverrechnen);
  insert->setParam(QStringLiteral("MA"), report.AbrechnungMa);
  insert->setParam(QStringLiteral("BT"), report.AbrechnungBt);
  // Empty text is bound as a QVariant without a value, not as an empty string.
  insert->setParam(QStringLiteral("INFO"), report.Info.isEmpty() ? QVariant() : QVariant(report.Info));
  insert->execute();
  return id;
}

// The text of a PDF as pdftotext lays it out.
inline QString pdfToText(const QString& file) {
  QProcess tool;
  // The closing "-" sends the text to standard output instead of a file beside the PDF.
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  // Blocks for up to 60 seconds, because the output is complete only once the tool has ended.
  tool.waitForFinished(60000);
  return QString::fromUtf8(tool.readAllStandardOutput());
}

}  // namespace caretest

/*
 * Turns plain values into an employee record with note and contract rows. A test starts with
 * newEmployee, appends rows with the two add functions and then writes the record itself, since
 * none of these functions calls WriteData.
 */
#pragma once
// What the personnel tests share: employees with notes and contracts built through the record
// class.

#include "personnel/PersonnelService.h"

#include <QtCore/QDate>

#include <memory>

namespace personneltest {

// Tests fill this by position, so the order of the fields matters. A catalogue ID left at 0 means
// no entry.
struct Contract {
  QDate datum;
  QDate von;
  QDate bis = {};
  QString beschreibung = {};
  QString matrikel = {};
  int vertragsart = 0;
  int kategorie = 0;
  int berufsbild = 0;
  int kostengruppe = 0;
  QString vorlage = {};
};

inline void addNote(TPersonal& employee, int notizart, const QDateTime& datum,
                    const QString& text) {
  TPersonal_Notiz& row = *employee.NotizList;
  row.NewRow();
  row.NOTIZART_ID = notizart;
  row.DATUM = datum;
  row.NOTIZ = text;
  row.PostRow();
}

// Fields have to be set between NewRow and PostRow, which frame one row.
inline void addContract(TPersonal& employee, const Contract& contract) {
  TPersonal_Vertrag& row = *employee.VertragList;
  row.NewRow();
  row.DATUM = contract.datum;
  row.DATUM_VON = contract.von;
  row.DATUM_BIS = contract.bis;
  row.BESCHREIBUNG = contract.beschreibung;
  row.MATRIKELNUMMER = contract.matrikel;
  row.VERTRAGSART_ID = contract.vertragsart;
  row.KATEGORIE_ID = contract.kategorie;
  row.BERUFSBILD_ID = contract.berufsbild;
  row.KOSTENGRUPPE_ID = contract.kostengruppe;
  row.WORDVORLAGE = contract.vorlage;
  row.PostRow();
}

inline std::unique_ptr<TPersonal> newEmployee(const QString& vkey, int adresse) {
  auto employee = qdl::createRecord<TPersonal>();
  employee->VKey = vkey;
  employee->ADRESSE_ID = adresse;
  employee->SetModified(true);
  return employee;
}

}  // namespace personneltest

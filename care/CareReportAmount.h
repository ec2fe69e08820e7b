#pragma once
// What the care service's billing sheet and fee note share: the service report's columns both
// read, and how they price it: a service report counts by its minutes at an hourly rate, a night
// service (Art 2) by its quantity at a rate per unit; the lines name the kind of service and the
// activity type by its key.

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace qdl {

// The activity type's key by its ID; false when it is gone.
using FindCareActivityKey = std::function<bool(int taetigkeitID, QString& vkey)>;

// Minutes of a service report: zeit_min, or Menge times zeit_min cut to whole minutes when Menge
// is set. The product is cut on its decimal value, so 0.29 x 100 gives 29 and not the 28 of its
// binary form (the structure step that introduced the minutes counts the same way).
int careReportMinutes(int zeitMin, double menge);

// "(Normal)", "(Wochenende)" or "(Nacht)" by the report's Art.
QString careServiceKindText(int art);

// The columns of a service report (Betreuung_meldung) that the billing sheet and the fee note
// both read and print.
struct CareServiceReport {
  int ID = 0;
  int TaetigkeitID = 0;
  QDate Datum;
  int ZeitMin = 0;
  double Menge = 0;
  int Art = 0;
  QString Info;
  int RVS = 0;
};

// The duration or quantity of a line and its amount, rounded to cents per report.
struct CareReportAmount {
  std::optional<int> DauerInt;
  double Betrag = 0;
  std::optional<double> Menge;

  // Adds a report of `art` with its `menge` and `minutes`: a new line takes it as it is, a summed
  // one adds it up.
  void Add(int art, double menge, int minutes, double perHour, double perUnit);
};

}  // namespace qdl

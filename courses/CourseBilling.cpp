#include "courses/CourseBilling.h"

#include "base/uCommon.h"
#include "base/uProgress.h"
#include "framework/data/FoundOnce.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uTransformSql.h"
#include "platform/sql/SqlConnection.h"
#include "platform/sql/SqlError.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

#include <algorithm>

namespace {

double roundMoney(double value) { return RoundValue(qdl::rmHalfAwayFromZero, 2, value); }

// "dd.mm.yyyy"; formatted by hand, as it runs once per printed attendance.
QString dateText(const QDate& date) {
  return QString::asprintf("%02d.%02d.%04d", date.day(), date.month(), date.year());
}

// One printed row while the table is built.
struct BillingLine {
  int ID = 0;
  int AdresseID = 0;
  QString Adresse;
  int DauerInt = 0;
  QString Dauer;
  double Betrag = 0;
  QString Name;
  QString Strasse;
  QString Ort;
  QString Beschreibung;
  QDate Datum;
  int Kurs = 0;
  QString Kursbeschreibung;
  double DauerStd = 0;
  double DauerEh = 0;
  // The insurance row bills no time: its hours and units print empty.
  bool HasUnits = true;
  int Art = 0;
  QString Info;
  QString Mwstnr;
};

QString summedText(const qdl::CourseReportFilter& filter) {
  if (filter.Von.isValid() && filter.Bis.isValid())
    return QStringLiteral("Abrechnung vom Zeitraum ") + dateText(filter.Von) +
           QStringLiteral(" bis ") + dateText(filter.Bis);
  if (filter.Von.isValid()) return QStringLiteral("Abrechnung ab Datum ") + dateText(filter.Von);
  if (filter.Bis.isValid()) return QStringLiteral("Abrechnung bis Datum ") + dateText(filter.Bis);
  return QStringLiteral("Abrechnung (ohne Zeitraum)");
}

// "dd.mm.yyyy hh:mm - hh:mm", a time left out when it is 0.
QString attendanceTime(const qdl::CourseBillingAttendance& attendance) {
  QString text = dateText(attendance.Datum) + u' ';
  if (attendance.UhrzeitVon > 0) {
    text += MinutesToTimeText(attendance.UhrzeitVon, false);
    if (attendance.UhrzeitBis > 0) text += QStringLiteral(" - ");
  }
  if (attendance.UhrzeitBis > 0) text += MinutesToTimeText(attendance.UhrzeitBis, false);
  return text;
}

QString attendanceText(const qdl::CourseBillingAttendance& attendance) {
  return attendanceTime(attendance) + u' ' + attendance.VKey;
}

}  // namespace

namespace qdl {

double courseUnits(int stundenfaktor, int minutes) {
  if (stundenfaktor == 0) return minutes / 60.0;
  if (stundenfaktor == 1) return minutes / 30.0;
  return 1;
}

QString courseBillingSql(const CourseReportFilter& filter) {
  return QStringLiteral(
             "Select Kurs.Vkey as kurs, Kurs.kursart_id, Kurs.Seminarort, "
             " Kurs_teilnehmer_anwesend.Datum, Kurs_teilnehmer_anwesend.Uhrzeit_von, "
             " Kurs_teilnehmer_anwesend.Uhrzeit_bis, Kurs_teilnehmer.Adresse_id as "
             "adresse_id_teilnehmer, "
             " Kurs.Preis_pro_einheit, Kurs_teilnehmer_anwesend.id, Kurs_teilnehmer_anwesend.vkey, "
             "Kurs_teilnehmer.Info, Kurs.id, Kurs_teilnehmer_anwesend.RVS "
             " from Kurs "
             " inner join Kurs_teilnehmer on Kurs_teilnehmer.Kurs_id = Kurs.id "
             " inner join Kurs_teilnehmer_anwesend on Kurs_teilnehmer.Id = "
             "Kurs_teilnehmer_anwesend.Kurs_teilnehmer_id ") +
         courseReportWhere(filter, QStringLiteral("Kurs_teilnehmer_anwesend.Abgerechnet_tn"),
                           QStringLiteral("Kurs_teilnehmer.Adresse_id")) +
         QStringLiteral(
             " order by Kurs.Vkey, Kurs_teilnehmer.Adresse_id, Kurs_teilnehmer_anwesend.Datum, "
             "Kurs_teilnehmer_anwesend.Uhrzeit_von ");
}

std::vector<CourseBillingAttendance> readCourseBillingAttendances(db::Connection& connection,
                                                                  const CourseReportFilter& filter,
                                                                  std::stop_token stop) {
  auto query =
      connection.prepare(TransformSql(courseBillingSql(filter), connection, {}));
  query->open();
  std::vector<CourseBillingAttendance> attendances;
  while (!stopRequested(stop) && query->next()) {
    CourseBillingAttendance row;
    row.Kurs = query->value(0).toInt();
    row.KursartID = query->value(1).toInt();
    row.Seminarort = query->value(2).toString();
    row.Datum = query->value(3).toDate();
    row.UhrzeitVon = query->value(4).toInt();
    row.UhrzeitBis = query->value(5).toInt();
    row.AdresseID = query->value(6).toInt();
    row.PreisProEinheit = query->value(7).toDouble();
    row.ID = query->value(8).toInt();
    row.VKey = query->value(9).toString();
    row.Info = query->value(10).toString();
    row.KursID = query->value(11).toInt();
    row.RVS = query->value(12).toInt();
    attendances.push_back(std::move(row));
  }
  query->close();
  return attendances;
}

QStringList courseBillingColumns() {
  return {QStringLiteral("ID"),       QStringLiteral("Adresse_id"),   QStringLiteral("Adresse"),
          QStringLiteral("Dauer"),    QStringLiteral("DauerInt"),     QStringLiteral("Betrag"),
          QStringLiteral("Name"),     QStringLiteral("Strasse"),      QStringLiteral("Ort"),
          QStringLiteral("Beschreibung"), QStringLiteral("Datum"),    QStringLiteral("Kurs"),
          QStringLiteral("Kursbeschreibung"), QStringLiteral("DauerStd"),
          QStringLiteral("DauerEh"),  QStringLiteral("Art"),          QStringLiteral("Info"),
          QStringLiteral("MWSTNR")};
}

CourseBillingPrint courseBillingRows(const std::vector<CourseBillingAttendance>& attendances,
                                     const CourseReportFilter& filter, const QString& year,
                                     const FindCourseBillingParticipant& findParticipant,
                                     const FindCourseBillingType& findType) {
  CourseBillingPrint print;
  std::vector<BillingLine> lines;
  // Summed rows by course number and participant key.
  QHash<QPair<int, QString>, size_t> summed;
  QSet<int> insured;
  QSet<int> courses;
  FoundOnce<CourseBillingParticipant> participants;
  FoundOnce<CourseBillingType> types;
  // A participant's lines of address, made once.
  struct PersonTexts {
    QString Name;
    QString Strasse;
    QString Ort;
    QString Mwstnr;
  };
  QHash<int, PersonTexts> personTexts;
  for (const CourseBillingAttendance& attendance : attendances) {
    const CourseBillingParticipant* participant =
        participants.Get(attendance.AdresseID, findParticipant);
    const CourseBillingType* type = types.Get(attendance.KursartID, findType);
    if (!participant || !type) continue;
    const CourseBillingParticipant& person = *participant;
    const CourseBillingType& kursart = *type;
    const int minutes = attendance.UhrzeitBis - attendance.UhrzeitVon;

    // What every row of the participant shows.
    auto texts = personTexts.find(attendance.AdresseID);
    if (texts == personTexts.end()) {
      PersonTexts made;
      made.Name = person.NameLine();
      made.Strasse = person.Strasse.trimmed() + u' ' + person.Hausnummer;
      made.Ort = person.PlaceLine();
      made.Mwstnr = taxNumberLine(person.Piva, person.Cofi);
      texts = personTexts.insert(attendance.AdresseID, made);
    }
    auto fillPerson = [&](BillingLine& line) {
      line.ID = attendance.ID;
      line.AdresseID = attendance.AdresseID;
      line.Adresse = person.VKey;
      line.Name = texts->Name;
      line.Strasse = texts->Strasse;
      line.Ort = texts->Ort;
      line.Mwstnr = texts->Mwstnr;
      line.Info = attendance.Info;
    };

    if (filter.Drucken == 1 && !person.VersicherungVerrechnet && kursart.IsSetVersichVerr &&
        !insured.contains(attendance.AdresseID)) {
      BillingLine insurance;
      fillPerson(insurance);
      insurance.Kurs = 0;
      insurance.Kursbeschreibung = QStringLiteral(" Versicherungsbeitrag");
      insurance.Beschreibung = QStringLiteral("Versicherungsbeitrag für das Jahr ") + year;
      // The premium takes no time: "1" under Zeit read as a minute and summed to "00:01".
      insurance.HasUnits = false;
      insurance.Betrag = roundMoney(person.Versicherungspraemie);
      lines.push_back(std::move(insurance));
      insured.insert(attendance.AdresseID);
      print.InsuranceAddressIDs.append(attendance.AdresseID);
    }

    print.Printed.append({attendance.ID, {attendance.RVS},
                          texts->Name + QStringLiteral(", ") + attendanceTime(attendance)});
    if (!courses.contains(attendance.KursID)) {
      courses.insert(attendance.KursID);
      print.CourseIDs.append(attendance.KursID);
    }
    const auto key = qMakePair(attendance.Kurs, person.VKey);
    const auto found = filter.NurSummen ? summed.constFind(key) : summed.constEnd();
    if (found != summed.constEnd()) {
      BillingLine& line = lines[found.value()];
      line.DauerInt += minutes;
      line.DauerStd += minutes / 60.0;
      line.Dauer = MinutesToTimeText(line.DauerInt, false);
      line.DauerEh += courseUnits(kursart.Stundenfaktor, minutes);
      line.Betrag = roundMoney(attendance.PreisProEinheit * line.DauerEh);
      continue;
    }
    BillingLine line;
    fillPerson(line);
    line.Kurs = attendance.Kurs;
    line.Kursbeschreibung = u' ' + QString::number(attendance.Kurs) + QStringLiteral(" - ") +
                            kursart.VKey + QStringLiteral(" Ort: ") + attendance.Seminarort;
    line.Art = kursart.Abrechnungsart;
    if (filter.NurSummen) {
      line.Beschreibung = summedText(filter);
    } else {
      line.Datum = attendance.Datum;
      line.Beschreibung = attendanceText(attendance);
    }
    line.DauerInt = minutes;
    line.DauerStd = minutes / 60.0;
    line.Dauer = MinutesToTimeText(minutes, false);
    line.DauerEh = courseUnits(kursart.Stundenfaktor, minutes);
    line.Betrag = roundMoney(attendance.PreisProEinheit * line.DauerEh);
    if (filter.NurSummen) summed.insert(key, lines.size());
    lines.push_back(std::move(line));
  }

  std::stable_sort(lines.begin(), lines.end(), [](const BillingLine& a, const BillingLine& b) {
    if (a.Adresse != b.Adresse) return a.Adresse < b.Adresse;
    if (a.Kurs != b.Kurs) return a.Kurs < b.Kurs;
    return a.Datum < b.Datum;
  });
  for (const BillingLine& line : lines)
    print.Rows.AddRow(
        {line.ID, line.AdresseID, line.Adresse, line.HasUnits ? QVariant(line.Dauer) : QVariant(),
         line.HasUnits ? QVariant(line.DauerInt) : QVariant(), line.Betrag, line.Name, line.Strasse,
         line.Ort, line.Beschreibung, line.Datum.isValid() ? QVariant(line.Datum) : QVariant(),
         line.Kurs, line.Kursbeschreibung, line.HasUnits ? QVariant(line.DauerStd) : QVariant(),
         line.HasUnits ? QVariant(line.DauerEh) : QVariant(), line.Art, line.Info, line.Mwstnr});
  return print;
}

QStringList courseBillingHelperColumns() {
  return {QStringLiteral("Kurs"), QStringLiteral("Name"), QStringLiteral("Funktion"),
          QStringLiteral("Kurs_id"), QStringLiteral("Adresse_id")};
}

report::RowSet readCourseBillingHelpers(db::Connection& connection, const QList<int>& courseIDs) {
  report::RowSet helpers(courseBillingHelperColumns());
  if (courseIDs.isEmpty()) return helpers;
  const TServerType type = GetServerType(connection);
  auto query = connection.prepare(TransformSql(
      QStringLiteral(
          "Select Kurs.id as kurs_id, Kurs.Vkey as kurs, Adresse.id as Adresse_id, "
          "Adresse.Name1, Adresse.Vorname, Funktion.Vkey as Funktion "
          " from Kurs "
          " inner join Kurs_betreuer on Kurs.Id = Kurs_betreuer.Kurs_id "
          " inner join Adresse on Adresse.Id = Kurs_betreuer.Adresse_id "
          " left outer join Funktion on Funktion.Id = Kurs_betreuer.Funktion_id "
          " where ") +
          buildIdListCondition(QStringLiteral("Kurs_betreuer.Kurs_id"), courseIDs, type) +
          QStringLiteral(" order by Kurs.Vkey, Adresse.Name1 "),
      connection, {}));
  query->open();
  QSet<QPair<int, int>> seen;
  while (query->next()) {
    const int kursID = query->value(0).toInt();
    const int adresseID = query->value(2).toInt();
    if (seen.contains(qMakePair(kursID, adresseID))) continue;
    seen.insert(qMakePair(kursID, adresseID));
    helpers.AddRow({query->value(1).toInt(),
                    query->value(3).toString() + u' ' + query->value(4).toString(),
                    query->value(5).toString(), kursID, adresseID});
  }
  query->close();
  return helpers;
}

CourseBillingMarks markCourseBilling(db::Connection& connection, const QList<PrintedRow>& printed,
                                     const QList<int>& insuranceAddressIDs, const QDate& today) {
  CourseBillingMarks marks;
  MarkRowsRequest attendances;
  attendances.Table = QStringLiteral("KURS_TEILNEHMER_ANWESEND");
  attendances.Printed = printed;
  attendances.Activity = QStringLiteral("abgerechnet");
  attendances.FlagColumn = QStringLiteral("ABGERECHNET_TN");
  attendances.FlagValue = 1;
  attendances.DateColumn = QStringLiteral("ABGERECHNET_TN_DATUM");
  attendances.DateValue = today;
  MarkRowsRequest insurance;
  insurance.Table = QStringLiteral("ADRESSE");
  insurance.IDs = insuranceAddressIDs;
  insurance.FlagColumn = QStringLiteral("VERSICHERUNG_VERRECHNET");
  insurance.FlagValue = 1;
  insurance.Activity = QStringLiteral("abgerechnet");
  const bool own = !connection.inTransaction();
  if (own) connection.startTransaction();
  marks.Attendances = markRows(connection, attendances);
  if (marks.Attendances.Result == TBaseResult::bcOK)
    marks.Insurance = markRows(connection, insurance);
  const bool failed = marks.Attendances.Result != TBaseResult::bcOK ||
                      marks.Insurance.Result != TBaseResult::bcOK;
  if (!own) return marks;
  try {
    if (failed) {
      connection.rollback();
    } else {
      connection.commit();
    }
  } catch (const db::SqlError& error) {
    marks.Attendances.Result = TBaseResult::bcUnknownError;
    marks.Attendances.ErrorText = error.message();
  }
  // Nothing of a rolled back transaction stays written.
  if (failed) {
    marks.Attendances.Marked = 0;
    marks.Insurance.Marked = 0;
  }
  return marks;
}

}  // namespace qdl

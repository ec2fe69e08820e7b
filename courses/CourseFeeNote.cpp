#include "courses/CourseFeeNote.h"

#include "base/uCommon.h"
#include "base/uProgress.h"
#include "framework/data/FoundOnce.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uTransformSql.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QHash>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

double roundMoney(double value) { return RoundValue(qdl::rmHalfAwayFromZero, 2, value); }

QString dateText(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// yyyymmdd, as courseFeeNoteVersionColumns reads the attendance's date; 0 for none.
int dayNumber(const QDate& date) {
  return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
}

struct FeeNoteLine {
  int Kurs = 0;
  QString KursBeschreibung;
  QString Adresse;
  QString Dauer;
  int DauerInt = 0;
  double Betrag = 0;
  QString Name;
  QString Strasse;
  QString Ort;
  QString Bank;
  QString Iban;
  QString Swift;
  QString Beschreibung;
  QDate Datum;
  int UhrzeitVon = 0;
  int UhrzeitBis = 0;
  int AdresseID = 0;
  double BetragSonstige = 0;
  double BetragEinheit = 0;
};

auto meetingKey(const qdl::CourseFeeNoteRow& row) {
  return std::make_tuple(row.AdresseID, row.Kurs, row.KursartID, row.Seminarort, row.Datum,
                         row.UhrzeitVon, row.UhrzeitBis, row.PreisProEinheit, row.BetragSonstige);
}

}  // namespace

namespace qdl {

void AddCourseDayKilometres(std::vector<CourseDayKilometres>& list, bool hinfahrt,
                            bool rueckfahrt, int kurs, int adresseID, double kilometer,
                            const QDate& datum) {
  if (kilometer == 0 || !datum.isValid()) return;
  for (CourseDayKilometres& entry : list) {
    if (entry.AdresseID != adresseID || entry.Kurs != kurs || entry.Datum != datum) continue;
    entry.Hinfahrt = entry.Hinfahrt || hinfahrt;
    entry.Rueckfahrt = entry.Rueckfahrt || rueckfahrt;
    entry.Kilometer = std::max(entry.Kilometer, kilometer);
    return;
  }
  list.push_back({adresseID, kurs, datum, kilometer, hinfahrt, rueckfahrt});
}

QString courseFeeNoteSql(const CourseReportFilter& filter) {
  return QStringLiteral(
             "Select Kurs_betreuer_anwesend.id, Kurs.Vkey as kurs, Kurs.kursart_id, "
             "Kurs.Seminarort, Kurs_betreuer.Adresse_id as adresse_id_betreuer, "
             " Kurs_teilnehmer_anwesend.Datum, Kurs_teilnehmer_anwesend.Uhrzeit_von, "
             " Kurs_teilnehmer_anwesend.Uhrzeit_bis, Kurs_betreuer.Preis_pro_einheit, "
             "Kurs_betreuer.BETRAG_SONSTIGER_PRO_STUNDE, "
             " Kurs_betreuer_anwesend.kilometer, Kurs_betreuer_anwesend.Is_km_hinfahrt, "
             "Kurs_betreuer_anwesend.Is_km_rueckfahrt, Kurs_betreuer_anwesend.RVS "
             " from Kurs "
             " inner join Kurs_betreuer on Kurs_betreuer.Kurs_id = Kurs.id "
             " inner join Funktion on Kurs_betreuer.funktion_id = funktion.id "
             " inner join Kurs_betreuer_anwesend on Kurs_betreuer.id = "
             "Kurs_betreuer_anwesend.Kurs_betreuer_id "
             " inner join Kurs_teilnehmer_anwesend on Kurs_teilnehmer_anwesend.id = "
             "Kurs_betreuer_anwesend.Kurs_teilnehmer_anwesend_id ") +
         courseReportWhere(filter, QStringLiteral("Kurs_betreuer_anwesend.Abgerechnet"),
                           QStringLiteral("Kurs_betreuer.Adresse_id")) +
         QStringLiteral(
             " order by Kurs_betreuer.Adresse_id, Kurs.Vkey, Kurs_teilnehmer_anwesend.Datum, "
             "Kurs_teilnehmer_anwesend.Uhrzeit_von, Kurs_teilnehmer_anwesend.Uhrzeit_bis, "
             "Kurs_betreuer_anwesend.id ");
}

std::vector<CourseFeeNoteRow> readCourseFeeNoteRows(db::Connection& connection,
                                                    const CourseReportFilter& filter,
                                                    std::stop_token stop) {
  auto query =
      connection.prepare(TransformSql(courseFeeNoteSql(filter), connection, {}));
  query->open();
  std::vector<CourseFeeNoteRow> rows;
  while (!stopRequested(stop) && query->next()) {
    CourseFeeNoteRow row;
    row.Printed = {{query->value(0).toInt(),
                    {query->value(13).toInt(), dayNumber(query->value(5).toDate()),
                     query->value(6).toInt(), query->value(7).toInt()},
                    {}}};
    row.Kurs = query->value(1).toInt();
    row.KursartID = query->value(2).toInt();
    row.Seminarort = query->value(3).toString();
    row.AdresseID = query->value(4).toInt();
    row.Datum = query->value(5).toDate();
    row.UhrzeitVon = query->value(6).toInt();
    row.UhrzeitBis = query->value(7).toInt();
    row.PreisProEinheit = query->value(8).toDouble();
    row.BetragSonstige = query->value(9).toDouble();
    row.Kilometer = query->value(10).toDouble();
    row.Hinfahrt = query->value(11).toInt() == 1;
    row.Rueckfahrt = query->value(12).toInt() == 1;
    rows.push_back(std::move(row));
  }
  query->close();
  return rows;
}

std::vector<CourseFeeNoteRow> foldCourseMeetings(const std::vector<CourseFeeNoteRow>& rows) {
  std::vector<CourseFeeNoteRow> meetings;
  std::map<decltype(meetingKey(rows.front())), size_t> index;
  for (const CourseFeeNoteRow& row : rows) {
    const auto [at, added] = index.emplace(meetingKey(row), meetings.size());
    if (added) {
      meetings.push_back(row);
      continue;
    }
    CourseFeeNoteRow& meeting = meetings[at->second];
    meeting.Printed += row.Printed;
    meeting.Kilometer = std::max(meeting.Kilometer, row.Kilometer);
    meeting.Hinfahrt = meeting.Hinfahrt || row.Hinfahrt;
    meeting.Rueckfahrt = meeting.Rueckfahrt || row.Rueckfahrt;
  }
  return meetings;
}

QStringList courseFeeNoteColumns() {
  return {QStringLiteral("Kurs"),         QStringLiteral("KursBeschreibung"),
          QStringLiteral("Adresse"),      QStringLiteral("Dauer"),
          QStringLiteral("DauerInt"),     QStringLiteral("Betrag"),
          QStringLiteral("Name"),         QStringLiteral("Strasse"),
          QStringLiteral("Ort"),          QStringLiteral("Bank"),
          QStringLiteral("IBAN"),         QStringLiteral("Swift"),
          QStringLiteral("Beschreibung"), QStringLiteral("Datum"),
          QStringLiteral("Uhrzeit_von"),  QStringLiteral("Uhrzeit_bis"),
          QStringLiteral("Adresse_id"),   QStringLiteral("Betrag_Sonstige"),
          QStringLiteral("Betrag_Einheit")};
}

QStringList courseFeeNoteKilometreColumns() {
  return {QStringLiteral("KILOMETER"), QStringLiteral("ADRESSE")};
}

CourseFeeNotePrint courseFeeNoteRows(const std::vector<CourseFeeNoteRow>& meetings,
                                     const CourseReportFilter& filter,
                                     const FindCourseFeeNoteHelper& findHelper,
                                     const FindCourseFeeNoteType& findType) {
  CourseFeeNotePrint print;
  std::vector<FeeNoteLine> lines;
  QHash<QPair<int, int>, size_t> summed;
  FoundOnce<CourseFeeNoteHelper> helpers;
  std::vector<CourseDayKilometres> kilometres;
  for (const CourseFeeNoteRow& meeting : meetings) {
    const CourseFeeNoteHelper* helper = helpers.Get(meeting.AdresseID, findHelper);
    if (!helper) continue;
    const CourseFeeNoteHelper& person = *helper;
    QString label = person.NameLine() + QStringLiteral(", ") + dateText(meeting.Datum);
    if (meeting.UhrzeitVon > 0) label += u' ' + MinutesToTimeText(meeting.UhrzeitVon, false);
    for (PrintedRow row : meeting.Printed) {
      row.Label = label;
      print.Printed << row;
    }
    const int minutes = meeting.UhrzeitBis - meeting.UhrzeitVon;
    const double hours = minutes / 60.0;
    const auto key = qMakePair(meeting.Kurs, meeting.AdresseID);
    const auto found = filter.NurSummen ? summed.constFind(key) : summed.constEnd();
    if (found != summed.constEnd()) {
      FeeNoteLine& line = lines[found.value()];
      line.DauerInt += minutes;
      line.Dauer = MinutesToTimeText(line.DauerInt, false);
      line.BetragEinheit = roundMoney(line.BetragEinheit + meeting.PreisProEinheit * hours);
      line.BetragSonstige = roundMoney(line.BetragSonstige + meeting.BetragSonstige * hours);
      line.Betrag = line.BetragEinheit + line.BetragSonstige;
    } else {
      FeeNoteLine line;
      line.Kurs = meeting.Kurs;
      line.KursBeschreibung = u' ' + QString::number(meeting.Kurs);
      QString typeKey;
      if (findType(meeting.KursartID, typeKey)) line.KursBeschreibung += QStringLiteral(" - ") + typeKey;
      line.KursBeschreibung += QStringLiteral(" Ort: ") + meeting.Seminarort;
      line.AdresseID = meeting.AdresseID;
      line.Adresse = person.VKey;
      line.Name = person.Name1 + u' ' + person.Vorname;
      line.Strasse = person.Strasse.trimmed() + u' ' + person.Hausnummer;
      line.Ort = person.Plz + u' ' + person.Ort;
      line.Bank = person.Bankname;
      line.Iban = person.Iban;
      line.Swift = person.Swift;
      if (filter.NurSummen) {
        line.Beschreibung = QStringLiteral("Abrechnung vom Zeitraum ") + dateText(filter.Von) +
                            QStringLiteral(" bis ") + dateText(filter.Bis);
      } else {
        if (meeting.UhrzeitVon > 0) {
          line.Beschreibung = MinutesToTimeText(meeting.UhrzeitVon, false);
          if (meeting.UhrzeitBis > 0) line.Beschreibung += QStringLiteral(" - ");
        }
        if (meeting.UhrzeitBis > 0)
          line.Beschreibung += MinutesToTimeText(meeting.UhrzeitBis, false);
        line.Datum = meeting.Datum;
      }
      line.DauerInt = minutes;
      line.Dauer = MinutesToTimeText(minutes, false);
      line.BetragEinheit = roundMoney(meeting.PreisProEinheit * hours);
      line.BetragSonstige = roundMoney(meeting.BetragSonstige * hours);
      line.Betrag = line.BetragEinheit + line.BetragSonstige;
      line.UhrzeitVon = meeting.UhrzeitVon;
      line.UhrzeitBis = meeting.UhrzeitBis;
      if (filter.NurSummen) summed.insert(key, lines.size());
      lines.push_back(std::move(line));
    }
    AddCourseDayKilometres(kilometres, meeting.Hinfahrt, meeting.Rueckfahrt, meeting.Kurs,
                           meeting.AdresseID, meeting.Kilometer, meeting.Datum);
  }

  // The refund per helper, by key.
  std::map<QString, double> refund;
  for (const CourseDayKilometres& entry : kilometres) {
    // Only the meetings of helpers found have kilometres.
    const CourseFeeNoteHelper* helper = helpers.Known(entry.AdresseID);
    if (!helper) continue;
    const QString& adresse = helper->VKey;
    const int ways = (entry.Hinfahrt ? 1 : 0) + (entry.Rueckfahrt ? 1 : 0);
    refund[adresse] += ways * entry.Kilometer;
  }
  for (const auto& [adresse, kilometer] : refund) print.Kilometer.AddRow({kilometer, adresse});

  std::stable_sort(lines.begin(), lines.end(), [](const FeeNoteLine& a, const FeeNoteLine& b) {
    return std::tie(a.Adresse, a.Kurs, a.Datum, a.UhrzeitVon) <
           std::tie(b.Adresse, b.Kurs, b.Datum, b.UhrzeitVon);
  });
  for (const FeeNoteLine& line : lines)
    print.Rows.AddRow({line.Kurs, line.KursBeschreibung, line.Adresse, line.Dauer, line.DauerInt,
                       line.Betrag, line.Name, line.Strasse, line.Ort, line.Bank, line.Iban,
                       line.Swift, line.Beschreibung,
                       line.Datum.isValid() ? QVariant(line.Datum) : QVariant(), line.UhrzeitVon,
                       line.UhrzeitBis, line.AdresseID, line.BetragSonstige, line.BetragEinheit});
  return print;
}

QStringList courseFeeNoteVersionColumns() {
  // The participant attendance's date and times, not its version: billing the participant
  // raises that, and changes nothing the note pays.
  const QString attendance = QStringLiteral(
      "(select %1 from KURS_TEILNEHMER_ANWESEND a where a.ID = "
      "KURS_BETREUER_ANWESEND.KURS_TEILNEHMER_ANWESEND_ID)");
  return {QStringLiteral("RVS"),
          attendance.arg(QStringLiteral("extract(year from a.DATUM) * 10000 + extract(month from "
                                        "a.DATUM) * 100 + extract(day from a.DATUM)")),
          attendance.arg(QStringLiteral("a.UHRZEIT_VON")),
          attendance.arg(QStringLiteral("a.UHRZEIT_BIS"))};
}

MarkRowsResult markCourseFeeNotePaid(db::Connection& connection, const QList<PrintedRow>& printed,
                                     const QDate& today) {
  MarkRowsRequest request;
  request.Table = QStringLiteral("KURS_BETREUER_ANWESEND");
  request.Printed = printed;
  request.VersionColumns = courseFeeNoteVersionColumns();
  request.Activity = QStringLiteral("abgerechnet");
  request.FlagColumn = QStringLiteral("ABGERECHNET");
  request.FlagValue = 1;
  request.DateColumn = QStringLiteral("ABGERECHNET_DATUM");
  request.DateValue = today;
  // The table has no audit columns.
  request.Audit = false;
  return markRows(connection, request);
}

}  // namespace qdl

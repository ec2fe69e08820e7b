#include "courses/CourseStatistics.h"

#include "base/uCommon.h"
#include "base/uProgress.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "platform/sql/SqlConnection.h"

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace {

double round2(double value) { return RoundValue(qdl::rmHalfAwayFromZero, 2, value); }
double round3(double value) { return RoundValue(qdl::rmHalfAwayFromZero, 3, value); }

QVariant optionalValue(const std::optional<double>& value) {
  return value ? QVariant(*value) : QVariant();
}

struct HelperFigures {
  int ZentrumID = 0;
  QString Zentrum;
  int KursID = 0;
  QString Kurs;
  int BetreuerID = 0;
  QString Betreuer;
  double Honorar = 0;
  double BetragSonstige = 0;
  std::optional<double> BetragProKm;
  int ZeitMin = 0;
  double AnzahlKm = 0;
  double KostenKm = 0;
  double KostenHonorar = 0;
  std::optional<double> KostenSonstige;
  double KostenSumme = 0;
  double KostenProStunde = 0;
};

// What course and centre rows share.
struct GroupFigures {
  int ZentrumID = 0;
  QString Zentrum;
  int Min = 0;
  int AnzahlTeilnehmer = 0;
  int AnzahlTeilnahmen = 0;
  double KostenHonorar = 0;
  double KostenKm = 0;
  double KostenSonstige = 0;
  double KostenSumme = 0;
  double KostenSummeProStunde = 0;
  double BetragSummeTeilnehmer = 0;
  double BetragSaldo = 0;
  std::optional<double> BetragSaldoProStunde;
  // Course rows only.
  int KursID = 0;
  QString Kurs;
  int KursartID = 0;
  QString Kursart;
  double TeilnehmerpreisProStunde = 0;
  // Centre rows only.
  double KostenProStunde = 0;

  // `head`, then the time, participants and costs both rows print, then `tail`.
  std::vector<QVariant> Values(std::initializer_list<QVariant> head,
                               std::initializer_list<QVariant> tail) const {
    std::vector<QVariant> values(head);
    values.insert(values.end(), {Min, round3(Min / 60.0), MinutesToTimeText(Min, false),
                                 AnzahlTeilnehmer, AnzahlTeilnahmen, KostenHonorar, KostenKm,
                                 KostenSonstige, KostenSumme, KostenSummeProStunde});
    values.insert(values.end(), tail);
    return values;
  }

  // Costs, balance and the quotients from the summed costs; the hours unrounded.
  void Settle() {
    KostenSumme = KostenHonorar + KostenKm + KostenSonstige;
    const double hours = Min / 60.0;
    KostenSummeProStunde = hours != 0 ? round2(KostenSumme / hours) : 0;
    BetragSaldo = BetragSummeTeilnehmer - KostenSumme;
    BetragSaldoProStunde =
        hours != 0 ? std::optional(round2(BetragSaldo / hours)) : std::nullopt;
  }
};

// The participants and their attendances of a course or centre.
std::pair<int, int> countParticipants(const std::map<std::pair<int, int>, int>& entries, int id) {
  int participants = 0, attendances = 0;
  for (auto it = entries.lower_bound({id, INT_MIN}); it != entries.end() && it->first.first == id;
       ++it) {
    ++participants;
    attendances += it->second;
  }
  return {participants, attendances};
}

}  // namespace

namespace qdl {

void MergeTimeSpans(std::vector<TimeSpan>& spans) {
  std::sort(spans.begin(), spans.end(),
            [](const TimeSpan& a, const TimeSpan& b) { return std::tie(a.Von, a.Bis) < std::tie(b.Von, b.Bis); });
  std::vector<TimeSpan> merged;
  for (const TimeSpan& span : spans) {
    // Touching spans are not apart.
    if (!merged.empty() && span.Von <= merged.back().Bis)
      merged.back().Bis = std::max(merged.back().Bis, span.Bis);
    else
      merged.push_back(span);
  }
  spans = std::move(merged);
}

int SumMinutes(const std::vector<TimeSpan>& spans) {
  int minutes = 0;
  for (const TimeSpan& span : spans) minutes += span.Bis - span.Von;
  return minutes;
}

QString courseStatParticipantSql(const CourseReportFilter& filter) {
  CourseReportFilter participants = filter;
  participants.AdresseID = 0;
  return QStringLiteral(
             "Select Kurs.Zentrum_id, Kurs.id, Kurs_teilnehmer.Adresse_id, "
             "count(Kurs_teilnehmer_anwesend.id) anzahl "
             " from Kurs inner join Kursart on Kurs.Kursart_id = Kursart.id "
             " inner join Kurs_Teilnehmer on Kurs_Teilnehmer.Kurs_id = Kurs.id"
             " inner join Kurs_teilnehmer_anwesend on "
             "Kurs_teilnehmer_anwesend.Kurs_Teilnehmer_id = Kurs_Teilnehmer.id") +
         courseReportWhere(participants, {}, {}) +
         QStringLiteral(" group by Kurs.Zentrum_id, Kurs.id, Kurs_teilnehmer.Adresse_id");
}

QString courseStatHelperSql(const CourseReportFilter& filter) {
  return QStringLiteral(
             " Select Kurs.Zentrum_id, Kurs_betreuer.Kurs_id, Kurs_betreuer.Adresse_id as "
             "adresse_id_betreuer, "
             " Kurs_betreuer.Preis_pro_einheit as Honorar, "
             "Kurs_betreuer.BETRAG_SONSTIGER_PRO_STUNDE, "
             " Kurs_betreuer_anwesend.kilometer, Kurs_betreuer_anwesend.Is_km_hinfahrt, "
             "Kurs_betreuer_anwesend.Is_km_rueckfahrt, "
             " Kurs_teilnehmer_anwesend.Datum, Kurs_teilnehmer_anwesend.Uhrzeit_von,  "
             "Kurs_teilnehmer_anwesend.Uhrzeit_bis "
             " from Kurs"
             " inner join Kurs_betreuer on Kurs_betreuer.Kurs_id = Kurs.id"
             " inner join Funktion on Kurs_betreuer.funktion_id = funktion.id"
             " inner join Kurs_betreuer_anwesend on Kurs_betreuer.id = "
             "Kurs_betreuer_anwesend.Kurs_betreuer_id"
             " inner join Kurs_teilnehmer_anwesend on Kurs_teilnehmer_anwesend.id = "
             "Kurs_betreuer_anwesend.Kurs_teilnehmer_anwesend_id") +
         courseReportWhere(filter, {}, QStringLiteral("Kurs_betreuer.adresse_id")) +
         QStringLiteral(
             " order by Kurs.Zentrum_id, Kurs_betreuer.Kurs_id, Kurs_teilnehmer_anwesend.Datum, "
             "Kurs_betreuer.Adresse_id, Kurs_teilnehmer_anwesend.Uhrzeit_von,  "
             "Kurs_teilnehmer_anwesend.Uhrzeit_bis");
}

std::vector<CourseStatParticipant> readCourseStatParticipants(db::Connection& connection,
                                                              const CourseReportFilter& filter,
                                                              std::stop_token stop) {
  auto query = connection.prepare(
      TransformSql(courseStatParticipantSql(filter), connection, {}));
  query->open();
  std::vector<CourseStatParticipant> rows;
  while (!stopRequested(stop) && query->next())
    rows.push_back({query->value(0).toInt(), query->value(1).toInt(), query->value(2).toInt(),
                    query->value(3).toInt()});
  query->close();
  return rows;
}

std::vector<CourseStatHelperRow> readCourseStatHelperRows(db::Connection& connection,
                                                          const CourseReportFilter& filter,
                                                          std::stop_token stop) {
  auto query =
      connection.prepare(TransformSql(courseStatHelperSql(filter), connection, {}));
  query->open();
  std::vector<CourseStatHelperRow> rows;
  while (!stopRequested(stop) && query->next()) {
    CourseStatHelperRow row;
    row.ZentrumID = query->value(0).toInt();
    row.KursID = query->value(1).toInt();
    row.AdresseID = query->value(2).toInt();
    row.Honorar = query->value(3).toDouble();
    row.BetragSonstige = query->value(4).toDouble();
    row.Kilometer = query->value(5).toDouble();
    row.Hinfahrt = query->value(6).toInt() == 1;
    row.Rueckfahrt = query->value(7).toInt() == 1;
    row.Datum = query->value(8).toDate();
    row.UhrzeitVon = query->value(9).toInt();
    row.UhrzeitBis = query->value(10).toInt();
    rows.push_back(row);
  }
  query->close();
  return rows;
}

QStringList courseStatHelperColumns() {
  return {QStringLiteral("ZENTRUM_ID"),     QStringLiteral("ZENTRUM"),
          QStringLiteral("KURS_ID"),        QStringLiteral("KURS"),
          QStringLiteral("BETREUER_ID"),    QStringLiteral("BETREUER"),
          QStringLiteral("HONORAR"),        QStringLiteral("BETRAG_SONSTIGE"),
          QStringLiteral("BETRAG_PRO_KM"),  QStringLiteral("ZEIT_MIN"),
          QStringLiteral("ZEIT_STUNDEN"),   QStringLiteral("ZEIT_TEXT"),
          QStringLiteral("ANZAHL_KM"),      QStringLiteral("KOSTEN_KM"),
          QStringLiteral("KOSTEN_HONORAR"), QStringLiteral("KOSTEN_SONSTIGE"),
          QStringLiteral("KOSTEN_SUMME"),   QStringLiteral("KOSTEN_PRO_STUNDE")};
}

namespace {

// `head`, the columns of the figures course and centre rows share (GroupFigures::Values), `tail`.
QStringList withGroupFigureColumns(const QStringList& head, const QStringList& tail) {
  return head +
         QStringList{QStringLiteral("MIN"), QStringLiteral("STUNDEN"), QStringLiteral("ZEIT"),
                     QStringLiteral("ANZAHL_TEILNEHMER"), QStringLiteral("ANZAHL_TEILNAHMEN"),
                     QStringLiteral("KOSTEN_HONORAR"), QStringLiteral("KOSTEN_KM"),
                     QStringLiteral("KOSTEN_SONSTIGE"), QStringLiteral("KOSTEN_SUMME"),
                     QStringLiteral("KOSTEN_SUMME_PRO_STUNDE")} +
         tail;
}

}  // namespace

QStringList courseStatCourseColumns() {
  return withGroupFigureColumns(
      {QStringLiteral("ZENTRUM_ID"), QStringLiteral("ZENTRUM"), QStringLiteral("KURS_ID"),
       QStringLiteral("KURS"), QStringLiteral("KURSART_ID"), QStringLiteral("KURSART")},
      {QStringLiteral("TEILNEHMERPREIS_PRO_STUNDE"), QStringLiteral("BETRAG_SUMME_TEILNEHMER"),
       QStringLiteral("BETRAG_SALDO"), QStringLiteral("BETRAG_SALDO_PRO_STUNDE")});
}

QStringList courseStatCentreColumns() {
  return withGroupFigureColumns(
      {QStringLiteral("ZENTRUM_ID"), QStringLiteral("ZENTRUM"), QStringLiteral("KOSTEN_PRO_STUNDE")},
      {QStringLiteral("BETRAG_SUMME_TEILNEHMER"), QStringLiteral("BETRAG_SALDO"),
       QStringLiteral("BETRAG_SADLO_PRO_STUNDE")});
}

CourseStatistics courseStatistics(const std::vector<CourseStatParticipant>& participants,
                                  const std::vector<CourseStatHelperRow>& helperRows,
                                  const CourseStatLookups& lookups) {
  // Participants per course and per centre: (ID, address) -> attendances.
  std::map<std::pair<int, int>, int> perCourse, perCentre;
  for (const CourseStatParticipant& row : participants) {
    perCourse[{row.KursID, row.AdresseID}] += row.Anzahl;
    perCentre[{row.ZentrumID, row.AdresseID}] += row.Anzahl;
  }

  std::map<std::tuple<int, int, int>, HelperFigures> helpers;
  std::map<std::pair<int, int>, GroupFigures> courses;
  std::map<int, GroupFigures> centres;

  auto centreName = [&](int id, double* kostenProStunde) {
    CourseStatCentre centre;
    if (!lookups.Centre(id, centre)) return QStringLiteral("Kein Zentrum");
    if (kostenProStunde) *kostenProStunde = centre.KostenProStunde;
    return centre.VKey.left(100);
  };

  // The open day groups: their key and the time spans (and, for the helper, the kilometres).
  struct Day {
    std::optional<std::tuple<int, int, int, QDate>> Key;  // centre, course, helper, date
    std::vector<TimeSpan> Spans;
    double Kilometer = 0;
    bool Hinfahrt = false;
    bool Rueckfahrt = false;
  };
  Day helperDay, courseDay, centreDay;

  auto closeHelperDay = [&] {
    if (!helperDay.Key) return;
    HelperFigures& helper = helpers.at(
        {std::get<0>(*helperDay.Key), std::get<1>(*helperDay.Key), std::get<2>(*helperDay.Key)});
    const int ways = (helperDay.Hinfahrt ? 1 : 0) + (helperDay.Rueckfahrt ? 1 : 0);
    helper.AnzahlKm += ways * helperDay.Kilometer;
    MergeTimeSpans(helperDay.Spans);
    helper.ZeitMin += SumMinutes(helperDay.Spans);
    // Money from the minutes, not from the hours rounded for display.
    const double hours = helper.ZeitMin / 60.0;
    if (helper.BetragSonstige != 0) helper.KostenSonstige = round2(helper.BetragSonstige * hours);
    helper.KostenHonorar = round2(helper.Honorar * hours);
    helper.KostenKm = round2(helper.AnzahlKm * helper.BetragProKm.value_or(0));
    helper.KostenSumme = helper.KostenKm + helper.KostenHonorar + helper.KostenSonstige.value_or(0);
    helper.KostenProStunde = hours != 0 ? round2(helper.KostenSumme / hours) : 0;
    helperDay = {};
  };
  auto closeCourseDay = [&] {
    if (!courseDay.Key) return;
    const int kurs = std::get<1>(*courseDay.Key);
    GroupFigures& course = courses.at({std::get<0>(*courseDay.Key), kurs});
    MergeTimeSpans(courseDay.Spans);
    course.Min += SumMinutes(courseDay.Spans);
    std::tie(course.AnzahlTeilnehmer, course.AnzahlTeilnahmen) = countParticipants(perCourse, kurs);
    course.BetragSummeTeilnehmer = course.AnzahlTeilnahmen * course.TeilnehmerpreisProStunde;
    courseDay = {};
  };
  auto closeCentreDay = [&] {
    if (!centreDay.Key) return;
    const int zentrum = std::get<0>(*centreDay.Key);
    GroupFigures& centre = centres.at(zentrum);
    MergeTimeSpans(centreDay.Spans);
    centre.Min += SumMinutes(centreDay.Spans);
    centre.KostenSonstige = round2(centre.Min / 60.0 * centre.KostenProStunde);
    std::tie(centre.AnzahlTeilnehmer, centre.AnzahlTeilnahmen) =
        countParticipants(perCentre, zentrum);
    centreDay = {};
  };

  for (const CourseStatHelperRow& row : helperRows) {
    const auto helperKey = std::make_tuple(row.ZentrumID, row.KursID, row.AdresseID, row.Datum);
    const auto courseKey = std::make_tuple(row.ZentrumID, row.KursID, 0, row.Datum);
    const auto centreKey = std::make_tuple(row.ZentrumID, 0, 0, row.Datum);
    if (helperDay.Key != helperKey) {
      closeHelperDay();
      helperDay.Key = helperKey;
      if (!helpers.count({row.ZentrumID, row.KursID, row.AdresseID})) {
        HelperFigures helper;
        helper.ZentrumID = row.ZentrumID;
        helper.Zentrum = centreName(row.ZentrumID, nullptr);
        helper.KursID = row.KursID;
        helper.BetreuerID = row.AdresseID;
        CourseStatHelper person;
        if (lookups.Helper(row.AdresseID, person)) {
          helper.Betreuer = ((person.Name1 + u' ' + person.Name2).trimmed() + u' ' + person.Vorname)
                                .left(100);
          helper.BetragProKm = person.BetragProKm;
        }
        helper.Honorar = row.Honorar;
        helper.BetragSonstige = row.BetragSonstige;
        helpers.emplace(std::make_tuple(row.ZentrumID, row.KursID, row.AdresseID), helper);
      }
    }
    if (courseDay.Key != courseKey) {
      closeCourseDay();
      courseDay.Key = courseKey;
      if (!courses.count({row.ZentrumID, row.KursID})) {
        GroupFigures course;
        course.ZentrumID = row.ZentrumID;
        course.Zentrum = centreName(row.ZentrumID, nullptr);
        course.KursID = row.KursID;
        CourseStatCourse found;
        if (lookups.Course(row.KursID, found)) {
          course.KursartID = found.KursartID;
          course.TeilnehmerpreisProStunde = found.PreisProEinheit;
          QString type;
          const QString place = QString::number(found.Nummer) + QStringLiteral(" Ort: ") +
                                found.Seminarort;
          if (lookups.CourseType(found.KursartID, type)) {
            course.Kursart = type;
            course.Kurs = (type.left(10) + QStringLiteral(" - ") + place).left(100);
          } else {
            course.Kurs = place.left(100);
          }
        } else {
          course.Kurs = QStringLiteral("Kein Kurs");
        }
        courses.emplace(std::make_pair(row.ZentrumID, row.KursID), course);
      }
    }
    if (centreDay.Key != centreKey) {
      closeCentreDay();
      centreDay.Key = centreKey;
      if (!centres.count(row.ZentrumID)) {
        GroupFigures centre;
        centre.ZentrumID = row.ZentrumID;
        centre.Zentrum = centreName(row.ZentrumID, &centre.KostenProStunde);
        centres.emplace(row.ZentrumID, centre);
      }
    }
    const TimeSpan span{row.UhrzeitVon, row.UhrzeitBis};
    centreDay.Spans.push_back(span);
    courseDay.Spans.push_back(span);
    helperDay.Spans.push_back(span);
    // The day's longest distance, each way counted when any row sets it.
    if (row.Kilometer != 0 && row.Datum.isValid()) {
      helperDay.Kilometer = std::max(helperDay.Kilometer, row.Kilometer);
      helperDay.Hinfahrt = helperDay.Hinfahrt || row.Hinfahrt;
      helperDay.Rueckfahrt = helperDay.Rueckfahrt || row.Rueckfahrt;
    }
  }
  closeHelperDay();
  closeCourseDay();
  closeCentreDay();

  // Totals: the helpers into their courses, the courses into their centres.
  for (const auto& [key, helper] : helpers) {
    GroupFigures& course = courses.at({helper.ZentrumID, helper.KursID});
    course.KostenHonorar += helper.KostenHonorar;
    course.KostenSonstige += helper.KostenSonstige.value_or(0);
    course.KostenKm += helper.KostenKm;
  }
  for (auto& [key, course] : courses) {
    course.Settle();
    GroupFigures& centre = centres.at(course.ZentrumID);
    centre.KostenHonorar += course.KostenHonorar;
    centre.KostenSonstige += course.KostenSonstige;
    centre.KostenKm += course.KostenKm;
    centre.BetragSummeTeilnehmer += course.BetragSummeTeilnehmer;
  }
  for (auto& [key, centre] : centres) centre.Settle();

  CourseStatistics result;
  for (const auto& [key, h] : helpers)
    result.Daten.AddRow({h.ZentrumID, h.Zentrum, h.KursID, courses.at({h.ZentrumID, h.KursID}).Kurs,
                         h.BetreuerID, h.Betreuer, h.Honorar, h.BetragSonstige,
                         optionalValue(h.BetragProKm), h.ZeitMin, round3(h.ZeitMin / 60.0),
                         MinutesToTimeText(h.ZeitMin, false), h.AnzahlKm, h.KostenKm,
                         h.KostenHonorar, optionalValue(h.KostenSonstige), h.KostenSumme,
                         h.KostenProStunde});
  for (const auto& [key, c] : courses)
    result.Kurs.AddRow(c.Values({c.ZentrumID, c.Zentrum, c.KursID, c.Kurs, c.KursartID, c.Kursart},
                                {c.TeilnehmerpreisProStunde, c.BetragSummeTeilnehmer,
                                 c.BetragSaldo, optionalValue(c.BetragSaldoProStunde)}));
  for (const auto& [key, z] : centres)
    result.Zentrum.AddRow(z.Values({z.ZentrumID, z.Zentrum, z.KostenProStunde},
                                   {z.BetragSummeTeilnehmer, z.BetragSaldo,
                                    optionalValue(z.BetragSaldoProStunde)}));
  return result;
}

}  // namespace qdl

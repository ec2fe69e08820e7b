#include "care/Appointments.h"

#include "care/Recurrence.h"
#include "framework/data/uBaseTypes.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uSqlConditions.h"

#include <QtCore/QHash>

namespace {

const QString kAppointmentSelect = QStringLiteral(
    " Select Betreuung.Id, Betreuung_taetigkeit.Id as Betreuung_taetigkeit_Id, "
    " bt.id as Betreuter_id, bt.name1 as Betreuter_name1, bt.vorname as Betreuter_vorname, "
    " bt.ort as Betreuter_ort, ma.id as Mitarbeiter_id, ma.name1 as Mitarbeiter_name1, "
    " ma.vorname as Mitarbeiter_vorname, ma.ort as Mitarbeiter_ort, "
    " Betreuung_taetigkeit.Beginn, Betreuung_taetigkeit.Ende, Betreuung_taetigkeit.Serientyp, "
    " Betreuung_taetigkeit.Taetigkeit_id, Taetigkeit.vkey as Taetigkeit, Taetigkeit.Farbe, "
    " Betreuung_taetigkeit.Taetigkeit_info,  Betreuung_taetigkeit.Uhrzeit_von, "
    " Betreuung_taetigkeit.Uhrzeit_bis, Betreuung_taetigkeit.Nacht, "
    " Betreuung_taetigkeit.St_t_tage, Betreuung_taetigkeit.St_w_woche, "
    " Betreuung_taetigkeit.St_w_montag, Betreuung_taetigkeit.St_w_dienstag, "
    " Betreuung_taetigkeit.St_w_mittwoch, Betreuung_taetigkeit.St_w_donnerstag, "
    " Betreuung_taetigkeit.St_w_freitag, Betreuung_taetigkeit.St_w_samstag, "
    " Betreuung_taetigkeit.St_w_sonntag, Betreuung_taetigkeit.St_m_tag, "
    " Betreuung_taetigkeit.St_m_monat, Betreuung_taetigkeit.St_m_art, "
    " Betreuung_taetigkeit.St_m_wtag, Betreuung_taetigkeit.St_j_art, "
    " Betreuung_taetigkeit.St_j_tag, Betreuung_taetigkeit.St_j_monat, "
    "Betreuung_taetigkeit.St_j_wtag "
    " from Betreuung "
    " inner join Adresse bt on bt.id = Betreuung.Adresse_id_betreuter "
    " inner join Betreuung_taetigkeit on Betreuung_taetigkeit.Betreuung_id = Betreuung.id "
    " inner join Adresse ma on ma.id = Betreuung_taetigkeit.Adresse_id_mitarbeiter "
    " inner join Taetigkeit on Taetigkeit.id = Betreuung_taetigkeit.Taetigkeit_id ");

constexpr int kFieldWidth = 100;
constexpr int kHintWidth = 300;
constexpr int kMissingColour = 255;  // red

// The current row's values by column name, the column positions looked up once.
class AppointmentRow {
 public:
  explicit AppointmentRow(const TCustomDataAccess& query) : query_(query) {
    for (int i = 0; i < query.GetFieldCount(); ++i) index_.insert(query.GetFieldName(i).toUpper(), i);
  }
  QString text(const char* column) const {
    return query_.GetValueByIndex(index_.value(QString::fromLatin1(column), -1));
  }
  int number(const char* column, int fallback) const {
    bool ok = false;
    const int value = text(column).toInt(&ok);
    return ok ? value : fallback;
  }
  QDate day(const char* column) const {
    return QDate::fromString(text(column).left(10), Qt::ISODate);
  }

 private:
  const TCustomDataAccess& query_;
  QHash<QString, int> index_;
};

qdl::RecurrencePattern patternOf(const AppointmentRow& row) {
  qdl::RecurrencePattern p;
  p.SERIENTYP = row.number("SERIENTYP", 0);
  p.BEGINN = row.day("BEGINN");
  p.ENDE = row.day("ENDE");
  p.UHRZEIT_VON = row.number("UHRZEIT_VON", 0);
  p.UHRZEIT_BIS = row.number("UHRZEIT_BIS", 0);
  p.NACHT = row.number("NACHT", 0);
  p.ST_T_TAGE = row.number("ST_T_TAGE", 1);
  p.ST_W_WOCHE = row.number("ST_W_WOCHE", 1);
  p.ST_W_TAGE = {row.number("ST_W_MONTAG", 0),  row.number("ST_W_DIENSTAG", 0),
                 row.number("ST_W_MITTWOCH", 0), row.number("ST_W_DONNERSTAG", 0),
                 row.number("ST_W_FREITAG", 0),  row.number("ST_W_SAMSTAG", 0),
                 row.number("ST_W_SONNTAG", 0)};
  p.ST_M_TAG = row.number("ST_M_TAG", 0);
  p.ST_M_MONAT = row.number("ST_M_MONAT", 0);
  p.ST_M_ART = row.number("ST_M_ART", 0);
  p.ST_M_WTAG = row.number("ST_M_WTAG", 0);
  p.ST_J_ART = row.number("ST_J_ART", 0);
  p.ST_J_TAG = row.number("ST_J_TAG", 0);
  p.ST_J_MONAT = row.number("ST_J_MONAT", 0);
  p.ST_J_WTAG = row.number("ST_J_WTAG", 0);
  return p;
}

// What every appointment of the current row shares.
qdl::Appointment templateOf(const AppointmentRow& row) {
  const auto person = [](const QString& name1, const QString& vorname) {
    return (name1.left(50) + u' ' + vorname).trimmed().left(kFieldWidth);
  };
  qdl::Appointment a;
  a.Betreuung_id = row.number("ID", 0);
  a.Mitarbeiter_id =
      (row.text("MITARBEITER_NAME1").trimmed().left(30) + row.text("MITARBEITER_ID")).left(kFieldWidth);
  a.Mitarbeiter = person(row.text("MITARBEITER_NAME1"), row.text("MITARBEITER_VORNAME"));
  const QString typeKey = row.text("TAETIGKEIT").trimmed().left(50);
  a.Taetigkeit_id = (typeKey + row.text("TAETIGKEIT_ID")).left(kFieldWidth);
  a.Taetigkeit = typeKey.isEmpty() ? row.text("TAETIGKEIT_INFO").trimmed().left(50) : typeKey;
  a.Betreuter_id =
      (row.text("BETREUTER_NAME1").trimmed().left(30) + row.text("BETREUTER_ID")).left(kFieldWidth);
  a.Betreuter = person(row.text("BETREUTER_NAME1"), row.text("BETREUTER_VORNAME"));
  a.Beschreibung = (QStringLiteral("Betreuter: ") + a.Betreuter + QStringLiteral("\rMitarbeiter: ") +
                    a.Mitarbeiter + QStringLiteral("\rTätigkeit: ") + a.Taetigkeit)
                       .trimmed()
                       .left(kHintWidth);
  a.Farbe = row.number("FARBE", kMissingColour);
  return a;
}

}  // namespace

QList<int> BuildAppointments(int Days, const QString& Where,
                             std::unique_ptr<qdl::AppointmentSet>& Appointments,
                             const QDate& StartDate, db::Connection* connection) {
  if (!Appointments)
    Appointments = std::make_unique<qdl::AppointmentSet>();
  else
    Appointments->clear();

  TCustomDataAccess query(connection);
  const QString sql =
      kAppointmentSelect +
      BuildWhereClause(Where, BuildSqlConditionInt(QStringLiteral("BETREUUNG_TAETIGKEIT.SERIENTYP"),
                                                   QStringLiteral("<"), 5));
  QList<int> refused;
  if (!query.Open(sql)) {
    // No row is no appointment; a query that failed must not look like an empty plan.
    if (!query.LastError().isEmpty()) throw qdl::BaseError(query.LastError());
    return refused;
  }
  const AppointmentRow row(query);
  do {
    const auto times = qdl::recurrenceAppointments(patternOf(row), StartDate, Days);
    if (!times) {
      refused << row.number("BETREUUNG_TAETIGKEIT_ID", 0);
      continue;
    }
    if (times->empty()) continue;
    const qdl::Appointment shared = templateOf(row);
    for (const qdl::AppointmentTime& time : *times) {
      qdl::Appointment& appointment = Appointments->emplace_back(shared);
      appointment.Datum = time.Datum;
      appointment.VonZeit = time.VonZeit;
      appointment.BisZeit = time.BisZeit;
    }
  } while (query.Next());
  query.Close();
  return refused;
}

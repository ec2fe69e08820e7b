/*
 * Turns the stored series of planned care activities into dated appointments for a range of days.
 * BuildAppointments runs one joined query, and AppointmentQueryRow reads whichever row the query
 * stands on, so its values change with each step. The row's pattern is expanded first; only when
 * it yields times is a template with names, hint and colour built and copied once per time.
 * AppointmentNameCache keeps the formatted names for one build. Row reader and cache hold
 * references, so query, row and cache must be created in that order.
 */
#include "care/Appointments.h"

#include "care/Recurrence.h"
#include "framework/data/uBaseTypes.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uSqlConditions.h"

#include <QtCore/QHash>

#include <array>

namespace {

// Adresse is joined twice, as bt for the client and ma for the worker, so a condition on an
// address has to use these aliases. A column that is to be read needs a result name that, in upper
// case, stands in kAppointmentFieldNames. The trailing blank separates the text from the where
// clause appended later.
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

constexpr int kAppointmentTextWidth = 100;
constexpr int kAppointmentHintWidth = 300;
constexpr int kAppointmentMissingColour = 255;  // red

// The columns read from each row, in one list so their positions are looked up once.
// clang-format off
enum AppointmentField {
  afID, afBETREUUNG_TAETIGKEIT_ID, afBETREUTER_ID, afBETREUTER_NAME1, afBETREUTER_VORNAME,
  afMITARBEITER_ID, afMITARBEITER_NAME1, afMITARBEITER_VORNAME, afBEGINN, afENDE, afSERIENTYP,
  afTAETIGKEIT_ID, afTAETIGKEIT, afFARBE, afTAETIGKEIT_INFO, afUHRZEIT_VON, afUHRZEIT_BIS,
  afNACHT, afST_T_TAGE, afST_W_WOCHE, afST_W_MONTAG, afST_W_DIENSTAG, afST_W_MITTWOCH,
  afST_W_DONNERSTAG, afST_W_FREITAG, afST_W_SAMSTAG, afST_W_SONNTAG, afST_M_TAG, afST_M_MONAT,
  afST_M_ART, afST_M_WTAG, afST_J_ART, afST_J_TAG, afST_J_MONAT, afST_J_WTAG,
  kAppointmentFieldCount
};

// Indexed by AppointmentField, so both lists must keep the same order: afBEGINN is 8, and entry 8
// is "BEGINN". A new field goes into both at the same place; with a name too few the last entry is
// null and the code still compiles.
const char* const kAppointmentFieldNames[kAppointmentFieldCount] = {
  "ID", "BETREUUNG_TAETIGKEIT_ID", "BETREUTER_ID", "BETREUTER_NAME1", "BETREUTER_VORNAME",
  "MITARBEITER_ID", "MITARBEITER_NAME1", "MITARBEITER_VORNAME", "BEGINN", "ENDE", "SERIENTYP",
  "TAETIGKEIT_ID", "TAETIGKEIT", "FARBE", "TAETIGKEIT_INFO", "UHRZEIT_VON", "UHRZEIT_BIS",
  "NACHT", "ST_T_TAGE", "ST_W_WOCHE", "ST_W_MONTAG", "ST_W_DIENSTAG", "ST_W_MITTWOCH",
  "ST_W_DONNERSTAG", "ST_W_FREITAG", "ST_W_SAMSTAG", "ST_W_SONNTAG", "ST_M_TAG", "ST_M_MONAT",
  "ST_M_ART", "ST_M_WTAG", "ST_J_ART", "ST_J_TAG", "ST_J_MONAT", "ST_J_WTAG"};
// clang-format on

// The current row's values as the database gives them, read by their types.
class AppointmentQueryRow {
 public:
  // The query must be open already, because the positions come from its result columns. Names are
  // compared in upper case, so their letter case in the statement does not matter; a name missing
  // from the result gets position -1.
  explicit AppointmentQueryRow(const TCustomDataAccess& query) : query_(query) {
    QHash<QString, int> positions;
    for (int i = 0; i < query.GetFieldCount(); ++i)
      positions.insert(query.GetFieldName(i).toUpper(), i);
    for (int field = 0; field < kAppointmentFieldCount; ++field)
      index_[static_cast<std::size_t>(field)] =
          positions.value(QString::fromLatin1(kAppointmentFieldNames[field]), -1);
  }
  QVariant value(AppointmentField field) const {
    return query_.GetVariantByIndex(index_[static_cast<std::size_t>(field)]);
  }
  QString text(AppointmentField field) const { return value(field).toString(); }
  // `fallback` for NULL and for what is not a whole number.
  int number(AppointmentField field, int fallback) const {
    const QVariant v = value(field);
    // A typed NULL would convert to 0 with ok set and so hide the fallback; it is therefore asked
    // for first.
    if (v.isNull()) return fallback;
    bool ok = false;
    const int result = v.toInt(&ok);
    return ok ? result : fallback;
  }
  QDate day(AppointmentField field) const {
    const QVariant v = value(field);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
  }

 private:
  const TCustomDataAccess& query_;
  std::array<int, kAppointmentFieldCount> index_{};
};

qdl::RecurrencePattern appointmentPatternOf(const AppointmentQueryRow& row) {
  qdl::RecurrencePattern p;
  p.SERIENTYP = row.number(afSERIENTYP, 0);
  p.BEGINN = row.day(afBEGINN);
  p.ENDE = row.day(afENDE);
  p.UHRZEIT_VON = row.number(afUHRZEIT_VON, 0);
  p.UHRZEIT_BIS = row.number(afUHRZEIT_BIS, 0);
  p.NACHT = row.number(afNACHT, 0);
  // These two fall back to 1 where the other numbers fall back to 0; a stored 0 still passes
  // through as 0.
  p.ST_T_TAGE = row.number(afST_T_TAGE, 1);
  p.ST_W_WOCHE = row.number(afST_W_WOCHE, 1);
  p.ST_W_TAGE = {row.number(afST_W_MONTAG, 0),   row.number(afST_W_DIENSTAG, 0),
                 row.number(afST_W_MITTWOCH, 0), row.number(afST_W_DONNERSTAG, 0),
                 row.number(afST_W_FREITAG, 0),  row.number(afST_W_SAMSTAG, 0),
                 row.number(afST_W_SONNTAG, 0)};
  p.ST_M_TAG = row.number(afST_M_TAG, 0);
  p.ST_M_MONAT = row.number(afST_M_MONAT, 0);
  p.ST_M_ART = row.number(afST_M_ART, 0);
  p.ST_M_WTAG = row.number(afST_M_WTAG, 0);
  p.ST_J_ART = row.number(afST_J_ART, 0);
  p.ST_J_TAG = row.number(afST_J_TAG, 0);
  p.ST_J_MONAT = row.number(afST_J_MONAT, 0);
  p.ST_J_WTAG = row.number(afST_J_WTAG, 0);
  return p;
}

// The key and the shown name of a worker, a client or an activity type.
struct AppointmentNames {
  QString key;
  QString name;
};

// Names made once per build by their row's ID: the same workers and types stand in many rows.
class AppointmentNameCache {
 public:
  explicit AppointmentNameCache(const AppointmentQueryRow& row) : row_(row) {}

  const AppointmentNames& worker() {
    return person(workers_, afMITARBEITER_ID, afMITARBEITER_NAME1, afMITARBEITER_VORNAME);
  }
  const AppointmentNames& client() {
    return person(clients_, afBETREUTER_ID, afBETREUTER_NAME1, afBETREUTER_VORNAME);
  }
  // The name is the type's key, empty without one.
  const AppointmentNames& type() {
    // A type without key text keeps an empty name here. TAETIGKEIT_INFO belongs to the single row
    // and must not be cached for the type, so appointmentTemplateOf puts it in.
    return cached(types_, afTAETIGKEIT_ID, [this] {
      const QString typeKey = row_.text(afTAETIGKEIT).trimmed().left(50);
      return AppointmentNames{(typeKey + row_.text(afTAETIGKEIT_ID)).left(kAppointmentTextWidth),
                              typeKey};
    });
  }

 private:
  // Makes the names on the first row that carries an ID and returns the stored ones afterwards.
  // Use the returned reference only until the next call: an insert may move the entries, and
  // uncached_ is overwritten.
  template <typename Make>
  const AppointmentNames& cached(QHash<int, AppointmentNames>& cache, AppointmentField id,
                                 Make make) {
    const QVariant value = row_.value(id);
    // A NULL ID would convert to 0 and share the entry of ID 0, so such rows get their names made
    // anew each time.
    if (value.isNull()) return uncached_ = make();
    const int key = value.toInt();
    auto found = cache.constFind(key);
    if (found == cache.constEnd()) found = cache.insert(key, make());
    return *found;
  }
  // NAME1 "Muster", VORNAME "Eva" and ID 17 give the key "Muster17" and the name "Muster Eva". The
  // outer trim removes the blank that an empty VORNAME leaves behind.
  const AppointmentNames& person(QHash<int, AppointmentNames>& cache, AppointmentField id,
                                 AppointmentField name1, AppointmentField vorname) {
    return cached(cache, id, [&] {
      const QString name = row_.text(name1);
      return AppointmentNames{
          (name.trimmed().left(30) + row_.text(id)).left(kAppointmentTextWidth),
          (name.left(50) + u' ' + row_.text(vorname)).trimmed().left(kAppointmentTextWidth)};
    });
  }

  const AppointmentQueryRow& row_;
  QHash<int, AppointmentNames> workers_;
  QHash<int, AppointmentNames> clients_;
  QHash<int, AppointmentNames> types_;
  AppointmentNames uncached_;
};

// What every appointment of the current row shares.
qdl::Appointment appointmentTemplateOf(const AppointmentQueryRow& row,
                                       AppointmentNameCache& names) {
  qdl::Appointment a;
  a.Betreuung_id = row.number(afID, 0);
  // Copied out before type() is called, which would overwrite the same uncached entry if both IDs
  // were NULL.
  const AppointmentNames& worker = names.worker();
  a.Mitarbeiter_id = worker.key;
  a.Mitarbeiter = worker.name;
  const AppointmentNames& type = names.type();
  a.Taetigkeit_id = type.key;
  a.Taetigkeit = type.name.isEmpty() ? row.text(afTAETIGKEIT_INFO).trimmed().left(50) : type.name;
  const AppointmentNames& client = names.client();
  a.Betreuter_id = client.key;
  a.Betreuter = client.name;
  // Carriage returns split the hint into three lines. At full length these take 11 + 100, 14 + 100
  // and 12 + 50 characters, 287 in all, so the cut at 300 only matters if a width grows.
  a.Beschreibung =
      (QStringLiteral("Betreuter: ") + a.Betreuter + QStringLiteral("\rMitarbeiter: ") +
       a.Mitarbeiter + QStringLiteral("\rTätigkeit: ") + a.Taetigkeit)
          .trimmed()
          .left(kAppointmentHintWidth);
  a.Farbe = row.number(afFARBE, kAppointmentMissingColour);
  return a;
}

}  // namespace

QList<int> BuildAppointments(int Days, const QString& Where,
                             std::unique_ptr<qdl::AppointmentSet>& Appointments,
                             const QDate& StartDate, db::Connection* connection) {
  // Emptied before the query runs, so after a failure or an empty result the caller does not keep
  // the appointments of the previous build.
  if (!Appointments)
    Appointments = std::make_unique<qdl::AppointmentSet>();
  else
    Appointments->clear();

  TCustomDataAccess query(connection);
  // Rows with SERIENTYP 5 or more are left out by the database, and so are those with NULL, for
  // which the comparison is not true.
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
  const AppointmentQueryRow row(query);
  AppointmentNameCache names(row);
  // Open already stands on the first row, so the body runs before the first Next. A continue jumps
  // to the loop condition and so still moves on.
  do {
    const auto times = qdl::recurrenceAppointments(appointmentPatternOf(row), StartDate, Days);
    // No value means that the pattern cannot be expanded, an empty list only that it has no
    // appointment in the range; just the first case is reported.
    if (!times) {
      // The activity's own ID, not that of the care case, because one case can have several
      // activities.
      refused << row.number(afBETREUUNG_TAETIGKEIT_ID, 0);
      continue;
    }
    if (times->empty()) continue;
    const qdl::Appointment shared = appointmentTemplateOf(row, names);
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

#pragma once
// What the care benchmarks share: the care area's tables in a bench database, the care plan of
// 500 cases with three planned activities each, the SELECT that the appointments are built
// from, and the care windows registered as the program registers them.

#include "addresses/AddressesService.h"
#include "bench/BenchSchema.h"
#include "care/CareService.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uFormClasses.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>

namespace bench {

// The framework's, the address area's and the care area's tables in their final form, and the
// connection made the program's default.
inline void createCareTables(db::Connection& connection) {
  createBenchSchema(connection, [](TSchemaRegistry& registry) {
    qdl::registerAddressesSchema(registry);
    qdl::registerCareSchema(registry);
  });
  BaseConfig.Connection = &connection;
}

// The search lists and edit windows that the care windows open by class name.
inline void registerCareWindows() {
  qdl::registerSearchForms();
  qdl::registerBaseForms();
  qdl::registerCareParts();
}

// Twenty workers (IDs 1 to 20), four activity types (101 to 104); 500 care cases (101001 to
// 101500), each with one client (1001 to 1500) and three activities whose pattern (daily,
// weekly, monthly by day and by weekday, yearly, once), interval and beginning (up to ten years
// before 1 June 2024) turn with the running number; most are open-ended.
inline void addCarePlan(db::Connection& connection) {
  connection.executeImmediate(QStringLiteral(
      "execute block as declare c integer = 1; declare a integer; declare id integer = 1000; "
      "declare k integer; begin "
      "while (c <= 20) do begin "
      "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME) values (:c, 0, 'M' || :c, "
      "    'Helfer' || :c, 'Vorname'); c = c + 1; end "
      "c = 1; while (c <= 4) do begin "
      "  insert into TAETIGKEIT (ID, RVS, VKEY, FARBE) values (100 + :c, 0, 'Typ' || :c, "
      "    65280 * :c); c = c + 1; end "
      "c = 1; while (c <= 500) do begin "
      "  id = id + 1; "
      "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME) values (:id, 0, 'K' || :id, "
      "    'Klient' || :c, 'Anna'); "
      "  insert into BETREUUNG (ID, RVS, VKEY, ADRESSE_ID_BETREUTER) values (:id + 100000, 0, "
      "    :c, :id); "
      "  a = 0; while (a < 3) do begin "
      "    k = mod(:c * 3 + :a, 7); "
      "    insert into BETREUUNG_TAETIGKEIT (ID, RVS, BETREUUNG_ID, ADRESSE_ID_MITARBEITER, "
      "      TAETIGKEIT_ID, SERIENTYP, BEGINN, ENDE, UHRZEIT_VON, UHRZEIT_BIS, NACHT, "
      "      ST_T_TAGE, ST_W_WOCHE, ST_W_MONTAG, ST_W_DIENSTAG, ST_W_MITTWOCH, "
      "      ST_W_DONNERSTAG, ST_W_FREITAG, ST_W_SAMSTAG, ST_W_SONNTAG, ST_M_TAG, ST_M_MONAT, "
      "      ST_M_ART, ST_M_WTAG, ST_J_ART, ST_J_TAG, ST_J_MONAT, ST_J_WTAG) values ("
      "      :id * 10 + :a + 200000, 0, :id + 100000, mod(:c + :a, 20) + 1, "
      "      101 + mod(:a, 4), "
      "      decode(:k, 0, 1, 1, 1, 2, 2, 3, 2, 4, 3, 5, 4, 0), "
      "      dateadd(day, -mod(:c * 37 + :a * 11, 3650), date '2024-06-01'), "
      "      iif(mod(:c, 10) = 0, date '2024-06-20', null), "
      "      480 + 60 * :a, iif(mod(:c, 9) = 0, 60, 570 + 60 * :a), iif(mod(:c, 13) = 0, 1, 0), "
      "      1 + mod(:c, 3), 1 + mod(:c, 2), 1, 0, 1, 0, 1, 0, 0, "
      "      iif(mod(:c, 2) = 0, 1 + mod(:c, 31), 1 + mod(:c, 5)), 1 + mod(:c, 2), mod(:c, 2), "
      "      1 + mod(:c, 7), "
      "      mod(:c, 2), iif(mod(:c, 2) = 0, 1 + mod(:c, 28), 1 + mod(:c, 5)), "
      "      1 + mod(:c, 12), 1 + mod(:c, 7)); "
      "    a = a + 1; end "
      "  c = c + 1; end end"));
}

// The SELECT BuildAppointments runs, with its condition on the kind of series and `where`.
inline QString appointmentSelect(const QString& where = {}) {
  return QStringLiteral(
             " Select Betreuung.Id, Betreuung_taetigkeit.Id as Betreuung_taetigkeit_Id, "
             " bt.id as Betreuter_id, bt.name1 as Betreuter_name1, bt.vorname as "
             "Betreuter_vorname, bt.ort as Betreuter_ort, ma.id as Mitarbeiter_id, ma.name1 as "
             "Mitarbeiter_name1, ma.vorname as Mitarbeiter_vorname, ma.ort as Mitarbeiter_ort, "
             " Betreuung_taetigkeit.Beginn, Betreuung_taetigkeit.Ende, "
             "Betreuung_taetigkeit.Serientyp, Betreuung_taetigkeit.Taetigkeit_id, Taetigkeit.vkey "
             "as Taetigkeit, Taetigkeit.Farbe, Betreuung_taetigkeit.Taetigkeit_info,  "
             "Betreuung_taetigkeit.Uhrzeit_von, Betreuung_taetigkeit.Uhrzeit_bis, "
             "Betreuung_taetigkeit.Nacht, Betreuung_taetigkeit.St_t_tage, "
             "Betreuung_taetigkeit.St_w_woche, Betreuung_taetigkeit.St_w_montag, "
             "Betreuung_taetigkeit.St_w_dienstag, Betreuung_taetigkeit.St_w_mittwoch, "
             "Betreuung_taetigkeit.St_w_donnerstag, Betreuung_taetigkeit.St_w_freitag, "
             "Betreuung_taetigkeit.St_w_samstag, Betreuung_taetigkeit.St_w_sonntag, "
             "Betreuung_taetigkeit.St_m_tag, Betreuung_taetigkeit.St_m_monat, "
             "Betreuung_taetigkeit.St_m_art, Betreuung_taetigkeit.St_m_wtag, "
             "Betreuung_taetigkeit.St_j_art, Betreuung_taetigkeit.St_j_tag, "
             "Betreuung_taetigkeit.St_j_monat, Betreuung_taetigkeit.St_j_wtag "
             " from Betreuung  inner join Adresse bt on bt.id = Betreuung.Adresse_id_betreuter "
             " inner join Betreuung_taetigkeit on Betreuung_taetigkeit.Betreuung_id = "
             "Betreuung.id  inner join Adresse ma on ma.id = "
             "Betreuung_taetigkeit.Adresse_id_mitarbeiter  inner join Taetigkeit on Taetigkeit.id "
             "= Betreuung_taetigkeit.Taetigkeit_id ") +
         BuildWhereClause(where,
                          BuildSqlConditionInt(QStringLiteral("BETREUUNG_TAETIGKEIT.SERIENTYP"),
                                               QStringLiteral("<"), 5));
}

}  // namespace bench

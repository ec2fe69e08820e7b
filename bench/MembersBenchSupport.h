#pragma once
// The membership area's benchmark database: the framework's, the address area's and the
// membership area's tables in their final form, with 20,000 memberships of 1 to 4 persons (one
// address each, all in one language and one district) and five dues each, of 2020 to 2024 (the
// last two open), and the record classes pointed at it; the tables alone for other sets of rows.

#include "addresses/AddressesService.h"
#include "bench/BenchSchema.h"
#include "bench/BenchSupport.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uSchemaRegistry.h"
#include "members/MembersService.h"

namespace bench {

inline const int kMemberships = sized(20000);

// The framework's, the address area's and the membership area's tables, and the connection made
// the record classes' default.
inline void createMembersTables(db::Connection& connection) {
  createBenchSchema(connection, [](TSchemaRegistry& registry) {
    qdl::registerAddressesSchema(registry);
    qdl::registerMembersSchema(registry);
  });
  useForRecords(connection);
}

struct MembershipsDatabase : BenchDatabase {
  explicit MembershipsDatabase(const QString& name) : BenchDatabase(name) {
    createMembersTables(*connection);
    BaseConfig.CurrentYear = 2024;

    connection->executeImmediate(QStringLiteral(
        "insert into SPRACHE (ID, RVS, VKEY, DOKUMENTSPRACHE) values (1, 0, 'DE', 0)"));
    connection->executeImmediate(
        QStringLiteral("insert into BEZIRK (ID, RVS, VKEY) values (2, 0, 'NORD')"));
    connection->executeImmediate(QStringLiteral(
        "execute block as declare m integer = 1; declare p integer; declare d integer; "
        "declare id integer = 100; begin "
        "while (m <= %1) do begin "
        "  insert into MITGLIEDSCHAFT (ID, RVS, VKEY, BEZIRK_ID, ART_MITGLIEDSCHAFT, "
        "    AUFNAHMEDATUM) values (:m, 0, :m, 2, mod(:m, 2), '2020-01-01'); "
        "  p = 0; "
        "  while (p <= mod(m, 4)) do begin "
        "    id = id + 1; "
        "    insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, SPRACHE_ID, BEZIRK_ID, "
        "      IS_VERSTORBEN, VERSICHERUNG_VERRECHNET) "
        "      values (:id, 0, 'A' || :id, 'Rossi', 'Anna', 1, 2, 0, 1); "
        "    insert into MITGLIEDSCHAFT_ADRESSE (ID, RVS, MITGLIEDSCHAFT_ID, ADRESSE_ID, "
        "      HAUPTADRESSE, MITGLIEDSNUMMER, IS_DRUCKMITGLIEDSKARTE) values (:id + 1000000, 0, "
        "      :m, :id, iif(:p = 0, 1, 0), :id, 1); "
        "    p = p + 1; end "
        "  d = 0; "
        "  while (d < 5) do begin "
        "    id = id + 1; "
        "    insert into MITGLIEDSCHAFT_FAELLIGKEIT (ID, RVS, MITGLIEDSCHAFT_ID, BESCHREIBUNG, "
        "      GUELTIG_VON, GUELTIG_BIS, FAELLIGKEITSDATUM, FAELLIGKEITSBETRAG, BEZAHLT) values "
        "      (:id + 1000000, 0, :m, 'Beitrag', dateadd(year, -:d, date '2024-01-01'), "
        "      dateadd(year, -:d, date '2024-12-31'), dateadd(year, -:d, date '2024-02-28'), "
        "      35, iif(:d > 1, 1, 0)); "
        "    d = d + 1; end "
        "  m = m + 1; end end").arg(kMemberships));
    connection->executeImmediate(QStringLiteral("set generator G_COMMON_ID to 5000000"));
  }
};

}  // namespace bench

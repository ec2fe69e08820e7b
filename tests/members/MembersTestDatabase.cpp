/*
 * Builds the test database of the membership area and fills it with rows by plain SQL, past the
 * record classes. One registration function feeds both the schema script and the database, so the
 * two describe the same tables. Each helper draws an ID, inserts one row with named parameters and
 * returns that ID, which the caller passes on as a reference; a language therefore has to be added
 * before the address that points to it.
 */
#include "tests/members/MembersTestDatabase.h"

#include "addresses/AddressesService.h"
#include "framework/data/uSchemaRegistry.h"
#include "members/MembersService.h"

namespace memberstest {

namespace {

void registerMembersTables(TSchemaRegistry& registry) {
  qdl::registerAddressesSchema(registry);
  qdl::registerMembersSchema(registry);
}

}  // namespace

QString membersSchemaScript() { return testsupport::areaSchemaScript(registerMembersTables); }

MembersDatabase::MembersDatabase() : AreaDatabase(QStringLiteral("members"), registerMembersTables) {}

int MembersDatabase::addLanguage(const QString& vkey, int dokumentsprache) {
  const int id = nextID();
  auto insert = connection().prepare(QStringLiteral(
      "insert into SPRACHE (ID, RVS, VKEY, DOKUMENTSPRACHE) values (:ID, 0, :VKEY, :DOK)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), vkey);
  insert->setParam(QStringLiteral("DOK"), dokumentsprache);
  insert->execute();
  return id;
}

int MembersDatabase::addAddress(const QString& vkey, const QString& name1, const QString& vorname,
                                int languageID, const QString& anrede, const QString& briefanrede) {
  const int id = nextID();
  auto insert = connection().prepare(QStringLiteral(
      "insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, SPRACHE_ID, ANREDE, BRIEFANREDE, "
      "IS_VERSTORBEN, IS_MITGLIED, PERSPEKTIVE) values (:ID, 0, :VKEY, :NAME1, :VORNAME, :SPRACHE, "
      ":ANREDE, :BRIEFANREDE, 0, 0, 0)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), vkey);
  insert->setParam(QStringLiteral("NAME1"), name1);
  insert->setParam(QStringLiteral("VORNAME"), vorname);
  // An ID of 0 means no language and is stored as null, since a 0 in the column would point to a
  // language that does not exist.
  insert->setParam(QStringLiteral("SPRACHE"), languageID ? QVariant(languageID) : QVariant());
  insert->setParam(QStringLiteral("ANREDE"), anrede);
  insert->setParam(QStringLiteral("BRIEFANREDE"), briefanrede);
  insert->execute();
  return id;
}

int MembersDatabase::addDistrict(const QString& vkey) {
  const int id = nextID();
  // The key goes in as a parameter, so quotes in it need no escaping.
  auto insert = connection().prepare(
      QStringLiteral("insert into BEZIRK (ID, RVS, VKEY) values (:ID, 0, :V)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("V"), vkey);
  insert->execute();
  return id;
}

}  // namespace memberstest

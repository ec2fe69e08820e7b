#include "tests/members/MembersTestDatabase.h"

#include "addresses/AddressesService.h"
#include "framework/data/uSchemaRegistry.h"
#include "members/MembersService.h"
#include "tests/support/RecordConfig.h"

namespace memberstest {

QString membersSchemaScript() {
  TSchemaRegistry registry;
  RegisterFrameworkSchema(registry);
  qdl::registerAddressesSchema(registry);
  qdl::registerMembersSchema(registry);
  QString script = QStringLiteral("create generator G_COMMON_ID;\n");
  if (!registry.FindTable(QStringLiteral("Land")))
    script += QStringLiteral(
        "create table LAND (ID integer not null, RVS integer, VKEY varchar(10) not null, "
        "constraint PK_LAND primary key (ID));\n");
  for (const QString& table : registry.FinalScripts()) script += table + QStringLiteral(";\n");
  // The version table's one row: the seats queue on it for member numbers.
  script += QStringLiteral("insert into Version (UpdateNumber, UpdateNumberData) values (0, 0);\n");
  return script;
}

namespace {

void buildMembersDatabase(const testsupport::TestDatabase& database) {
  auto connection = database.connect();
  for (const QString& statement : qdl::splitSqlScript(membersSchemaScript())) {
    if (statement.startsWith(QLatin1String("insert"), Qt::CaseInsensitive)) {
      connection->prepare(statement)->execute();
    } else {
      connection->executeImmediate(statement);
    }
  }
  connection->close();
}

}  // namespace

MembersDatabase::MembersDatabase()
    : database_(QStringLiteral("members"), buildMembersDatabase), connection_(database_.connect()) {
  testsupport::UseForRecords(connection_.get());
}

MembersDatabase::~MembersDatabase() {
  BaseConfig.Connection = nullptr;
  connection_->close();
}

QStringList queryRows(db::Connection& connection, const QString& sql) {
  auto query = connection.prepare(sql);
  query->open();
  QStringList rows;
  while (query->next()) {
    QStringList values;
    for (int i = 0; i < query->fieldCount(); ++i) {
      const QVariant value = query->value(i);
      values << (value.isNull() ? QStringLiteral("null") : value.toString());
    }
    rows << values.join(u'|');
  }
  query->close();
  return rows;
}

QStringList MembersDatabase::rows(const QString& sql) { return queryRows(*connection_, sql); }

QVariant MembersDatabase::value(const QString& sql) {
  auto query = connection_->prepare(sql);
  query->open();
  const QVariant result = query->next() ? query->value(0) : QVariant();
  query->close();
  return result;
}

int MembersDatabase::nextID() {
  return value(QStringLiteral("select gen_id(G_COMMON_ID, 1) from RDB$DATABASE")).toInt();
}

int MembersDatabase::addLanguage(const QString& vkey, int dokumentsprache) {
  const int id = nextID();
  auto insert = connection_->prepare(QStringLiteral(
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
  auto insert = connection_->prepare(QStringLiteral(
      "insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, SPRACHE_ID, ANREDE, BRIEFANREDE, "
      "IS_VERSTORBEN, IS_MITGLIED, PERSPEKTIVE) values (:ID, 0, :VKEY, :NAME1, :VORNAME, :SPRACHE, "
      ":ANREDE, :BRIEFANREDE, 0, 0, 0)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("VKEY"), vkey);
  insert->setParam(QStringLiteral("NAME1"), name1);
  insert->setParam(QStringLiteral("VORNAME"), vorname);
  insert->setParam(QStringLiteral("SPRACHE"), languageID ? QVariant(languageID) : QVariant());
  insert->setParam(QStringLiteral("ANREDE"), anrede);
  insert->setParam(QStringLiteral("BRIEFANREDE"), briefanrede);
  insert->execute();
  return id;
}

int MembersDatabase::addDistrict(const QString& vkey) {
  const int id = nextID();
  auto insert = connection_->prepare(
      QStringLiteral("insert into BEZIRK (ID, RVS, VKEY) values (:ID, 0, :V)"));
  insert->setParam(QStringLiteral("ID"), id);
  insert->setParam(QStringLiteral("V"), vkey);
  insert->execute();
  return id;
}

}  // namespace memberstest

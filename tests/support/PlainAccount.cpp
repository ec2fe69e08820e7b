/*
 * Creates a login with a random name on a server database and removes it with the object; on an
 * embedded database the name only goes into the connection parameters. Each administrative
 * statement runs over its own short-lived admin connection, so the class holds none between calls.
 */
#include "tests/support/PlainAccount.h"

#include "framework/data/ReaderAccount.h"
#include "framework/sql/FirebirdNames.h"

#include <QtCore/QRandomGenerator>

namespace testsupport {
namespace {

void asAdmin(const db::ConnectionParams& admin, const QString& sql) {
  auto connection = db::createConnection(admin);
  connection->open();
  connection->executeImmediate(sql);
}

// Gives two digits per byte: randomHex(6) is 12 characters long.
QString randomHex(int bytes) {
  QByteArray random(bytes, '\0');
  QRandomGenerator::system()->generate(random.begin(), random.end());
  return QString::fromLatin1(random.toHex()).toUpper();
}

}  // namespace

PlainAccount::PlainAccount(const db::ConnectionParams& admin, const QString& name, qsizetype length)
    : admin_(admin), params_(admin), onServer_(qdl::isServerDatabase(admin.database)) {
  // Test processes share the server's user list: each account has a name of its own.
  if (name.isEmpty()) {
    name_ = QStringLiteral("QDL_OHNE_RECHTE_") + randomHex(6);
  } else {
    name_ = name + u'_';
    const QString random = randomHex(16);
    // The length counts UTF-8 bytes, underscore included: "KASSE" with length 31 takes 25 of the
    // 32 random digits. Without a length, 8 digits follow.
    name_ += random.left(length > 0 ? length - name_.toUtf8().size() : 8);
  }
  params_.user = qdl::writtenName(name_);
  params_.password.clear();
  if (!onServer_) return;
  params_.password = randomHex(8);
  asAdmin(admin_, QStringLiteral("create user %1 password '%2' using plugin Srp")
                      .arg(qdl::quotedName(name_), params_.password));
}

PlainAccount::~PlainAccount() {
  if (!onServer_) return;
  try {
    asAdmin(admin_, QStringLiteral("drop user %1 using plugin Srp").arg(qdl::quotedName(name_)));
  } catch (const db::SqlError&) {
    // Left in the test server's user list, under a name no other run takes.
  }
}

// Rights and table enter the SQL as written, so a name that needs quotes must arrive quoted.
void PlainAccount::grant(const QString& rights, const QString& table) const {
  asAdmin(admin_,
          QStringLiteral("grant %1 on %2 to user %3").arg(rights, table, qdl::quotedName(name_)));
}

}  // namespace testsupport

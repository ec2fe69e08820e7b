#include "framework/data/ReaderAccountTexts_p.h"
#include "framework/data/ReaderCatalogue_p.h"
#include "framework/data/ReaderGrants_p.h"
#include "framework/data/ReaderUsers_p.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>

namespace qdl::readeraccount {
namespace {

// The user's tag in which an earlier version kept the reader's password.
const QString kOldPasswordTag = QStringLiteral("KENNWORT");

// The letters of a reader's name after kReaderUser and "_": only the set-up makes such names.
// 32 of them, five bits each.
const QString kReaderNameLetters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
// A reader's name is kReaderUser, "_", the database's code (databaseCode), "_" and random
// letters: a user's name is the one thing of it that only an administrator writes (a user may
// change its own tags and names), so the code ties the reader to its database. 31 letters, the
// most Firebird 3 takes.
constexpr int kDatabaseCodeLength = 12;
constexpr int kReaderRandomLength = 8;
// The name of an earlier version's reader: kReaderUser, "_" and 12 random letters, naming no
// database. Seats still log in with it; no set-up drops it.
constexpr int kEarlierReaderRandomLength = 12;

QString randomText(int length, const QString& alphabet) {
  QString text;
  for (int i = 0; i < length; ++i)
    text += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
  return text;
}

// The beginning of the names of the readers that set-ups made for the database of `code`.
QString readerPrefix(const QString& code) {
  return QString::fromLatin1(kReaderUser) + u'_' + code + u'_';
}

}  // namespace

QString newPassword() {
  return randomText(24,
                    QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789"));
}

QString newReaderName(const QString& code) {
  return readerPrefix(code) + randomText(kReaderRandomLength, kReaderNameLetters);
}

bool readerShaped(const QString& user) {
  static const QRegularExpression shape(
      QStringLiteral("^%1_([%2]{%3}|[%2]{%4}_[%2]{%5})$")
          .arg(QString::fromLatin1(kReaderUser), kReaderNameLetters)
          .arg(kEarlierReaderRandomLength)
          .arg(kDatabaseCodeLength)
          .arg(kReaderRandomLength));
  return shape.match(user).hasMatch();
}

QString databaseCode(db::Connection& admin) {
  const std::unique_ptr<db::Statement> statement = admin.prepare(
      QStringLiteral("select mon$database_name, cast(mon$creation_date as varchar(30)) "
                     "from mon$database"));
  statement->open();
  QByteArray identity;
  if (statement->next())
    identity = statement->value(0).toString().trimmed().toUtf8() + '\n' +
               statement->value(1).toString().toUtf8();
  statement->close();
  const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha256);
  quint64 bits = 0;
  for (int i = 0; i < 8; ++i) bits = bits << 8 | static_cast<quint8>(hash.at(i));
  QString code;
  for (int i = 0; i < kDatabaseCodeLength; ++i, bits <<= 5)
    code += kReaderNameLetters.at(bits >> 59);
  return code;
}

bool userExists(db::Connection& admin, const QString& user) {
  return !userListColumn(admin, QStringLiteral("select 1 from sec$users where sec$user_name = :U"),
                         {{QStringLiteral("U"), user}})
              .isEmpty();
}

void createReader(db::Connection& admin, const ReaderLogin& login) {
  try {
    admin.executeImmediate(QStringLiteral("create user %1 password %2 using plugin Srp")
                               .arg(quotedName(login.user), quotedText(login.password)));
  } catch (const db::SqlError& error) {
    if (error.hasCode(kNoPermission)) throw userListRefused(error, admin.params());
    throw db::SqlError(error.message(), error.kind(), error.codes(), error.sqlCode());
  }
}

void dropReader(db::Connection& admin, const QString& user) {
  makeUnlessThere(
      admin, [&] { return userExists(admin, user); },
      QStringLiteral("drop user %1 using plugin Srp").arg(quotedName(user)));
}

// The readers that earlier set-ups made for this database but `reader`: their names carry the
// database's code, which no other database's set-up writes and no reader can change. No
// administrator among them, of the server or of this database.
QStringList earlierReaders(db::Connection& admin, const QString& code, const QString& reader) {
  static const QRegularExpression random(
      QStringLiteral("^[%1]{%2}$").arg(kReaderNameLetters).arg(kReaderRandomLength));
  const QString prefix = readerPrefix(code);
  QStringList earlier;
  for (const QString& user : userListColumn(
           admin,
           QStringLiteral(
               "select trim(u.sec$user_name) from sec$users u where u.sec$user_name starting "
               "with :P and u.sec$user_name <> :U and u.sec$plugin = 'Srp' and "
               "coalesce(u.sec$admin, false) = false and not exists (select 1 from "
               "rdb$user_privileges p where p.rdb$user = u.sec$user_name and "
               "p.rdb$privilege = 'M' and p.rdb$relation_name = 'RDB$ADMIN')"),
           {{QStringLiteral("P"), prefix}, {QStringLiteral("U"), reader}}))
    if (random.match(user.mid(prefix.size())).hasMatch()) earlier << user;
  return earlier;
}

void retireOtherReaders(db::Connection& admin, const QString& reader, const QString& code) {
  const QStringList earlier = earlierReaders(admin, code, reader);
  for (const QString& user : earlier) untilNoConflict([&] { dropReader(admin, user); });
  const QString where = QStringLiteral(
      "p.rdb$relation_name = :R and p.rdb$privilege = 'M' and p.rdb$user_type = 8 "
      "and p.rdb$user <> :U");
  const QVariantMap params{{QStringLiteral("R"), QString::fromLatin1(kReaderRole)},
                           {QStringLiteral("U"), reader}};
  // A reader that a set-up of this database running at the same time has made since is one of
  // this database's readers as well, not another account: the next set-up retires it.
  const auto others = [&] {
    std::vector<GrantedRight> found = rightsWhere(admin, QString(), where, params);
    const QStringList readers = earlierReaders(admin, code, reader) + earlier;
    std::erase_if(found,
                  [&](const GrantedRight& right) { return readers.contains(right.grantee); });
    return found;
  };
  const QString user = attachedUser(admin);
  for (const GrantedRight& right : others()) {
    try {
      admin.executeImmediate(QStringLiteral("revoke %1 from user %2%3")
                                 .arg(QString::fromLatin1(kReaderRole), quotedName(right.grantee),
                                      right.grantor == user ? QString()
                                                            : QStringLiteral(" granted by ") +
                                                                  quotedName(right.grantor)));
    } catch (const db::SqlError&) {
      // Judged by the look below.
    }
  }
  if (!others().empty()) throw roleKeptRefused(reader);
  const QString old = QString::fromLatin1(kReaderUser);
  makeUnlessThere(
      admin,
      [&] {
        return !userListColumn(admin,
                               QStringLiteral("select sec$key from sec$user_attributes "
                                              "where sec$user_name = :U and sec$key = :K"),
                               {{QStringLiteral("U"), old}, {QStringLiteral("K"), kOldPasswordTag}})
                    .isEmpty();
      },
      QStringLiteral("alter user %1 tags (drop %2)").arg(old, kOldPasswordTag));
}

bool mayChangeUserList(db::Connection& admin) {
  const QStringList who =
      column(admin, QStringLiteral("select trim(current_user) || ' ' || trim(current_role) "
                                   "from rdb$database"));
  if (who.value(0).section(u' ', 0, 0) == QStringLiteral("SYSDBA")) return true;
  if (who.value(0).section(u' ', 1) != kAdminRole) return false;
  return column(admin, QStringLiteral("select sec$admin from sec$users "
                                      "where sec$user_name = current_user"))
             .value(0)
             .compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

}  // namespace qdl::readeraccount

/*
 * Hashes and checks operator passwords with libsodium's Argon2id while still accepting the older
 * scrambled form. A check goes by the prefix of the stored text and verifies either against that
 * text or against a fixed dummy hash. For storing, the width of the database column decides which
 * of the two forms is produced. The cost setting and the verification counter are atomics shared
 * by the whole process.
 */
#include "shell/uPasswords.h"

#include "base/uScramble.h"

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace qdl {

namespace {

// The width the structure step gives the column (crypto_pwhash_STRBYTES).
constexpr int kPasswordHashWidth = 128;

void initSodium() {
  // sodium_init returns 0 at first success, 1 when already initialised and a negative value on
  // failure. The static keeps that result, so after a failure every later call throws as well.
  static const int ready = sodium_init();
  if (ready < 0) throw std::runtime_error("libsodium could not be initialised");
}

std::atomic<PasswordHashCost> hashCost{PasswordHashCost::Interactive};

std::atomic<std::uint64_t> verifications{0};

bool verify(const QString& typed, const QByteArray& hash) {
  initSodium();
  // Counted before the outcome is known, so mismatches and dummy runs are included.
  ++verifications;
  const QByteArray plain = typed.toUtf8();
  return crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                  static_cast<unsigned long long>(plain.size())) == 0;
}

// The hash of 32 random bytes made once with the limits hashPassword uses, so a verification
// against it costs what one against a stored hash costs; no typed text matches it.
bool verifyDummy(const QString& typed) {
  static const QByteArray dummy = QByteArrayLiteral(
      "$argon2id$v=19$m=65536,t=2,p=1$qnCGEL67qLqUHKwGni35yA$"
      "mSSuuwNKCbij7qVAiakQUk1C03cySCapnScxfzMUq3g");
  return verify(typed, dummy);
}

}  // namespace

void setPasswordHashCost(PasswordHashCost cost) { hashCost = cost; }

PasswordHashCost passwordHashCost() { return hashCost; }

QString hashPassword(const QString& password) {
  initSodium();
  // Read once, so that the operation and memory limits below belong to the same setting even if it
  // changes meanwhile.
  const bool cheapest = hashCost == PasswordHashCost::Cheapest;
  const QByteArray plain = password.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  // Salt and limits are written into the string itself, which ends in a null byte. Hashing one
  // password twice therefore gives two different strings, and comparing them as text proves
  // nothing.
  if (crypto_pwhash_str(out, plain.constData(), static_cast<unsigned long long>(plain.size()),
                        cheapest ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        cheapest ? crypto_pwhash_MEMLIMIT_MIN
                                 : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("password hash: out of memory");
  return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) {
  return stored.startsWith(QLatin1String("$argon2id$"));
}

// The prefix picks the branch: a stored hash yields Match or NoMatch, everything else, an empty
// value included, takes the old-form branch and yields MatchOldForm or NoMatch.
PasswordMatch checkPassword(const QString& typed, const QString& stored) {
  if (isPasswordHash(stored))
    return verify(typed, stored.toLatin1()) ? PasswordMatch::Match : PasswordMatch::NoMatch;
  // The old form compares the scrambled typed text with the stored one exactly.
  verifyDummy(typed);
  return ScrambleText(typed, true) == stored ? PasswordMatch::MatchOldForm : PasswordMatch::NoMatch;
}

bool passwordColumnHoldsHash(db::Connection& connection) {
  if (connection.kind() != db::ServerKind::Firebird) return true;
  auto select = connection.prepare(QStringLiteral(
      "select f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS r join RDB$FIELDS f on "
      "f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE where r.RDB$RELATION_NAME = 'OPERATOR' and "
      "r.RDB$FIELD_NAME = 'PASSWD'"));
  select->open();
  const bool found = select->next();
  const int width = found ? select->value(0).toInt() : 0;
  select->close();
  // A width of 20 gives false and 128 gives true; a column the system tables do not list counts as
  // wide.
  return !found || width >= kPasswordHashWidth;
}

QString storablePassword(const QString& password, bool columnHoldsHash) {
  return columnHoldsHash ? hashPassword(password) : ScrambleText(password, true);
}

void verifyUnknownOperator(const QString& typed) { verifyDummy(typed); }

std::uint64_t passwordVerifications() { return verifications.load(); }

}  // namespace qdl

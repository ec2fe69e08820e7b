// What the reader's set-up and a data source's refusal can tell: no text sends SYSDBA or an
// administrator to type a GRANT or REVOKE without the way to attach that runs none of the
// database owner's code (isql -nodbtriggers), and the advice quotes what a shell would split.

#include "framework/data/ReaderAccount.h"
#include "framework/data/ReaderAccountTexts_p.h"
#include "framework/sql/TriggerFreeSession.h"

#include <QtCore/QRegularExpression>

#include <gmock/gmock.h>

namespace test_reader_texts {

using namespace qdl::readeraccount;

// Both paths hold a space, which a shell would split, and umlauts, which must survive into the
// text. Only this one names a host, so the two cover a database on a server and one opened by its
// local path.
const QString kServer = QStringLiteral("dbhost:/srv/Jürgen Müller/Büro/daten.fdb");
const QString kEmbedded = QStringLiteral("/home/büro/Jürgen Müller/daten.fdb");

// Only the relation, the privilege and the object type vary. The callers pair "S" with 0 for
// tables and views, and "X" with 5 for procedures; keep these pairs together when adding a case.
GrantedRight right(const QString& relation, const char* privilege, int objectType) {
  GrantedRight granted;
  granted.relation = relation;
  granted.privilege = QString::fromUtf8(privilege);
  granted.grantee = QStringLiteral("PUBLIC");
  granted.granteeType = 8;
  granted.grantor = QStringLiteral("EIGNER");
  granted.objectType = objectType;
  return granted;
}

// The user goes in exactly as written, double quotes included, because the last but one test
// depends on "kasse" with and without quotes being different logins.
db::ConnectionParams account(const QString& database, const char* user) {
  db::ConnectionParams params;
  params.kind = db::ServerKind::Firebird;
  params.database = database;
  params.user = QString::fromUtf8(user);
  return params;
}

// Every text the set-up, a data source's opening and its refusal can give, each with a name.
std::vector<std::pair<std::string, QString>> everyText() {
  const db::SqlError noRight(QStringLiteral("no permission"), db::ErrorKind::Other,
                             {kNoPermission});
  // The names do more than label a failure: two tests pick their texts by the prefixes "set-up
  // failed" and "untypeable". If a prefix is renamed only here, those loops skip every text and
  // still pass.
  std::vector<std::pair<std::string, QString>> texts;
  const auto add = [&](const std::string& name, const QString& text) {
    texts.emplace_back(name, text);
  };
  const QStringList due{QStringLiteral("GRANT SELECT ON \"OPERATOR\" TO USER \"KASSE\""),
                        QStringLiteral("GRANT EXECUTE ON PROCEDURE \"P\" TO USER \"KASSE\"")};
  // The four reports cover each combination of program users named or not and grants due or not.
  add("report", qdl::readerSetUpReport(kServer, {}, {}));
  add("report with program users", qdl::readerSetUpReport(kServer, {QStringLiteral("kasse")}, {}));
  add("report with grants due", qdl::readerSetUpReport(kServer, {}, due));
  add("report with both", qdl::readerSetUpReport(kServer, {QStringLiteral("BUERO")}, due));
  // Each refusal that depends on the database is built for both paths, and the suffix keeps the
  // names apart in the trace of a failure.
  for (const QString& database : {kServer, kEmbedded}) {
    const std::string where = database == kServer ? " on a server" : " embedded";
    add("public read of the operators" + where,
        publicReadRefused(database, right("OPERATOR", "S", 0)).message());
    add("public read of a view" + where,
        publicReadRefused(database, right("V_ADRESSE", "S", 0)).message());
    add("public run of a procedure" + where,
        publicReadRefused(database, right("P_ADRESSE", "X", 5)).message());
    add("unread table" + where, readerRefusalText(QStringLiteral("FREMD"), ObjectRead{}, database));
    add("misshaped view" + where,
        loginTableMisshaped({QStringLiteral("sie ist eine Sicht (View)"), true}, database)
            .message());
    add("misshaped table" + where,
        loginTableMisshaped({QStringLiteral("sie prüft ihre Zeilen"), false}, database).message());
    // Names no typed line carries: a line break, ESC.
    add("untypeable: public read of a view" + where,
        publicReadRefused(database, right("V\nSHELL id", "S", 0)).message());
    add("untypeable: unread table" + where,
        readerRefusalText(QStringLiteral("FREMD\x1b[2J"), ObjectRead{}, database));
  }
  // From here on one path is enough; these texts add the other kinds of object and the refusals of
  // the set-up itself.
  add("view",
      readerRefusalText(QStringLiteral("V"), ObjectRead{ObjectRead::Kind::View, true}, kServer));
  add("routine", readerRefusalText(QStringLiteral("P"),
                                   ObjectRead{ObjectRead::Kind::Routine, false}, kServer));
  // An empty optional differs from the default ObjectRead{} used above: it stands for an object
  // the reader could find nothing about, and the prose test below calls it "not in the catalogue".
  add("secret", readerRefusalText(QStringLiteral("OPERATOR"), std::nullopt, kServer));
  add("unnamed", unnamedRefusalText(QStringLiteral("no permission")));
  add("right kept", rightKeptRefused(right("V", "S", 0), QStringLiteral("KASSE")).message());
  add("role kept", roleKeptRefused(QStringLiteral("QDL_LESER_X")).message());
  add("unprotected", loginTableUnprotected().message());
  add("raced", setUpRaced().message());
  add("not set up, grant needed", notSetUp(noRight, account(kServer, "kasse"), true).message());
  add("not set up", notSetUp(noRight, account(kServer, "EIGNER"), false).message());
  add("login no longer fits",
      loginNoLongerFits(noRight, account(kServer, "KASSE"), QStringLiteral("QDL_LESER_X"))
          .message());
  add("login table refused", loginTableRefused(noRight, account(kServer, "KASSE")).message());
  add("user list refused", userListRefused(noRight, account(kServer, "EIGNER")).message());
  // The fault is passed in along with the name, so these three calls cover the wording of each
  // fault and not how it is detected.
  add("program user unknown",
      programUserRefused(QStringLiteral("KASE"), ProgramUserFault::Unknown).message());
  add("program user a reader",
      programUserRefused(QStringLiteral("PUBLIC"), ProgramUserFault::Reader).message());
  add("program user too long",
      programUserRefused(QString(32, u'K'), ProgramUserFault::TooLong).message());
  // The login error is told by its code, while the conflict and the lost connection are told by
  // their kind. The last one has neither and so reaches the general wording.
  for (const auto& [name, error] : std::vector<std::pair<std::string, db::SqlError>>{
           {"login", db::SqlError(QStringLiteral("Your user name and password are not defined"),
                                  db::ErrorKind::Other, {kLoginRefused})},
           {"conflict", db::SqlError(QStringLiteral("update conflicts with concurrent update"),
                                     db::ErrorKind::UpdateConflict)},
           {"lost",
            db::SqlError(QStringLiteral("connection shutdown"), db::ErrorKind::LostConnection)},
           {"other", db::SqlError(QStringLiteral("Statement failed"), db::ErrorKind::Other)}})
    add("set-up failed: " + name, setUpFailed(error, account(kServer, "SYSDBA")).message());
  return texts;
}

TEST(ReaderTexts, NoneSendsAnAdministratorToTypeAStatementThatRunsTheOwnersCode) {
  // The word boundaries keep longer words that merely contain GRANT from matching. Case is ignored
  // so that a statement in lower case is caught too.
  static const QRegularExpression statement(QStringLiteral("\\b(GRANT|REVOKE|DROP)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression administrator(QStringLiteral("SYSDBA|Administrator|Besitzer"));
  for (const auto& [name, text] : everyText()) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(text.isEmpty());
    // The rule applies only where a text both shows a statement and names an administrator. A text
    // with just one of the two passes once it is not empty.
    if (!statement.match(text).hasMatch() || !administrator.match(text).hasMatch()) continue;
    // The expected part ends with the opening quote, so the quoted database has to follow the user
    // directly. The next check asks for the whole path between single quotes, using whichever of
    // the two paths the text contains.
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("isql -nodbtriggers -user SYSDBA '"));
    // The database as one word of the shell, and each statement ended for isql.
    EXPECT_TRUE(text.contains(u'\'' + (text.contains(kServer) ? kServer : kEmbedded) + u'\''))
        << text.toStdString();
    // Firebird's tools take the password from this environment variable, which keeps it out of the
    // typed command line.
    EXPECT_THAT(text.toStdString(), testing::HasSubstr("ISC_PASSWORD"));
  }
}

// The set-up's failures say in German what failed and what to do; the server's words follow.
TEST(ReaderTexts, TheSetUpsFailuresSayWhatToDo) {
  for (const auto& [name, text] : everyText()) {
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix.
    if (name.rfind("set-up failed", 0) != 0) continue;
    SCOPED_TRACE(name);
    // The three parts fix the order of the message: the account and its database first, then the
    // failure, and the server's own words on a new line after the German text.
    EXPECT_THAT(text.toStdString(),
                testing::AllOf(testing::StartsWith("Das Konto der Datenquellen für die "
                                                   "Datenbank"),
                               testing::HasSubstr("wurde nicht eingerichtet."),
                               testing::HasSubstr("\nMeldung des Servers: ")));
  }
}

// A name that no typed line carries goes into no statement: the text says why instead.
TEST(ReaderTexts, NoStatementCarriesANameThatNoTypedLineCarries) {
  // DROP is not looked for here, unlike in the first test, as these cases are about rights granted
  // or taken back.
  static const QRegularExpression statement(QStringLiteral("\\b(GRANT|REVOKE)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
  for (const auto& [name, text] : everyText()) {
    if (name.rfind("untypeable", 0) != 0) continue;
    SCOPED_TRACE(name);
    EXPECT_FALSE(statement.match(text).hasMatch()) << text.toStdString();
    // Either way out is accepted: the text says that no typed line carries the name, or it points
    // to the set-up run, which needs no typed statement.
    EXPECT_THAT(text.toStdString(),
                testing::AnyOf(testing::HasSubstr("keine getippte Zeile sicher trägt"),
                               testing::HasSubstr("--set-up-reader")));
  }
}

// A name from the database in the prose is quoted as a statement names it, and what no typed
// line carries is written visibly: no name acts on the administrator's terminal or breaks a
// message's line, and each names its object whole.
TEST(ReaderTexts, TheProseShowsEveryNameFromTheDatabaseQuotedAndVisibly) {
  const db::SqlError noRight(QStringLiteral("no permission"), db::ErrorKind::Other,
                             {kNoPermission});
  const struct {
    const char* what;
    QString name;
    QString shown;
  } names[] = {
      {"ESC", QStringLiteral("V\x1b[2J"), QStringLiteral("\"V\\u001B[2J\"")},
      {"a line break", QStringLiteral("V\nSHELL id"), QStringLiteral("\"V\\u000ASHELL id\"")},
      {"a space", QStringLiteral("Büro Kasse"), QStringLiteral("\"Büro Kasse\"")},
      {"a quote", QStringLiteral("O\"Brien's"), QStringLiteral("\"O\"\"Brien's\"")},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.what);
    // In this refusal the same name serves as relation, as grantor and as the login passed below,
    // so all the places where a name can stand are tried at once.
    GrantedRight kept = right(n.name, "S", 0);
    kept.grantor = n.name;
    const std::pair<const char*, QString> texts[] = {
        {"public read of a view", publicReadRefused(kServer, right(n.name, "S", 0)).message()},
        {"public read embedded", publicReadRefused(kEmbedded, right(n.name, "S", 0)).message()},
        {"public run of a procedure", publicReadRefused(kServer, right(n.name, "X", 5)).message()},
        {"right kept", rightKeptRefused(kept, n.name).message()},
        {"role kept", roleKeptRefused(n.name).message()},
        {"login no longer fits",
         loginNoLongerFits(noRight, account(kServer, "KASSE"), n.name).message()},
        {"unread table", readerRefusalText(n.name, ObjectRead{}, kServer)},
        {"unread table embedded", readerRefusalText(n.name, ObjectRead{}, kEmbedded)},
        {"view", readerRefusalText(n.name, ObjectRead{ObjectRead::Kind::View, true}, kServer)},
        {"routine",
         readerRefusalText(n.name, ObjectRead{ObjectRead::Kind::Routine, false}, kServer)},
        {"not in the catalogue", readerRefusalText(n.name, std::nullopt, kServer)},
    };
    for (const auto& [what, text] : texts) {
      SCOPED_TRACE(what);
      // The quoted form has to appear at least once. The count after it finds bare uses: for Büro
      // Kasse the quoted form contains the bare one, so a text with one quoted and one bare use
      // counts 2 against 1 and fails.
      EXPECT_TRUE(text.contains(n.shown)) << text.toStdString();
      // Never bare: where the name stands, it stands quoted.
      EXPECT_LE(text.count(n.name), text.count(n.shown)) << text.toStdString();
      // The shown form of the ESC name does not contain the raw name, so the raw character is
      // searched for by itself.
      EXPECT_FALSE(text.contains(QChar(0x1b))) << text.toStdString();
    }
  }
}

// The program account as --program-user reads it back: upper case bare, any other quoted.
TEST(ReaderTexts, TheAdministratorsRunQuotesTheDatabaseAndNamesTheProgramAccount) {
  // An unquoted login is folded to upper case, so kasse is printed as KASSE. A quoted one keeps
  // its case and goes into single quotes, so that the shell passes the double quotes on. An
  // apostrophe cannot stand inside single quotes: '\'' closes them, adds an escaped one and opens
  // them again.
  const struct {
    const char* login;
    const char* printed;
  } cases[] = {
      {"kasse", " --program-user KASSE"},
      {"\"kasse\"", " --program-user '\"kasse\"'"},
      {"\"O'Brien Kasse\"", " --program-user '\"O'\\''Brien Kasse\"'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.login);
    // The error has no message of its own, only the code, so the wording checked here rests on the
    // code and the account.
    const QString text = notSetUp(db::SqlError(QString(), db::ErrorKind::Other, {kNoPermission}),
                                  account(kServer, c.login), true)
                             .message();
    // The line break at the end belongs to the check: it shows that the program account closes the
    // command line and that nothing trails after it.
    EXPECT_THAT(text.toStdString(),
                testing::HasSubstr((" --set-up-reader --database '" + kServer + "' --user SYSDBA" +
                                    QString::fromUtf8(c.printed) + "\n")
                                       .toStdString()));
  }
}

// A database whose file name ends in a line break: the typed line ends after it, in its quotes.
TEST(ReaderTexts, TheIsqlLineQuotesADatabaseEndingInALineBreak) {
  // The first line break is part of the file name and stands before the closing quote; the second
  // one ends the command. Only the start is compared, so the rest of the session text may change
  // freely.
  EXPECT_THAT(qdl::triggerFreeSession(QStringLiteral("/srv/daten.fdb\n")).toStdString(),
              testing::StartsWith("isql -nodbtriggers -user SYSDBA '/srv/daten.fdb\n'\n"));
}

}  // namespace test_reader_texts

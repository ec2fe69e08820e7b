/*
 * Answers the set-up's questions from Firebird's system tables: which tables the reader's role
 * still lacks, which rights must go, whether role and login table exist, what a refused name is.
 * Single-column lookups go through column(), rows of rdb$user_privileges through rightsWhere(),
 * and the other functions mostly just compose the SQL for those two. kUngrantedRelations and
 * kForbiddenRight refer to SECRET, so secretRelations() has to open any statement that uses them.
 * An empty result is an answer here, not an error; failures of the server come out as exceptions.
 */
#include "framework/data/ReaderAccount.h"
#include "framework/data/ReaderCatalogue_p.h"

#include <QtCore/QRegularExpression>

#include <algorithm>
#include <array>
#include <map>

namespace qdl::readeraccount {

// An apostrophe inside the text is doubled, so that it does not end the literal: O'Neil becomes
// 'O''Neil'.
QString quotedText(const QString& text) {
  QString quoted = text;
  quoted.replace(u'\'', QStringLiteral("''"));
  return u'\'' + quoted + u'\'';
}

// The catalogue pads its CHAR names with blanks, so each value is trimmed before it is compared or
// used as a parameter again. The rows are collected and the statement closed before returning,
// which lets a caller run the next query while it walks the list. Several callers ask for
// existence by testing the list for empty.
QStringList column(db::Connection& connection, const QString& sql, const QVariantMap& params) {
  const std::unique_ptr<db::Statement> statement = connection.prepare(sql);
  for (auto it = params.begin(); it != params.end(); ++it) statement->setParam(it.key(), *it);
  statement->open();
  QStringList values;
  while (statement->next()) values << statement->value(0).toString().trimmed();
  statement->close();
  return values;
}

QStringList userListColumn(db::Connection& connection, const QString& sql,
                           const QVariantMap& params) {
  // Inside a transaction the caller already opened, the rows are those that transaction sees, and
  // its end stays with the caller.
  if (connection.inTransaction()) return column(connection, sql, params);
  // A transaction started just for this query takes its first look at the user list now, so
  // accounts made since an earlier look are in it.
  connection.startTransaction();
  try {
    const QStringList values = column(connection, sql, params);
    connection.commit();
    return values;
  } catch (...) {
    // The commit itself may have failed after the transaction ended, so the rollback depends on
    // one still being open. The first error is passed on.
    if (connection.inTransaction()) connection.rollback();
    throw;
  }
}

QString attachedUser(db::Connection& connection) {
  // value(0) yields an empty string instead of failing if no row came back.
  return column(connection, QStringLiteral("select trim(current_user) from rdb$database")).value(0);
}

// What no letter needs and the reader never reads: the reader's own password, the operators'
// password hashes and the rights tables.
const std::array<const char*, 7> kSecretTables{
    "LESEKONTO",     "OPERATOR",         "RECHTE_GRUPPE",   "RECHTE_ACTION",
    "RECHTE_SPERRE", "RECHTE_SPEEDMENU", "RECHTE_AUTOSTART"};

// The comparison is exact and heeds case, so the name has to come as the catalogue stores it:
// OPERATOR matches, operator does not.
bool secretTable(const QString& name) {
  return std::any_of(kSecretTables.begin(), kSecretTables.end(),
                     [&](const char* secret) { return name == QLatin1String(secret); });
}

// Names the database does not hold drop out, because the list is filtered through rdb$relations.
// With none of them present SECRET is empty, and "not in (select NAME from SECRET)" then lets
// every table pass. The text ends with a blank so that the select can follow directly.
QString secretRelations() {
  QStringList names;
  for (const char* table : kSecretTables) names << quotedText(QString::fromLatin1(table));
  return QStringLiteral(
             "with SECRET (NAME) as (select rdb$relation_name from rdb$relations "
             "where rdb$relation_name in (%1)) ")
      .arg(names.join(QStringLiteral(", ")));
}

// Tables of the program that the role may not read yet; the system's own are readable by
// everyone already. No view: see kForbiddenRight.
const char* const kUngrantedRelations =
    "select r.rdb$relation_name from rdb$relations r "
    "where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null "
    "and r.rdb$relation_name not in (select NAME from SECRET) and not exists ("
    "select 1 from rdb$user_privileges p where p.rdb$user = :R and p.rdb$user_type = 13 "
    "and p.rdb$relation_name = r.rdb$relation_name and p.rdb$privilege = 'S' "
    "and p.rdb$field_name is null)";

// A right (p, a row of rdb$user_privileges after SECRET) that must not reach the reader: to
// read a secret table or any view, to run any procedure, function or package. A view or a
// routine reads with the rights its owner gave it, a secret table's too, and the catalogue does
// not always show it (a subquery in a view's select list leaves no dependency; a routine may run
// any text); the program's structure makes none, and a data source writes the join itself. A
// table's computed column reads with the reader's own rights.
const char* const kForbiddenRight =
    "((p.rdb$object_type = 0 and p.rdb$privilege = 'S' and (p.rdb$relation_name in "
    "(select NAME from SECRET) or exists (select 1 from rdb$relations v where "
    "v.rdb$relation_name = p.rdb$relation_name and v.rdb$view_blr is not null and "
    "coalesce(v.rdb$system_flag, 0) = 0))) or (p.rdb$privilege = 'X' and "
    "p.rdb$object_type in (5, 15, 18) and p.rdb$relation_name not in ("
    "select rdb$procedure_name from rdb$procedures where rdb$system_flag = 1 union "
    "select rdb$function_name from rdb$functions where rdb$system_flag = 1 union "
    "select rdb$package_name from rdb$packages where rdb$system_flag = 1)))";

// A right on single columns does not count as granted, since the query wants a row without a field
// name. With `only` given, an empty answer means that nothing is to be granted: the role holds the
// right, or the name is a secret table, a view, a system table or unknown.
QStringList ungrantedRelations(db::Connection& connection, const QString& only) {
  QString sql = secretRelations() + QString::fromLatin1(kUngrantedRelations);
  QVariantMap params{{QStringLiteral("R"), QString::fromLatin1(kReaderRole)}};
  // The constant ends inside its where clause, so one more condition can simply be appended; :T is
  // bound just when the text contains it.
  if (!only.isEmpty()) {
    sql += QStringLiteral(" and r.rdb$relation_name = :T");
    params.insert(QStringLiteral("T"), only);
  }
  return column(connection, sql, params);
}

// The word carries its own trailing blank, so callers put the result in front of the quoted name
// without a case for tables: PROCEDURE "P", but plain "V". A type outside the map is treated like
// a table.
QString objectKind(const GrantedRight& right) {
  static const std::map<int, QString> kinds{{5, QStringLiteral("PROCEDURE ")},
                                            {15, QStringLiteral("FUNCTION ")},
                                            {18, QStringLiteral("PACKAGE ")}};
  const auto kind = kinds.find(right.objectType);
  return kind == kinds.end() ? QString() : kind->second;
}

// `where` has to address the privilege row as p, and `with` is empty or ends in a blank. One right
// given by two grantors comes back as two entries, which matters because each grantor's grant is
// revoked separately.
std::vector<GrantedRight> rightsWhere(db::Connection& connection, const QString& with,
                                      const QString& where, const QVariantMap& params) {
  const std::unique_ptr<db::Statement> statement = connection.prepare(
      with +
      QStringLiteral("select trim(p.rdb$relation_name), p.rdb$privilege, "
                     "trim(p.rdb$field_name), trim(p.rdb$user), p.rdb$user_type, "
                     "trim(p.rdb$grantor), p.rdb$object_type from rdb$user_privileges p "
                     "where ") +
      where);
  for (auto it = params.begin(); it != params.end(); ++it) statement->setParam(it.key(), *it);
  statement->open();
  std::vector<GrantedRight> found;
  // The fields are filled by position: the order of the select list has to match both the indexes
  // here and the order of members in GrantedRight.
  while (statement->next())
    found.push_back({statement->value(0).toString(), statement->value(1).toString().trimmed(),
                     statement->value(2).toString(), statement->value(3).toString(),
                     statement->value(4).toInt(), statement->value(5).toString(),
                     statement->value(6).toInt()});
  statement->close();
  return found;
}

// Readers are found by the beginning of their name, so rights of earlier readers are listed along
// with those of the current one. kForbiddenRight brings its own outer brackets; without them the
// appended "and" would bind to its last "or" branch alone.
std::vector<GrantedRight> readerForbiddenRights(db::Connection& connection) {
  return rightsWhere(connection, secretRelations(),
                     QString::fromLatin1(kForbiddenRight) +
                         QStringLiteral(" and ((p.rdb$user = :R and p.rdb$user_type = 13) or "
                                        "(p.rdb$user_type = 8 and p.rdb$user starting with :U))"),
                     {{QStringLiteral("R"), QString::fromLatin1(kReaderRole)},
                      {QStringLiteral("U"), QString::fromLatin1(kReaderUser)}});
}

// The same forbidden rights as for the reader, with PUBLIC as grantee. They are kept apart because
// the set-up may refuse over them instead of revoking them.
std::vector<GrantedRight> publicForbiddenRights(db::Connection& connection) {
  return rightsWhere(connection, secretRelations(),
                     QString::fromLatin1(kForbiddenRight) +
                         QStringLiteral(" and p.rdb$user_type = 8 and p.rdb$user = 'PUBLIC'"),
                     {});
}

// There is one row for each privilege, so insert and update together make two entries;
// letReaderWriteLogin() counts on that. No SECRET is needed, hence the empty `with`.
std::vector<GrantedRight> readerRightsOnLoginTable(db::Connection& admin, const QString& reader) {
  return rightsWhere(admin, QString(),
                     QStringLiteral("p.rdb$relation_name = :L and p.rdb$user = :U and "
                                    "p.rdb$user_type = 8"),
                     {{QStringLiteral("L"), QString::fromLatin1(kReaderLoginTable)},
                      {QStringLiteral("U"), reader}});
}

// For a membership, privilege M, the relation name column holds the role's name. Just a direct
// grant to `user` is found, not one that arrives through another role.
bool roleGrantedTo(db::Connection& connection, const QString& user) {
  return !column(connection,
                 QStringLiteral("select rdb$user from rdb$user_privileges where rdb$user = :U "
                                "and rdb$relation_name = :R and rdb$privilege = 'M'"),
                 {{QStringLiteral("U"), user},
                  {QStringLiteral("R"), QString::fromLatin1(kReaderRole)}})
              .isEmpty();
}

bool roleExists(db::Connection& connection) {
  return !column(connection,
                 QStringLiteral("select rdb$role_name from rdb$roles where rdb$role_name = :R"),
                 {{QStringLiteral("R"), QString::fromLatin1(kReaderRole)}})
              .isEmpty();
}

// rdb$relations lists views too, so a view of this name also counts as existing; loginTableFault()
// tells the two apart.
bool loginTableExists(db::Connection& connection) {
  return !column(connection,
                 QStringLiteral("select rdb$relation_name from rdb$relations "
                                "where rdb$relation_name = :T"),
                 {{QStringLiteral("T"), QString::fromLatin1(kReaderLoginTable)}})
              .isEmpty();
}

// This goes by the account alone: a role that the attachment carries does not change the answer.
bool readsLoginTableUngranted(db::Connection& connection) {
  return !column(connection, QStringLiteral("select 1 from mon$database where current_user = "
                                            "'SYSDBA' or current_user = mon$owner"))
              .isEmpty();
}

namespace {

// Whether the view or routine `name` reads a secret table as far as the catalogue shows: through
// what it depends on, or by the table's name in its own source or in that of a view or routine
// it reads (a subquery in a view's select list leaves no dependency). For the text only: the
// reader reads no view and runs no routine anyway.
bool readsSecret(db::Connection& connection, const QString& name) {
  // Built once, on first use. The look-around parts make a secret name count as a whole
  // identifier: "from operator o" matches, OPERATOR_LOG does not, because an underscore follows. A
  // name in a comment inside the source matches as well, so the answer can be yes without a real
  // read.
  static const QRegularExpression secretName = [] {
    QStringList names;
    for (const char* table : kSecretTables) names << QString::fromLatin1(table);
    return QRegularExpression(
        QStringLiteral("(?<![A-Z0-9_$])\"?(?:%1)\"?(?![A-Z0-9_$])").arg(names.join(u'|')),
        QRegularExpression::CaseInsensitiveOption);
  }();
  // A work list takes the place of recursion. `seen` ends the walk where routines call each other
  // or themselves: P calling Q calling P is looked at once for each name.
  QStringList pending{name};
  QStringList seen;
  while (!pending.isEmpty()) {
    const QString next = pending.takeLast();
    if (seen.contains(next)) continue;
    seen << next;
    // Names found as dependencies are tested here, when their turn comes, so a secret table
    // several views deep still ends the walk with true.
    if (secretTable(next)) return true;
    const QVariantMap params{{QStringLiteral("N"), next}};
    // The name is looked up among relations, procedures, functions and packages alike, because the
    // work list does not remember which kind it was.
    for (const QString& source :
         column(connection,
                QStringLiteral(
                    "select rdb$view_source from rdb$relations where rdb$relation_name = :N "
                    "union all select rdb$procedure_source from rdb$procedures "
                    "where rdb$procedure_name = :N "
                    "union all select rdb$function_source from rdb$functions "
                    "where rdb$function_name = :N "
                    "union all select rdb$package_body_source from rdb$packages "
                    "where rdb$package_name = :N"),
                params))
      if (secretName.match(source).hasMatch()) return true;
    // Plain tables are queued along with views and routines: they are what the test for a secret
    // table has to meet.
    pending << column(connection,
                      QStringLiteral("select distinct trim(rdb$depended_on_name) from "
                                     "rdb$dependencies where rdb$dependent_name = :N and "
                                     "rdb$depended_on_type in (0, 1, 5, 15, 18)"),
                      params);
  }
  return false;
}

}  // namespace

std::optional<ObjectRead> objectRead(db::Connection& connection, const QString& name,
                                     bool routine) {
  // For a routine the server's word is enough and its existence is not checked, so this path does
  // not return nullopt.
  if (routine) return ObjectRead{ObjectRead::Kind::Routine, readsSecret(connection, name)};
  const QStringList views =
      column(connection,
             QStringLiteral("select iif(rdb$view_blr is null, 0, 1) from rdb$relations "
                            "where rdb$relation_name = :N"),
             {{QStringLiteral("N"), name}});
  if (views.isEmpty()) return std::nullopt;
  // The default values already describe a plain table, and there is no source to walk through.
  if (views.front() == QStringLiteral("0")) return ObjectRead{};
  return ObjectRead{ObjectRead::Kind::View, readsSecret(connection, name)};
}

// The checks run from the kind of relation to its constraints and then its columns, and the first
// difference found is the one reported. No table at all gives none, just like a fitting one;
// loginTableExists() separates the two.
std::optional<LoginTableFault> loginTableFault(db::Connection& connection) {
  const QVariantMap table{{QStringLiteral("T"), QString::fromLatin1(kReaderLoginTable)}};
  // A view is mapped to 1 by its view_blr whatever its relation type says, and a missing type
  // counts as 0, an ordinary table.
  const QStringList type = column(
      connection,
      QStringLiteral("select iif(rdb$view_blr is null, coalesce(rdb$relation_type, 0), 1) from "
                     "rdb$relations where rdb$relation_name = :T"),
      table);
  if (type.isEmpty()) return std::nullopt;
  static const std::map<QString, QString> kinds{
      {QStringLiteral("1"), QStringLiteral("sie ist eine Sicht (View)")},
      {QStringLiteral("2"), QStringLiteral("sie ist eine externe Tabelle")},
      {QStringLiteral("4"), QStringLiteral("sie ist eine globale temporäre Tabelle, die ihre "
                                           "Zeilen nur bis zum Ende der Verbindung behält")},
      {QStringLiteral("5"), QStringLiteral("sie ist eine globale temporäre Tabelle, die ihre "
                                           "Zeilen nur bis zum Ende der Transaktion behält")}};
  if (const auto kind = kinds.find(type.front()); kind != kinds.end())
    return LoginTableFault{kind->second, type.front() == QStringLiteral("1")};
  // Whatever is neither in the map nor 0 still gets refused, with a general clause, so an
  // unexpected type does not pass as a table.
  if (type.front() != QStringLiteral("0"))
    return LoginTableFault{QStringLiteral("sie ist keine Tabelle")};
  // Other constraints, such as a primary key or a unique one, are accepted; just CHECK is looked
  // for.
  if (!column(connection,
              QStringLiteral("select 1 from rdb$relation_constraints where rdb$relation_name = "
                             ":T and rdb$constraint_type = 'CHECK'"),
              table)
           .isEmpty())
    return LoginTableFault{QStringLiteral("sie prüft ihre Zeilen mit einer Bedingung (CHECK)")};
  // Each entry is the column's name, a blank and one mark: "ID -" is plain, "ID C" computed, "ID
  // V" checked by its domain. Computed is tested first, so a column that is both shows C.
  const QStringList columns = column(
      connection,
      QStringLiteral("select trim(rf.rdb$field_name) || ' ' || iif(f.rdb$computed_blr is not "
                     "null, 'C', iif(f.rdb$validation_blr is not null, 'V', '-')) from "
                     "rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = "
                     "rf.rdb$field_source where rf.rdb$relation_name = :T"),
      table);
  // Just these three columns are required; further ones are tolerated, whatever their mark.
  for (const char* needed : {"ID", "BENUTZER", "KENNWORT"}) {
    const QString name = QString::fromLatin1(needed);
    const auto found = std::find_if(columns.begin(), columns.end(), [&](const QString& entry) {
      return entry.section(u' ', 0, 0) == name;
    });
    if (found == columns.end())
      return LoginTableFault{QStringLiteral("ihr fehlt die Spalte %1").arg(name)};
    if (found->endsWith(u'C'))
      return LoginTableFault{QStringLiteral("ihre Spalte %1 wird berechnet").arg(name)};
    if (found->endsWith(u'V'))
      return LoginTableFault{QStringLiteral("ihre Spalte %1 prüft ihre Werte mit der Bedingung "
                                            "(CHECK) ihrer Domäne")
                                 .arg(name)};
  }
  return std::nullopt;
}

}  // namespace qdl::readeraccount

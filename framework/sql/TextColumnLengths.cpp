/*
 * Reads the declared column lengths of a Firebird database from its system tables and derives from
 * them how much text a filter field may take. One query covers the whole database, since the
 * overall maximum needs every user table, and the loop picks out the wanted table's columns. The
 * second function only looks up that result, so it runs without a connection.
 */
#include "framework/sql/TextColumnLengths.h"

#include <algorithm>

namespace qdl {

TextColumnLengths textColumnLengths(db::Connection& connection, const QString& table) {
  TextColumnLengths lengths;
  if (connection.kind() != db::ServerKind::Firebird || !connection.isOpen()) return lengths;
  try {
    // 14 CHAR, 37 VARCHAR: the length in characters of the column's character set; 7 SMALLINT,
    // 8 INTEGER, 16 BIGINT without decimals: the digits of their least value with its sign.
    const std::unique_ptr<db::Statement> query = connection.prepare(QStringLiteral(
        "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), "
        "case f.rdb$field_type when 7 then 6 when 8 then 11 when 16 then 20 "
        "else coalesce(f.rdb$character_length, f.rdb$field_length) end, "
        "iif(f.rdb$field_type in (14, 37), 1, 0) "
        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
        "where (f.rdb$field_type in (14, 37) or "
        "(f.rdb$field_type in (7, 8, 16) and coalesce(f.rdb$field_scale, 0) = 0)) "
        "and coalesce(r.rdb$system_flag, 0) = 0"));
    query->open();
    // The system tables hold unquoted names in upper case; the query trims their blank padding so
    // that the comparison can match.
    const QString wanted = table.toUpper();
    while (query->next()) {
      const int length = query->value(2).toInt();
      // Only text columns count here: the 20 characters of a BIGINT must not pass for a text
      // length.
      if (query->value(3).toInt() == 1) lengths.longest = std::max(lengths.longest, length);
      if (query->value(0).toString() == wanted)
        lengths.columns.insert(query->value(1).toString(), length);
    }
    query->close();
  } catch (const db::SqlError&) {
    // Drops rows already read, so a failure midway never leaves a partial map.
    return {};
  }
  return lengths;
}

int filterTextLimit(const TextColumnLengths& lengths, const QString& editName) {
  int limit = lengths.longest > 0 ? lengths.longest : kFilterTextLimit;
  if (editName.startsWith(QLatin1String("ed"))) {
    const auto column = lengths.columns.constFind(editName.mid(2).toUpper());
    if (column != lengths.columns.cend() && *column > 0) limit = *column;
  }
  // A VARCHAR(40) column gives 40, one of 32000 characters gives 16381.
  return std::min(limit, kFilterTextLimit);
}

}  // namespace qdl

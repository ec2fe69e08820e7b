#include "framework/sql/TextColumnLengths.h"

#include <algorithm>

namespace qdl {

TextColumnLengths textColumnLengths(db::Connection& connection, const QString& table) {
  TextColumnLengths lengths;
  if (connection.kind() != db::ServerKind::Firebird || !connection.isOpen()) return lengths;
  try {
    // 14 CHAR, 37 VARCHAR; the length in characters of the column's character set.
    const std::unique_ptr<db::Statement> query = connection.prepare(QStringLiteral(
        "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), "
        "coalesce(f.rdb$character_length, f.rdb$field_length) "
        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
        "where f.rdb$field_type in (14, 37) and coalesce(r.rdb$system_flag, 0) = 0"));
    query->open();
    const QString wanted = table.toUpper();
    while (query->next()) {
      const int length = query->value(2).toInt();
      lengths.longest = std::max(lengths.longest, length);
      if (query->value(0).toString() == wanted)
        lengths.columns.insert(query->value(1).toString(), length);
    }
    query->close();
  } catch (const db::SqlError&) {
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
  return std::min(limit, kFilterTextLimit);
}

}  // namespace qdl

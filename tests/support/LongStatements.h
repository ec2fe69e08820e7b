#pragma once
// Statements that a Firebird server computes for minutes to hours before their first row, made of
// system tables crossed with themselves rather than of big fixtures: a plain count, and the
// shapes of the reports' statements, which sort or group every row before the first. In the
// grouped and the first sorted one each row that enters the sort costs a count over three
// copies of the table, and the sort stays small; the last one sorts every row of the cross join,
// a sort that grows without end (the engine spills it to its temporary files). Each is finite,
// so that a stop that fails ends a case at its own bound, and each names "RDB$FIELDS c", by
// which the monitoring tables find it running.

namespace testsupport {

struct LongStatement {
  const char* title;
  const char* sql;
};

inline constexpr LongStatement kLongStatements[] = {
    {"plain count",
     "select count(*) as N from RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d"},
    {"grouped",
     "select x.N, count(*) as K from (select (select count(*) from RDB$FIELDS b, RDB$FIELDS c, "
     "RDB$FIELDS d where b.RDB$FIELD_NAME <> a.RDB$FIELD_NAME) as N from RDB$FIELDS a) x "
     "group by x.N"},
    {"sorted",
     "select a.RDB$FIELD_NAME as A, (select count(*) from RDB$FIELDS b, RDB$FIELDS c, "
     "RDB$FIELDS d where b.RDB$FIELD_NAME <> a.RDB$FIELD_NAME) as N from RDB$FIELDS a "
     "order by 2"},
    {"sorted, every row",
     "select a.RDB$FIELD_NAME as A, b.RDB$FIELD_NAME as B, a.RDB$RELATION_NAME as R from "
     "RDB$RELATION_FIELDS a, RDB$RELATION_FIELDS b, RDB$FIELDS c, RDB$FIELDS d order by 1, 2, 3"},
};

}  // namespace testsupport

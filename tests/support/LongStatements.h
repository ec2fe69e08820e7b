#pragma once
// Statements that a Firebird server computes for minutes to hours before their first row, made of
// the system table RDB$FIELDS crossed with itself rather than of big fixtures: a plain count, and
// the shapes of the reports' statements, which sort or group every row before the first. Each
// row that enters the sort costs a count over three copies of the table; the sort itself stays
// small. Each names "RDB$FIELDS c", by which the monitoring tables find it running.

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
};

}  // namespace testsupport

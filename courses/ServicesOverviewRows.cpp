#include "courses/ServicesOverviewRows.h"

#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "platform/sql/SqlConnection.h"

namespace {

QString periodWhere(const char* field, const QDate& from, const QDate& to) {
  QString from_;
  QString to_;
  if (from.isValid())
    from_ = BuildSqlConditionDate(QString::fromLatin1(field), QStringLiteral(">="),
                                  QDateTime(from, QTime(0, 0)), false);
  if (to.isValid())
    to_ = BuildSqlConditionDate(QString::fromLatin1(field), QStringLiteral("<="),
                                QDateTime(to, QTime(0, 0)), false);
  return BuildWhereClause(from_, to_);
}

QString day(const QVariant& value) {
  return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// " Bis: " (or "; Bis: ") and the last day, when there is one.
QString until(const char* lead, const QVariant& value) {
  return value.toDate().isValid() ? QString::fromLatin1(lead) + day(value) : QString();
}

template <class Row>
void readRows(db::Connection& connection, const QString& sql, Row&& row) {
  auto query = connection.prepare(TransformSql(sql, connection, {}));
  query->open();
  while (query->next()) row(*query);
  query->close();
}

}  // namespace

namespace qdl {

std::vector<ServiceRow> readServiceRows(db::Connection& connection, const QDate& from,
                                        const QDate& to) {
  std::vector<ServiceRow> rows;
  readRows(connection,
           QStringLiteral("Select Begleitdienst.Vkey, Begleitdienst.Linie, "
                          "Begleitdienst.Datum_von, Begleitdienst.Datum_bis  from Begleitdienst ") +
               periodWhere("Datum_von", from, to) + QStringLiteral(" order by Datum_von desc"),
           [&](db::Statement& q) {
             rows.push_back({QStringLiteral("Begleitdienst"),
                             QStringLiteral("Linie ") + q.value(1).toString() +
                                 QStringLiteral(" Von: ") + day(q.value(2)) +
                                 until(" Bis: ", q.value(3)),
                             1});
           });
  readRows(connection,
           QStringLiteral("select Ferienturnus.Vkey, Ferienturnus.Datum_von, Ferienturnus.Datum_bis, "
                          "count(Ferienturnus_teilnehmer.id) Anzahl from Ferienturnus_teilnehmer  "
                          "inner join Ferienturnus on Ferienturnus.Id = "
                          "Ferienturnus_teilnehmer.Ferienturnus_id ") +
               periodWhere("Ferienturnus.Datum_von", from, to) +
               QStringLiteral(" group by Ferienturnus.Vkey, Ferienturnus.Datum_von, "
                              "Ferienturnus.Datum_bis order by Ferienturnus.Datum_von desc"),
           [&](db::Statement& q) {
             rows.push_back({QStringLiteral("Ferienaufenthalt"),
                             QStringLiteral("Ferienaufenthalt: ") + q.value(0).toString() +
                                 QStringLiteral("; Von: ") + day(q.value(1)) +
                                 until("; Bis: ", q.value(2)),
                             q.value(3).toInt()});
           });
  readRows(connection,
           QStringLiteral("select Betreuung.Beeintraechtigung, Betreuung.Unterstuetzung from "
                          "Betreuung"),
           [&](db::Statement& q) {
             const QString support = q.value(1).toString();
             rows.push_back({QStringLiteral("MOBI"),
                             QStringLiteral("Beeinträchtigung: ") + q.value(0).toString() +
                                 (support.trimmed().isEmpty()
                                      ? QString()
                                      : QStringLiteral("; Unterstützung: ") + support),
                             1});
           });
  readRows(connection,
           QStringLiteral("select Kurs.Seminarort, Kurs.Beginn, Kurs.Ende, Kursart.vkey Kursart, "
                          "Count(Kurs_teilnehmer.id) Anzahl from Kurs_teilnehmer  inner join Kurs "
                          "on Kurs.Id = Kurs_teilnehmer.Kurs_id inner join Kursart on Kursart.id "
                          "= Kurs.Kursart_id ") +
               periodWhere("Kurs.Beginn", from, to) +
               // Courses of one day in the order of their numbers: by the day alone, the
               // engine gives them in no order a reader can follow.
               QStringLiteral(" group by Kurs.Seminarort, Kurs.Beginn, Kurs.Ende, Kursart.vkey "
                              "order by Kurs.Beginn desc, min(Kurs.Vkey)"),
           [&](db::Statement& q) {
             rows.push_back({QStringLiteral("Kurs Teilnehmer"),
                             QStringLiteral("Kurs: ") + q.value(3).toString() +
                                 QStringLiteral("; Seminarort: ") + q.value(0).toString() +
                                 QStringLiteral("; Von: ") + day(q.value(1)) +
                                 until("; Bis: ", q.value(2)),
                             q.value(4).toInt()});
           });
  return rows;
}

}  // namespace qdl

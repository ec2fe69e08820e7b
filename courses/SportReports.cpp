#include "courses/SportReports.h"

#include "base/uNumberFormat.h"
#include "base/uProgress.h"
#include "base/uRoundValue.h"
#include "courses/SportRows.h"
#include "framework/data/FoundOnce.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "platform/sql/SqlConnection.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace qdl {

namespace {

QString dateCondition(const char* field, const char* op, const QDate& date) {
  if (!date.isValid()) return {};
  return BuildSqlConditionDate(QString::fromLatin1(field), QString::fromLatin1(op),
                               QDateTime(date, QTime(0, 0)), false);
}

QString intCondition(const char* field, int value) {
  return BuildSqlConditionInt(QString::fromLatin1(field), QStringLiteral("="), value);
}

std::unique_ptr<db::Statement> openQuery(db::Connection& connection, const QString& sql) {
  auto query = connection.prepare(TransformSql(sql, connection, {}));
  query->open();
  return query;
}

// BuildWhereClause's shape for any number of conditions; empty ones are left out.
QString whereOf(std::initializer_list<QString> conditions) {
  QString clause;
  for (const QString& condition : conditions)
    clause = clause.isEmpty()
                 ? BuildWhereClause(condition)
                 : clause + (condition.isEmpty()
                                 ? QString()
                                 : QStringLiteral("and (") + condition + QStringLiteral(") "));
  return clause;
}

double round2(double value) { return RoundValue(rmHalfAwayFromZero, 2, value); }

QString day(const QDate& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// Each person is asked for once. The rows keep pointers to the persons: a node-based map keeps
// them in place while it grows.
struct CachedPerson {
  SportPerson Person;
  // The texts the reports print, made once per person.
  QString Name;
  QString Street;
  QString Place;
};

class PersonCache {
 public:
  explicit PersonCache(const FindSportPerson& find) : find_(find) {}
  const CachedPerson* Get(int id) {
    return persons_.Get(id, [this](int key, CachedPerson& entry) {
      if (!find_(key, entry.Person)) return false;
      entry.Name = entry.Person.NameLine();
      entry.Street = entry.Person.StreetLine();
      entry.Place = entry.Person.PlaceLine();
      return true;
    });
  }

 private:
  const FindSportPerson& find_;
  FoundOnce<CachedPerson> persons_;
};

}  // namespace

// ---- Units list ----

QString sportUnitsSql(const QString& eventCondition, const QDate& von, const QDate& bis) {
  return QStringLiteral(
             "select Sport.Vkey Sport, Sport_einheit.Id, Sport_einheit.Sport_id, "
             "Sport_einheit.Datum,  Sport_einheit.Begin_ort, Sport_einheit.Begin_zeit, "
             "Sport_einheit.Ende_ort, Sport_einheit.Ende_zeit  from Sport_einheit inner join Sport "
             "on Sport.Id = Sport_einheit.Sport_id ") +
         BuildWhereClause(eventCondition, dateCondition("Sport_einheit.Datum", ">=", von),
                          dateCondition("Sport_einheit.Datum", "<=", bis));
}

std::vector<SportUnit> readSportUnits(db::Connection& connection, const QString& eventCondition,
                                      const QDate& von, const QDate& bis, std::stop_token stop) {
  auto query = openQuery(connection, sportUnitsSql(eventCondition, von, bis));
  std::vector<SportUnit> units;
  while (!stopRequested(stop) && query->next()) {
    SportUnit unit;
    unit.Sport = query->value(0).toString();
    unit.ID = query->value(1).toInt();
    unit.SportID = query->value(2).toInt();
    unit.Datum = query->value(3).toDate();
    unit.BeginOrt = query->value(4).toString();
    unit.BeginZeit = query->value(5).toString();
    unit.EndeOrt = query->value(6).toString();
    unit.EndeZeit = query->value(7).toString();
    units.push_back(std::move(unit));
  }
  query->close();
  return units;
}

report::RowSet sportUnitsRows(std::vector<SportUnit> units) {
  std::stable_sort(units.begin(), units.end(), [](const SportUnit& a, const SportUnit& b) {
    if (a.Sport != b.Sport) return a.Sport < b.Sport;
    return a.Datum < b.Datum;
  });
  report::RowSet table({QStringLiteral("ID"), QStringLiteral("Sport_ID"), QStringLiteral("Sport"),
                        QStringLiteral("Datum"), QStringLiteral("VonZeitOrt"),
                        QStringLiteral("BisZeitOrt")});
  for (const SportUnit& unit : units)
    table.AddRow({unit.ID, unit.SportID, unit.Sport, unit.Datum,
                  unit.BeginZeit + QStringLiteral(" - ") + unit.BeginOrt,
                  unit.EndeZeit + QStringLiteral(" - ") + unit.EndeOrt});
  return table;
}

// ---- Fee note ----

QString sportFeeNoteSql(const SportReportFilter& filter) {
  QString billed;
  if (filter.Drucken == ssNurOffene || filter.Drucken == ssNurErledigte)
    billed = intCondition("Sport_abrechnung.Is_abgerechnet", filter.Drucken == ssNurOffene ? 0 : 1);
  return QStringLiteral(
             "Select Sport.Vkey as Sport, Sport_abrechnung.Sport_id, Sport_abrechnung.Adresse_id, "
             " Sport_abrechnung.Id, Sport_abrechnung.Datum, Sport_abrechnung.Spesen_art, "
             " Sport_abrechnung.Menge, Sport_abrechnung.Betrag, Sport_abrechnung.Is_abgerechnet, "
             "Sport_abrechnung.Abgerechnet_am, Sport_abrechnung.Preis, Sport_abrechnung.RVS  from Sport  inner join "
             "Sport_abrechnung on Sport_abrechnung.Sport_id = Sport.id ") +
         whereOf({dateCondition("Sport_abrechnung.datum", ">=", filter.Von),
                  dateCondition("Sport_abrechnung.datum", "<=", filter.Bis), billed,
                  filter.AdresseID ? intCondition("Sport_abrechnung.Adresse_id", filter.AdresseID)
                                   : QString(),
                  filter.SportID ? intCondition("Sport.id", filter.SportID) : QString()}) +
         QStringLiteral(
             " order by Sport_abrechnung.Adresse_id, Sport.Vkey, Sport_abrechnung.Datum ");
}

std::vector<SportBillingLine> readSportBillingLines(db::Connection& connection,
                                                    const SportReportFilter& filter,
                                                    std::stop_token stop) {
  auto query = openQuery(connection, sportFeeNoteSql(filter));
  std::vector<SportBillingLine> lines;
  while (!stopRequested(stop) && query->next()) {
    SportBillingLine line;
    line.Sport = query->value(0).toString();
    line.SportID = query->value(1).toInt();
    line.AdresseID = query->value(2).toInt();
    line.ID = query->value(3).toInt();
    line.Datum = query->value(4).toDate();
    line.SpesenArt = query->value(5).toInt();
    line.Menge = query->value(6).toDouble();
    line.Betrag = query->value(7).toDouble();
    line.IsAbgerechnet = query->value(8).toInt();
    line.Preis = query->value(10).toDouble();
    line.RVS = query->value(11).toInt();
    lines.push_back(std::move(line));
  }
  query->close();
  return lines;
}

QStringList sportFeeNoteColumns() {
  return {QStringLiteral("Sport"),         QStringLiteral("SportBeschreibung"),
          QStringLiteral("Adresse"),       QStringLiteral("Adresse_id"),
          QStringLiteral("Name"),          QStringLiteral("Strasse"),
          QStringLiteral("Ort"),           QStringLiteral("Bank"),
          QStringLiteral("IBAN"),          QStringLiteral("Swift"),
          QStringLiteral("Beschreibung"),  QStringLiteral("Datum"),
          QStringLiteral("Menge"),         QStringLiteral("Betrag"),
          QStringLiteral("Is_abgerechnet")};
}

report::RowSet sportFeeNoteRows(const std::vector<SportBillingLine>& lines,
                                const SportReportFilter& filter, const FindSportPerson& find,
                                QList<PrintedRow>* printed) {
  struct Row {
    int SportID = 0;
    QString Sport;
    const CachedPerson* Person = nullptr;
    int AdresseID = 0;
    QString Beschreibung;
    QDate Datum;
    double Menge = 0;
    double Betrag = 0;
    int IsAbgerechnet = 0;
  };
  std::vector<Row> rows;
  PersonCache persons(find);
  // Lines of one rate repeat their text: each kind, quantity and price is formatted once.
  std::map<std::tuple<int, double, double>, QString> descriptions;
  for (const SportBillingLine& line : lines) {
    const CachedPerson* person = persons.Get(line.AdresseID);
    if (!person) continue;
    if (printed)
      printed->append({line.ID, {line.RVS},
                       person->Name + QStringLiteral(", ") + day(line.Datum) + u' ' +
                           sportBillingKindText(line.SpesenArt)});
    Row* target = nullptr;
    if (filter.NurSummen)
      for (Row& row : rows)
        if (row.SportID == line.SportID && row.AdresseID == line.AdresseID) target = &row;
    if (!target) {
      Row row;
      row.SportID = line.SportID;
      row.Sport = line.Sport;
      row.Person = person;
      row.AdresseID = line.AdresseID;
      row.IsAbgerechnet = line.IsAbgerechnet;
      if (filter.NurSummen) {
        row.Beschreibung = QStringLiteral("Abrechnung vom Zeitraum ") + day(filter.Von) +
                           QStringLiteral(" bis ") + day(filter.Bis);
      } else {
        QString& text = descriptions[{line.SpesenArt, line.Menge, line.Preis}];
        if (text.isEmpty())
          text = sportBillingKindText(line.SpesenArt) + u' ' +
                 formatFloat(QStringLiteral("0,.#"), line.Menge) + QStringLiteral(" x ") +
                 formatFloat(QStringLiteral("0,.00"), line.Preis);
        row.Beschreibung = text;
        row.Datum = line.Datum;
      }
      rows.push_back(std::move(row));
      target = &rows.back();
    }
    target->Betrag += round2(line.Betrag);
    target->Menge += round2(line.Menge);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.Person != b.Person && a.Person->Person.VKey != b.Person->Person.VKey)
      return a.Person->Person.VKey < b.Person->Person.VKey;
    // The event's key, as the printout's index "Adresse;Sport;Datum" has it.
    if (a.SportID != b.SportID) return a.SportID < b.SportID;
    return a.Datum < b.Datum;
  });
  report::RowSet table(sportFeeNoteColumns());
  for (const Row& row : rows) {
    const SportPerson& person = row.Person->Person;
    table.AddRow({row.SportID, row.Sport, person.VKey, QString::number(row.AdresseID),
                  row.Person->Name, row.Person->Street, row.Person->Place, person.Bankname,
                  person.Iban, person.Swift, row.Beschreibung,
                  row.Datum.isValid() ? QVariant(row.Datum) : QVariant(), row.Menge, row.Betrag,
                  row.IsAbgerechnet});
  }
  return table;
}

// ---- Participations ----

QString sportParticipationsSql(const SportReportFilter& filter) {
  QString paid;
  if (filter.Drucken == ssNurOffene || filter.Drucken == ssNurErledigte)
    paid = intCondition("Sport_teilnehmer.Is_bezahlt", filter.Drucken == ssNurOffene ? 0 : 1);
  return QStringLiteral(
             "Select Sport.Vkey as Sport, Sport_teilnehmer.Sport_id, Sport_teilnehmer.Adresse_id, "
             " Sport_teilnehmer.Id, Sport_teilnehmer.Betrag,   Sport_teilnehmer.Is_bezahlt, "
             "Sport_teilnehmer.Bezahlt_am, Sport_teilnehmer.Status, "
             "Sport_teilnehmer.Is_anmeldeformular, Sport_teilnehmer.Is_aerztlicheszeugnis, "
             "Sport_teilnehmer.Info, Sport_teilnehmer.RVS  from Sport  inner join Sport_teilnehmer on "
             "Sport_teilnehmer.Sport_id = Sport.id ") +
         whereOf({dateCondition("Sport.datum_von", ">=", filter.Von),
                  dateCondition("Sport.datum_bis", "<=", filter.Bis), paid,
                  filter.AdresseID ? intCondition("Sport_teilnehmer.Adresse_id", filter.AdresseID)
                                   : QString(),
                  filter.SportID ? intCondition("Sport.id", filter.SportID) : QString()}) +
         QStringLiteral(" order by Sport_teilnehmer.Adresse_id, Sport.Vkey");
}

std::vector<SportParticipation> readSportParticipations(db::Connection& connection,
                                                        const SportReportFilter& filter,
                                                        std::stop_token stop) {
  auto query = openQuery(connection, sportParticipationsSql(filter));
  std::vector<SportParticipation> rows;
  while (!stopRequested(stop) && query->next()) {
    SportParticipation row;
    row.Sport = query->value(0).toString();
    row.SportID = query->value(1).toInt();
    row.AdresseID = query->value(2).toInt();
    row.ID = query->value(3).toInt();
    row.Betrag = query->value(4).toDouble();
    row.IsBezahlt = query->value(5).toInt();
    row.BezahltAm = query->value(6).toDate();
    row.Status = query->value(7).toInt();
    row.IsAnmeldeformular = query->value(8).toInt();
    row.IsAerztlicheszeugnis = query->value(9).toInt();
    row.Info = query->value(10).toString();
    row.RVS = query->value(11).toInt();
    rows.push_back(std::move(row));
  }
  query->close();
  return rows;
}

QStringList sportParticipationColumns() {
  return {QStringLiteral("Sport"),
          QStringLiteral("SportBeschreibung"),
          QStringLiteral("Adresse"),
          QStringLiteral("Adresse_id"),
          QStringLiteral("Name"),
          QStringLiteral("Strasse"),
          QStringLiteral("Ort"),
          QStringLiteral("Mwstnr"),
          QStringLiteral("Status"),
          QStringLiteral("Info"),
          QStringLiteral("Betrag"),
          QStringLiteral("Is_Bezahlt"),
          QStringLiteral("Is_anmeldeformular"),
          QStringLiteral("Is_aerztlicheszeugnis"),
          QStringLiteral("Bezahlt_am")};
}

report::RowSet sportParticipationRows(const std::vector<SportParticipation>& rows,
                                      const FindSportPerson& find, QList<PrintedRow>* printed) {
  struct Row {
    const SportParticipation* Source;
    const CachedPerson* Person;
  };
  std::vector<Row> kept;
  PersonCache persons(find);
  for (const SportParticipation& row : rows) {
    const CachedPerson* person = persons.Get(row.AdresseID);
    if (!person) continue;
    if (printed)
      printed->append({row.ID, {row.RVS}, person->Name + QStringLiteral(", ") + row.Sport});
    kept.push_back({&row, person});
  }
  std::stable_sort(kept.begin(), kept.end(), [](const Row& a, const Row& b) {
    if (a.Person != b.Person && a.Person->Person.VKey != b.Person->Person.VKey)
      return a.Person->Person.VKey < b.Person->Person.VKey;
    // The event's key, as the printout's index "Adresse;Sport" has it.
    return a.Source->SportID < b.Source->SportID;
  });
  report::RowSet table(sportParticipationColumns());
  for (const Row& row : kept) {
    const SportParticipation& source = *row.Source;
    const SportPerson& person = row.Person->Person;
    const QString mwst = taxNumberLine(person.Piva, person.Cofi);
    table.AddRow({source.SportID, source.Sport, person.VKey, QString::number(source.AdresseID),
                  row.Person->Name, row.Person->Street, row.Person->Place, mwst,
                  sportReportStatusText(source.Status), source.Info, round2(source.Betrag),
                  source.IsBezahlt, source.IsAnmeldeformular, source.IsAerztlicheszeugnis,
                  source.BezahltAm.isValid() && source.BezahltAm.year() > 2000
                      ? QVariant(source.BezahltAm)
                      : QVariant()});
  }
  return table;
}

QString sportReportSubtitle(const QDate& von, const QDate& bis, const QString& selection) {
  QString text;
  if (von.isValid()) text += QStringLiteral(" vom ") + day(von);
  if (bis.isValid()) text += QStringLiteral(" bis ") + day(bis);
  if (selection.isEmpty()) return text;
  if (!text.isEmpty()) text += QStringLiteral(" - ");
  return text + selection;
}

namespace {

// The sports rows carry no audit columns.
MarkRowsResult markSportRows(db::Connection& connection, const QString& table,
                             const QList<PrintedRow>& printed, const QString& flag,
                             const QString& date, const QString& activity, const QDate& today) {
  MarkRowsRequest request;
  request.Table = table;
  request.Printed = printed;
  request.Activity = activity;
  request.FlagColumn = flag;
  request.FlagValue = 1;
  request.DateColumn = date;
  request.DateValue = QDateTime(today, QTime(0, 0));
  request.Audit = false;
  return markRows(connection, request);
}

}  // namespace

MarkRowsResult markSportBillingLines(db::Connection& connection, const QList<PrintedRow>& printed,
                                     const QDate& today) {
  return markSportRows(connection, QStringLiteral("SPORT_ABRECHNUNG"), printed,
                       QStringLiteral("IS_ABGERECHNET"), QStringLiteral("ABGERECHNET_AM"),
                       QStringLiteral("abgerechnet"), today);
}

MarkRowsResult markSportParticipations(db::Connection& connection,
                                       const QList<PrintedRow>& printed, const QDate& today) {
  return markSportRows(connection, QStringLiteral("SPORT_TEILNEHMER"), printed,
                       QStringLiteral("IS_BEZAHLT"), QStringLiteral("BEZAHLT_AM"),
                       QStringLiteral("als bezahlt gesetzt"), today);
}

}  // namespace qdl

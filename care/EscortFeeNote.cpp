/*
 * Produces the escort service's fee note and afterwards records that it was issued. The positions
 * in the filter are read as plain lines, escortFeeNoteRows adds them up per person with names and
 * bank data from a lookup callback, and the finished table goes to print. markEscortFeeNoteIssued
 * then takes the persons from that same table and changes their positions through the escort
 * records. It must therefore get the table that was printed and the same period.
 */
#include "care/EscortFeeNote.h"

#include "base/uCommon.h"
#include "care/uBegleitdienst.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QHash>

#include <memory>

namespace {

QDateTime feeNoteDay(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

}  // namespace

namespace qdl {

QString escortFeeNoteSql(const EscortFeeNoteFilter& filter) {
  QString status;
  // The box entry is one higher than the stored status: entry 1 looks for status 0, entry 3 for
  // status 2. Entry 0 or a value out of range leaves the condition empty.
  if (filter.StatusEntry >= 1 && filter.StatusEntry <= 3)
    status = BuildSqlConditionInt(QStringLiteral("Begleitdienst_position.Status"),
                                  QStringLiteral("="), filter.StatusEntry - 1);
  const QString person = idCondition(QStringLiteral("Begleitdienst.Adresse_id"), filter.AdresseID);
  // readEscortFeeNoteLines fills EscortFeeNoteLine from these three columns by position.
  return QStringLiteral(
             "Select Begleitdienst.Adresse_id, Begleitdienst_position.Dauer, "
             "Begleitdienst_position.Preis  from Begleitdienst  inner join "
             "Begleitdienst_position on Begleitdienst.Id = "
             "Begleitdienst_position.Begleitdienst_id ") +
         BuildWhereClause(
             BuildSqlConditionDate(QStringLiteral("Begleitdienst_position.datum"),
                                   QStringLiteral(">="), feeNoteDay(filter.Von), false),
             BuildSqlConditionDate(QStringLiteral("Begleitdienst_position.datum"),
                                   QStringLiteral("<="), feeNoteDay(filter.Bis), false),
             status, person);
}

std::vector<EscortFeeNoteLine> readEscortFeeNoteLines(db::Connection& connection,
                                                      const EscortFeeNoteFilter& filter) {
  auto query =
      connection.prepare(TransformSql(escortFeeNoteSql(filter), connection, {}));
  query->open();
  std::vector<EscortFeeNoteLine> lines;
  while (query->next())
    lines.push_back({query->value(0).toInt(), query->value(1).toInt(), query->value(2).toDouble()});
  query->close();
  return lines;
}

std::function<bool(int adresseID, EscortFeeNotePerson& person)> escortFeeNotePeople(
    db::Connection& connection) {
  // The returned function can be copied, so the statement is held by a shared pointer: all copies
  // use this one statement, and it lives as long as the last of them. The connection must outlive
  // them too.
  std::shared_ptr<db::Statement> query = connection.prepare(QStringLiteral(
      "select NAME1, VORNAME, ORT, BANKNAME, IBAN, SWIFT from ADRESSE where ID = :ID"));
  return [query](int adresseID, EscortFeeNotePerson& person) {
    if (adresseID == 0) return false;
    query->setParam(QStringLiteral("ID"), adresseID);
    query->open();
    const bool found = query->next();
    if (found)
      person = {query->value(0).toString(), query->value(1).toString(), query->value(2).toString(),
                query->value(3).toString(), query->value(4).toString(), query->value(5).toString()};
    // Closed whether or not a row was found, so that the next call can set the parameter and open
    // the statement again.
    query->close();
    return found;
  };
}

QStringList escortFeeNoteColumns() {
  return {QStringLiteral("Adresse_id"), QStringLiteral("Mitarbeiter"), QStringLiteral("Bankdaten"),
          QStringLiteral("Betrag"),     QStringLiteral("Dauer"),       QStringLiteral("Anzahl"),
          QStringLiteral("DauerInt")};
}

// Adds up the lines in one pass. known remembers each lookup's answer, including a failed one, so
// findPerson runs once per ID however many lines a person has; indexOf leads from the ID to the
// person's row.
report::RowSet escortFeeNoteRows(
    const std::vector<EscortFeeNoteLine>& lines,
    const std::function<bool(int adresseID, EscortFeeNotePerson& person)>& findPerson) {
  struct PersonRow {
    int AdresseID;
    QString Mitarbeiter;
    QString Bankdaten;
    double Betrag;
    int DauerInt;
  };
  std::vector<PersonRow> rows;
  QHash<int, qsizetype> indexOf;
  QHash<int, bool> known;
  for (const EscortFeeNoteLine& line : lines) {
    auto knownIt = known.find(line.AdresseID);
    // Filled only at a person's first line, which is also the one that creates the row. Later
    // lines reach the existing row below and never read it.
    EscortFeeNotePerson person;
    if (knownIt == known.end())
      knownIt = known.insert(line.AdresseID, findPerson(line.AdresseID, person));
    if (!knownIt.value()) continue;
    const auto found = indexOf.constFind(line.AdresseID);
    if (found != indexOf.constEnd()) {
      // indexOf stores positions, not pointers, because rows may move in memory as it grows.
      PersonRow& row = rows[static_cast<size_t>(found.value())];
      row.DauerInt += line.Dauer;
      // Dauer is in minutes and Preis per hour: 90 minutes at 20 add 30. Dividing by 60.0 keeps
      // the fraction that whole-number division would drop.
      row.Betrag += line.Dauer / 60.0 * line.Preis;
      continue;
    }
    indexOf.insert(line.AdresseID, static_cast<qsizetype>(rows.size()));
    rows.push_back({line.AdresseID,
                    person.Name1 + u' ' + person.Vorname + QStringLiteral(" (") + person.Ort + u')',
                    person.Bankname + QStringLiteral(" IBAN: ") + person.Iban +
                        QStringLiteral(" Swift: ") + person.Swift,
                    line.Dauer < 1 ? 0.0 : line.Dauer / 60.0 * line.Preis, line.Dauer});
  }
  report::RowSet table(escortFeeNoteColumns());
  // The time text is made from the summed minutes, so lines of 45 and 30 show as one duration of
  // 75 minutes.
  for (const PersonRow& row : rows)
    table.AddRow({row.AdresseID, row.Mitarbeiter, row.Bankdaten, row.Betrag,
                  MinutesToTimeText(row.DauerInt, false), 1, row.DauerInt});
  return table;
}

// Goes through the printed persons, opens all escort records of each and changes the matching
// positions. The first result other than bcOK stops both outer loops, and no further record is
// written.
TBaseResult markEscortFeeNoteIssued(db::Connection& connection, const report::RowSet& printed,
                                    const QDate& von, const QDate& bis, const QDate& today,
                                    QString* failedVKey) {
  auto escort = createRecord<TBegleitdienst>(&connection);
  TBaseResult code = escort->StartTransaction();
  if (code != TBaseResult::bcOK) return code;
  const int personColumn = printed.RequireColumn(QStringLiteral("Adresse_id"));
  for (int row = 0; row < printed.RowCount() && code == TBaseResult::bcOK; ++row) {
    const QString where = BuildSqlConditionInt(QStringLiteral("Adresse_id"), QStringLiteral("="),
                                               printed.Value(row, personColumn).toInt());
    for (bool found = escort->Open(where); found && code == TBaseResult::bcOK;
         found = escort->Next()) {
      TBegleitdienst_Position& positions = *escort->Positionen;
      bool changed = false;
      for (int index = 0; index < positions.GetRowCount(); ++index) {
        positions.GotoRow(index);
        // Both ends of the period count. The status is checked again here, so a note printed for
        // all statuses leaves positions already issued or paid as they are.
        if (positions.STATUS != TBegleitdienst_Position::kErfasst || positions.DATUM < von ||
            positions.DATUM > bis)
          continue;
        positions.STATUS = TBegleitdienst_Position::kHonorarnoteAusgestellt;
        positions.ABRECHNUNG_DATUM = today;
        positions.PostRow();
        changed = true;
      }
      // A record without a matching position is not written at all; the loop header still moves on
      // to the next one.
      if (!changed) continue;
      // Only the positions are written; the record's own row stays as it is.
      escort->SetModified(false);
      code = escort->WriteData();
      // The key has to be taken here, because the loop header calls Next() once more before it
      // checks the code.
      if (code != TBaseResult::bcOK && failedVKey) *failedVKey = escort->VKey;
    }
    escort->Close();
  }
  // Success and failure both end here, so a transaction that was started does not stay open after
  // a failed save.
  return escort->EndTransaction(code);
}

}  // namespace qdl

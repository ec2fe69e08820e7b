/*
 * Does the bulk database work on memberships: removes unpaid dues outside a membership's time,
 * ends memberships by ID, and supplies and marks the rows of the card export. Deletes and card
 * marks are plain SQL that shares one transaction helper, while ending a membership goes through
 * the record classes, so that persons and addresses are written together with it. The card export
 * takes two calls: cardExportRows collects the person-row IDs beside its rows, and
 * markCardsExported takes such a list. The rows match cardExportFields by position alone.
 */
#include "members/MembershipActions.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "members/uMitgliedschaft.h"

namespace membershipactions {

// Runs `work` in a transaction of its own on the connection, or inside the running one.
template <class Work>
auto inTransaction(db::Connection& connection, Work work) {
  // If the caller already has a transaction open, it stays in charge of it: nothing is committed
  // or rolled back here, and the rethrow tells it of the failure.
  const bool own = !connection.inTransaction();
  if (own) connection.startTransaction();
  try {
    auto result = work();
    if (own) connection.commit();
    return result;
  } catch (...) {
    // Asked again because the transaction may already be over, for instance when commit itself
    // threw; a rollback without one could hide the first error.
    if (own && connection.inTransaction()) connection.rollback();
    throw;
  }
}

// The trim covers the two name parts, so an empty name2 leaves no double blank: "Muster", "" and
// "Eva" give "Muster Eva".
QString cardName(const QString& name1, const QString& name2, const QString& vorname) {
  return (name1 + u' ' + name2).trimmed() + u' ' + vorname;
}

}  // namespace membershipactions

namespace qdl {

int deleteOpenDuesOutsideMembership(db::Connection& connection) {
  // With admission on 01.03. and exit on 30.06., unpaid dues of 28.02. and 30.06. go, while those
  // of 01.03. and 29.06. stay.
  const QStringList statements{
      // unpaid dues due before the admission
      QStringLiteral(
          " Delete from Mitgliedschaft_faelligkeit where id in (select "
          "Mitgliedschaft_faelligkeit.Id  from Mitgliedschaft_faelligkeit inner join "
          "Mitgliedschaft on Mitgliedschaft.Id = Mitgliedschaft_faelligkeit.Mitgliedschaft_id  "
          "where Mitgliedschaft.Aufnahmedatum > Mitgliedschaft_faelligkeit.Faelligkeitsdatum and "
          "Mitgliedschaft_faelligkeit.Bezahlt = 0)"),
      // unpaid dues due on or after the exit; the bound keeps memberships without exit out
      QStringLiteral(
          " Delete from Mitgliedschaft_faelligkeit where id in (select "
          "Mitgliedschaft_faelligkeit.Id  from Mitgliedschaft_faelligkeit inner join "
          "Mitgliedschaft on Mitgliedschaft.Id = Mitgliedschaft_faelligkeit.Mitgliedschaft_id  "
          "where Mitgliedschaft.Austrittsdatum > '01.01.1950' and Mitgliedschaft.Austrittsdatum "
          "<= Mitgliedschaft_faelligkeit.Faelligkeitsdatum and Mitgliedschaft_faelligkeit.Bezahlt "
          "= 0)"),
  };
  // A due removed by the first statement is gone when the second runs, so the sum counts no due
  // twice.
  return membershipactions::inTransaction(connection, [&] {
    int deleted = 0;
    for (const QString& sql : statements)
      deleted += connection.prepare(TransformSql(sql, connection, {}))->execute();
    return deleted;
  });
}

// One membership and one address record serve the whole list and are loaded anew by FindByID.
// Failures come back as result codes, so one membership's failed save does not stop those after
// it.
DeactivationResult deactivateMemberships(const QStringList& ids, db::Connection* connection) {
  DeactivationResult result;
  // Read once, so a run that passes midnight still gives the whole list the same exit date and
  // note.
  const QDate today = currentDateTime().date();
  const QDate yesterday = today.addDays(-1);
  auto membership = createRecord<TMitgliedschaft>(connection);
  auto address = createRecord<TAdresse>(connection);
  for (const QString& id : ids) {
    if (!membership->FindByID(id.toInt())) continue;
    membership->AUSTRITTSDATUM = yesterday;
    if (!membership->INFO.isEmpty()) membership->INFO += QStringLiteral("\r\n");
    membership->INFO +=
        QStringLiteral("Deaktiviert am ") + today.toString(QStringLiteral("dd.MM.yyyy"));
    // The result of starting the transaction is the first code: if it fails, both the person loop
    // and the membership's save are skipped.
    TBaseResult code = membership->StartTransaction();
    QString mainKey;
    TMitgliedschaft_Adresse& persons = *membership->Adressen;
    for (int index = 0; index < persons.GetRowCount() && code == TBaseResult::bcOK; ++index) {
      persons.GotoRow(index);
      // A person who left earlier keeps that date.
      if (!persons.AUSTRITTSDATUM.isValid()) {
        persons.AUSTRITTSDATUM = yesterday;
        persons.PostRow();
      }
      // A missing address does not fail the membership; the person's exit date set above stays in
      // place.
      if (!address->FindByID(persons.ADRESSE_ID)) continue;
      // Needed just for the report line; it stays empty if the main person's address is not found
      // or the loop stops before reaching it.
      if (persons.HAUPTADRESSE == 1) mainKey = address->VKey;
      address->IS_MITGLIED = false;
      address->PERSPEKTIVE = 0;
      address->SetModified(true);
      code = address->WriteData();
    }
    // The membership is written after the addresses, and not at all once one of them has failed.
    if (code == TBaseResult::bcOK) {
      membership->SetModified(true);
      code = membership->WriteData();
    }
    // The returned code replaces the earlier one, so a failure while ending the transaction is
    // reported under Failed too.
    code = membership->EndTransaction(code);
    const QString line = membership->VKey + QStringLiteral(" - ") + mainKey;
    if (code == TBaseResult::bcOK)
      result.Deactivated << line;
    else
      result.Failed << line + QStringLiteral(": ") + GetResultCodeText(code);
  }
  return result;
}

QString deactivationMailBody(const QDateTime& now, const QStringList& lines) {
  QString body = QStringLiteral("Deaktivierte Mitgliedschaften am ") +
                 now.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
  for (const QString& line : lines) body += QStringLiteral("\r\n") + line;
  return body;
}

// Gives 23 names, 13 fixed ones and ten for persons. cardExportRows builds its values in this
// order, so a change here needs the same change there, including its 13 + 10 limits.
QStringList cardExportFields() {
  QStringList fields{"NUMMER", "ART", "ANREDE",  "BRIEFANREDE", "STRASSE", "HAUSNUMMER", "LAND",
                     "PLZ",    "ORT", "PROVINZ", "NAME1",       "NAME2",   "VORNAME"};
  for (int n = 1; n <= 10; ++n) fields << QStringLiteral("MITGLIED%1").arg(n);
  return fields;
}

QList<QVariantList> cardExportRows(const QStringList& ids, db::Connection& connection,
                                   QList<int>& personIDs) {
  // Cleared before the early return, so that an empty selection does not leave the caller with IDs
  // from an earlier export.
  personIDs.clear();
  QList<QVariantList> rows;
  if (ids.isEmpty()) return rows;
  const TServerType type = GetServerType(connection);
  // The ID lists in pieces the server takes.
  const QString sql =
      QStringLiteral(
          "select Mitgliedschaft.id, Mitgliedschaft_adresse.id Mitgliedschaft_adresse_id, "
          "Mitgliedschaft.Vkey Nummer, Mitgliedschaft.Art_mitgliedschaft Art, "
          "Mitgliedschaft.Export_anrede Anrede,  Mitgliedschaft.Export_briefanrede Breifanrede, "
          "Adresse.Name1, Adresse.Name2, Adresse.Vorname, Adresse.Strasse,  Adresse.Hausnummer, "
          "Land.Vkey Land, Adresse.Plz, Adresse.Ort, Adresse.Provinz, Mitgliedschaft.Export_namen "
          "Mitglieder  from Mitgliedschaft inner join Mitgliedschaft_adresse on "
          "Mitgliedschaft_adresse.Mitgliedschaft_id = Mitgliedschaft.Id and "
          "Mitgliedschaft_adresse.Hauptadresse = 1  inner join Adresse on "
          "Mitgliedschaft_adresse.Adresse_id = Adresse.id inner join Land on Adresse.Land_id = "
          "Land.id  where Adresse.Is_verstorben = 0 and ") +
      buildIdListCondition(QStringLiteral("Mitgliedschaft.id"), ids, type) +
      QStringLiteral(" order by Adresse.Plz, Adresse.Ort, Adresse.Strasse, Adresse.Hausnummer");
  auto members = connection.prepare(TransformSql(sql, connection, {}));
  auto others = connection.prepare(TransformSql(
      QStringLiteral("select Mitgliedschaft_adresse.id Mitgliedschaft_adresse_id, Adresse.Name1, "
                     "Adresse.Name2, Adresse.Vorname, Mitgliedschaft_adresse.AUSTRITTSDATUM from "
                     "Mitgliedschaft_adresse inner join Adresse on "
                     "Mitgliedschaft_adresse.Adresse_id = Adresse.id  where "
                     "Mitgliedschaft_adresse.Hauptadresse = 0 and Adresse.Is_verstorben = 0 and "
                     "Mitgliedschaft_adresse.Mitgliedschaft_id = :ID order by "
                     "Mitgliedschaft_adresse.id"),
      connection, {}));
  const QDate today = currentDateTime().date();
  members->open();
  while (members->next()) {
    auto text = [&](const char* field) {
      return members->value(members->fieldIndex(QString::fromLatin1(field))).toString();
    };
    // Columns 0 to 3 are read by their place in the select: membership ID, person-row ID, number
    // and kind. The person-row ID is what markCardsExported updates by.
    personIDs << members->value(1).toInt();
    // The lookup names are the aliases of the select, so BREIFANREDE has to match its spelling
    // there.
    QVariantList row{members->value(2).toInt(),
                     members->value(3).toInt(),
                     text("ANREDE"),
                     text("BREIFANREDE"),
                     text("STRASSE"),
                     text("HAUSNUMMER"),
                     text("LAND"),
                     text("PLZ"),
                     text("ORT"),
                     text("PROVINZ"),
                     text("NAME1"),
                     text("NAME2"),
                     text("VORNAME"),
                     membershipactions::cardName(text("NAME1"), text("NAME2"), text("VORNAME"))};
    others->setParam(QStringLiteral("ID"), members->value(0).toInt());
    others->open();
    while (others->next()) {
      const QDate left = others->value(4).toDate();
      if (left.isValid() && left <= today) continue;
      // The row starts with 14 values, the main person included, so nine more persons fit. One
      // beyond that is skipped before its ID is noted, and so gets no card mark.
      if (row.size() >= 13 + 10) continue;  // MITGLIED10 is the last
      personIDs << others->value(0).toInt();
      row << membershipactions::cardName(others->value(1).toString(), others->value(2).toString(),
                                         others->value(3).toString());
    }
    // Closed so that the statement can be bound and opened for the next membership. The row is
    // then padded: with two persons it has 15 values and gets eight empty ones.
    others->close();
    while (row.size() < 13 + 10) row << QString();
    rows << row;
  }
  members->close();
  return rows;
}

void markCardsExported(const QList<int>& personIDs, db::Connection& connection) {
  if (personIDs.isEmpty()) return;
  auto update = connection.prepare(QStringLiteral(
      "Update Mitgliedschaft_adresse set Is_druckmitgliedskarte = 1, Datum_druckmitgliedskarte = "
      ":TODAY where Mitgliedschaft_adresse.Id = :ID"));
  const QDate today = currentDateTime().date();
  membershipactions::inTransaction(connection, [&] {
    for (const int id : personIDs) {
      update->setParam(QStringLiteral("TODAY"), today);
      update->setParam(QStringLiteral("ID"), id);
      update->execute();
    }
    // The helper stores and returns the result of the work, so the lambda has to return some
    // value; it is not used.
    return 0;
  });
}

}  // namespace qdl

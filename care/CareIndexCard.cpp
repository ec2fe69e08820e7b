/*
 * Builds the index card table in three steps: a statement finds the planned activities of the
 * period, a second read by ID adds their details, and careIndexCardRows turns the result into
 * sorted print rows. The first read supplies the case's data, the second the worker, type, notes
 * and recurrence pattern. Addresses and activity types come in through callbacks, so building the
 * rows needs no connection of its own. The columns of the statement and of the print table are
 * matched by position.
 */
#include "care/CareIndexCard.h"

#include "base/uCommon.h"
#include "care/uBetreuung_Taetigkeit.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uTransformSql.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QHash>

#include <algorithm>

namespace {

// Holds a print row together with its sort keys until all rows are known. Activity points into the
// vector given to careIndexCardRows, so that vector must stay unchanged until sorting is done.
struct CareIndexCardRow {
  int ClientKey = 0;
  int FirstNummer = 0;
  const qdl::CareIndexCardActivity* Activity = nullptr;
  QString Mitarbeiter;
  std::vector<QVariant> Values;
};

}  // namespace

namespace qdl {

// Selects by overlap with the period, both ends included. For a period of 1 to 31 March, an
// activity from 10 February to 1 March still counts because its end equals Von, and one without an
// end counts as soon as it begins by 31 March. The parentheses around the "or" keep open-ended
// activities bound to the other conditions.
QString careIndexCardSql(const CareIndexCardFilter& filter) {
  const QString client =
      idCondition(QStringLiteral("Betreuung.Adresse_id_betreuter"), filter.BetreuterID);
  const QString worker = idCondition(QStringLiteral("Betreuung_taetigkeit.Adresse_id_mitarbeiter"),
                                     filter.MitarbeiterID);
  // readCareIndexCardActivities takes these columns by position (0, 1, 2, 4 and 5), so a column
  // added or moved here needs the same change there.
  return QStringLiteral(
             "Select Betreuung_taetigkeit.Id, Betreuung.Vkey as nummer, "
             "Betreuung.Adresse_id_betreuter,  Betreuung.Adresse_id_rechnung, "
             "Betreuung.Beeintraechtigung, Betreuung.Unterstuetzung  from Betreuung  inner join "
             "Betreuung_taetigkeit on Betreuung_taetigkeit.Betreuung_id = Betreuung.Id ") +
         BuildWhereClause(
             BuildSqlConditionDate(QStringLiteral("Betreuung_taetigkeit.Beginn"),
                                   QStringLiteral("<="), QDateTime(filter.Bis, QTime(0, 0)), false),
             QStringLiteral("(") +
                 BuildSqlConditionDate(QStringLiteral("Betreuung_taetigkeit.Ende"),
                                       QStringLiteral(">="), QDateTime(filter.Von, QTime(0, 0)),
                                       false) +
                 QStringLiteral(" or Betreuung_taetigkeit.Ende is null)"),
             client, worker);
}

std::vector<CareIndexCardActivity> readCareIndexCardActivities(db::Connection& connection,
                                                               const CareIndexCardFilter& filter) {
  std::vector<CareIndexCardActivity> activities;
  {
    // The inner block finishes with this statement before the detail record starts reading on the
    // same connection.
    auto query =
        connection.prepare(TransformSql(careIndexCardSql(filter), connection, {}));
    query->open();
    while (query->next()) {
      CareIndexCardActivity activity;
      activity.ID = query->value(0).toInt();
      bool number = false;
      // The case key is text. One that is empty or not a whole number, such as "12a", becomes 0
      // and so sorts before the positive numbers.
      activity.Nummer = query->value(1).toString().toInt(&number);
      if (!number) activity.Nummer = 0;
      activity.BetreuterID = query->value(2).toInt();
      activity.Beeintraechtigung = query->value(4).toString();
      activity.Unterstuetzung = query->value(5).toString();
      activities.push_back(std::move(activity));
    }
    query->close();
  }
  if (activities.empty()) return activities;

  // The planned activities themselves, read through their detail class a chunk of IDs at a time.
  QHash<int, std::vector<size_t>> byID;
  QList<int> ids;
  // Collects each ID once for the query but remembers every place it occurs. IDs 7, 9, 7 give ids
  // 7, 9 and the places 0 and 2 for 7, so both entries get their details from one loaded row.
  for (size_t index = 0; index < activities.size(); ++index) {
    auto& places = byID[activities[index].ID];
    if (places.empty()) ids.append(activities[index].ID);
    places.push_back(index);
  }
  auto detail = createRecord<TBetreuung_Taetigkeit>(&connection);
  const TServerType type = GetServerType(connection);
  const int chunk = maxInListValues(type);
  QHash<int, bool> loaded;
  // With a limit of 1000 and 2500 IDs the reads start at 0, 1000 and 2000; mid() cuts the last
  // chunk to the 500 that remain.
  for (qsizetype start = 0; start < ids.size(); start += chunk) {
    detail->LoadRows(buildIdListCondition(QStringLiteral("ID"), ids.mid(start, chunk), type));
    for (int row = 0; row < detail->GetRowCount(); ++row) {
      detail->GotoRow(row);
      loaded.insert(detail->ID, true);
      for (size_t index : byID.value(detail->ID)) {
        CareIndexCardActivity& activity = activities[index];
        activity.MitarbeiterID = detail->ADRESSE_ID_MITARBEITER;
        activity.TaetigkeitID = detail->TAETIGKEIT_ID;
        activity.TaetigkeitInfo = detail->TAETIGKEIT_INFO;
        activity.StLvInfo = detail->ST_LV_INFO;
        activity.Pattern = recurrencePatternOf(*detail);
      }
    }
  }
  // A row deleted between both reads has no type and is left out like one whose type is gone.
  for (CareIndexCardActivity& activity : activities)
    if (!loaded.contains(activity.ID)) activity.TaetigkeitID = 0;
  return activities;
}

// The order must match row.Values in careIndexCardRows, entry by entry; a new column has to go
// into both lists at the same place.
QStringList careIndexCardColumns() {
  return {QStringLiteral("ID"),           QStringLiteral("Mitarbeiter_id"),
          QStringLiteral("Mitarbeiter"),  QStringLiteral("Betreuter_id"),
          QStringLiteral("Betreuter"),    QStringLiteral("Strasse"),
          QStringLiteral("Ort"),          QStringLiteral("Telefon"),
          QStringLiteral("Geburtsdatum"), QStringLiteral("Geburtsort"),
          QStringLiteral("Beeintraechtigung"), QStringLiteral("Unterstuetzung"),
          QStringLiteral("Serie_Beschreibung"), QStringLiteral("Beginn"),
          QStringLiteral("Ende"),         QStringLiteral("Taetigkeit"),
          QStringLiteral("Info"),         QStringLiteral("Nummer"),
          QStringLiteral("Uhrzeit")};
}

// Works in two passes, since a client's lowest case number is known only after the last activity:
// the first builds the rows and collects the minimum per client, the second writes it into each
// row as the leading sort key.
report::RowSet careIndexCardRows(const std::vector<CareIndexCardActivity>& activities,
                                 const FindCareIndexCardAddress& findAddress,
                                 const FindCareIndexCardActivity& findActivity) {
  std::vector<CareIndexCardRow> rows;
  QHash<int, int> firstNummer;
  for (const CareIndexCardActivity& activity : activities) {
    QString vkey;
    // Skipping comes before the minimum is updated, so an activity that is left out does not
    // affect where its client's card stands.
    if (!findActivity(activity.TaetigkeitID, vkey)) continue;
    CareIndexCardRow row;
    row.Activity = &activity;
    row.ClientKey = activity.BetreuterID;
    // These stay null variants when the address is not found, which leaves the field empty instead
    // of showing 0.
    QVariant mitarbeiterID, mitarbeiter;
    CareIndexCardAddress address;
    if (findAddress(activity.MitarbeiterID, address)) {
      mitarbeiterID = activity.MitarbeiterID;
      row.Mitarbeiter = address.Name1 + u' ' + address.Vorname + QStringLiteral(" (") +
                        address.Ort + u')';
      mitarbeiter = row.Mitarbeiter;
    }
    QVariant betreuterID, betreuter, strasse, ort, telefon, geburtsdatum, geburtsort;
    // The same address object served the worker's lookup, so findAddress has to set every field
    // when it returns true; a field it left alone would carry the worker's value onto the client's
    // card.
    if (findAddress(activity.BetreuterID, address)) {
      betreuterID = activity.BetreuterID;
      betreuter = address.Name1 + u' ' + address.Vorname;
      strasse = (address.Strasse + u' ' + address.Hausnummer).trimmed();
      ort = address.Plz + u' ' + address.Ort;
      telefon = address.Telefon;
      if (address.GeburtsDatum.isValid()) geburtsdatum = address.GeburtsDatum;
      geburtsort = address.GeburtsOrt;
    }
    const RecurrencePattern& pattern = activity.Pattern;
    // A missing start time leaves the text starting with the separator.
    QString uhrzeit;
    // 0 counts as no time. With 0 and 600 only the separator and the end are written, with 480 and
    // 0 only the start.
    if (pattern.UHRZEIT_VON > 0) uhrzeit = MinutesToTimeText(pattern.UHRZEIT_VON, false);
    if (pattern.UHRZEIT_BIS > 0)
      uhrzeit += QStringLiteral(" - ") + MinutesToTimeText(pattern.UHRZEIT_BIS, false);
    QString info = recurrenceText(pattern, vkey);
    // Each note starts its own line below the recurrence text, and an empty one adds no blank
    // line.
    if (!activity.TaetigkeitInfo.isEmpty()) info += QStringLiteral("\r\n") + activity.TaetigkeitInfo;
    if (!activity.StLvInfo.isEmpty()) info += QStringLiteral("\r\n") + activity.StLvInfo;
    row.Values = {activity.ID,
                  mitarbeiterID,
                  mitarbeiter,
                  betreuterID,
                  betreuter,
                  strasse,
                  ort,
                  telefon,
                  geburtsdatum,
                  geburtsort,
                  activity.Beeintraechtigung,
                  activity.Unterstuetzung,
                  QVariant(),
                  pattern.BEGINN.isValid() ? QVariant(pattern.BEGINN) : QVariant(),
                  pattern.ENDE.isValid() ? QVariant(pattern.ENDE) : QVariant(),
                  vkey,
                  info,
                  activity.Nummer,
                  uhrzeit};
    // A client with cases 12 and 3 gets 3 and so comes before a client whose only case is 7.
    auto first = firstNummer.find(row.ClientKey);
    if (first == firstNummer.end())
      firstNummer.insert(row.ClientKey, activity.Nummer);
    else
      first.value() = std::min(first.value(), activity.Nummer);
    rows.push_back(std::move(row));
  }
  for (CareIndexCardRow& row : rows) row.FirstNummer = firstNummer.value(row.ClientKey);
  std::stable_sort(rows.begin(), rows.end(), [](const CareIndexCardRow& a, const CareIndexCardRow& b) {
    if (a.FirstNummer != b.FirstNummer) return a.FirstNummer < b.FirstNummer;
    // Two clients can share the same lowest number, for instance 0. Without this comparison their
    // rows would mix and neither would get one connected card.
    if (a.ClientKey != b.ClientKey) return a.ClientKey < b.ClientKey;
    if (a.Activity->Nummer != b.Activity->Nummer) return a.Activity->Nummer < b.Activity->Nummer;
    if (a.Activity->Pattern.BEGINN != b.Activity->Pattern.BEGINN)
      return a.Activity->Pattern.BEGINN < b.Activity->Pattern.BEGINN;
    return a.Mitarbeiter < b.Mitarbeiter;
  });
  report::RowSet table(careIndexCardColumns());
  // The values are moved out, so the rows must not be used after this loop.
  for (CareIndexCardRow& row : rows) table.AddRow(std::move(row.Values));
  return table;
}

}  // namespace qdl

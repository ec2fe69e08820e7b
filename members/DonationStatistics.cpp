#include "members/DonationStatistics.h"

#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"

#include <QtCore/QSet>

#include <algorithm>
#include <map>
#include <tuple>

namespace donationstatistics {

const char* const kDiverseSpender = "Diverse Spender";

// Empty values first, as an index of the in-memory table sorts them.
int compareStatisticsValues(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  const QPartialOrdering order = QVariant::compare(a, b);
  if (order == QPartialOrdering::Less) return -1;
  if (order == QPartialOrdering::Greater) return 1;
  return 0;
}

QVariant yearOf(const QDate& date) { return date.isValid() ? QVariant(date.year()) : QVariant(); }
QVariant dateOf(const QDate& date) { return date.isValid() ? QVariant(date) : QVariant(); }

}  // namespace donationstatistics

namespace qdl {

namespace dstat = donationstatistics;

DonationListKind donationListKindOf(int index) {
  return index >= 1 && index <= 4 ? static_cast<DonationListKind>(index)
                                  : DonationListKind::Detailliert;
}

QString donationListKindText(DonationListKind kind) {
  switch (kind) {
    case DonationListKind::SummiertSpender:
      return QStringLiteral("Summiert: Spender");
    case DonationListKind::SummiertSpenderJahr:
      return QStringLiteral("Summiert: Spender - Jahr");
    case DonationListKind::SummiertJahr:
      return QStringLiteral("Summiert: Jahr");
    case DonationListKind::SummiertAktion:
      return QStringLiteral("Summiert: Aktion");
    case DonationListKind::Detailliert:
      break;
  }
  return QStringLiteral("Detailliert");
}

QString donationStatisticsCondition(const QDate& from, const QDate& to, const QString& campaign) {
  QString from_, to_, campaign_;
  if (from.isValid())
    from_ = BuildSqlConditionDate(QStringLiteral("datum"), QStringLiteral(">="),
                                  QDateTime(from, QTime(0, 0)), false);
  if (to.isValid())
    to_ = BuildSqlConditionDate(QStringLiteral("datum"), QStringLiteral("<="),
                                QDateTime(to, QTime(0, 0)), false);
  if (!campaign.isEmpty())
    campaign_ =
        BuildSqlCondition(QStringLiteral("Aktion"), QStringLiteral("like"), campaign, false, false);
  return BuildWhereClause(from_, to_, campaign_);
}

std::vector<DonationEntry> readDonations(db::Connection& connection, const QString& condition) {
  auto query = connection.prepare(
      QStringLiteral("select ADRESSE_ID, DATUM, BETRAG, AKTION from SPENDE ") + condition);
  query->open();
  std::vector<DonationEntry> donations;
  while (query->next()) {
    DonationEntry entry;
    entry.AddressID = query->value(0).toInt();  // NULL: no donor
    entry.Date = query->value(1).toDate();
    entry.Amount = query->value(2).toDouble();
    entry.Campaign = query->value(3).toString();
    donations.push_back(std::move(entry));
  }
  query->close();
  return donations;
}

QHash<int, DonorEntry> readDonors(db::Connection& connection,
                                  const std::vector<DonationEntry>& donations) {
  QList<int> ids;
  QSet<int> seen;
  for (const DonationEntry& donation : donations)
    if (donation.AddressID != 0 && !seen.contains(donation.AddressID)) {
      seen.insert(donation.AddressID);
      ids << donation.AddressID;
    }
  QHash<int, DonorEntry> donors;
  // One statement per IN list: a statement holding every list at once could outgrow the
  // server's limit on statement length.
  const int chunk = maxInListValues(GetServerType(connection));
  for (int start = 0; start < ids.size(); start += chunk) {
    auto query = connection.prepare(
        QStringLiteral("select ID, NAME1, VORNAME, PLZ, ORT from ADRESSE where ") +
        buildIdListCondition(QStringLiteral("ID"), ids.mid(start, chunk)));
    query->open();
    while (query->next()) {
      DonorEntry donor;
      donor.Name = query->value(1).toString() + u' ' + query->value(2).toString();
      donor.Place = (query->value(3).toString() + u' ' + query->value(4).toString()).trimmed();
      donors.insert(query->value(0).toInt(), donor);
    }
    query->close();
  }
  return donors;
}

std::vector<DonationStatisticsRow> buildDonationStatistics(
    const std::vector<DonationEntry>& donations, const QHash<int, DonorEntry>& donors,
    DonationListKind kind) {
  std::vector<DonationStatisticsRow> rows;
  // The row of each key, for the kinds that sum.
  std::map<std::tuple<int, int, QString>, size_t> rowOfKey;
  auto withDonor = [&](DonationStatisticsRow& row, int address) {
    row.Adresse_ID_Spender = address;
    if (const auto found = donors.constFind(address); found != donors.cend()) {
      row.Name = found->Name;
      row.Ort = found->Place;
    }
  };
  for (const DonationEntry& donation : donations) {
    std::tuple<int, int, QString> key;
    switch (kind) {
      case DonationListKind::SummiertSpender:
        key = {donation.AddressID, 0, QString()};
        break;
      case DonationListKind::SummiertSpenderJahr:
        key = {donation.AddressID, donation.Date.isValid() ? donation.Date.year() : 0, QString()};
        break;
      case DonationListKind::SummiertJahr:
        key = {0, donation.Date.isValid() ? donation.Date.year() : 0, QString()};
        break;
      case DonationListKind::SummiertAktion:
        key = {0, 0, donation.Campaign};
        break;
      case DonationListKind::Detailliert: {
        DonationStatisticsRow row;
        withDonor(row, donation.AddressID);
        row.Betrag = donation.Amount;
        row.Datum = dstat::dateOf(donation.Date);
        row.Jahr = dstat::yearOf(donation.Date);
        row.Aktion = donation.Campaign;
        rows.push_back(std::move(row));
        continue;
      }
    }
    if (const auto found = rowOfKey.find(key); found != rowOfKey.end()) {
      rows[found->second].Betrag += donation.Amount;
      continue;
    }
    DonationStatisticsRow row;
    row.Betrag = donation.Amount;
    switch (kind) {
      case DonationListKind::SummiertSpenderJahr:
        row.Jahr = dstat::yearOf(donation.Date);
        [[fallthrough]];
      case DonationListKind::SummiertSpender:
        withDonor(row, donation.AddressID);
        break;
      case DonationListKind::SummiertJahr:
        row.Name = QString::fromLatin1(dstat::kDiverseSpender);
        row.Jahr = dstat::yearOf(donation.Date);
        break;
      case DonationListKind::SummiertAktion:
        row.Name = QString::fromLatin1(dstat::kDiverseSpender);
        row.Aktion = donation.Campaign;
        break;
      case DonationListKind::Detailliert:
        break;
    }
    rowOfKey.emplace(key, rows.size());
    rows.push_back(std::move(row));
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const DonationStatisticsRow& a, const DonationStatisticsRow& b) {
                     for (const auto& [left, right] :
                          {std::pair{&a.Jahr, &b.Jahr}, std::pair{&a.Datum, &b.Datum},
                           std::pair{&a.Aktion, &b.Aktion}, std::pair{&a.Name, &b.Name}}) {
                       const int order = dstat::compareStatisticsValues(*left, *right);
                       if (order != 0) return order < 0;
                     }
                     return false;
                   });
  return rows;
}

QString donationStatisticsSubtitle(const QDate& from, const QDate& to, DonationListKind kind) {
  QString text;
  if (from.isValid()) text += QStringLiteral(" vom ") + from.toString(QStringLiteral("dd.MM.yyyy"));
  if (to.isValid()) text += QStringLiteral(" bis ") + to.toString(QStringLiteral("dd.MM.yyyy"));
  if (!text.isEmpty()) text += QStringLiteral(" - ");
  return text + donationListKindText(kind);
}

void fillDonationStatistics(report::RowSet& rows,
                            const std::vector<DonationStatisticsRow>& statistics) {
  rows = report::RowSet({QStringLiteral("Adresse_ID_Spender"), QStringLiteral("Name"),
                         QStringLiteral("Ort"), QStringLiteral("Betrag"), QStringLiteral("Datum"),
                         QStringLiteral("Jahr"), QStringLiteral("Aktion")});
  for (const DonationStatisticsRow& row : statistics)
    rows.AddRow(
        {row.Adresse_ID_Spender, row.Name, row.Ort, row.Betrag, row.Datum, row.Jahr, row.Aktion});
}

}  // namespace qdl

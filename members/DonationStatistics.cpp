#include "members/DonationStatistics.h"

#include "framework/sql/uSqlConditions.h"

#include <QtCore/QHash>

#include <algorithm>
#include <map>
#include <tuple>

namespace donationstatistics {

const char* const kDiverseSpender = "Diverse Spender";

// The order of the lines by year, date, campaign and name, empty values first (as an index of
// the in-memory table sorts them; an invalid date is below every other). Lines equal in those
// are ordered by place and amount, so that the order never depends on the sorting.
void sortStatistics(std::vector<qdl::DonationStatisticsRow>& rows) {
  std::sort(rows.begin(), rows.end(),
            [](const qdl::DonationStatisticsRow& a, const qdl::DonationStatisticsRow& b) {
              if (a.Jahr != b.Jahr) return a.Jahr < b.Jahr;
              if (a.Datum != b.Datum) return a.Datum < b.Datum;
              if (const int c = a.Aktion.compare(b.Aktion); c != 0) return c < 0;
              if (const int c = a.Name.compare(b.Name); c != 0) return c < 0;
              if (const int c = a.Ort.compare(b.Ort); c != 0) return c < 0;
              return a.Betrag < b.Betrag;
            });
}

int yearOf(const QDate& date) { return date.isValid() ? date.year() : 0; }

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
  QString fromPart, toPart, campaignPart;
  if (from.isValid())
    fromPart = BuildSqlConditionDate(QStringLiteral("Spende.datum"), QStringLiteral(">="),
                                     QDateTime(from, QTime(0, 0)), false);
  if (to.isValid())
    toPart = BuildSqlConditionDate(QStringLiteral("Spende.datum"), QStringLiteral("<="),
                                   QDateTime(to, QTime(0, 0)), false);
  if (!campaign.isEmpty())
    campaignPart = BuildSqlCondition(QStringLiteral("Spende.Aktion"), QStringLiteral("like"),
                                     campaign, false, false);
  return BuildWhereClause(fromPart, toPart, campaignPart);
}

std::vector<DonationEntry> readDonations(db::Connection& connection, const QString& condition) {
  auto query = connection.prepare(
      QStringLiteral("select Spende.ADRESSE_ID, Spende.DATUM, Spende.BETRAG, Spende.AKTION, "
                     "Adresse.ID, Adresse.NAME1, Adresse.VORNAME, Adresse.PLZ, Adresse.ORT from "
                     "Spende left outer join Adresse on Adresse.ID = Spende.ADRESSE_ID ") +
      condition);
  query->open();
  std::vector<DonationEntry> donations;
  // A donor's texts are made once and shared by all of his donations.
  QHash<int, std::pair<QString, QString>> donorTexts;
  while (query->next()) {
    DonationEntry entry;
    entry.AddressID = query->value(0).toInt();  // NULL: no donor
    entry.Date = query->value(1).toDate();
    entry.Amount = query->value(2).toDouble();
    entry.Campaign = query->value(3).toString();
    entry.DonorFound = !query->value(4).isNull();
    if (entry.DonorFound) {
      auto texts = donorTexts.find(entry.AddressID);
      if (texts == donorTexts.end())
        texts = donorTexts.insert(
            entry.AddressID,
            {query->value(5).toString() + u' ' + query->value(6).toString(),
             (query->value(7).toString() + u' ' + query->value(8).toString()).trimmed()});
      entry.DonorName = texts->first;
      entry.DonorPlace = texts->second;
    }
    donations.push_back(std::move(entry));
  }
  query->close();
  return donations;
}

std::vector<DonationStatisticsRow> buildDonationStatistics(
    const std::vector<DonationEntry>& donations, DonationListKind kind) {
  std::vector<DonationStatisticsRow> rows;
  if (kind == DonationListKind::Detailliert) rows.reserve(donations.size());
  // The row of each key, for the kinds that sum.
  std::map<std::tuple<int, int, QString>, size_t> rowOfKey;
  auto withDonor = [](DonationStatisticsRow& row, const DonationEntry& donation) {
    row.Adresse_ID_Spender = donation.AddressID;
    if (donation.DonorFound) {
      row.Name = donation.DonorName;
      row.Ort = donation.DonorPlace;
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
        withDonor(row, donation);
        row.Betrag = donation.Amount;
        row.Datum = donation.Date;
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
        withDonor(row, donation);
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
  dstat::sortStatistics(rows);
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
    rows.AddRow({row.Adresse_ID_Spender, row.Name, row.Ort, row.Betrag,
                 row.Datum.isValid() ? QVariant(row.Datum) : QVariant(),
                 row.Jahr != 0 ? QVariant(row.Jahr) : QVariant(), row.Aktion});
}

}  // namespace qdl

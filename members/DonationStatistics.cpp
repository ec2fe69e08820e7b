#include "members/DonationStatistics.h"

#include "framework/sql/uSqlConditions.h"

#include <QtCore/QHash>

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace donationstatistics {

const char* const kDiverseSpender = "Diverse Spender";

int yearOf(const QDate& date) { return date.isValid() ? date.year() : 0; }

// A line before it is printed: the donor (-1: "Diverse Spender") and the campaign (-1: none) as
// indexes in the set, so that lines are ordered on numbers and the texts are copied only into
// the printed rows.
struct PendingLine {
  int Year = 0;  // 0: none
  qdl::DonationSet::Donation Fields;
};

// The order of the lines by year, date, campaign and name, empty values first (as an index of
// the in-memory table sorts them; an invalid date is below every other). Lines equal in those are
// ordered by place, amount and donor, so that the order never depends on the sorting. Campaigns
// and donors are ranked once by their texts; a line compares their ranks.
class LineOrder {
 public:
  explicit LineOrder(const qdl::DonationSet& set) : set_(set) {
    const std::vector<QString>& campaigns = set.campaigns();
    std::vector<int> byText(campaigns.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(),
              [&](int a, int b) { return campaigns[a].compare(campaigns[b]) < 0; });
    campaignRanks_.resize(campaigns.size());
    // Rank 0 is the empty text, which a line without campaign prints too.
    for (std::size_t i = 0; i < byText.size(); ++i)
      campaignRanks_[byText[i]] = campaigns[byText[i]].isEmpty() ? 0 : static_cast<int>(i) + 1;

    // A donor whose address is not found prints an empty name and place; equal texts rank
    // equal, so that the amount orders them next.
    const std::vector<qdl::DonationSet::Donor>& donors = set.donors();
    const auto name = [&](int d) { return donors[d].Found ? donors[d].Name : QString(); };
    const auto place = [&](int d) { return donors[d].Found ? donors[d].Place : QString(); };
    byText.resize(donors.size());
    std::iota(byText.begin(), byText.end(), 0);
    const auto textsBefore = [&](int a, int b) {
      if (const int c = name(a).compare(name(b)); c != 0) return c < 0;
      return place(a).compare(place(b)) < 0;
    };
    std::sort(byText.begin(), byText.end(), textsBefore);
    donorRanks_.resize(donors.size());
    int rank = 0;
    for (std::size_t i = 0; i < byText.size(); ++i) {
      if (i > 0 && textsBefore(byText[i - 1], byText[i])) ++rank;
      donorRanks_[byText[i]] = rank;
    }
  }

  bool before(int yearA, const qdl::DonationSet::Donation& a, int yearB,
              const qdl::DonationSet::Donation& b) const {
    if (yearA != yearB) return yearA < yearB;
    if (a.Date != b.Date) return a.Date < b.Date;
    if (const int ca = campaignRank(a.Campaign), cb = campaignRank(b.Campaign); ca != cb)
      return ca < cb;
    if (const int da = donorRank(a.Donor), db = donorRank(b.Donor); da != db) return da < db;
    if (a.Amount != b.Amount) return a.Amount < b.Amount;
    return addressOf(a.Donor) < addressOf(b.Donor);
  }

 private:
  int campaignRank(int campaign) const { return campaign < 0 ? 0 : campaignRanks_[campaign]; }
  int donorRank(int donor) const { return donor < 0 ? 0 : donorRanks_[donor]; }
  int addressOf(int donor) const { return donor < 0 ? 0 : set_.donors()[donor].AddressID; }

  const qdl::DonationSet& set_;
  std::vector<int> campaignRanks_;
  std::vector<int> donorRanks_;
};

// The printed row of a line.
qdl::DonationStatisticsRow printedRow(const qdl::DonationSet& set, int year,
                                      const qdl::DonationSet::Donation& line) {
  qdl::DonationStatisticsRow row;
  if (line.Donor >= 0) {
    const qdl::DonationSet::Donor& donor = set.donors()[line.Donor];
    row.Adresse_ID_Spender = donor.AddressID;
    if (donor.Found) {
      row.Name = donor.Name;
      row.Ort = donor.Place;
    }
  } else {
    row.Name = QString::fromLatin1(kDiverseSpender);
  }
  row.Betrag = line.Amount;
  row.Datum = line.Date;
  row.Jahr = year;
  if (line.Campaign >= 0) row.Aktion = set.campaigns()[line.Campaign];
  return row;
}

// The detailed list: a line per donation, ordered through indexes so that the donations are
// neither copied nor moved; a donation's year follows from its date.
std::vector<qdl::DonationStatisticsRow> detailedRows(const qdl::DonationSet& set) {
  const std::vector<qdl::DonationSet::Donation>& donations = set.donations();
  const LineOrder order(set);
  std::vector<int> sorted(donations.size());
  std::iota(sorted.begin(), sorted.end(), 0);
  std::sort(sorted.begin(), sorted.end(),
            [&](int a, int b) { return order.before(0, donations[a], 0, donations[b]); });
  std::vector<qdl::DonationStatisticsRow> rows;
  rows.reserve(sorted.size());
  for (const int i : sorted)
    rows.push_back(printedRow(set, yearOf(donations[i].Date), donations[i]));
  return rows;
}

// The summed lists: a line per key (the donor's address, the year, the campaign's exact text).
std::vector<qdl::DonationStatisticsRow> summedRows(const qdl::DonationSet& set,
                                                   qdl::DonationListKind kind) {
  std::vector<PendingLine> lines;
  QHash<qint64, int> lineOfKey;
  for (const qdl::DonationSet::Donation& donation : set.donations()) {
    const int address = set.donors()[donation.Donor].AddressID;
    PendingLine line;
    line.Fields.Donor = -1;
    line.Fields.Campaign = -1;
    line.Fields.Amount = donation.Amount;
    qint64 key = 0;
    switch (kind) {
      case qdl::DonationListKind::SummiertSpender:
        key = address;
        line.Fields.Donor = donation.Donor;
        break;
      case qdl::DonationListKind::SummiertSpenderJahr:
        line.Year = yearOf(donation.Date);
        key = (static_cast<qint64>(address) << 32) | static_cast<quint32>(line.Year);
        line.Fields.Donor = donation.Donor;
        break;
      case qdl::DonationListKind::SummiertJahr:
        line.Year = yearOf(donation.Date);
        key = line.Year;
        break;
      case qdl::DonationListKind::SummiertAktion:
        key = donation.Campaign;
        line.Fields.Campaign = donation.Campaign;
        break;
      case qdl::DonationListKind::Detailliert:
        break;
    }
    const auto found = lineOfKey.constFind(key);
    if (found != lineOfKey.cend()) {
      lines[*found].Fields.Amount += donation.Amount;
    } else {
      lineOfKey.insert(key, static_cast<int>(lines.size()));
      lines.push_back(line);
    }
  }
  const LineOrder order(set);
  std::sort(lines.begin(), lines.end(), [&](const PendingLine& a, const PendingLine& b) {
    return order.before(a.Year, a.Fields, b.Year, b.Fields);
  });
  std::vector<qdl::DonationStatisticsRow> rows;
  rows.reserve(lines.size());
  for (const PendingLine& line : lines) rows.push_back(printedRow(set, line.Year, line.Fields));
  return rows;
}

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

DonationSet::DonationSet(const std::vector<DonationEntry>& entries) {
  // Entries given by hand may name one address with different texts: each texts' donor once.
  std::map<std::tuple<int, bool, QString, QString>, int> donorOf;
  for (const DonationEntry& entry : entries) {
    const QString name = entry.DonorFound ? entry.DonorName : QString();
    const QString place = entry.DonorFound ? entry.DonorPlace : QString();
    auto donor = donorOf.find({entry.AddressID, entry.DonorFound, name, place});
    if (donor == donorOf.end())
      donor = donorOf
                  .emplace(std::make_tuple(entry.AddressID, entry.DonorFound, name, place),
                           addDonor({entry.AddressID, entry.DonorFound, name, place}))
                  .first;
    add({donor->second, campaignIndex(entry.Campaign), entry.Date, entry.Amount});
  }
}

int DonationSet::addDonor(Donor donor) {
  donors_.push_back(std::move(donor));
  return static_cast<int>(donors_.size()) - 1;
}

int DonationSet::campaignIndex(const QString& campaign) {
  const auto found = campaignIndexes_.constFind(campaign);
  if (found != campaignIndexes_.cend()) return *found;
  const int index = static_cast<int>(campaigns_.size());
  campaigns_.push_back(campaign);
  campaignIndexes_.insert(campaign, index);
  return index;
}

DonationSet readDonations(db::Connection& connection, const QString& condition) {
  auto query = connection.prepare(
      QStringLiteral("select Spende.ADRESSE_ID, Spende.DATUM, Spende.BETRAG, Spende.AKTION, "
                     "Adresse.ID, Adresse.NAME1, Adresse.VORNAME, Adresse.PLZ, Adresse.ORT from "
                     "Spende left outer join Adresse on Adresse.ID = Spende.ADRESSE_ID ") +
      condition);
  query->open();
  DonationSet donations;
  // The donor of an address ID (NULL: 0) and whether the address was found; a donor's texts are
  // made at his first donation.
  QHash<qint64, int> donorOf;
  while (query->next()) {
    const int addressID = query->value(0).toInt();
    const bool found = !query->value(4).isNull();
    const qint64 key = static_cast<qint64>(addressID) * 2 + (found ? 1 : 0);
    auto donor = donorOf.constFind(key);
    if (donor == donorOf.cend()) {
      DonationSet::Donor texts{addressID, found, {}, {}};
      if (found) {
        texts.Name = query->value(5).toString() + u' ' + query->value(6).toString();
        texts.Place = (query->value(7).toString() + u' ' + query->value(8).toString()).trimmed();
      }
      donor = donorOf.insert(key, donations.addDonor(std::move(texts)));
    }
    donations.add({*donor, donations.campaignIndex(query->value(3).toString()),
                   query->value(1).toDate(), query->value(2).toDouble()});
  }
  query->close();
  return donations;
}

std::vector<DonationStatisticsRow> buildDonationStatistics(const DonationSet& donations,
                                                           DonationListKind kind) {
  return kind == DonationListKind::Detailliert ? dstat::detailedRows(donations)
                                               : dstat::summedRows(donations, kind);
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

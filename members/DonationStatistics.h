#pragma once
// The rows of the donation statistics: the donations of a period, one line each or summed by
// donor, by donor and year, by year or by campaign, in the order year, date, campaign, name.
// Reading (one cursor over the donations with their donors) is apart from grouping and
// ordering, which are plain functions.

#include "platform/report/ReportRowSet.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstddef>
#include <vector>

namespace qdl {

// The kinds of list, as the index of the dialog's "Art der Liste".
enum class DonationListKind {
  Detailliert = 0,
  SummiertSpender = 1,
  SummiertSpenderJahr = 2,
  SummiertJahr = 3,
  SummiertAktion = 4
};

// A kind from the list's index; anything else (no choice) is the detailed list.
DonationListKind donationListKindOf(int index);
QString donationListKindText(DonationListKind kind);

// One donation with its donor's name ("NAME1 VORNAME") and place ("PLZ ORT", trimmed) when its
// address is found: donations given by hand.
struct DonationEntry {
  int AddressID = 0;  // 0: no donor
  QDate Date;
  double Amount = 0;
  QString Campaign;
  bool DonorFound = false;
  QString DonorName{};  // initialised, so that an entry may name only its first fields
  QString DonorPlace{};
};

// The donations of a statistics run. Donors and campaigns repeat (ten donations a donor), so each
// donor's texts and each campaign's text are kept once and a donation names them by index: a run
// over 100,000 donations keeps a few MB instead of a copy of the texts per donation.
class DonationSet {
 public:
  struct Donor {
    int AddressID = 0;  // 0: no donor
    bool Found = false;
    QString Name;
    QString Place;
  };
  struct Donation {
    int Donor = 0;     // index in donors()
    int Campaign = 0;  // index in campaigns()
    QDate Date;
    double Amount = 0;
  };

  DonationSet() = default;
  // Not explicit: a list of entries given by hand is a set of donations.
  DonationSet(const std::vector<DonationEntry>& entries);

  // Adds a donor and gives his index; the caller adds each donor once.
  int addDonor(Donor donor);
  // The index of a campaign's text, added when new (texts equal in QString's sense are one).
  int campaignIndex(const QString& campaign);
  void add(const Donation& donation) { donations_.push_back(donation); }

  const std::vector<Donor>& donors() const { return donors_; }
  const std::vector<QString>& campaigns() const { return campaigns_; }
  const std::vector<Donation>& donations() const { return donations_; }
  std::size_t size() const { return donations_.size(); }
  bool empty() const { return donations_.empty(); }

 private:
  std::vector<Donor> donors_;
  std::vector<QString> campaigns_;
  QHash<QString, int> campaignIndexes_;
  std::vector<Donation> donations_;
};

// A printed line; what the kind does not fill stays empty.
struct DonationStatisticsRow {
  QVariant Adresse_ID_Spender;  // null in the lists by year and by campaign
  QString Name;
  QString Ort;
  double Betrag = 0;
  QDate Datum;
  int Jahr = 0;  // 0: none
  QString Aktion;
};

// The condition on the donations: the period (either end may be open) and the campaign's start
// in any letter case; empty when none is given.
QString donationStatisticsCondition(const QDate& from, const QDate& to, const QString& campaign);

// Reads the donations that match `condition` (on the columns of SPENDE) with their donors, in
// one cursor over the donations left-joined with the addresses. Throws db::SqlError.
DonationSet readDonations(db::Connection& connection, const QString& condition);

// The lines of a kind, grouped on the exact key values (campaigns that differ in letter case
// stay apart; donations without donor make one line), ordered by year, date, campaign and name
// with empty values first.
std::vector<DonationStatisticsRow> buildDonationStatistics(const DonationSet& donations,
                                                           DonationListKind kind);

// The subtitle: " vom dd.MM.yyyy", " bis dd.MM.yyyy" for the ends given, " - " after them, then
// the kind.
QString donationStatisticsSubtitle(const QDate& from, const QDate& to, DonationListKind kind);

// The rows as the report prints them (fields Adresse_ID_Spender, Name, Ort, Betrag, Datum,
// Jahr, Aktion).
void fillDonationStatistics(report::RowSet& rows,
                            const std::vector<DonationStatisticsRow>& statistics);

}  // namespace qdl

#pragma once
// The rows of the donation statistics: the donations of a period, one line each or summed by
// donor, by donor and year, by year or by campaign, in the order year, date, campaign, name.
// Reading (one cursor over the donations with their donors) is apart from grouping and
// ordering, which are plain functions.

#include "platform/report/ReportRowSet.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>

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

// One donation as the statistics read it, with its donor's name ("NAME1 VORNAME") and place
// ("PLZ ORT", trimmed) when its address is found.
struct DonationEntry {
  int AddressID = 0;  // 0: no donor
  QDate Date;
  double Amount = 0;
  QString Campaign;
  bool DonorFound = false;
  QString DonorName;
  QString DonorPlace;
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
std::vector<DonationEntry> readDonations(db::Connection& connection, const QString& condition);

// The lines of a kind, grouped on the exact key values (campaigns that differ in letter case
// stay apart; donations without donor make one line), ordered by year, date, campaign and name
// with empty values first.
std::vector<DonationStatisticsRow> buildDonationStatistics(
    const std::vector<DonationEntry>& donations, DonationListKind kind);

// The subtitle: " vom dd.MM.yyyy", " bis dd.MM.yyyy" for the ends given, " - " after them, then
// the kind.
QString donationStatisticsSubtitle(const QDate& from, const QDate& to, DonationListKind kind);

// The rows as the report prints them (fields Adresse_ID_Spender, Name, Ort, Betrag, Datum,
// Jahr, Aktion).
void fillDonationStatistics(report::RowSet& rows,
                            const std::vector<DonationStatisticsRow>& statistics);

}  // namespace qdl

/*
 * Numbers the rows of a holiday turn's lists, either by proposing the next number or by
 * renumbering a whole list alphabetically. Renumbering makes two passes: the first collects a name
 * and ID per row, the second walks the sorted IDs and writes the numbers back. Both passes work
 * through the detail's current row, so a row must be made current before its fields are read or
 * set.
 */
#include "care/HolidayNumbering.h"

#include "addresses/AddressesService.h"
#include "care/uFerienturnus.h"

#include <algorithm>

namespace qdl {

QList<int> holidayAlphabeticalOrder(std::vector<HolidaySortEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const HolidaySortEntry& a, const HolidaySortEntry& b) {
                     const int byName = a.Name.compare(b.Name, Qt::CaseSensitive);
                     // Equal names fall back to the ID, so repeated runs give namesakes the same
                     // order.
                     return byName != 0 ? byName < 0 : a.ID < b.ID;
                   });
  QList<int> ids;
  ids.reserve(static_cast<qsizetype>(entries.size()));
  for (const HolidaySortEntry& entry : entries) ids << entry.ID;
  return ids;
}

int holidayDefaultNumber(const QList<int>& numbers) {
  const int highest = numbers.isEmpty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
  // The numbers 3, 7, 5 give 8; three rows that all hold 0 give 4, and an empty list gives 1.
  return highest != 0 ? highest + 1 : static_cast<int>(numbers.size()) + 1;
}

namespace {

// The list's own columns behind one interface: participants and carers both have ADRESSE_ID
// and NUMMER.
struct HolidayRows {
  // These are references into the turn's own detail, so they show whichever row is current after
  // GotoRow, and they must not outlive the turn.
  TBaseDetail& Detail;
  int& AdresseID;
  int& Nummer;
};

HolidayRows holidayRowsOf(TFerienturnus& turn, HolidayList list) {
  if (list == HolidayList::Teilnehmer)
    return {*turn.Teilnehmer, turn.Teilnehmer->ADRESSE_ID, turn.Teilnehmer->NUMMER};
  return {*turn.Betreuer, turn.Betreuer->ADRESSE_ID, turn.Betreuer->NUMMER};
}

// The sort name holds at most 100 characters, as the name column of the original sort table.
constexpr int kHolidaySortNameLength = 100;

}  // namespace

HolidayRenumbering renumberHolidayList(TFerienturnus& turn, HolidayList list,
                                       TAdresse& addresses) {
  HolidayRenumbering outcome;
  HolidayRows rows = holidayRowsOf(turn, list);
  const int count = rows.Detail.GetRowCount();
  std::vector<HolidaySortEntry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    rows.Detail.GotoRow(i);
    HolidaySortEntry entry{QString(), rows.Detail.ID};
    // A row without an address, or whose address is not found, keeps the empty name and is still
    // numbered.
    if (rows.AdresseID != 0 && addresses.FindByID(rows.AdresseID))
      entry.Name = (addresses.NAME1 + addresses.NAME2 + addresses.VORNAME)
                       .left(kHolidaySortNameLength);
    entries.push_back(entry);
  }
  int number = 1;
  for (int id : holidayAlphabeticalOrder(std::move(entries))) {
    // The sorted list holds IDs, not positions, so each row is searched for again by its ID.
    for (int i = 0; i < count; ++i) {
      rows.Detail.GotoRow(i);
      if (rows.Detail.ID != id) continue;
      rows.Nummer = number++;
      rows.Detail.PostRow();
      ++outcome.Numbered;
      break;
    }
  }
  if (outcome.Numbered > 0) {
    // The turn is marked as modified before WriteData, since the numbers were set on the detail's
    // rows and not on the turn itself.
    turn.SetModified(true);
    outcome.Result = turn.WriteData();
  }
  return outcome;
}

}  // namespace qdl

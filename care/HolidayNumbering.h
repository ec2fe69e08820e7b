#pragma once
// The running numbers of a holiday turn's participants and carers: the number a new row
// proposes, and the renumbering in alphabetical order of the persons' names.

#include "framework/data/uBaseTypes.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <vector>

class TAdresse;
class TFerienturnus;

namespace qdl {

// Which list of a turn.
enum class HolidayList { Teilnehmer, Betreuer };

// One row to order: the person's NAME1, NAME2 and VORNAME joined without separator (empty
// when the address is gone) and the row's ID.
struct HolidaySortEntry {
  QString Name;
  int ID = 0;
};

// The row IDs by name, then by ID; names compare by code point ("AbZoe" before "Abel"), an
// empty name first.
QList<int> holidayAlphabeticalOrder(std::vector<HolidaySortEntry> entries);

// The number a new row proposes: the highest of `numbers` plus 1; when that is 0, the count of
// the rows plus 1.
int holidayDefaultNumber(const QList<int>& numbers);

struct HolidayRenumbering {
  // Rows numbered in memory; 0 leaves the turn untouched (nothing was saved).
  int Numbered = 0;
  TBaseResult Result = TBaseResult::bcOK;
};

// Numbers the rows of one list of `turn` (loaded with its lists) 1, 2, 3, ... in alphabetical
// order and saves the turn when there was a row. `addresses` looks the persons up.
HolidayRenumbering renumberHolidayList(TFerienturnus& turn, HolidayList list,
                                       TAdresse& addresses);

}  // namespace qdl

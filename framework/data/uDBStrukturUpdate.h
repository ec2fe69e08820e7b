#pragma once
// The program's schema class: the whole history of the database structure as numbered structure
// steps 0 to 93 and data steps 0 to 9. Each structure step brings a database of the previous
// state to the next one; the data steps run after them and fill new columns from existing data.
// Rows are rewritten by SQL on the columns a step touches, never through today's record classes,
// which expect the final structure. Data steps that need the record classes of a business area
// run the work that area registered in the schema registry; until it is registered such a step
// does nothing and stays due.

#include "framework/data/uBaseTypes.h"
#include "framework/data/uDBStrukturUpdateBase.h"

#include <QtCore/QString>

#include <optional>

class TDBStrukturUpdate : public TDBStrukturUpdateBase {
 public:
  using TDBStrukturUpdateBase::TDBStrukturUpdateBase;

  // Runs structure step Number from the table of steps, or a step a subsystem registered after
  // the fixed history. Always true.
  bool UpdateStructure(int Number) override;
  // Runs data step Number; a step whose work is registered nowhere does nothing. Always true.
  bool UpdateData(int Number) override;
  // 93, or the last structure step registered after it.
  int GetLastStructureStep() override;
  int GetLastDataStep() override;

  // The work of structure step 24: service reports of kind 0 or 1 that have no minutes yet get
  // their quantity in hours as whole minutes (cut, not rounded) and quantity 1; every report is
  // marked as to be charged to the carer. True when both statements ran.
  bool ConvertServiceReportTimes();
  // The work of structure step 26: every course attendance gets a helper-attendance row for each
  // helper of its course who is no horse-keeper, and for the horse-keeper it named itself.
  void FillHelperAttendance();
  // Adds a helper-attendance row for each (attendance, helper) pair that `Helpers` selects
  // (columns: attendance ID, helper ID, old billed flag, old billed date) and that has none yet.
  bool AddHelperAttendance(const QString& Helpers);

  // The work of structure steps 13, 14, 29 and 42.
  // 13: a membership's admission date (when later than 31.12.1899) goes to each of its persons.
  void FillAdmissionDates();
  // 14: the address key widened to 50 characters, its unique key kept.
  void RetypeAddressKey();
  // 29: the participants of each holiday turn numbered 1, 2, 3, ... by ID.
  void NumberHolidayParticipants();
  // 42: the validity dates of all dues without their time of day.
  void CutDueTimes();

 private:
  QString NextIdExpression() const;
  // A structure statement that raises on failure, so that the step ends and is tried again.
  void RunStructureStatement(const QString& Statement);
};

namespace qdl {

inline constexpr int kLastStructureStep = 93;
inline constexpr int kLastDataStep = 9;

// The progress window text of data steps 2 to 7; empty for the others.
QString dataStepProgressText(int number);

// A street whose last blank-separated word begins with a digit, split into the street before
// that word (trimmed) and the word as house number ("Strada 5 Maggio 5" gives "Strada 5 Maggio"
// and "5"). Nothing for a street of one word or whose last word is no number.
struct StreetAndHouseNumber {
  QString Street;
  QString HouseNumber;
};
std::optional<StreetAndHouseNumber> splitHouseNumber(const QString& street);

// A save that failed inside a data step: written to the statement log and to the debug log. The
// step still counts, so nothing else would tell.
void logFailedSave(TDBStrukturUpdateBase& engine, const QString& what, TBaseResult result);

}  // namespace qdl

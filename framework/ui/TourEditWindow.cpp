/*
 * Holds what the edit windows of trips share: adopting the designed controls, binding fields, and
 * showing counts and membership marks. A derived window adopts its controls first, because the
 * other methods use the pointers unchecked, and sets the membership queries before it asks for a
 * mark. Both marks are remembered until they are forgotten together.
 */
#include "framework/ui/TourEditWindow.h"

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

namespace qdl {

// Each string must match the control's name in the designed window, so rename both together.
void TourEditWindow::AdoptTourControls() {
  AdoptPersonPages();
  Adopt(edDatum_Von, "edDatum_Von");
  Adopt(edDatum_Bis, "edDatum_Bis");
  Adopt(edBegin_Zeit, "edBegin_Zeit");
  Adopt(edBegin_Ort, "edBegin_Ort");
  Adopt(edEnde_Zeit, "edEnde_Zeit");
  Adopt(edEnde_Ort, "edEnde_Ort");
  Adopt(edMax_Teilnehmer, "edMax_Teilnehmer");
  Adopt(edMin_Betreuer, "edMin_Betreuer");
  Adopt(meInfo, "meInfo");
  Adopt(laTeilnehmerCount, "laTeilnehmerCount");
  Adopt(laTeilnehmerAngemeldetCount, "laTeilnehmerAngemeldetCount");
  Adopt(laTeilnehmerDefinitivCount, "laTeilnehmerDefinitivCount");
  Adopt(laTeilnehmerWartetCount, "laTeilnehmerWartetCount");
  Adopt(laTeilnehmerStorniertCount, "laTeilnehmerStorniertCount");
  Adopt(laBetreuerCount, "laBetreuerCount");
  Adopt(pcDetail, "pcDetail");
  Adopt(edTeilnehmer_Nummer, "edTeilnehmer_Nummer");
  Adopt(edTeilnehmer_Preis, "edTeilnehmer_Preis");
  Adopt(cbTeilnehmer_Status, "cbTeilnehmer_Status");
  Adopt(cbTeilnehmer_BEZAHLT, "cbTeilnehmer_BEZAHLT");
  Adopt(edTeilnehmer_Bezahlt_am, "edTeilnehmer_Bezahlt_am");
  Adopt(meTeilnehmer_Info, "meTeilnehmer_Info");
  Adopt(edBetreuer_Nummer, "edBetreuer_Nummer");
  Adopt(edBetreuer_Tageshonorar, "edBetreuer_Tageshonorar");
}

BoundFields TourEditWindow::BetreuerFields(int& number, double& dayFee) {
  return {uncompared(bindField(edBetreuer_Nummer, number)),
          bindField(edBetreuer_Tageshonorar, dayFee)};
}

QList<int> TourEditWindow::RowNumbers(const TBaseDetail& detail) {
  QList<int> numbers;
  // A row whose NUMMER is empty or not a number counts as 0.
  for (const auto& row : detail.Rows()) numbers << row->Value(QStringLiteral("NUMMER")).toInt();
  return numbers;
}

// Replacing the queries leaves remembered answers in place; call ForgetMembershipMarks as well if
// those should be asked again.
void TourEditWindow::SetMembershipQueries(std::function<bool(int)> activeMember,
                                          std::function<bool(int, int)> feePaid) {
  activeMember_ = std::move(activeMember);
  feePaid_ = std::move(feePaid);
}

bool TourEditWindow::ActiveMemberMark(int addressID) {
  // Address 0 is answered before the cache, so it neither runs the query nor leaves an entry.
  if (addressID == 0) return false;
  return activeMembers_.Get(addressID, [this, addressID] { return activeMember_(addressID); });
}

bool TourEditWindow::FeePaidMark(int addressID, int year) {
  if (addressID == 0) return false;
  // The key is the pair, so address 7 has separate answers for 2023 and 2024.
  return paidFees_.Get(std::make_pair(addressID, year),
                       [this, addressID, year] { return feePaid_(addressID, year); });
}

// Call this when memberships or payments may have changed; the queries stay set and run again at
// the next request.
void TourEditWindow::ForgetMembershipMarks() {
  activeMembers_.Clear();
  paidFees_.Clear();
}

// The array's order is fixed: with {4, 3, 2, 1} the window shows 4 angemeldet, 3 definitiv, 2
// wartet and 1 storniert. The total is shown as passed, not summed from these.
void TourEditWindow::ShowTeilnehmerCounts(int total, const std::array<int, 4>& byStatus) {
  laTeilnehmerCount->setText(QString::number(total));
  laTeilnehmerAngemeldetCount->setText(QString::number(byStatus[0]));
  laTeilnehmerDefinitivCount->setText(QString::number(byStatus[1]));
  laTeilnehmerWartetCount->setText(QString::number(byStatus[2]));
  laTeilnehmerStorniertCount->setText(QString::number(byStatus[3]));
}

void TourEditWindow::ShowBetreuerCount(int count) {
  laBetreuerCount->setText(QString::number(count));
}

}  // namespace qdl

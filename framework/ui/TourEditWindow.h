#pragma once
// The edit window of an event that departs and returns (holiday turns, sports events): its
// period, places and times of departure and return, planned sizes and note, the participants
// counted by status and the helpers counted, and the participants' price, status and payment.

#include "framework/ui/BoundFields.h"
#include "framework/ui/EventEditWindow.h"

#include <QtCore/QList>

#include <array>
#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace qdl {

class TourEditWindow : public EventEditWindow {
  Q_OBJECT

 public:
  using EventEditWindow::EventEditWindow;

  TEnhEdit* edDatum_Von = nullptr;
  TEnhEdit* edDatum_Bis = nullptr;
  TEnhEdit* edBegin_Zeit = nullptr;
  TEnhEdit* edBegin_Ort = nullptr;
  TEnhEdit* edEnde_Zeit = nullptr;
  TEnhEdit* edEnde_Ort = nullptr;
  TEnhEdit* edMax_Teilnehmer = nullptr;
  TEnhEdit* edMin_Betreuer = nullptr;
  QPlainTextEdit* meInfo = nullptr;
  QLabel* laTeilnehmerCount = nullptr;
  QLabel* laTeilnehmerAngemeldetCount = nullptr;
  QLabel* laTeilnehmerDefinitivCount = nullptr;
  QLabel* laTeilnehmerWartetCount = nullptr;
  QLabel* laTeilnehmerStorniertCount = nullptr;
  QLabel* laBetreuerCount = nullptr;
  QTabWidget* pcDetail = nullptr;

  TEnhEdit* edTeilnehmer_Nummer = nullptr;
  TEnhEdit* edTeilnehmer_Preis = nullptr;
  QComboBox* cbTeilnehmer_Status = nullptr;
  QCheckBox* cbTeilnehmer_BEZAHLT = nullptr;
  TEnhEdit* edTeilnehmer_Bezahlt_am = nullptr;
  QPlainTextEdit* meTeilnehmer_Info = nullptr;
  TEnhEdit* edBetreuer_Nummer = nullptr;
  TEnhEdit* edBetreuer_Tageshonorar = nullptr;

 protected:
  // Takes these controls and the persons' pages from the designed window (after its setupUi).
  void AdoptTourControls();
  // The fields of the trip itself, as both records name them.
  template <class Record>
  BoundFields TourFields(Record& record) {
    return {bindField(edDatum_Von, record.DATUM_VON),
            bindField(edDatum_Bis, record.DATUM_BIS),
            bindField(edBegin_Zeit, record.BEGIN_ZEIT),
            bindField(edBegin_Ort, record.BEGIN_ORT),
            bindField(edEnde_Zeit, record.ENDE_ZEIT),
            bindField(edEnde_Ort, record.ENDE_ORT),
            bindField(edMax_Teilnehmer, record.MAX_TEILNEHMER),
            bindField(edMin_Betreuer, record.MIN_BETREUER),
            bindField(meInfo, record.INFO)};
  }
  // The participant's fields both trips have besides the address, as each record names them;
  // `paid` is a check box's bool or 0/1. The number is left out of the comparison: a changed
  // number alone is no unconfirmed change.
  template <class Paid>
  BoundFields TeilnehmerFields(int& number, double& price, int& status, Paid& paid, QDate& paidOn,
                               QString& info) {
    return {uncompared(bindField(edTeilnehmer_Nummer, number)),
            bindField(edTeilnehmer_Preis, price),
            bindIndex(cbTeilnehmer_Status, status),
            bindField(cbTeilnehmer_BEZAHLT, paid),
            bindField(edTeilnehmer_Bezahlt_am, paidOn),
            bindField(meTeilnehmer_Info, info)};
  }
  // The helper's number, left out of the comparison likewise, and daily fee.
  BoundFields BetreuerFields(int& number, double& dayFee);
  // The numbers of a list's rows (as stored in their snapshots), for the next one to give.
  static QList<int> RowNumbers(const TBaseDetail& detail);
  // The queries behind a participant's marks of membership and of the fee paid for a year; the
  // window gives them, as only its area may ask the members'.
  void SetMembershipQueries(std::function<bool(int addressID)> activeMember,
                            std::function<bool(int addressID, int year)> feePaid);
  // The marks, asked once per address (and year) until ForgetMembershipMarks: filling the tree
  // must not cost two queries per node. None for no address.
  bool ActiveMemberMark(int addressID);
  bool FeePaidMark(int addressID, int year);
  void ForgetMembershipMarks();
  // All participants and those of each status (angemeldet, definitiv, wartet, storniert).
  void ShowTeilnehmerCounts(int total, const std::array<int, 4>& byStatus);
  void ShowBetreuerCount(int count);

 private:
  std::function<bool(int)> activeMember_;
  std::function<bool(int, int)> feePaid_;
  MemoCache<int, bool> activeMembers_;
  MemoCache<std::pair<int, int>, bool> paidFees_;
};

}  // namespace qdl

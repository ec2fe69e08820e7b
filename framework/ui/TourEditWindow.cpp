#include "framework/ui/TourEditWindow.h"

#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>

#include <type_traits>

namespace qdl {

void TourEditWindow::AdoptTourControls() {
  AdoptPersonPages();
  const auto adopt = [this](auto*& control, const char* name) {
    using Control = std::remove_pointer_t<std::remove_reference_t<decltype(control)>>;
    control = findChild<Control*>(QString::fromLatin1(name));
  };
  adopt(edDatum_Von, "edDatum_Von");
  adopt(edDatum_Bis, "edDatum_Bis");
  adopt(edBegin_Zeit, "edBegin_Zeit");
  adopt(edBegin_Ort, "edBegin_Ort");
  adopt(edEnde_Zeit, "edEnde_Zeit");
  adopt(edEnde_Ort, "edEnde_Ort");
  adopt(edMax_Teilnehmer, "edMax_Teilnehmer");
  adopt(edMin_Betreuer, "edMin_Betreuer");
  adopt(meInfo, "meInfo");
  adopt(laTeilnehmerCount, "laTeilnehmerCount");
  adopt(laTeilnehmerAngemeldetCount, "laTeilnehmerAngemeldetCount");
  adopt(laTeilnehmerDefinitivCount, "laTeilnehmerDefinitivCount");
  adopt(laTeilnehmerWartetCount, "laTeilnehmerWartetCount");
  adopt(laTeilnehmerStorniertCount, "laTeilnehmerStorniertCount");
  adopt(laBetreuerCount, "laBetreuerCount");
  adopt(pcDetail, "pcDetail");
  adopt(edTeilnehmer_Nummer, "edTeilnehmer_Nummer");
  adopt(edTeilnehmer_Preis, "edTeilnehmer_Preis");
  adopt(cbTeilnehmer_Status, "cbTeilnehmer_Status");
  adopt(cbTeilnehmer_BEZAHLT, "cbTeilnehmer_BEZAHLT");
  adopt(edTeilnehmer_Bezahlt_am, "edTeilnehmer_Bezahlt_am");
  adopt(meTeilnehmer_Info, "meTeilnehmer_Info");
  adopt(edBetreuer_Nummer, "edBetreuer_Nummer");
  adopt(edBetreuer_Tageshonorar, "edBetreuer_Tageshonorar");
}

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

#include "courses/CoursesService.h"

#include "courses/fAdresseTaetigkeitUebersicht.h"
#include "courses/fDiensteUebersicht.h"
#include "courses/fFunktionEdit.h"
#include "courses/fKurs_Betreuer_AnwesendUebersicht.h"
#include "courses/fKurs_Teilnehmer_Anwesend.h"
#include "courses/fKurs_Teilnehmer_AnwesendEdit.h"
#include "courses/fKurs_Teilnehmer_AnwesendSearch.h"
#include "courses/fFunktionSearch.h"
#include "courses/fKursEdit.h"
#include "courses/fKursSearch.h"
#include "courses/fKurs_BetreuerUebersicht.h"
#include "courses/fKurs_TeilnehmerUebersicht.h"
#include "courses/fSport_BetreuerUebersicht.h"
#include "courses/fStatistik.h"
#include "courses/fSport_TeilnehmerUebersicht.h"
#include "courses/fKursartEdit.h"
#include "courses/fKursartSearch.h"
#include "courses/fZentrumEdit.h"
#include "courses/fZentrumSearch.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/uFormClasses.h"

namespace qdl {

// The catalogues come first: the courses refer to them (the centre by a foreign key).
void registerCoursesSchema(TSchemaRegistry& registry) {
  registerKursartSchema(registry);
  registerZentrumSchema(registry);
  registerFunktionSchema(registry);
  registerKursSchema(registry);
  registerKursTeilnehmerAnwesendSchema(registry);
  registerSportSchema(registry);
}

QWidget* createKurs_Teilnehmer_Anwesend() { return new TfmKurs_Teilnehmer_Anwesend; }

void registerCoursesArea() {
  registerCoursesSchema(schemaRegistry());
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  records.Register(RecordClass::Of<TKursart>());
  records.Register(RecordClass::Of<TZentrum>());
  records.Register(RecordClass::Of<TFunktion>());
  records.Register(RecordClass::Of<TKurs>());
  records.Register(RecordClass::Of<TKurs_Teilnehmer_Anwesend>());
  records.Register(RecordClass::Of<TSport>());

  FormRegistry& forms = FormRegistry::Instance();
  forms.Register(QStringLiteral("TfmKursartSearch"), &createForm<TfmKursartSearch>);
  forms.Register(QStringLiteral("TfmKursartEdit"), &createForm<TfmKursartEdit>);
  forms.Register(QStringLiteral("TfmZentrumSearch"), &createForm<TfmZentrumSearch>);
  forms.Register(QStringLiteral("TfmZentrumEdit"), &createForm<TfmZentrumEdit>);
  forms.Register(QStringLiteral("TfmFunktionSearch"), &createForm<TfmFunktionSearch>);
  forms.Register(QStringLiteral("TfmFunktionEdit"), &createForm<TfmFunktionEdit>);
  forms.Register(QStringLiteral("TfmKursSearch"), &createForm<TfmKursSearch>);
  forms.Register(QStringLiteral("TfmKursEdit"), &createForm<TfmKursEdit>);
  forms.Register(QStringLiteral("TfmKurs_Teilnehmer_AnwesendSearch"),
                 &createForm<TfmKurs_Teilnehmer_AnwesendSearch>);
  forms.Register(QStringLiteral("TfmKurs_Teilnehmer_AnwesendEdit"),
                 &createForm<TfmKurs_Teilnehmer_AnwesendEdit>);
  forms.Register(QStringLiteral("TfmKurs_Betreuer_AnwesendUebersicht"),
                 &createForm<TfmKurs_Betreuer_AnwesendUebersicht>);
  // The overviews the main window brings back when open.
  forms.Register(QStringLiteral("TfmDiensteUebersicht"),
                 []() -> BaseForm* { return new TfmDiensteUebersicht; });
  forms.Register(QStringLiteral("TfmAdresseTaetigkeitUebersicht"),
                 &createForm<TfmAdresseTaetigkeitUebersicht>);
  forms.Register(QStringLiteral("TfmStatistik"), &createForm<TfmStatistik>);
  registerSportForms();
}

QWidget* createKurs_BetreuerUebersicht() { return new TfmKurs_BetreuerUebersicht; }
QWidget* createKurs_TeilnehmerUebersicht() { return new TfmKurs_TeilnehmerUebersicht; }
QWidget* createSport_TeilnehmerUebersicht() { return new TfmSport_TeilnehmerUebersicht; }
QWidget* createSport_BetreuerUebersicht() { return new TfmSport_BetreuerUebersicht; }

}  // namespace qdl

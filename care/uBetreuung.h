#pragma once
// A care case of the mobile care service ("Quendorlast Mobil"): the person cared for, the
// invoice address, the three prices charged to the client and two texts on the care. It owns its
// planned activities, further services and service reports, which are saved and deleted with it
// in one transaction.

#include "care/uBetreuung_Dienst.h"
#include "care/uBetreuung_Meldung.h"
#include "care/uBetreuung_Taetigkeit.h"
#include "framework/data/RecordWithLists.h"
#include "framework/data/uBaseStore.h"

#include <memory>

class TSchemaRegistry;

class TBetreuung : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TBetreuung)
 public:
  explicit TBetreuung(db::Connection* connection = nullptr);

  const qdl::ColumnList& Columns() const override;

  int ADRESSE_ID_BETREUTER = 0;
  int ADRESSE_ID_RECHNUNG = 0;
  double PREIS1 = 0;  // per hour
  double PREIS2 = 0;  // per night duty
  double PREIS3 = 0;  // per kilometre
  QString BEEINTRAECHTIGUNG;
  QString UNTERSTUETZUNG;

  // Made with the record on its connection: reports, services, activities.
  std::unique_ptr<TBetreuung_Meldung> Meldungen;
  std::unique_ptr<TBetreuung_Dienst> Dienste;
  std::unique_ptr<TBetreuung_Taetigkeit> Taetigkeiten;

 protected:
  void InitSettings() override;
};

namespace qdl {
// Betreuung, Betreuung_Taetigkeit, Betreuung_Meldung and Betreuung_Dienst, final and oldest
// forms, and the references of their rows to addresses and activity types.
void registerBetreuungSchema(TSchemaRegistry& registry);
}  // namespace qdl

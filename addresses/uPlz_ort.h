#pragma once
// The directory of places: one row per postal code and place name, each with the list of its
// streets. The address window fills postal code, place, province and country, or a street with
// its own postal code, from it; the postal import fills it, the office maintains it by hand.

#include "framework/data/RecordWithLists.h"
#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"

#include <memory>

class QProgressBar;
class TSchemaRegistry;

// The streets of one place.
class TPlz_ort_strasse : public TBaseDetail {
  QDL_RECORD_CLASS(TPlz_ort_strasse)
 public:
  using TBaseDetail::TBaseDetail;

  int PLZ_ORT_ID = 0;
  QString STRASSE;
  QString ART;  // kind of street; an address that takes the street gets kind, blank and name
  QString ZUSATZ;
  QString ORT;
  QString PLZ;

  void SetMaster(TCustomBase* master) override;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

using TPlz_ort_strasseStore = TBaseStore;

class TPlz_ort : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TPlz_ort)
 public:
  explicit TPlz_ort(db::Connection* connection = nullptr);

  // VKEY is the postal code immediately followed by the place name.
  QString ORT;
  QString PLZ;
  QString PROVINZ;
  int LAND_ID = 0;

  // The street the operator chose in the search list; all texts empty when a place was chosen
  // without a street.
  std::unique_ptr<TPlz_ort_strasseStore> SelectedStreet;
  std::unique_ptr<TPlz_ort_strasse> Plz_ort_strasse;

  // Reads the national postal directory from the folder Dir: the places of "Localita.txt" whose
  // postal code lies between VonPLZ and BisPLZ (an empty bound leaves that end open) that are not
  // yet stored for the company's country, and with WithStreets the street files of the places
  // divided into postal zones. Msg is empty after a complete run, else the message to show.
  void Import(const QString& Dir, const QString& VonPLZ, const QString& BisPLZ, bool WithStreets,
              QProgressBar* ProgressBar, QString& Msg);

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;

 private:
  // The import's messages in the operator's language, translated once.
  QString textNoCountry_;
  QString textNoPlaceFile_;
  QString textReadError_;
};

namespace qdl {
// The tables Plz_ort and Plz_ort_strasse; no structure step changed them.
void registerPlz_ortSchema(TSchemaRegistry& registry);
}  // namespace qdl

#pragma once
// "Übersicht der Tätigkeiten": the addresses with what each takes part in, as six detail levels
// under each address: courses, holiday turns, mobile care as client and as worker, escort
// service (as the person escorted) and sports events. It opens empty; an address chosen in the
// filter, or the filter cleared and applied, fills it. Each level's statement is prepared once
// and run with the address bound.

#include "courses/AddressKeyList.h"

#include <memory>
#include <vector>

class TAdresse;
class TBezirkBuffer;

namespace grid {
class DetailLevel;
}

namespace qdl {
class ActivityLevel;
}

class TfmAdresseTaetigkeitUebersicht : public qdl::AddressKeyList {
  Q_OBJECT

 public:
  explicit TfmAdresseTaetigkeitUebersicht(QWidget* parent = nullptr);
  ~TfmAdresseTaetigkeitUebersicht() override;

  // Fills the addresses and their levels; a failing statement shows its error and leaves the
  // list empty.
  void OpenQuery(const QString& where, const QString& order) override;

  // The level of `name` ("cxGridDBKurs", …).
  grid::DetailLevel* Level(const QString& name) const;

  std::unique_ptr<TAdresse> Adressen;  // steps through the addresses of the list
  std::unique_ptr<TBezirkBuffer> Bezirke;

 private:
  void ClearRows();
  QStringList masterFields_;
  std::vector<std::unique_ptr<qdl::ActivityLevel>> levels_;
};

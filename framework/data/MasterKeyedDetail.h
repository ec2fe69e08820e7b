#pragma once
// The most common detail list: rows that keep an audit trail, have no sort key (their order is
// not stored) and take each master's key into the reference column named for the master's class.
// A list of this shape declares its fields, its column list and its master keys and nothing else:
//
//   const MasterKeyList& MasterKeys() const override {
//     static const MasterKeyList keys{{"TBetreuung", &Row::BETREUUNG_ID},
//                                     {"TAdresse", &Row::ADRESSE_ID_DIENST}};
//     return keys;
//   }

#include "framework/data/uBaseDetail.h"

#include <QtCore/QLatin1String>

#include <vector>

namespace qdl {

class MasterKeyedDetail : public TBaseDetail {
 public:
  using TBaseDetail::TBaseDetail;

  // A master class (by name: the masters live in other areas) and the member taking its key.
  struct MasterKey {
    template <class Record>
    MasterKey(const char* masterClass, int Record::*member)
        : MasterClass(QLatin1String(masterClass)), Member(static_cast<int TCustomID::*>(member)) {}

    QLatin1String MasterClass;
    int TCustomID::*Member;
  };
  using MasterKeyList = std::vector<MasterKey>;

  // Takes the master's key into the member its class names; other masters change nothing.
  void SetMaster(TCustomBase* master) override;

 protected:
  virtual const MasterKeyList& MasterKeys() const = 0;
  void InitSettings() override;
};

}  // namespace qdl

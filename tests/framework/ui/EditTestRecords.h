#pragma once
// A person with two detail lists (phone numbers in their own order, notes without one) and a
// lookup table of professions, for the tests of the edit windows.

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseVKey.h"

#include <memory>

namespace edittest {

class TEBeruf : public TBaseVKey {
  QDL_RECORD_CLASS(TEBeruf)
 public:
  using TBaseVKey::TBaseVKey;
  QString Bezeichnung;

 protected:
  const qdl::ColumnList& Columns() const override;
};

class TETelefon : public TBaseDetail {
  QDL_RECORD_CLASS(TETelefon)
 public:
  using TBaseDetail::TBaseDetail;
  int EPerson_ID = 0;
  QString Nummer;
  void SetMaster(TCustomBase* master) override;

 protected:
  const qdl::ColumnList& Columns() const override;
};

class TENotiz : public TBaseDetail {
  QDL_RECORD_CLASS(TENotiz)
 public:
  using TBaseDetail::TBaseDetail;
  int EPerson_ID = 0;
  QString Text;
  void SetMaster(TCustomBase* master) override;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

class TEPerson : public TBaseVKey {
  QDL_RECORD_CLASS(TEPerson)
 public:
  explicit TEPerson(db::Connection* connection = nullptr);
  ~TEPerson() override;
  QString Name;
  int EBeruf_ID = 0;
  std::unique_ptr<TETelefon> Telefone;
  std::unique_ptr<TENotiz> Notizen;

  void Clear() override;
  void PrepareCopy() override;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  void ReadFields() override;
  TBaseResult AfterWrite() override;
};

// The tables of the classes above (and the key generator), on an empty database.
QStringList schema();

}  // namespace edittest

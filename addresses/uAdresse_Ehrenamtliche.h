#pragma once
// The volunteer functions an address holds, each with its period; and a read-only view of them
// joined with their addresses, through which the address search finds the addresses of a
// function.

#include "framework/data/AddressNameFields.h"
#include "framework/data/uBase.h"
#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TAdresse_Ehrenamtliche : public TBaseDetail {
  QDL_RECORD_CLASS(TAdresse_Ehrenamtliche)
 public:
  using TBaseDetail::TBaseDetail;

  int ADRESSE_ID = 0;
  QString BESCHREIBUNG_FUNKTION;
  QDate DATUM_VON;  // invalid: none (NULL)
  QDate DATUM_BIS;  // invalid: none (NULL)

  void SetMaster(TCustomBase* master) override;
  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
};

// One row per function, so an address with two matching functions comes twice.
class TAdresse_EhrenamtlicheView : public qdl::AddressNameFields<TBaseView> {
  QDL_RECORD_CLASS(TAdresse_EhrenamtlicheView)
 public:
  using AddressNameFields::AddressNameFields;

  int ADRESSE_ID = 0;
  QString BESCHREIBUNG_FUNKTION;
  QDate DATUM_VON;
  QDate DATUM_BIS;
  QString VKEY;
  QString PROVINZ;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

 protected:
  void InitSettings() override;
  QString GetSelectFields() const override;
};

#pragma once
// One row per due, with the membership number, the main person's name and address, the
// membership's district with its Quarn revenue account and the due's asset account. The posting
// of paid dues reads the dues through it, one at a time by ID. Read only.

#include "framework/data/AddressNameFields.h"
#include "framework/data/uBase.h"
#include "framework/data/uBaseStore.h"
#include "members/MembershipDueFields.h"

class TMitgliedschaftFaelligkeitView
    : public qdl::MembershipDueFields<qdl::AddressNameFields<TBaseView>> {
  QDL_RECORD_CLASS(TMitgliedschaftFaelligkeitView)
 public:
  using MembershipDueFields::MembershipDueFields;

  QString GetTableName() const override;
  QString GetFromClause() const override;
  const qdl::ColumnList& Columns() const override;

  int MITGLIEDSCHAFT_ID = 0;
  int MITGLIEDSCHAFTNR = 0;
  // The due itself: MembershipDueFields; the main person's name and address: AddressNameFields.
  QString BEZIRK;
  QString DOKID;
  QString KONTEN_ID_ERLOESQUARN;
  QString KONTEN_ID_AKTIVAQUARN;

 protected:
  void InitSettings() override;
  QString GetSelectFields() const override;
};

using TMitgliedschaftFaelligkeitViewStore = TBaseStore;

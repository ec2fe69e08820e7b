#pragma once
// Operators, their groups and the list of logged-in workstations. An operator's key is the
// login name; the group carries the password policy of its members.

#include "framework/data/uBase.h"
#include "framework/data/uBaseVKey.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

class TOperator : public TBaseVKey {
  QDL_RECORD_CLASS(TOperator)
 public:
  using TBaseVKey::TBaseVKey;
  using TCustomBase::GetRecordCount;

  // The stored password: an Argon2id hash, or the scrambled form of older databases.
  QString Passwd;
  QString Name;
  int Supervisor = 0;
  // "STD" when the row names no language.
  QString Sprache;
  int Gruppe = 0;
  // Null when the password was never changed.
  QDateTime PasswordLetzteAenderung;
  bool DoAutoLogin = false;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  void ReadFields() override;
};

class TRechte_Gruppe : public TBase {
  QDL_RECORD_CLASS(TRechte_Gruppe)
 public:
  using TBase::TBase;

  QString VKey;
  int PasswordMindestlaenge = 0;
  int PasswordGueltigTage = 0;

 protected:
  const qdl::ColumnList& Columns() const override;
};

class TUserLoginList : public TBaseView {
  QDL_RECORD_CLASS(TUserLoginList)
 public:
  using TBaseView::TBaseView;

  QString LoginComputerName;
  QString LoginUserName;
  QDateTime LoginTime;

 protected:
  const qdl::ColumnList& Columns() const override;
  QString GetSelectFields() const override;
};

#include "personnel/uPersonal.h"

#include "framework/sql/uSqlConditions.h"

namespace {

const QString kNotizMaster = QStringLiteral("PERSONAL_NOTIZ.PERSONAL_ID");
const QString kVertragMaster = QStringLiteral("PERSONAL_VERTRAG.PERSONAL_ID");

QString ofEmployee(const QString& field, int id) {
  return BuildSqlConditionInt(field, QStringLiteral("="), id);
}

}  // namespace

TPersonal::TPersonal(db::Connection* connection)
    : TBaseVKey(connection),
      VertragList(qdl::createRecord<TPersonal_Vertrag>(Connection())),
      NotizList(qdl::createRecord<TPersonal_Notiz>(Connection())) {}

TPersonal::~TPersonal() {
  NotizList.reset();
  VertragList.reset();
}

void TPersonal::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmPersonalSearch");
  EditFormClass = QStringLiteral("TfmPersonalEdit");
  NumericKey = false;
  AuditActive = true;
  ExtraSearchField.clear();
}

const qdl::ColumnList& TPersonal::Columns() const {
  using Record = TPersonal;
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"ADRESSE_ID", &Record::ADRESSE_ID, Column::ZeroAsNull},
      {"IS_INAKTIV", &Record::IS_INAKTIV},
      {"BEMERKUNG", &Record::BEMERKUNG},
  };
  return columns;
}

void TPersonal::Clear() {
  TBaseVKey::Clear();
  NotizList->ClearRows();
  VertragList->ClearRows();
}

// Notes, then contracts; both by the employee's key, ordered by their IDs.
void TPersonal::ReadFields() {
  TBaseVKey::ReadFields();
  if (SkipDetails()) return;
  NotizList->LoadRowsOfMaster(kNotizMaster, ID);
  VertragList->LoadRowsOfMaster(kVertragMaster, ID);
}

// The first failure rolls the employee and both lists back.
TBaseResult TPersonal::AfterWrite() {
  TBaseResult code = TBaseVKey::AfterWrite();
  if (code == TBaseResult::bcOK) code = NotizList->SaveRows(this);
  if (code == TBaseResult::bcOK) code = VertragList->SaveRows(this);
  return code;
}

// Runs after the employee row went: while notes or contracts name it, the foreign keys refuse
// that first statement, so this deletes only rows of an employee that had none.
TBaseResult TPersonal::AfterDelete() {
  TBaseResult code = TBaseVKey::AfterDelete();
  if (code == TBaseResult::bcOK) code = NotizList->DeleteWhere(ofEmployee(kNotizMaster, ID));
  if (code == TBaseResult::bcOK) code = VertragList->DeleteWhere(ofEmployee(kVertragMaster, ID));
  return code;
}

TBaseResult TPersonal::DeleteWhere(const QString& /*condition*/) {
  return TBaseResult::bcUnknownError;
}

void TPersonal::PrepareCopy() {
  TBaseVKey::PrepareCopy();
  NotizList->CopyRowsAsNew();
  VertragList->CopyRowsAsNew();
}

#include "personnel/uPersonal.h"

TPersonal::TPersonal(db::Connection* connection)
    : RecordWithLists(connection),
      VertragList(qdl::createRecord<TPersonal_Vertrag>(Connection())),
      NotizList(qdl::createRecord<TPersonal_Notiz>(Connection())) {
  // Notes, then contracts, each ordered by their IDs. Their rows go after the employee's: while
  // notes or contracts name it, the foreign keys refuse that first statement, so only rows of an
  // employee that had none are deleted here.
  OwnLists({{NotizList.get(), "PERSONAL_NOTIZ.PERSONAL_ID"},
            {VertragList.get(), "PERSONAL_VERTRAG.PERSONAL_ID"}});
}

void TPersonal::InitSettings() {
  RecordWithLists::InitSettings();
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

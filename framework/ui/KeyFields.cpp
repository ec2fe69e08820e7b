/*
 * Moves a key between an edit and a record: the search list or a typed key positions the record,
 * whose VKey and ID then go back into the edit. The text decides whether a key is set at all, and
 * LookupID counts only beside a text. The company's name is read separately, through a record
 * created by class name.
 */
#include "framework/ui/KeyFields.h"

#include "framework/data/uBaseVKey.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"

namespace qdl {

void lookupKeyField(TBaseVKey& record, TEnhEdit* edit, const QString& preset) {
  if (!record.ShowSearchModal(preset, QString())) return;
  edit->setText(record.VKey);
  edit->LookupID = record.ID;
}

// Leaves LookupID alone, so a filter filled here is read by its text, not through keyFieldID.
bool searchKeyFilter(TBaseVKey& record, TEnhEdit* edit, const QString& keyColumn) {
  const QString preset =
      edit->text().isEmpty()
          ? QString()
          : BuildSqlCondition(keyColumn, QStringLiteral("like"), edit->text(), false, false);
  if (!record.ShowSearchModal(preset, QString())) return false;
  edit->setText(record.VKey);
  return true;
}

void leaveKeyField(TBaseVKey& record, TEnhEdit* edit) {
  if (edit->text().isEmpty()) {
    edit->LookupID = 0;
    return;
  }
  if (record.LocateVKey(edit->text(), true)) {
    edit->LookupID = record.ID;
    edit->setText(record.VKey);
  }
}

// The text is asked first because clearing it does not reset LookupID until leaveKeyField runs.
int keyFieldID(const TEnhEdit* edit) { return edit->text().isEmpty() ? 0 : edit->LookupID; }

QString companyListName(db::Connection* connection) {
  const RecordClass* firmaClass = RecordClassRegistry::Instance().Find(QStringLiteral("TFirma"));
  if (!firmaClass) return {};
  std::unique_ptr<TBaseVKey> firma = firmaClass->create(connection);
  firma->SetSkipDetails(true);
  // The lowest ID wins: of companies 3 and 7, 3 gives the name.
  if (!firma->FindFirst({}, QStringLiteral("order by ID"))) return {};
  return columnValue(*firma, QStringLiteral("LISTENBEZ")).toString();
}

}  // namespace qdl

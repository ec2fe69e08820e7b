#pragma once
// Key fields with a lookup button (TEnhEdit, the ID in LookupID) in filters of report dialogs and
// overviews, and the company's name that report headers show.

#include <QtCore/QString>

class TBaseVKey;
class TEnhEdit;

namespace db {
class Connection;
}

namespace qdl {

// A key field that looks up records of `record`'s class (TEnhEdit::LookupID holds the ID).
// The button: the search list with `preset` as its filter; a choice shows the key.
void lookupKeyField(TBaseVKey& record, TEnhEdit* edit, const QString& preset = {});
// The button of a key filter: the search list starts at the typed text (`keyColumn` like it,
// all rows for none); a choice writes its key into the edit and answers true.
bool searchKeyFilter(TBaseVKey& record, TEnhEdit* edit, const QString& keyColumn);
// Leaving the field: empty text means all (ID 0); a key found takes its ID, one not found leaves
// the ID as it was.
void leaveKeyField(TBaseVKey& record, TEnhEdit* edit);
// The ID the field stands for; 0 when empty.
int keyFieldID(const TEnhEdit* edit);
// LISTENBEZ of the current company (TFirma, by class name); empty without one.
QString companyListName(db::Connection* connection);

}  // namespace qdl

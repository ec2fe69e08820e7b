#pragma once
// What the look-up windows of the Quarn records share: they only choose rows, so their record
// actions are off, and the account windows name the movement type of an account.

#include "framework/sql/uServerType.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

class TBaseVKey;
class TfmBaseSearch;

namespace qdl {

// The name of an account's movement type; a text that is no integer counts as 0, an unknown
// number stays as it is.
QString accountMovementTypeText(const QString& cell);
// Shows the movement type's name in the column of that field.
void presentMovementTypes(TfmBaseSearch& form, const QString& field);

// The server the look-up's conditions are built for: that of the record's connection (Oracle
// where the program runs, the Firebird stand-in in tests), not the program's own database.
TServerType serverTypeOf(const TBaseVKey* record);

enum class RecordActions { Hidden, Disabled };
// New, Change and Delete (and with `view` also View) off for good.
void switchOffRecordActions(TfmBaseSearch& form, RecordActions how, bool view = false);

}  // namespace qdl

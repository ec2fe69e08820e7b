#pragma once
// The value of a dialog's control kept in Setting.Ini under the control's name (section given by
// the caller): the text of a typed input control or a plain edit, the item index of a combo box
// or of a radio group (a group box of radio buttons), the state of a check box. Reading keeps the
// control's value as the default. Other kinds of control cannot be kept: the error dialog says so.
// The settings files must be open.

#include <QtCore/QString>

class QWidget;

namespace qdl {

enum class ControlValueTransfer { Load, Save };

void loadControlValue(QWidget* control, const QString& section);
void saveControlValue(QWidget* control, const QString& section);

}  // namespace qdl

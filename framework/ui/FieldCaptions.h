#pragma once
// The caption a user reads for an input field: the label that names it, found by its buddy, by
// the label's name beside the field's, or by the cell left of it in its grid or form layout; a
// check box or radio button names itself. Used where a message has to say which field it means.

#include <QtCore/QString>

class QWidget;

namespace qdl {

// The field's caption without accelerator marks and a closing colon; empty when none is found.
QString fieldCaption(const QWidget* control);
// "<caption> darf nicht leer sein." for a required field, named as the user reads it beside the
// field (in the operator's language where the messages have it); `fallback` for a field
// without a caption.
QString emptyFieldMessage(const QWidget* control, const QString& fallback);

}  // namespace qdl

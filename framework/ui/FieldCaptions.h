#pragma once
// The caption a user reads for an input field: the label that names it, found by its buddy, by
// the label's name beside the field's, or by the cell left of it in its grid or form layout; a
// check box or radio button names itself. Used where a message has to say which field it means.

#include <QtCore/QString>

class QWidget;

namespace qdl {

// The field's caption without accelerator marks and a closing colon; empty when none is found.
QString fieldCaption(const QWidget* control);

}  // namespace qdl

#pragma once
// The filters on an address's own columns that the address list and the members' address page
// share, known by their controls' component names (as every design spells them, in any case):
// texts compared as "like", "Alle"/"Ja"/"Nein" boxes as 1 or 0, and the country, language and
// currency by the record found.

#include <QtCore/QString>

#include <optional>

class QWidget;

namespace qdl {

// The condition of `control` when it is one of these filters (empty while it holds no value);
// none for any other control.
std::optional<QString> addressColumnCondition(const QWidget* control);

}  // namespace qdl

#pragma once
// The grid's own texts, taken from the component-text table so that they follow the language
// set chosen at start-up.

#include "base/uComponentTexts.h"

#include <QtCore/QString>

namespace grid::texts {
inline QString count() { return qdl::componentText(qdl::ComponentText::gmCount); }
inline QString sum() { return qdl::componentText(qdl::ComponentText::gmSum); }
inline QString min() { return qdl::componentText(qdl::ComponentText::gmMin); }
inline QString max() { return qdl::componentText(qdl::ComponentText::gmMax); }
inline QString average() { return qdl::componentText(qdl::ComponentText::gmAverage); }
inline QString customize() { return qdl::componentText(qdl::ComponentText::grCustomizeCaption); }
inline QString customizeHint() { return qdl::componentText(qdl::ComponentText::grCustomizeHint); }
inline QString filterBarEmpty() { return qdl::componentText(qdl::ComponentText::grFilterBarNone); }
inline QString filterAnd() { return qdl::componentText(qdl::ComponentText::grFilterAnd); }
inline QString blanks() { return qdl::componentText(qdl::ComponentText::grBlanks); }
inline QString groupByBox() { return qdl::componentText(qdl::ComponentText::grGroupByBox); }
inline QString groupByThisField() {
  return qdl::componentText(qdl::ComponentText::gmGroupByThisField);
}
inline QString removeFromGrouping() {
  return qdl::componentText(qdl::ComponentText::gmRemoveFromGrouping);
}
inline QString filterAll() { return qdl::componentText(qdl::ComponentText::grFilterAll); }
inline QString filterCustom() { return qdl::componentText(qdl::ComponentText::grFilterCustom); }
inline QString filterNonBlanks() {
  return qdl::componentText(qdl::ComponentText::grFilterNonBlanks);
}
inline QString filterClear() { return qdl::componentText(qdl::ComponentText::grFilterClear); }
inline QString customFilterCaption() {
  return qdl::componentText(qdl::ComponentText::grFilterCustomCaption);
}
inline QString customFilterPrompt() {
  return qdl::componentText(qdl::ComponentText::grFilterCustomPrompt);
}
inline QString ok() { return qdl::componentText(qdl::ComponentText::fbOk); }
inline QString cancel() { return qdl::componentText(qdl::ComponentText::fbCancel); }
}  // namespace grid::texts

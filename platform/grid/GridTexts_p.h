#pragma once
// The grid's own texts, taken from the component-text table so that they follow the language
// set chosen at start-up.

#include <QtCore/QString>

#include "base/uComponentTexts.h"

namespace grid::texts {
inline QString count() { return ComponentText(TComponentText::gmCount); }
inline QString sum() { return ComponentText(TComponentText::gmSum); }
inline QString min() { return ComponentText(TComponentText::gmMin); }
inline QString max() { return ComponentText(TComponentText::gmMax); }
inline QString average() { return ComponentText(TComponentText::gmAverage); }
inline QString customize() { return ComponentText(TComponentText::grCustomizeCaption); }
inline QString customizeHint() { return ComponentText(TComponentText::grCustomizeHint); }
inline QString filterBarEmpty() { return ComponentText(TComponentText::grFilterBarNone); }
inline QString filterAnd() { return ComponentText(TComponentText::grFilterAnd); }
inline QString blanks() { return ComponentText(TComponentText::grBlanks); }
inline QString filterAll() { return ComponentText(TComponentText::grFilterAll); }
inline QString filterCustom() { return ComponentText(TComponentText::grFilterCustom); }
inline QString filterNonBlanks() { return ComponentText(TComponentText::grFilterNonBlanks); }
inline QString filterClear() { return ComponentText(TComponentText::grFilterClear); }
inline QString customFilterCaption() {
  return ComponentText(TComponentText::grFilterCustomCaption);
}
inline QString customFilterPrompt() { return ComponentText(TComponentText::grFilterCustomPrompt); }
inline QString ok() { return ComponentText(TComponentText::fbOk); }
inline QString cancel() { return ComponentText(TComponentText::fbCancel); }
}  // namespace grid::texts

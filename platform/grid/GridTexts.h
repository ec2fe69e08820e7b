#pragma once
// The grid's own texts, taken from the component-text table so that they follow the language
// set chosen at start-up.

#include <QtCore/QString>

#include "base/uComponentTexts.h"

namespace GridTexts {
inline QString Count() { return ComponentText(TComponentText::gmCount); }
inline QString Sum() { return ComponentText(TComponentText::gmSum); }
inline QString Min() { return ComponentText(TComponentText::gmMin); }
inline QString Max() { return ComponentText(TComponentText::gmMax); }
inline QString Average() { return ComponentText(TComponentText::gmAverage); }
inline QString Customize() { return ComponentText(TComponentText::grCustomizeCaption); }
inline QString CustomizeHint() { return ComponentText(TComponentText::grCustomizeHint); }
inline QString FilterBarEmpty() { return ComponentText(TComponentText::grFilterBarNone); }
inline QString FilterAnd() { return ComponentText(TComponentText::grFilterAnd); }
inline QString Blanks() { return ComponentText(TComponentText::grBlanks); }
inline QString FilterAll() { return ComponentText(TComponentText::grFilterAll); }
inline QString FilterCustom() { return ComponentText(TComponentText::grFilterCustom); }
inline QString FilterNonBlanks() { return ComponentText(TComponentText::grFilterNonBlanks); }
inline QString FilterClear() { return ComponentText(TComponentText::grFilterClear); }
inline QString CustomFilterCaption() {
  return ComponentText(TComponentText::grFilterCustomCaption);
}
inline QString CustomFilterPrompt() { return ComponentText(TComponentText::grFilterCustomPrompt); }
inline QString Ok() { return ComponentText(TComponentText::fbOk); }
inline QString Cancel() { return ComponentText(TComponentText::fbCancel); }
}  // namespace GridTexts

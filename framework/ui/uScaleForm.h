#pragma once
// Rescaling of forms designed at 96 DPI.
//
// Qt already scales every window by the screen's device pixel ratio, and forms laid out with
// layouts follow their fonts. What remains is a logical DPI other than 96 (a larger font
// setting of the desktop): then a form's starting size and the controls it places at fixed
// positions are scaled by logical DPI / design DPI. Qt sizes exclude the window frame, so the
// caption correction of the original has nothing left to correct and is accepted only for the
// callers' sake. Qt has no anchors: fixed-position controls are scaled in place.

class QWidget;

// Scales form by the logical DPI of its screen; nothing at the design DPI.
void ScaleFormToScreen(QWidget* form, int designPixelsPerInch = 96, int captionCorrection = 16);
// Enlarges a control, and the columns of the tables on it, by the logical DPI against 96.
void ScaleControlForDpi(QWidget* control);

namespace qdl {

// (value * screenPixelsPerInch + designPixelsPerInch div 2) div designPixelsPerInch.
int scaleToDpi(int value, int screenPixelsPerInch, int designPixelsPerInch);
// ScaleFormToScreen and ScaleControlForDpi with a given logical DPI.
void scaleFormToDpi(QWidget* form, int designPixelsPerInch, int screenPixelsPerInch);
void scaleControlToDpi(QWidget* control, int screenPixelsPerInch);

}  // namespace qdl

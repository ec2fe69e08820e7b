#pragma once
// The first control of a detail row just started: its check marks it, but the message line
// keeps quiet about it until the user leaves it. An empty row has nothing wrong yet; each saved
// row greeted the next with "... muss angegeben sein".

class QWidget;

namespace qdl {

void quietUntilLeft(QWidget* control);
// Whether entering `control` shows its message; leaving it ends the quiet.
bool isQuietUntilLeft(const QWidget* control);
void endQuiet(QWidget* control);

}  // namespace qdl

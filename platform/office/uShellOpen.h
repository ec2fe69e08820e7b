#pragma once
// Opens documents, folders and web addresses with the desktop's program for them.

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>

namespace office {

// Opens a URL; the default is QDesktopServices::openUrl. Returns whether the desktop took it.
using ShellOpenHandler = std::function<bool(const QUrl&)>;
// Installs the opener (tests record instead of opening); an empty function restores the default.
void setShellOpenHandler(ShellOpenHandler handler);

// What ShellOpen opens for target: an existing or absolute path as a file URL, an address with a
// scheme as it stands, "www." addresses over http, anything else as a path in the working folder.
QUrl shellTargetUrl(const QString& target);

// Opens a URL that is already built (mailto links).
void shellOpenUrl(const QUrl& url);
// The same, for callers that tell the user when the desktop had no program for it: whether the
// desktop took the URL. A local file or a web address goes to xdg-open, whose answer is waited
// for (the window keeps painting) for at most the hand-over wait; one still running then has
// started the program and counts as opened, and should it fail later, noProgramText() (for a web
// address noBrowserText()) is shown.
bool shellOpenDocument(const QUrl& url);
// How long shellOpenDocument waits for xdg-open's answer (3 seconds; tests shorten it).
void setOpenHandOverWait(int milliseconds);
// "No program could open the file", for the user.
QString noProgramText(const QString& path);
// "No program could open the address", for the user.
QString noBrowserText(const QString& address);

}  // namespace office

// Opens Target (path or web address); nothing for an empty Target. The desktop's answer is ignored.
void ShellOpen(const QString& Target);

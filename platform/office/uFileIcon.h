#pragma once
// The desktop theme's icon for a file type, found by the name alone (the file need not exist).

#include <QtCore/QString>
#include <QtGui/QIcon>

// The icon holds every size the theme has; the caller picks small or large when drawing it.
// A null icon when the theme has none for the type.
QIcon GetFileIcon(const QString& FileName);

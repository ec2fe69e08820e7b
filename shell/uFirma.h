#pragma once
// The company record's helpers that start-up needs before the record class itself.

#include <QtCore/QString>

namespace qdl {

// The installation INI of a company in a database with several companies: NAME1 as a plain
// file name with ".ini" in `folder` (the folder of the program's installation INI). Path
// separators and control characters in the name become "_". Empty when the file is missing or
// its resolved path (links followed) leaves the folder: the program's own INI stays in use.
QString companyIniFile(const QString& name1, const QString& folder);

}  // namespace qdl

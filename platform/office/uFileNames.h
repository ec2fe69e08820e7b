#pragma once
// Unique and temporary file names. A name is only handed out once its file has been created
// exclusively (O_EXCL), so two programs or two workstations never get the same name.

#include <QtCore/QString>

// A file name (without folder) Prefix + NamePart + five upper-case hex digits + Extension whose
// empty file has just been created in Folder. The number starts from the time of day and counts
// up, wrapping below 0xFFFFF. Empty when the folder cannot take the file or the name would leave
// the folder.
QString MakeUniqueFileName(const QString& Folder, const QString& Prefix, const QString& Extension,
                           bool AddDot, const QString& NamePart);

// Full path of a new, empty file in the private temporary folder (or its SubFolder, created with
// it). Prefix is cut to three characters; an empty Extension becomes ".tmp". Empty on failure.
QString MakeTempFileName(const QString& Prefix, const QString& Extension, const QString& SubFolder);

namespace office {

// Full path (without trailing "/") of a new folder prefix + five hex digits, created exclusively
// in parent with mode 0700. Empty on failure.
QString makeUniqueFolder(const QString& parent, const QString& prefix);

// A new folder in the private temporary folder, for files that are written and then handed on
// together (a report to be mailed).
QString makeTempFolder(const QString& prefix);

}  // namespace office

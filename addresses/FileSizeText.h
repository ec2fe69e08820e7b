#pragma once
// A file's size as the file list shows it: in bytes, kB, MB or GB (steps of 1000), with one
// decimal below ten of a unit, in the decimal separator in force.

#include <QtCore/QString>

namespace qdl {

QString fileSizeText(qint64 bytes);

}  // namespace qdl

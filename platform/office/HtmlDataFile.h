#pragma once
// The data files of mail merges: query results written as an HTML table, the first row the field
// names, every further row one record.

#include "platform/office/DocxMerge.h"

#include <QtCore/QString>

namespace office {

// The table of the HTML text: the cells of its first row (th or td) are the fields, every further
// row a record. Entities are decoded (one naming a code point XML cannot hold is dropped) and a
// <BR> is a line break; a row with fewer cells than fields is filled up with empty values.
MergeData parseHtmlTable(const QString& html);

// Reads a data file (UTF-8, or Windows-1252 where it is no valid UTF-8). False, with the reason,
// when it cannot be read or holds no table row.
bool readHtmlDataFile(const QString& path, MergeData* data, QString* error);

}  // namespace office

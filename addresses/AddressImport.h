#pragma once
// The import of addresses exported by an older address and insurance-policy system: a ";"
// separated text file in code page 850 with a header line and 49 fields per line, each data line
// a new address. Kept apart from its window so that the reading can be tested and measured
// without one.

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace db {
class Connection;
}

namespace qdl {

// A German short date as the file was written, whatever the machine's locale: d.m.yy or
// dd.mm.yyyy; a year of fewer than four digits is read as the typed-date fields read it (below
// 80 this century, else the last). No date for anything else.
QDate readImportDate(const QString& text);

// Asks which district a district text of the file stands for; 0 when the operator chose none.
using ImportDistrictChooser = std::function<int(const QString& districtText)>;

struct AddressImportResult {
  int Imported = 0;
  // "Zeile <n>: <message>" for each line whose address could not be written (n counts the
  // file's records, the header line being 1).
  QStringList Failures;
};

// Reads the file's bytes and writes one address per data line (see the .cpp for the fields),
// each in a transaction of its own. `progress` is told the number of lines read so far.
// Raises qdl::BaseError with "Firmadaten konnte nicht geöffnet werden!" when the current
// company cannot be read.
AddressImportResult importAddresses(const QByteArray& fileBytes, db::Connection* connection,
                                    const ImportDistrictChooser& chooseDistrict,
                                    const std::function<void(int lines)>& progress = {});

}  // namespace qdl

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
// 80 this century, else the last), and when that would put the date after `latest` (if given),
// the century before. No date for anything else.
QDate readImportDate(const QString& text, const QDate& latest = {});

// The operator's answer for a district text of the file: the chosen district, or none (0), and
// whether the import is to stop there.
struct ImportDistrictChoice {
  int ID = 0;
  bool StopImport = false;
};
using ImportDistrictChooser = std::function<ImportDistrictChoice(const QString& districtText)>;

struct AddressImportResult {
  int Imported = 0;
  // "Zeile <n>: <reason>" for each line that was refused or could not be written (n counts
  // the file's records, the header line being 1).
  QStringList Failures;
  // The operator stopped the run (at a district question or through `progress`); the lines
  // after it were not read.
  bool Stopped = false;
};

// Reads the file's bytes and writes one address per data line (see the .cpp for the fields),
// each in a transaction of its own. `progress` is told the number of lines read so far before
// each line; false stops the run there, after the last whole address.
// Raises qdl::BaseError with "Firmadaten konnte nicht geöffnet werden!" when the current
// company cannot be read.
AddressImportResult importAddresses(const QByteArray& fileBytes, db::Connection* connection,
                                    const ImportDistrictChooser& chooseDistrict,
                                    const std::function<bool(int lines)>& progress = {});

}  // namespace qdl

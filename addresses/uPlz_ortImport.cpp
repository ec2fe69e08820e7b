// The postal directory import: fixed-width files of the national postal service, one of places
// and one of streets for each place divided into postal zones, all in Windows-1252.

#include "addresses/uPlz_ort.h"

#include "base/uCodePage.h"
#include "base/uProgress.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/sql/uSqlConditions.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtWidgets/QProgressBar>

#include <exception>
#include <optional>

namespace {

const char* const kPlaceFileName = "Localita.txt";
// The note of a place whose streets have postal codes of their own.
const char* const kGenericCodeNote = "- CAP GENERICO-VEDI ZONE POSTALI";

// Positions count from 1; a line shorter than the start gives an empty field.
QString fixedField(const QString& line, int start, int length) {
  return line.mid(start - 1, length).trimmed();
}

// The lines of a file, without their line ends; false when it cannot be read.
bool readDirectoryLines(const QString& fileName, QStringList& lines) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  lines = qdl::windows1252ToUnicode(file.readAll()).split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(u'\r')) line.chop(1);
  return true;
}

// The street file is named after the place; a name that would leave the folder is no file of it.
bool isPlainFileName(const QString& name) {
  return !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..";
}

// The country of the current company (the first company row); 0 when there is none.
int currentCompanyCountry(db::Connection* connection) {
  const qdl::RecordClass* firmaClass =
      qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TFirma"));
  if (!firmaClass) return 0;
  std::unique_ptr<TBaseVKey> firma = firmaClass->create(connection);
  firma->SetSkipDetails(true);
  if (!firma->FindFirst({}, QStringLiteral("order by ID"))) return 0;
  return qdl::columnValue(*firma, QStringLiteral("LAND_ID")).toInt();
}

// The dialog's bar and the progress window, whose "Abbrechen" stops the run after a whole
// place (each place is saved with its streets on its own).
class ImportProgress {
 public:
  explicit ImportProgress(QProgressBar* bar)
      : bar_(bar), window_(QStringLiteral("Orte werden eingelesen"), true) {
    if (bar_) bar_->setValue(0);
  }
  void AddToTotal(int lines) {
    total_ += lines;
    if (bar_) bar_->setMaximum(total_);
    UpdateProgress(QString(), total_);
  }
  void Step() {
    if (bar_) bar_->setValue(bar_->value() + 1);
    window_.Step();
  }
  bool Cancelled() const { return window_.Cancelled(); }

 private:
  QProgressBar* bar_;
  qdl::ProgressScope window_;
  int total_ = 0;
};

// What makes a street the same as another: name and postal code, in any case.
QString streetKey(const QString& strasse, const QString& plz) {
  return strasse.toUpper() + u'\n' + plz.toUpper();
}

// Appends the streets of one street file the place does not have yet (same name and postal
// code, any case). A large city has tens of thousands of them: they are looked up by key, not
// by going through the list for each line.
void readStreetFile(TPlz_ort& place, const QString& fileName, ImportProgress& progress) {
  if (!QFileInfo::exists(fileName)) return;
  QStringList lines;
  if (!readDirectoryLines(fileName, lines))
    throw std::runtime_error("street file cannot be read");
  progress.AddToTotal(static_cast<int>(lines.size()));
  TPlz_ort_strasse& streets = *place.Plz_ort_strasse;
  QSet<QString> known;
  known.reserve(streets.GetRowCount() + static_cast<int>(lines.size()));
  for (int i = 0; i < streets.GetRowCount(); ++i) {
    streets.GotoRow(i);
    known.insert(streetKey(streets.STRASSE, streets.PLZ));
  }
  for (const QString& line : lines) {
    const QString plz = fixedField(line, 5, 5);
    const QString strasse = fixedField(line, 11, 40);
    if (!plz.isEmpty() && !strasse.isEmpty()) {
      const qsizetype before = known.size();
      known.insert(streetKey(strasse, plz));
      if (known.size() != before) {
        streets.NewRow();
        streets.PLZ_ORT_ID = place.ID;
        streets.STRASSE = strasse;
        streets.ART = fixedField(line, 61, 50).remove(u'(').remove(u')');
        streets.ZUSATZ = fixedField(line, 113, 80);
        streets.PLZ = plz;
        streets.ORT = fixedField(line, 194, 30);
        streets.PostRow();
      }
    }
    progress.Step();
  }
}

}  // namespace

void TPlz_ort::Import(const QString& Dir, const QString& VonPLZ, const QString& BisPLZ,
                      bool WithStreets, QProgressBar* ProgressBar, QString& Msg) {
  Msg.clear();
  SetSkipDetails(false);  // a place found in the database comes with its streets
  ImportProgress progress(ProgressBar);
  QStringList unsaved;
  QStringList streetsSkipped;
  int saved = 0;
  std::optional<int> stoppedAfter;
  try {
    const int country = currentCompanyCountry(Connection());
    if (country == 0) {
      Msg = textNoCountry_;
      return;
    }
    const QDir folder(Dir);
    const QString placeFile = folder.filePath(QString::fromLatin1(kPlaceFileName));
    QStringList lines;
    if (!QFileInfo::exists(placeFile)) {
      Msg = textNoPlaceFile_;
      return;
    }
    if (!readDirectoryLines(placeFile, lines)) throw std::runtime_error("place file unreadable");
    progress.AddToTotal(static_cast<int>(lines.size()));
    int lineNumber = 0;
    for (const QString& line : lines) {
      if (progress.Cancelled()) {
        stoppedAfter = saved;
        break;
      }
      ++lineNumber;
      const QString provinz = fixedField(line, 1, 2);
      const QString plz = fixedField(line, 5, 5);
      const QString ort = fixedField(line, 11, 40);
      const QString note = fixedField(line, 93, 50);
      // Codes compare as texts, so a four-digit code sorts among the five-digit ones.
      const bool inRange = (VonPLZ.isEmpty() || plz >= VonPLZ) &&
                           (BisPLZ.isEmpty() || plz <= BisPLZ);
      if (inRange && plz.isEmpty() && ort.isEmpty()) {
        // Without code and name there is no key to store the place under.
        unsaved << QStringLiteral("Zeile %1 ohne Postleitzahl und Ort").arg(lineNumber);
      } else if (inRange) {
        const QString where = BuildWhereClause(
            BuildSqlCondition(QStringLiteral("PLZ"), QStringLiteral("="), plz, false, false),
            BuildSqlCondition(QStringLiteral("ORT"), QStringLiteral("="), ort, false, false),
            BuildSqlConditionInt(QStringLiteral("LAND_ID"), QStringLiteral("="), country));
        if (!FindFirst(where)) {
          Reset();
          VKey = plz + ort;
          ORT = ort;
          PLZ = plz;
          PROVINZ = provinz;
          LAND_ID = country;
        }
        if (WithStreets && note == QLatin1String(kGenericCodeNote)) {
          const QString streetFile = QString(ort).remove(u' ') + QStringLiteral(".txt");
          if (isPlainFileName(streetFile))
            readStreetFile(*this, folder.filePath(streetFile), progress);
          else
            streetsSkipped << ort;
        }
        SetModified(true);
        if (WriteData() != TBaseResult::bcOK)
          unsaved << plz + u' ' + ort;
        else
          ++saved;
      }
      progress.Step();
    }
  } catch (const std::exception&) {
    Msg = textReadError_;
    return;
  }
  if (stoppedAfter)
    Msg = QStringLiteral("Das Einlesen wurde abgebrochen. Es wurden %1 Orte gespeichert.")
              .arg(*stoppedAfter);
  if (!unsaved.isEmpty()) {
    if (!Msg.isEmpty()) Msg += QStringLiteral("\n\n");
    Msg += QStringLiteral("%1 Orte konnten nicht gespeichert werden:\n%2")
               .arg(unsaved.size())
               .arg(unsaved.join(u'\n'));
  }
  if (!streetsSkipped.isEmpty()) {
    if (!Msg.isEmpty()) Msg += QStringLiteral("\n\n");
    Msg += QStringLiteral("Strassen nicht eingelesen, der Ortsname ist kein gültiger Dateiname:\n") +
           streetsSkipped.join(u'\n');
  }
}

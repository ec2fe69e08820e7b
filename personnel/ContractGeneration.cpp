#include "personnel/ContractGeneration.h"

#include "addresses/AddressesService.h"
#include "framework/data/uBase.h"
#include "personnel/uPersonal_vertragView.h"
#include "platform/office/DocxFill.h"
#include "platform/office/WordConversion.h"
#include "platform/office/uFileNames.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace qdl {

namespace {

QString dateText(const QDate& date) {
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString notFound(const QString& path) {
  return QStringLiteral("Das eingegebene Vorlagedokument ") + path +
         QStringLiteral(" wurde nicht gefunden!");
}

QString notOpened(const QString& path) {
  return QStringLiteral("Das ausgewählte Vorlagedokument ") + path +
         QStringLiteral(" konnte nicht geöffnet werden!");
}

}  // namespace

QStringList contractPlaceholders() {
  return {QStringLiteral("<Matrikelnummer>"),
          QStringLiteral("<Name1>"),
          QStringLiteral("<Name2>"),
          QStringLiteral("<Vorname>"),
          QStringLiteral("<Strasse>"),
          QStringLiteral("<Plz>"),
          QStringLiteral("<Ort>"),
          QStringLiteral("<Provinz>"),
          QStringLiteral("<Telefon>"),
          QStringLiteral("<Telefon2>"),
          QStringLiteral("<Fax>"),
          QStringLiteral("<Email>"),
          QStringLiteral("<Geburts_datum>"),
          QStringLiteral("<Geburts_ort>"),
          QStringLiteral("<Cofi>"),
          QStringLiteral("<Piva>"),
          QStringLiteral("<Datum>"),
          QStringLiteral("<Gueltig_von>"),
          QStringLiteral("<Gueltig_bis>"),
          QStringLiteral("<Beschreibung>"),
          QStringLiteral("<Vertragsart>"),
          QStringLiteral("<Kategorie>"),
          QStringLiteral("<Berufsbild>"),
          QStringLiteral("<Kostengruppe>")};
}

QStringList contractPlaceholderValues(const TPersonal_vertragView& row) {
  return {row.MATRIKELNUMMER,
          row.NAME1,
          row.NAME2,
          row.VORNAME,
          (row.STRASSE + u' ' + row.HAUSNUMMER).trimmed(),
          row.PLZ,
          row.ORT,
          row.PROVINZ,
          row.TELEFON,
          row.TELEFON2,
          row.FAX,
          row.EMAIL,
          dateText(row.GEBURTS_DATUM),
          row.GEBURTS_ORT,
          row.COFI,
          row.PIVA,
          dateText(row.DATUM),
          dateText(row.DATUM_VON),
          dateText(row.DATUM_BIS),
          row.BESCHREIBUNG,
          row.VERTRAGSART,
          row.KATEGORIE,
          row.BERUFSBILD,
          row.KOSTENGRUPPE};
}

QString employeeFolderName(const QString& key, int id) {
  return QStringLiteral("PERSONAL_") + key + (id != 0 ? QString::number(id) : QString());
}

ContractGenerator::ContractGenerator(db::Connection* connection) : connection_(connection) {}

ContractGenerator::~ContractGenerator() = default;

QStringList ContractGenerator::Run(const QString& whereClause) {
  QStringList created;
  auto view = createRecord<TPersonal_vertragView>(connection_);
  // A frame of its own, never shown, finds (and makes) each employee's folder as the employee's
  // window does.
  TfrmDokumentenexplorer folders;
  folders.Initialize(QStringLiteral("Personal_Standard"), QString(), true, QString());
  for (bool row = view->Open(whereClause); row; row = view->Next())
    Generate(*view, folders, created);
  view->Close();
  return created;
}

void ContractGenerator::Generate(const TPersonal_vertragView& row, TfrmDokumentenexplorer& folders,
                                 QStringList& created) {
  const auto log = [this](const QString& line) {
    if (Log) Log(line);
  };
  const QString vorlage = row.WORDVORLAGE;
  if (vorlage.trimmed().isEmpty() || !QFileInfo(vorlage).isFile()) {
    log(notFound(vorlage));
    return;
  }
  // Without a date every such contract would meet under one name; without a folder the
  // document would land beside the program.
  if (!row.DATUM.isValid()) {
    log(QStringLiteral("Der Vertrag \"%1\" von %2 hat kein Vertragsdatum; es wurde kein Dokument "
                       "erstellt.")
            .arg(row.BESCHREIBUNG, row.PERSONAL_VKEY));
    return;
  }
  if (!folders.OpenFolder(QStringLiteral("Personal"),
                          employeeFolderName(row.PERSONAL_VKEY, row.PERSONAL_ID), QString()) ||
      folders.GetFolderPath().isEmpty()) {
    log(QStringLiteral("Der Dokumentenordner von %1 konnte nicht geöffnet werden; es wurde kein "
                       "Dokument erstellt.")
            .arg(row.PERSONAL_VKEY));
    return;
  }

  QString source = vorlage;
  QString converted;
  if (office::isLegacyWordFile(vorlage)) {
    const QString folder = office::makeTempFolder(QStringLiteral("vertrag"));
    QString reason;
    converted = folder.isEmpty()
                    ? QString()
                    : office::convertToDocx(vorlage, folder, office::kConversionTimeoutMs, &reason);
    if (converted.isEmpty()) {
      if (!folder.isEmpty()) QDir(folder).removeRecursively();
      log(notOpened(vorlage));
      return;
    }
    source = converted;
  }
  // The document is a .docx whatever the template was.
  const QString extension = converted.isEmpty() ? QStringLiteral(".") + QFileInfo(vorlage).suffix()
                                                : QStringLiteral(".docx");
  const QString fileName =
      QStringLiteral("Vertrag_") + row.DATUM.toString(QStringLiteral("dd-MM-yyyy")) + extension;
  const QString target = QDir(folders.GetFolderPath()).filePath(fileName);

  QList<office::Placeholder> placeholders;
  const QStringList names = contractPlaceholders();
  const QStringList values = contractPlaceholderValues(row);
  for (int i = 0; i < names.size(); ++i) placeholders.append({names[i], values[i]});
  const office::FillOutcome outcome = office::fillDocx(source, placeholders, target);
  if (!converted.isEmpty()) QDir(QFileInfo(converted).path()).removeRecursively();

  if (outcome.ok) {
    created << target;
    log(QStringLiteral("Vertrag ") + fileName + QStringLiteral(" erfolgreich erstellt."));
  } else if (!outcome.templateRead) {
    log(notOpened(vorlage));
  } else {
    log(QStringLiteral("FEHLER!! Beim Speichern des Vertrages ") + fileName +
        QStringLiteral(" ist ein Fehler aufgetreten."));
  }
}

}  // namespace qdl

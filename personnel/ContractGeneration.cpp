#include "personnel/ContractGeneration.h"

#include "addresses/AddressesService.h"
#include "framework/data/uBase.h"
#include "personnel/uPersonal_vertragView.h"
#include "platform/office/DocxFill.h"
#include "platform/office/WordConversion.h"
#include "platform/office/uFileNames.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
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

// The log line with what the office routines gave as the reason, where they gave one.
QString withReason(const QString& line, const QString& reason) {
  return reason.isEmpty() ? line : line + u' ' + reason;
}

// How many documents of one contract date an employee's folder may hold.
constexpr int kMaxDocumentNumber = 999;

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
  declined_.clear();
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
  const QString folder = QDir(folders.GetFolderPath()).absolutePath();

  QString source = vorlage;
  QString converted;
  if (office::isLegacyWordFile(vorlage)) {
    const QString tempFolder = office::makeTempFolder(QStringLiteral("vertrag"));
    QString reason;
    converted = tempFolder.isEmpty() ? QString()
                                     : office::convertToDocx(vorlage, tempFolder,
                                                             office::kConversionTimeoutMs, &reason);
    if (converted.isEmpty()) {
      if (!tempFolder.isEmpty()) QDir(tempFolder).removeRecursively();
      log(withReason(notOpened(vorlage), reason));
      return;
    }
    source = converted;
  }
  // The document is a .docx whatever the template was; a template without an extension gives a
  // name without one.
  const QString suffix = converted.isEmpty() ? QFileInfo(vorlage).suffix() : QStringLiteral("docx");
  const QString stem =
      QStringLiteral("Vertrag_") + row.DATUM.toString(QStringLiteral("dd-MM-yyyy"));
  const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;

  QList<office::Placeholder> placeholders;
  const QStringList names = contractPlaceholders();
  const QStringList values = contractPlaceholderValues(row);
  for (int i = 0; i < names.size(); ++i) placeholders.append({names[i], values[i]});
  QString fileName;
  office::FillOutcome outcome =
      fillDocument(folder, source, placeholders, stem, extension, created, &fileName);
  if (!converted.isEmpty()) QDir(QFileInfo(converted).path()).removeRecursively();

  if (outcome.ok) {
    created << QDir(folder).filePath(fileName);
    log(QStringLiteral("Vertrag ") + fileName + QStringLiteral(" erfolgreich erstellt."));
  } else if (!outcome.templateRead) {
    log(withReason(notOpened(vorlage), outcome.error));
  } else {
    log(withReason(QStringLiteral("FEHLER!! Beim Speichern des Vertrages ") + stem + extension +
                       QStringLiteral(" ist ein Fehler aufgetreten."),
                   outcome.error));
  }
}

// The first of stem + extension, stem + "_2" + extension, ... where nothing stands gets the
// document, made there by the one writer as a file that must be new: neither a second contract
// of the run nor another seat writing at the same moment loses its document, and none is
// replaced unasked. A document that stood in the folder before the run (edited, perhaps signed)
// is replaced only when the operator says so, and keeps its rights.
office::FillOutcome ContractGenerator::fillDocument(const QString& folder, const QString& source,
                                                    const QList<office::Placeholder>& placeholders,
                                                    const QString& stem, const QString& extension,
                                                    const QStringList& created, QString* fileName) {
  const QDir dir(folder);
  const QString first = stem + extension;
  const QFileInfo firstInfo(dir.filePath(first));
  // Asked once per document and run; a link is never followed.
  if (firstInfo.isFile() && !firstInfo.isSymLink() && ConfirmReplace &&
      !created.contains(firstInfo.filePath()) && !declined_.contains(firstInfo.filePath())) {
    if (ConfirmReplace(firstInfo.filePath())) {
      *fileName = first;
      return office::fillDocx(source, placeholders, firstInfo.filePath());
    }
    declined_ << firstInfo.filePath();
  }
  office::FillOutcome outcome;
  for (int number = 1; number <= kMaxDocumentNumber; ++number) {
    const QString name = number == 1 ? first : stem + QStringLiteral("_%1").arg(number) + extension;
    const QFileInfo taken(dir.filePath(name));
    if (taken.exists() || taken.isSymLink()) continue;
    outcome = office::fillDocx(source, placeholders, dir.filePath(name), qdl::Placing::NewOnly);
    // A name taken since it was looked at goes to the next number.
    if (outcome.ok || !outcome.nameTaken) {
      *fileName = name;
      return outcome;
    }
  }
  outcome.templateRead = true;
  outcome.error =
      QStringLiteral("Es gibt schon %1 Dokumente %2 im Ordner.").arg(kMaxDocumentNumber).arg(first);
  return outcome;
}

}  // namespace qdl

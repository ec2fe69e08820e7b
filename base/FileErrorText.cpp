/*
 * Turns a failure into a German sentence by two ways that meet in one switch over errno values. A
 * QFileDevice gives Qt's text of the error rather than its number, so the second overload compares
 * that text with the one Qt has for each code in kKnownCodes and hands a match to the first.
 * Without a match the device's error category decides. The switch and the array belong together: a
 * code with a case but no place in the array gets its own sentence as a number, yet only the
 * category's sentence from a device.
 */
#include "base/FileErrorText.h"

#include <QtCore/QFileDevice>

#include <cerrno>

namespace qdl {

namespace {

// The codes a file operation meets, in the order their texts are looked up.
constexpr int kKnownCodes[] = {
    EACCES,       EPERM,  ENOSPC,   EDQUOT,    EROFS,     ENOENT,  EEXIST,     EISDIR, ENOTDIR,
    ENAMETOOLONG, ELOOP,  EXDEV,    EIO,       EBUSY,     ETXTBSY, EMFILE,     ENFILE, ENOMEM,
    EFBIG,        ESTALE, ENOTCONN, EHOSTDOWN, ETIMEDOUT, EINVAL,  EOPNOTSUPP, ENOSYS};

}  // namespace

QString fileErrorText(int code) {
  switch (code) {
    // Zero is no error number, so the sentence names no cause.
    case 0:
      return QStringLiteral("Der Grund ist nicht bekannt.");
    case EACCES:
      return QStringLiteral(
          "Ihr Benutzerkonto hat dafür keine Rechte. Bitte wählen Sie einen anderen Ordner oder "
          "lassen Sie sich die Rechte vom Systemadministrator geben.");
    case EPERM:
      return QStringLiteral(
          "Das ist hier nicht erlaubt: Die Datei ist geschützt, gehört einem anderen Benutzer oder "
          "liegt auf einem Datenträger, der das nicht kennt. Bitte wählen Sie einen anderen "
          "Ordner.");
    case ENOSPC:
      return QStringLiteral(
          "Auf dem Datenträger ist kein Platz mehr frei. Bitte schaffen Sie Platz oder wählen Sie "
          "einen anderen Datenträger.");
    case EDQUOT:
      return QStringLiteral(
          "Der Speicherplatz, der Ihrem Benutzerkonto dort zusteht, ist aufgebraucht. Bitte "
          "schaffen Sie Platz oder wählen Sie einen anderen Datenträger.");
    case EROFS:
      return QStringLiteral(
          "Der Datenträger ist schreibgeschützt. Bitte wählen Sie einen anderen Datenträger.");
    case ENOENT:
      return QStringLiteral("Die Datei oder ihr Ordner existiert nicht (mehr).");
    case EEXIST:
      return QStringLiteral("Unter diesem Namen gibt es schon eine Datei.");
    case EISDIR:
      return QStringLiteral(
          "Unter diesem Namen steht ein Ordner. Bitte wählen Sie einen Dateinamen.");
    case ENOTDIR:
      return QStringLiteral("Ein Teil des Pfades ist kein Ordner. Bitte prüfen Sie den Pfad.");
    case ENAMETOOLONG:
      return QStringLiteral(
          "Der Name ist zu lang. Bitte wählen Sie einen kürzeren Namen oder "
          "einen Ordner weiter oben.");
    case ELOOP:
      return QStringLiteral("Der Pfad führt über zu viele Verknüpfungen oder im Kreis.");
    case EXDEV:
      return QStringLiteral(
          "Die Datei kann nicht auf einen anderen Datenträger verschoben werden.");
    case EIO:
      return QStringLiteral(
          "Der Datenträger meldet einen Lese- oder Schreibfehler. Bitte prüfen Sie den "
          "Datenträger oder die Netzwerkverbindung.");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral(
          "Die Datei wird gerade verwendet. Bitte schließen Sie das Programm, "
          "das sie geöffnet hat, und versuchen Sie es noch einmal.");
    // EMFILE is the limit of open files for this process, ENFILE the one for the whole system and
    // ENOMEM a lack of memory; closing windows or programs can ease each of them.
    case EMFILE:
    case ENFILE:
    case ENOMEM:
      return QStringLiteral(
          "Dem System fehlen gerade die Mittel dafür (Speicher oder offene "
          "Dateien). Bitte schließen Sie andere Fenster oder Programme.");
    case EFBIG:
      return QStringLiteral(
          "Die Datei ist zu groß für diesen Datenträger (FAT nimmt höchstens 4 GB je Datei). "
          "Bitte wählen Sie einen anderen Datenträger.");
    // ESTALE says that a server no longer knows the file's handle, and ENOTCONN comes from a FUSE
    // mount whose process has ended, so the advice is about the connection and not the file.
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
    case ETIMEDOUT:
      return QStringLiteral(
          "Die Verbindung zum Netzlaufwerk ist unterbrochen. Bitte prüfen Sie die Verbindung und "
          "versuchen Sie es noch einmal.");
    case EINVAL:
    case EOPNOTSUPP:
    case ENOSYS:
      return QStringLiteral(
          "Der Datenträger unterstützt diesen Schritt nicht. Bitte wählen Sie "
          "einen anderen Datenträger.");
    // The number stays in the text, so that the cause can still be looked up: EPIPE, 32 on Linux,
    // gives "Fehler Nr. 32".
    default:
      return QStringLiteral("Das System meldet den Fehler Nr. %1.").arg(code);
  }
}

QString fileErrorText(const QFileDevice& file) {
  if (file.error() == QFileDevice::NoError) return {};
  // QFile words the system's reason in Qt's English text of it: the code that gives that text.
  const QString said = file.errorString();
  // Only an equal text counts. A write that failed with ENOSPC carries that code's text and ends
  // in fileErrorText(ENOSPC); a text that Qt worded itself matches no code and goes on to the
  // categories.
  for (const int code : kKnownCodes)
    if (said == qt_error_string(code)) return fileErrorText(code);
  switch (file.error()) {
    case QFileDevice::PositionError:
      return QStringLiteral(
          "Der Datenträger erlaubt nicht, in der Datei an eine frühere Stelle zurückzugehen. "
          "Bitte wählen Sie einen anderen Datenträger.");
    case QFileDevice::ResizeError:
      return QStringLiteral("Die Größe der Datei kann dort nicht geändert werden.");
    case QFileDevice::ReadError:
      return QStringLiteral("Die Datei konnte nicht gelesen werden.");
    case QFileDevice::WriteError:
      return QStringLiteral("Die Datei konnte nicht vollständig geschrieben werden.");
    // Takes the categories not named above, so a file with an error never gets an empty text,
    // which would read as no failure.
    default:
      return QStringLiteral("Die Datei konnte nicht geöffnet werden.");
  }
}

}  // namespace qdl

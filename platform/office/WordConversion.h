#pragma once
// Documents in the old binary Word format (.doc, .dot) turned into .docx by LibreOffice, which
// the program's own mail merge reads. LibreOffice is optional: without it such documents are
// refused with a message that asks for .docx.

#include <QtCore/QString>

namespace office {

inline constexpr const char* kLibreOfficeNeeded =
    "Für Dokumente im alten Word-Format (.doc) wird LibreOffice benötigt. Bitte als .docx "
    "speichern.";

// Whether the file is in the old binary format, by its extension (.doc, .dot, any case).
bool isLegacyWordFile(const QString& path);

// The LibreOffice program on the PATH (soffice, else libreoffice); empty when there is none.
QString libreOfficeProgram();

// Converts the document into outputFolder as <name>.docx with LibreOffice run headless on a
// profile of its own (so that a LibreOffice the user has open is not disturbed), waiting at most
// timeoutMs. The path of the new file, or empty with the reason in error (kLibreOfficeNeeded
// when LibreOffice is not installed).
QString convertToDocx(const QString& path, const QString& outputFolder, int timeoutMs,
                      QString* error);

inline constexpr int kConversionTimeoutMs = 120000;

}  // namespace office

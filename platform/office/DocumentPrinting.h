#pragma once
// Word documents sent to the default printer by LibreOffice, run headless on a profile of its
// own. LibreOffice is optional: without it nothing is printed and the caller shows the reason.

#include <QtCore/QString>

namespace office {

inline constexpr const char* kLibreOfficePrintNeeded =
    "Zum Drucken der Dokumente wird LibreOffice benötigt.";

// Prints the document on the default printer, waiting at most timeoutMs. False with the reason
// in error (kLibreOfficePrintNeeded when LibreOffice is not installed).
bool printDocument(const QString& path, int timeoutMs, QString* error);

inline constexpr int kPrintTimeoutMs = 120000;

}  // namespace office

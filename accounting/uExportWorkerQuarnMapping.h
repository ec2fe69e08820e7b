#pragma once
// The code maps of the Quarn writer: the program's codes to Quarn's values.

#include <vector>

struct TExportWorkerQuarnMapping {
  const char* Kode;
  const char* Wert;
};

namespace quarnmaps {
extern const std::vector<TExportWorkerQuarnMapping> Sprache;
extern const std::vector<TExportWorkerQuarnMapping> Rechtsform;
extern const std::vector<TExportWorkerQuarnMapping> Herkunft;
extern const std::vector<TExportWorkerQuarnMapping> Mwstberechnung;
extern const std::vector<TExportWorkerQuarnMapping> Fakturierperiode;
}  // namespace quarnmaps

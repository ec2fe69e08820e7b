/*
 * Holds the constant code tables of the export. Sprache turns three-letter language codes into
 * two-letter ones, while the other tables raise a zero-based number by one, so "0" becomes "1".
 */
#include "accounting/uExportWorkerQuarnMapping.h"

namespace quarnmaps {

// These vectors are filled during static initialization, so initializers in other source files
// must not read them.
const std::vector<TExportWorkerQuarnMapping> Sprache = {
    {"DEU", "DE"}, {"ITA", "IT"}, {"ENG", "EN"}};
const std::vector<TExportWorkerQuarnMapping> Rechtsform = {
    {"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "4"}};
const std::vector<TExportWorkerQuarnMapping> Herkunft = {{"0", "1"}, {"1", "2"}, {"2", "3"}};
const std::vector<TExportWorkerQuarnMapping> Mwstberechnung = {
    {"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "4"}};
const std::vector<TExportWorkerQuarnMapping> Fakturierperiode = {
    {"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "4"}};

}  // namespace quarnmaps

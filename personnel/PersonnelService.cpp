/*
 * Registers the personnel area with three registries: its tables, its record classes and its
 * windows. The windows are registered under text names, by which records such as the catalogues
 * refer to their search and edit forms, so a renamed window needs the same change wherever its
 * name is written.
 */
#include "personnel/PersonnelService.h"

#include "framework/data/uClassCollector.h"
#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/uFormClasses.h"
#include "personnel/PersonnelSchema.h"
#include "personnel/fPersonalEdit.h"
#include "personnel/fPersonalKataloge.h"
#include "personnel/fPersonalSearch.h"
#include "personnel/fPersonal_VertragUebersicht.h"
#include "personnel/uPersonalKataloge.h"

namespace qdl {

namespace {

// Registers one catalogue's record class and its two windows. The window names are derived from
// the record's class name, so the type arguments must belong together.
template <class Record, class Search, class Edit>
void registerCatalogue(RecordClassRegistry& records, FormRegistry& forms) {
  records.Register(RecordClass::Of<Record>());
  // Drops the leading "T": "TNotizart" becomes "Notizart", which gives "TfmNotizartSearch" and
  // "TfmNotizartEdit".
  const QString name = Record::StaticClassName().mid(1);
  forms.Register(QStringLiteral("Tfm") + name + QStringLiteral("Search"), &createForm<Search>);
  forms.Register(QStringLiteral("Tfm") + name + QStringLiteral("Edit"), &createForm<Edit>);
}

}  // namespace

void registerPersonnelSchema(TSchemaRegistry& registry) { registerPersonnelTables(registry); }

// The tables go in first, then the catalogues, then the employees and the contract overview.
void registerPersonnelArea() {
  registerPersonnelSchema(schemaRegistry());
  RecordClassRegistry& records = RecordClassRegistry::Instance();
  FormRegistry& forms = FormRegistry::Instance();
  registerCatalogue<TNotizart, TfmNotizartSearch, TfmNotizartEdit>(records, forms);
  registerCatalogue<TVertragsart, TfmVertragsartSearch, TfmVertragsartEdit>(records, forms);
  registerCatalogue<TKategorie, TfmKategorieSearch, TfmKategorieEdit>(records, forms);
  registerCatalogue<TBerufsbild, TfmBerufsbildSearch, TfmBerufsbildEdit>(records, forms);
  registerCatalogue<TKostengruppe, TfmKostengruppeSearch, TfmKostengruppeEdit>(records, forms);
  records.Register(RecordClass::Of<TPersonal>());
  forms.Register(QStringLiteral("TfmPersonalSearch"), &createForm<TfmPersonalSearch>);
  forms.Register(QStringLiteral("TfmPersonalEdit"), &createForm<TfmPersonalEdit>);
  // The overview sets itself up in its constructor.
  forms.Register(QStringLiteral("TfmPersonal_VertragUebersicht"),
                 []() -> BaseForm* { return new TfmPersonal_VertragUebersicht; });
}

}  // namespace qdl

#pragma once
// The five personnel catalogues: note kinds for employee notes, and contract kinds, categories,
// job profiles and cost groups for contracts. Each is a key and a description in the five data
// languages; they differ only in their table (the class name without its "T") and windows.

#include "framework/data/CatalogueRecord.h"
#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"

namespace qdl {

template <class Self>
class PersonnelCatalogue : public CatalogueRecord {
 public:
  using CatalogueRecord::CatalogueRecord;

 protected:
  void InitSettings() override {
    CatalogueRecord::InitSettings();
    const QString name = Self::StaticClassName().mid(1);
    SearchFormClass = QStringLiteral("Tfm") + name + QStringLiteral("Search");
    EditFormClass = QStringLiteral("Tfm") + name + QStringLiteral("Edit");
    NumericKey = false;
    AuditActive = true;
    ExtraSearchField.clear();
  }
};

}  // namespace qdl

class TNotizart : public qdl::PersonnelCatalogue<TNotizart> {
  QDL_RECORD_CLASS(TNotizart)
 public:
  using PersonnelCatalogue::PersonnelCatalogue;
};

class TVertragsart : public qdl::PersonnelCatalogue<TVertragsart> {
  QDL_RECORD_CLASS(TVertragsart)
 public:
  using PersonnelCatalogue::PersonnelCatalogue;
};

class TKategorie : public qdl::PersonnelCatalogue<TKategorie> {
  QDL_RECORD_CLASS(TKategorie)
 public:
  using PersonnelCatalogue::PersonnelCatalogue;
};

class TBerufsbild : public qdl::PersonnelCatalogue<TBerufsbild> {
  QDL_RECORD_CLASS(TBerufsbild)
 public:
  using PersonnelCatalogue::PersonnelCatalogue;
};

class TKostengruppe : public qdl::PersonnelCatalogue<TKostengruppe> {
  QDL_RECORD_CLASS(TKostengruppe)
 public:
  using PersonnelCatalogue::PersonnelCatalogue;
};

// Their XML names the descriptions "BESCHREIBUNG[1]" to "BESCHREIBUNG[5]".
using TNotizartStore = TBaseStore;

// The note kinds read so far, by ID (for the notes report).
class TNotizartBuffer : public qdl::BufferOf<TNotizart> {
 public:
  using BufferOf::BufferOf;
  // The snapshot of the note kind found or added by the last lookup.
  const TNotizartStore* GetStore() const { return Current(); }
};

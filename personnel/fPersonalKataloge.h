#pragma once
// The lists and edit windows of the five personnel catalogues: the list filters by key and shows
// key and first description, the edit window holds key and the five descriptions. Each pair is
// named and captioned after its catalogue ("Übersicht Notizart", "Notizart Detail").

#include "framework/ui/CatalogueEdit.h"
#include "framework/ui/CatalogueSearch.h"

#include <memory>

namespace Ui {
class TfmPersonalKatalogEdit;
}

namespace qdl {

class PersonnelCatalogueSearch : public CatalogueSearch {
  Q_OBJECT

 public:
  // `name`: the catalogue's table and caption; the note kinds' list leaves the audit columns out.
  PersonnelCatalogueSearch(const QString& name, bool auditColumns, QWidget* parent);
};

class PersonnelCatalogueEdit : public CatalogueEdit {
  Q_OBJECT

 public:
  PersonnelCatalogueEdit(const QString& name, QWidget* parent);
  ~PersonnelCatalogueEdit() override;

 private:
  std::unique_ptr<Ui::TfmPersonalKatalogEdit> ui;
};

}  // namespace qdl

class TfmNotizartSearch : public qdl::PersonnelCatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmNotizartSearch(QWidget* parent = nullptr)
      : PersonnelCatalogueSearch(QStringLiteral("Notizart"), false, parent) {}
};

class TfmNotizartEdit : public qdl::PersonnelCatalogueEdit {
  Q_OBJECT

 public:
  explicit TfmNotizartEdit(QWidget* parent = nullptr)
      : PersonnelCatalogueEdit(QStringLiteral("Notizart"), parent) {}
};

class TfmVertragsartSearch : public qdl::PersonnelCatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmVertragsartSearch(QWidget* parent = nullptr)
      : PersonnelCatalogueSearch(QStringLiteral("Vertragsart"), true, parent) {}
};

class TfmVertragsartEdit : public qdl::PersonnelCatalogueEdit {
  Q_OBJECT

 public:
  explicit TfmVertragsartEdit(QWidget* parent = nullptr)
      : PersonnelCatalogueEdit(QStringLiteral("Vertragsart"), parent) {}
};

class TfmKategorieSearch : public qdl::PersonnelCatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmKategorieSearch(QWidget* parent = nullptr)
      : PersonnelCatalogueSearch(QStringLiteral("Kategorie"), true, parent) {}
};

class TfmKategorieEdit : public qdl::PersonnelCatalogueEdit {
  Q_OBJECT

 public:
  explicit TfmKategorieEdit(QWidget* parent = nullptr)
      : PersonnelCatalogueEdit(QStringLiteral("Kategorie"), parent) {}
};

class TfmBerufsbildSearch : public qdl::PersonnelCatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmBerufsbildSearch(QWidget* parent = nullptr)
      : PersonnelCatalogueSearch(QStringLiteral("Berufsbild"), true, parent) {}
};

class TfmBerufsbildEdit : public qdl::PersonnelCatalogueEdit {
  Q_OBJECT

 public:
  explicit TfmBerufsbildEdit(QWidget* parent = nullptr)
      : PersonnelCatalogueEdit(QStringLiteral("Berufsbild"), parent) {}
};

class TfmKostengruppeSearch : public qdl::PersonnelCatalogueSearch {
  Q_OBJECT

 public:
  explicit TfmKostengruppeSearch(QWidget* parent = nullptr)
      : PersonnelCatalogueSearch(QStringLiteral("Kostengruppe"), true, parent) {}
};

class TfmKostengruppeEdit : public qdl::PersonnelCatalogueEdit {
  Q_OBJECT

 public:
  explicit TfmKostengruppeEdit(QWidget* parent = nullptr)
      : PersonnelCatalogueEdit(QStringLiteral("Kostengruppe"), parent) {}
};

#pragma once
// Records with a user-visible key (VKEY) besides the integer ID. A keyed record is also the
// centre of its windows: it knows its search list and edit form classes, opens them, checks the
// operator's data rights, lets a search list choose records, resolves a text typed into a lookup
// field, and adds the joins of registered lookup tables that a filter names.

#include "framework/data/uBase.h"
#include "framework/data/uBaseParameters.h"
#include "framework/data/uFormInterfaces.h"

#include <QtCore/QStringList>

#include <memory>

class TUserCan;

class TBaseVKey : public TBase {
 public:
  explicit TBaseVKey(db::Connection* connection = nullptr);
  ~TBaseVKey() override;

  // Show modes: 0 search list; 1 edit form on the current record; 2 new record; 3 new record in
  // series mode; 4 the class's DefaultShowMode.
  void ShowForm(int showMode, std::unique_ptr<TBaseParameters> parameters = {});
  // Returns the modal result when run modally (qdl::mrNone when shown non-modally or refused).
  int ShowEditForm(TEditMode mode, bool modal, std::unique_ptr<TBaseParameters> parameters = {});
  bool ShowSearchModal(const QString& filter, const QString& fixedCondition);
  bool SelectMultiple(QStringList& keys, const QString& filter, const QString& fixedCondition);
  bool FindByVKey(const QString& text, bool like = false, bool caseSensitive = false);
  bool LocateVKey(const QString& text, bool dialogAllowed, const QString& extraCondition = {},
                  const QString& fixedCondition = {});
  // Lookup class by its factory: a temporary object tells the table name and key column.
  void RegisterLookup(const std::function<std::unique_ptr<TCustomBase>(db::Connection*)>& lookup,
                      const QString& referenceColumn = {}, const QString& alias = {},
                      const QString& keyColumn = {});
  // Lookup table by name, for a lookup class that lives in an area of its own; its key column
  // defaults to "ID".
  void RegisterLookup(const QString& lookupTable, const QString& referenceColumn,
                      const QString& alias, const QString& keyColumn);
  template <class Lookup>
  void RegisterLookup(const QString& referenceColumn = {}, const QString& alias = {},
                      const QString& keyColumn = {}) {
    RegisterLookup(
        [](db::Connection* c) -> std::unique_ptr<TCustomBase> {
          return qdl::createRecord<Lookup>(c);
        },
        referenceColumn, alias, keyColumn);
  }
  bool HasEditForm() const { return !EditFormClass.isEmpty(); }
  const TUserCan* GetUserCan() const;
  // Called by the windows when they go; `keep` when they ran modally or in selection mode.
  void ReleaseSearchForm(bool keep);
  void ReleaseEditForm(bool keep);

  // The joins of the registered lookup tables named in the condition (Lookup qualifiers).
  QString BuildLookupJoins(const QString& condition) const;

  bool IsKeyedRecord() const override { return true; }
  void WriteExtrasToStore(TBaseStore& store) const override;
  void ReadExtrasFromStore(const TBaseStore& store) override;

  // The open windows of this object, or none.
  qdl::SearchForm* fmSearchForm() const { return fmSearchForm_; }
  qdl::EditForm* fmEditForm() const { return fmEditForm_; }
  // Set at the start of the destructor.
  bool Destroying() const { return destroying_; }
  // The registered lookup tables (upper case) and their join texts, same index (RegisterLookup).
  const QStringList& LookupTables() const { return lookupTables_; }
  const QStringList& LookupJoins() const { return lookupJoins_; }
  // Set by whoever hands the object's lifetime to its windows (the class collector): it frees
  // itself when its last window closes.
  bool FreedByWindows() const { return freedByWindows_; }
  void SetFreedByWindows(bool value) { freedByWindows_ = value; }

  // Settings (InitSettings) and the visible key column.
  bool NumericKey = false;
  int DefaultShowMode = 0;
  QString SearchFormClass = QStringLiteral("TfmBaseSearch");
  QString EditFormClass = QStringLiteral("TfmBaseEdit");  // empty: the table has no edit form
  QString VKey;
  QString VKeyField = QStringLiteral("VKEY");
  QString VKeySearchField;
  QString ExtraSearchField;
  bool ModalEdit = false;

 protected:
  void InitNewRecord() override;
  void ReadFields() override;
  void SetParams() override;
  QStringList ExtraWriteColumns() const override;
  QString DefaultNumberColumn() const override { return VKeyField; }
  TBaseResult EndOwnTransaction(TBaseResult code) override;
  void AfterInitSettings() override;

 private:
  void FreeIfUnused();
  bool ReadAgainByKey();
  void EnsureEditForm(bool* createdNow);
  qdl::SearchForm* CreateSearchForm();
  // A new search list in selection mode, started on the filter; it becomes fmSearchForm.
  qdl::SearchForm* StartSelection(const QString& filter, const QString& fixedCondition);

  qdl::SearchForm* fmSearchForm_ = nullptr;
  qdl::EditForm* fmEditForm_ = nullptr;
  bool destroying_ = false;
  QStringList lookupTables_;
  QStringList lookupJoins_;
  bool freedByWindows_ = false;
};

// Keyed records with a text key (the accounting tables).
class TBaseVKeyAlpha : public TBaseVKey {
 public:
  explicit TBaseVKeyAlpha(db::Connection* connection = nullptr);
  using TCustomBase::FindByIDAlpha;
};

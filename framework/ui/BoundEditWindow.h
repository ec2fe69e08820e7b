#pragma once
// An edit window whose controls are given as lists: the record's fields, each detail page with
// the fields of its current row and its first control, and the lookup edits with the record
// they look up and the label naming what they found. Showing, storing, the change checks and
// the lookups follow from the lists; a window adds only what its record does beyond them.

#include "framework/ui/BoundFields.h"
#include "framework/ui/fBaseEditMaster.h"

#include <QtCore/QVariantList>

#include <functional>
#include <utility>
#include <vector>

class TBaseBuffer;

namespace qdl {

class BoundEditWindow : public TfmBaseEditMaster {
  Q_OBJECT

 public:
  using TfmBaseEditMaster::TfmBaseEditMaster;

  // From the record's field list.
  void LoadControls() override;
  void StoreControls() override;
  bool IsMasterModified() const override;
  // From the detail pages' lists.
  void LoadDetailControls(TBaseDetail* detail) override;
  void StoreDetailControls(TBaseDetail* detail) override;
  QWidget* GetFirstDetailControl(TBaseDetail* detail) override;
  bool IsDetailModified() const override;
  // A list holds changes once its rows differ from those a new record opened with: rows the
  // window offered (a proposed due) are no change to ask about while nobody touched them.
  bool AreDetailsModified() const override;
  // Notes the rows a new record opens with, after the window offered its values.
  void InitForm() override;
  // From the required fields, the lookup rules and the bound checks: those of a control on a
  // bound detail page in the detail's checks, the others in the master's.
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  bool CheckDetailControl(QWidget* control, qdl::Interaction interaction) override;
  // From the lookup list.
  void GetLookupInfo(QWidget* control, LookupUse use, TBaseVKey*& lookupObject,
                     QString& presetWhere, QString& fixedWhere) override;
  void SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found, bool changed) override;

 protected:
  // A lookup edit and the record it looks up, with the text condition `fixedWhere` (none by
  // default: the record's own list condition is dropped); `label` shows `name` of what it found.
  // Binding an edit again replaces its binding.
  void BindLookup(TEnhEdit* edit, TBaseVKey* record, QLabel* label = nullptr,
                  std::function<QString()> name = {}, const QString& fixedWhere = {});
  // The record's own fields; bound for each record object the window is given. `whenChanged`
  // runs when the change check finds them changed (a window shows their page with it).
  void BindFields(BoundFields fields, std::function<void()> whenChanged = {});
  // A detail page, the controls of its current row and the control a row starts in; bound again
  // (the window given another record), the page takes the new list.
  void BindDetail(const DetailPage& page, QWidget* firstControl, BoundFields fields);
  // An edit that must be filled (a date edit with a valid date, a lookup edit bound with
  // BindLookup with a record found), refused with `message`, or without one with "<its
  // caption> darf nicht leer sein."; checked in `pass` (a detail row's edit with its row alone).
  void BindRequired(TEnhEdit* edit, const QString& message,
                    qdl::CheckKind pass = qdl::CheckKind::Both);
  void BindRequired(TEnhEdit* edit, qdl::CheckKind pass = qdl::CheckKind::Both) {
    BindRequired(edit, QString(), pass);
  }
  // The rows of a lookup edit's table read ahead (a case's many keys at once), for an edit bound
  // with BindLookup: a stored key shows from `rows` with the label's `name(key)`, and a required
  // edit that shows the key of a row `cached(key)` holds passes without a read of its own.
  void BindLookupRows(TEnhEdit* edit, TBaseBuffer& rows,
                      std::function<const TBaseStore*(int)> cached,
                      std::function<QString(int)> name);
  // The key of a lookup edit bound with BindLookup, shown through ShowLookupKey.
  BoundField LookupKey(TEnhEdit* edit, int& key, KeyUse use = KeyUse::Found);
  // A stored key in its lookup edit: the record found, or the edit and its label emptied.
  void ShowLookupKey(TEnhEdit* edit, int key);
  // The key of an alpha-keyed record in a lookup edit bound with BindLookup. Bound to no record
  // (its connection is not open), the edit shows the stored key as it stands, without a
  // description, and storing keeps it.
  BoundField AlphaLookupKey(TEnhEdit* edit, QString& key);
  // A lookup edit that must name a record: its text found one, or `message` shows for an empty
  // edit and MsgKeyNotFound for a typed key that names nothing.
  bool CheckRequiredLookup(TEnhEdit* edit, Interaction interaction, const QString& message);
  // How a lookup edit bound with BindLookup is checked when it is left.
  enum class LookupRule {
    // It must name a record: `message` shows when it is empty or has no record to look up,
    // MsgKeyNotFound for a typed key that names nothing.
    Required,
    // It may stay empty; a text that names nothing stays, marked as an unknown key. Without a
    // record to look up (its connection is not open) the stored key stands unchecked.
    Optional,
    // It may stay empty; a text that names nothing empties it.
    Dropped,
  };
  void BindLookupRule(TEnhEdit* edit, LookupRule rule, const QString& message = {});
  // A check of the window's own for `control`, run after the bound rules when the control is
  // checked (in the master's or a detail's checks alike); false refuses it. The check marks the
  // control through CheckCondition.
  void BindCheck(QWidget* control, std::function<bool(Interaction)> check);

 private:
  struct Lookup {
    TEnhEdit* Edit = nullptr;
    TBaseVKey* Record = nullptr;
    QLabel* Label = nullptr;
    std::function<QString()> Name;
    QString FixedWhere;
    TBaseBuffer* Rows = nullptr;
    std::function<const TBaseStore*(int)> Cached;
    std::function<QString(int)> RowName;
  };
  struct Detail {
    QTreeWidget* Tree = nullptr;
    TBaseDetail* List = nullptr;
    QWidget* FirstControl = nullptr;
    BoundFields Fields;
    QWidget* Controls = nullptr;  // what holds the page's tree and the controls of its row
  };
  struct Required {
    TEnhEdit* Edit = nullptr;
    QString Message;
    qdl::CheckKind Pass = qdl::CheckKind::Both;
  };
  struct RuledLookup {
    TEnhEdit* Edit = nullptr;
    LookupRule Rule = LookupRule::Required;
    QString Message;
  };
  bool IsDetailControl(const QWidget* control) const;
  bool CheckBound(QWidget* control, Interaction interaction);
  bool CheckLookupRule(QWidget* control, Interaction interaction);
  bool RunBoundChecks(QWidget* control, Interaction interaction);
  bool CheckRequired(QWidget* control, Interaction interaction, qdl::CheckKind pass);
  const Lookup* LookupOf(const QWidget* edit) const;
  // Whether the edit shows the key of a row read ahead for it.
  bool ShowsRowKey(const TEnhEdit* edit) const;
  const Detail* DetailOf(const TBaseDetail* list) const;

  std::vector<Lookup> lookups_;
  BoundFields fields_;
  std::function<void()> whenChanged_;
  std::vector<Detail> details_;
  // Per bound detail list, its rows as a new record opened with them (empty otherwise).
  std::vector<QVariantList> offeredRows_;
  std::vector<Required> required_;
  std::vector<RuledLookup> lookupRules_;
  std::vector<std::pair<QWidget*, std::function<bool(Interaction)>>> checks_;
};

}  // namespace qdl

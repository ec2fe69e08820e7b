/*
 * Gives a record its visible key and manages the edit form and search list that work on it. The
 * object keeps plain pointers to both windows, and the windows report their end through
 * ReleaseEditForm and ReleaseSearchForm, where an object handed over to them may delete itself.
 * ShowForm and ShowEditForm reuse an edit form that is already there, while each selection starts
 * a new search list. LocateVKey resolves typed text in stages: an exact match, then a like search,
 * then the selection list. BuildLookupJoins supplies the joins its conditions need, from the
 * tables stored by RegisterLookup.
 */
#include "framework/data/uBaseVKey.h"

#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "base/uMessageTranslation.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uUserCan.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uSQLWhereParser.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/sql/uSqlErrors.h"
#include "framework/sql/uTransformSql.h"

#include <set>

namespace {

// Blanks around the number are accepted, so " 12 " gives 12; empty text, "12a" or a number too
// large for int gives the fallback.
int toIntOr(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

}  // namespace

TBaseVKey::TBaseVKey(db::Connection* connection) : TBase(connection) {}

TBaseVKey::~TBaseVKey() {
  // Must be set before the forms are released: their callbacks end in FreeIfUnused, which would
  // otherwise delete this object a second time.
  destroying_ = true;
  // The windows call back ReleaseEditForm/ReleaseSearchForm while they go.
  if (qdl::EditForm* form = fmEditForm_) {
    // A form that is already going down must not be released again, so this case is only logged.
    if (form->IsBeingDestroyed())
      qdl::debugLog(QStringLiteral("~TBaseVKey"),
                    QStringLiteral("fmEditForm wird schon freigeben"));
    else
      form->Release();
    fmEditForm_ = nullptr;
  }
  if (qdl::SearchForm* form = fmSearchForm_) {
    if (form->IsBeingDestroyed())
      qdl::debugLog(QStringLiteral("~TBaseVKey"),
                    QStringLiteral("fmSearchForm wird schon freigeben"));
    else
      form->Release();
    fmSearchForm_ = nullptr;
  }
}

void TBaseVKey::AfterInitSettings() {
  TBase::AfterInitSettings();
  // Runs after the settings are made, so a changed VKeyField is carried over. LocateVKey searches
  // by VKeySearchField, FindByVKey by VKeyField.
  if (VKeySearchField.isEmpty()) VKeySearchField = VKeyField;
}

// ---- fields ---------------------------------------------------------------------------------

void TBaseVKey::InitNewRecord() {
  TBase::InitNewRecord();
  // Empty text is no number, so a numeric key starts as "0".
  VKey = NumericKey ? QStringLiteral("0") : QString();
}

void TBaseVKey::ReadFields() {
  TBase::ReadFields();
  VKey = GetFieldString(*SelectQuery(), VKeyField);
}

void TBaseVKey::SetParams() {
  TBase::SetParams();
  // The parameter bears the column's name, the same one ExtraWriteColumns adds; the two have to
  // change together.
  WriteQuery()->setParam(VKeyField, VKey);
}

QStringList TBaseVKey::ExtraWriteColumns() const { return TBase::ExtraWriteColumns() << VKeyField; }

// The counterpart of ReadExtrasFromStore: a field added to one must be added to the other, or it
// is lost on the way through the store.
void TBaseVKey::WriteExtrasToStore(TBaseStore& store) const {
  TBase::WriteExtrasToStore(store);
  store.VKey = VKey;
}

void TBaseVKey::ReadExtrasFromStore(const TBaseStore& store) {
  TBase::ReadExtrasFromStore(store);
  VKey = store.VKey;
}

TBaseResult TBaseVKey::EndOwnTransaction(TBaseResult code) {
  code = TBase::EndOwnTransaction(code);
  // Tests the code the base class returned, because ending the transaction can itself turn a
  // success into a failure. The search list is told whether the record is in state rsLoaded; a
  // deleted record triggers no refresh here.
  if (code == TBaseResult::bcOK && fmSearchForm_ &&
      (State() == TRecordState::rsNew || State() == TRecordState::rsLoaded))
    fmSearchForm_->RefreshEditedRow(State() == TRecordState::rsLoaded);
  return code;
}

// ---- rights and windows ---------------------------------------------------------------------

const TUserCan* TBaseVKey::GetUserCan() const {
  // Null means there is no rights list or no entry for this class, and ShowEditForm then restricts
  // nothing.
  return UserCanList ? UserCanList->Find(ClassName()) : nullptr;
}

// Reads the current record again, details included, by whichever ID the class uses. The caller's
// skip setting is put back afterwards.
bool TBaseVKey::ReadAgainByKey() {
  const bool skip = SkipDetails();
  SetSkipDetails(false);
  const bool found = IsAlpha() ? FindByIDAlpha(IDAlpha) : FindByID(ID);
  SetSkipDetails(skip);
  return found;
}

void TBaseVKey::EnsureEditForm(bool* createdNow) {
  *createdNow = !fmEditForm_;
  // The form is created once and reused; createdNow tells the caller which case it was, and the
  // caller passes that on with the start parameters.
  if (fmEditForm_) return;
  qdl::BaseForm* form = qdl::FormRegistry::Instance().Create(EditFormClass);
  // The registry hands out a plain BaseForm. If the configured class is no edit form the cast
  // gives null, so the form is released before the throw and the next call starts afresh.
  fmEditForm_ = dynamic_cast<qdl::EditForm*>(form);
  if (!fmEditForm_) {
    form->Release();
    throw qdl::BaseError(QStringLiteral("%1 ist kein Bearbeitungsformular").arg(EditFormClass));
  }
  fmEditForm_->SetDataObject(this);
}

void TBaseVKey::ShowForm(int showMode, std::unique_ptr<TBaseParameters> parameters) {
  // Resolved first, so that the default passes through the same branches. Whatever is not 1 to 3
  // after this opens the search list: mode 4 with DefaultShowMode 0 does, for example.
  if (showMode == 4) showMode = DefaultShowMode;
  if (showMode >= 1 && showMode <= 3) {
    bool createdNow = false;
    EnsureEditForm(&createdNow);
    if (showMode == 1) {
      fmEditForm_->SetEditMode(TEditMode::emChange);
      // The edit form needs the detail data too, so skipping is switched off for this one read and
      // then restored.
      const bool skip = SkipDetails();
      SetSkipDetails(false);
      FindByID(GetID());
      SetSkipDetails(skip);
    } else {
      fmEditForm_->SetEditMode(showMode == 3 ? TEditMode::emNewSeries : TEditMode::emNew);
      Reset();
    }
    // The parameters are moved into the form, so they are gone from here on, and they have to be
    // there before InitForm runs.
    fmEditForm_->SetStartParameters(std::move(parameters), createdNow);
    fmEditForm_->InitForm();
    fmEditForm_->ShowNonModal();
    return;
  }
  // A list that is already open gets the new start parameters but keeps its present search; only a
  // new one starts a search, with no filter beyond the default condition.
  if (fmSearchForm_) {
    fmSearchForm_->SetStartParameters(std::move(parameters), false);
  } else {
    fmSearchForm_ = CreateSearchForm();
    fmSearchForm_->SetStartParameters(std::move(parameters), true);
    fmSearchForm_->StartSearch(QString(), GetDefaultWhere());
  }
  fmSearchForm_->ShowNonModal();
}

int TBaseVKey::ShowEditForm(TEditMode mode, bool modal,
                            std::unique_ptr<TBaseParameters> parameters) {
  if (const TUserCan* rights = GetUserCan()) {
    bool allowed = true;
    switch (mode) {
      case TEditMode::emChange:
        // Without the right to change, the call falls back to viewing if that is allowed:
        // CanChange false and CanView true turn emChange into emView, and everything below sees
        // the new mode.
        if (!rights->CanChange) {
          if (rights->CanView)
            mode = TEditMode::emView;
          else
            allowed = false;
        }
        break;
      case TEditMode::emNew:
      case TEditMode::emNewSeries:
      case TEditMode::emCopy:
        allowed = rights->CanNew;
        break;
      case TEditMode::emView:
        allowed = rights->CanView;
        break;
    }
    if (!allowed) {
      qdl::messageDlg(qdl::translateMessageText(
                          QStringLiteral("Sie sind nicht berechtigt, diese Aktion durchzuführen")),
                      qdl::MsgDlgType::mtError, qdl::mbOK);
      return qdl::mrNone;
    }
  }

  // The edit form outlives a single call, so it may still hold unsaved input that the steps below
  // would overwrite. Any answer but Yes leaves form and record as they are.
  if (fmEditForm_ && (fmEditForm_->IsMasterModified() || fmEditForm_->IsDetailModified())) {
    const int answer = qdl::messageDlg(
        qdl::translateMessageText(
            QStringLiteral("Die Werte im Detailfenster wurden geändert. Trotzdem fortfahren?")),
        qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo);
    if (answer != qdl::mrYes) return qdl::mrNone;
  }
  bool createdNow = false;
  {
    // The block ends before the form is shown, so that the wait cursor does not last through a
    // modal run.
    qdl::WaitCursor wait;
    EnsureEditForm(&createdNow);
    fmEditForm_->SetEditMode(mode);
    // New records start from cleared fields. Otherwise the record is read again, so the form shows
    // what is stored now, and a copy is prepared only after that read. With ModalEdit the values
    // in memory are used as they stand, without reading.
    if (mode == TEditMode::emNew || mode == TEditMode::emNewSeries) {
      Clear();
    } else if (!ModalEdit) {
      ReadAgainByKey();
      if (mode == TEditMode::emCopy) PrepareCopy();
    } else if (mode == TEditMode::emCopy) {
      PrepareCopy();
    }
    fmEditForm_->SetStartParameters(std::move(parameters), createdNow);
    fmEditForm_->SetIsModal(modal);
    fmEditForm_->InitForm();
  }
  // ModalEdit forces a modal run even if the caller passed false.
  if (modal || ModalEdit) return fmEditForm_->ShowModal();
  fmEditForm_->ShowNonModal();
  return qdl::mrNone;
}

// Does not store the form in fmSearchForm_; that is left to the callers. As with the edit form,
// one of the wrong class is released before the throw.
qdl::SearchForm* TBaseVKey::CreateSearchForm() {
  qdl::BaseForm* form = qdl::FormRegistry::Instance().Create(SearchFormClass);
  auto* search = dynamic_cast<qdl::SearchForm*>(form);
  if (!search) {
    form->Release();
    throw qdl::BaseError(QStringLiteral("%1 ist keine Suchliste").arg(SearchFormClass));
  }
  search->SetDataObject(this);
  return search;
}

qdl::SearchForm* TBaseVKey::StartSelection(const QString& filter, const QString& fixedCondition) {
  qdl::SearchForm* search = CreateSearchForm();
  fmSearchForm_ = search;
  // Selection mode is set before the search starts. The filter is passed apart from the fixed
  // part, which also takes in the default condition.
  search->SetSelectMode(true);
  search->StartSearch(filter, BuildWhereClause(fixedCondition, GetDefaultWhere()));
  return search;
}

// True only if the list was closed with OK; any other modal result counts as nothing chosen.
bool TBaseVKey::ShowSearchModal(const QString& filter, const QString& fixedCondition) {
  return StartSelection(filter, fixedCondition)->ShowModal() == qdl::mrOk;
}

bool TBaseVKey::SelectMultiple(QStringList& keys, const QString& filter,
                               const QString& fixedCondition) {
  // Emptied first, so that a cancelled selection does not leave the caller's old keys in place.
  keys.clear();
  qdl::SearchForm* search = StartSelection(filter, fixedCondition);
  search->SetMultiSelect(true);
  if (search->ShowModal() != qdl::mrOk) return false;
  // Read after ShowModal has returned, so the form must outlive its modal run.
  keys = search->GetSelectedIDs();
  return true;
}

void TBaseVKey::ReleaseSearchForm(bool keep) {
  // Cleared before FreeIfUnused, which looks at both pointers to see if a window is left.
  fmSearchForm_ = nullptr;
  if (!keep) FreeIfUnused();
}

void TBaseVKey::ReleaseEditForm(bool keep) {
  fmEditForm_ = nullptr;
  // As in ReleaseSearchForm, this object may be gone after the call, so no member may be touched
  // below it.
  if (!keep) FreeIfUnused();
}

// May delete this object, which must therefore have been created with new if its windows own it.
// Both windows have to be gone, so closing the edit form while the search list is open frees
// nothing.
void TBaseVKey::FreeIfUnused() {
  // Only an object whose lifetime belongs to its windows may end itself.
  if (freedByWindows_ && !destroying_ && !fmSearchForm_ && !fmEditForm_) delete this;
}

// ---- finding by visible key -------------------------------------------------------------------

bool TBaseVKey::FindByVKey(const QString& text, bool like, bool caseSensitive) {
  if (like && NumericKey)
    throw qdl::BaseError(
        QStringLiteral("Auf numerische Schlüssel darf nicht mit Like gesucht werden"));
  // A numeric key puts only the parsed number into the SQL: "12" gives "VKEY = 12" with the
  // default column, and "abc" gives "VKEY = -1".
  QString condition;
  if (NumericKey)
    condition = VKeyField + QStringLiteral(" = ") + QString::number(toIntOr(text, -1));
  else if (like)
    condition = BuildSqlCondition(VKeyField, QStringLiteral("like"), text, false, caseSensitive,
                                  ServerType());
  else
    condition = BuildSqlCondition(VKeyField, QStringLiteral("="), text, false, caseSensitive,
                                  TServerType::stCurrent);
  return FindFirst(condition);
}

// Returns true for exactly one match or a choice confirmed in the list. If several rows match and
// no dialog is allowed it returns false, although the fields of the first row have been loaded by
// then.
bool TBaseVKey::LocateVKey(const QString& text, bool dialogAllowed, const QString& extraCondition,
                           const QString& fixedCondition) {
  const QString fixed = BuildWhereClause(fixedCondition, GetDefaultWhere());
  const QString searchCondition = BuildWhereClause(fixed, extraCondition);
  // -1 stands for text that is no number; the exact search below takes numeric keys from 0 upwards
  // only.
  const int number = toIntOr(text, -1);
  const QString table = GetTableName();
  const QString keyColumn = table + u'.' + VKeySearchField;
  const TServerType serverType = ServerType();
  bool severalRows = false;
  bool foundByLike = false;

  QString selectList = GetSelectFields();
  if (selectList.isEmpty()) selectList = table + QStringLiteral(".*");
  // The joins are worked out from the extra and fixed conditions alone; BuildLookupJoins adds the
  // table of ExtraSearchField by itself.
  const QString head = QStringLiteral("Select ") + selectList + QStringLiteral(" from ") +
                       GetFromClause() + BuildLookupJoins(BuildWhereClause(extraCondition, fixed));
  // bindKey is true only for the exact search, the one whose text contains :VKey.
  auto run = [&](const QString& where, bool bindKey) {
    return OpenSelect(ServerSql(head + u' ' + where, LobParams()),
                      [&](db::Statement& statement) {
                        if (bindKey) statement.setParam(QStringLiteral("VKey"), text);
                      });
  };

  bool rows = false;
  // Text that cannot be a key skips the exact search: empty text, or for a numeric key something
  // like "abc" or "-5".
  if ((!text.isEmpty() && !NumericKey) || (number >= 0 && NumericKey)) {
    try {
      rows = run(BuildWhereClause(searchCondition, keyColumn + QStringLiteral(" = :VKey")), true);
    } catch (const db::SqlError& error) {
      // A text longer than the key column is no key; the server refuses to bind it.
      if (!qdl::isStringTruncationError(error, serverType)) throw;
    }
  }

  QString likeText = text;
  // Used for ExtraSearchField, so that the text is also found behind other characters: "abc"
  // becomes "%abc", while "%abc" stays as it is. The key column is searched with the text as
  // typed.
  if (!likeText.startsWith(u'%')) likeText.prepend(u'%');
  if (!rows && !text.isEmpty()) {
    // The exact search may have left its query open without a row; it is closed before the second
    // one.
    if (SelectQuery() && SelectQuery()->isOpen()) SelectQuery()->close();
    QString second;
    // A numeric key cannot be searched with like, so only the extra field is tried.
    if (NumericKey && !ExtraSearchField.isEmpty()) {
      second = BuildSqlCondition(ExtraSearchField, QStringLiteral("like"), text, false, false,
                                 TServerType::stCurrent);
    } else if (!NumericKey && !ExtraSearchField.isEmpty()) {
      second =
          u'(' +
          BuildSqlCondition(keyColumn, QStringLiteral("like"), text, false, false, serverType) +
          QStringLiteral(" or ") +
          BuildSqlCondition(ExtraSearchField, QStringLiteral("Like"), likeText, false, false,
                            serverType) +
          u')';
    } else if (!NumericKey) {
      second = BuildSqlCondition(keyColumn, QStringLiteral("like"), text, false, false, serverType);
    }
    // Stays empty for a numeric key without ExtraSearchField, and then there is no second search.
    if (!second.isEmpty()) {
      rows = run(BuildWhereClause(searchCondition, second), false);
      foundByLike = rows;
    }
  }

  if (rows) {
    // Must come before next(), which moves on from the row being read. That step only tells
    // whether a second row exists, which makes the match ambiguous.
    ReadFields();
    SetFound(true);
    severalRows = SelectQuery()->next();
    SelectQuery()->close();
    if (!severalRows) return true;
  } else {
    if (SelectQuery() && SelectQuery()->isOpen()) SelectQuery()->close();
  }
  if (!dialogAllowed) return false;

  QString preset;
  // The typed text is kept as the list's filter if it matched several rows or there is no extra
  // condition. If "abc" did not match and the extra condition is "X = 1", the list opens on "X =
  // 1" alone.
  if (!text.isEmpty() && (severalRows || extraCondition.trimmed().isEmpty())) {
    // Repeats the search on the extra field that found the rows, qualified with the own table
    // unless it already names one.
    if (!ExtraSearchField.isEmpty() && foundByLike) {
      const QString field =
          ExtraSearchField.contains(u'.') ? ExtraSearchField : table + u'.' + ExtraSearchField;
      // Built like every other branch, so that apostrophes in the text stay quoted.
      preset = BuildSqlCondition(field, QStringLiteral("like"), likeText, false, false, serverType);
    } else if (NumericKey && number > 0) {
      // With table T and column VKEY, "12" presets "T.VKEY = 12"; a 0 or text that is no number
      // presets nothing.
      preset = keyColumn + QStringLiteral(" = ") + QString::number(number);
    } else if (!NumericKey) {
      preset = BuildSqlCondition(keyColumn, QStringLiteral("like"), text, false, false, serverType);
    }
  }
  // Added in every case, so the list never shows rows outside the extra condition, not even
  // without a text filter.
  if (!extraCondition.trimmed().isEmpty()) preset = BuildWhereClause(preset, extraCondition);
  return ShowSearchModal(preset, fixed);
}

// ---- lookups ------------------------------------------------------------------------------------

void TBaseVKey::RegisterLookup(
    const std::function<std::unique_ptr<TCustomBase>(db::Connection*)>& lookup,
    const QString& referenceColumn, const QString& alias, const QString& keyColumn) {
  QString lookupTable;
  QString lookupID;
  {
    // The temporary record is needed only for its table name and ID column and goes at the end of
    // this block, before anything is registered.
    const auto probe = lookup(Connection());
    lookupTable = probe->GetTableName();
    lookupID = probe->IDField;
  }
  RegisterLookup(lookupTable,
                 referenceColumn.isEmpty() ? lookupTable + u'_' + lookupID : referenceColumn, alias,
                 keyColumn.isEmpty() ? lookupID : keyColumn);
}

void TBaseVKey::RegisterLookup(const QString& lookupTable, const QString& referenceColumn,
                               const QString& alias, const QString& keyColumn) {
  // With own table A and lookup table B, the defaults give " inner join B B on A.B_ID = B.ID". A
  // reference column that already contains a dot is taken as it is. GetTableName() is read now, so
  // the own table must be known before lookups are registered.
  QString reference =
      referenceColumn.isEmpty() ? lookupTable + QStringLiteral("_ID") : referenceColumn;
  if (!reference.contains(u'.')) reference = GetTableName() + u'.' + reference;
  const QString key = keyColumn.isEmpty() ? QStringLiteral("ID") : keyColumn;
  const QString name = alias.isEmpty() ? lookupTable : alias;
  // Stored in upper case because BuildLookupJoins compares in upper case. Both lists must grow in
  // the same call, since a table finds its join by position.
  lookupTables_ << lookupTable.toUpper();
  lookupJoins_ << QStringLiteral(" inner join ") + lookupTable + u' ' + name +
                      QStringLiteral(" on ") + reference + QStringLiteral(" = ") + name + u'.' +
                      key;
}

QString TBaseVKey::BuildLookupJoins(const QString& condition) const {
  if (lookupTables_.isEmpty()) return {};
  QString inspected = condition;
  // The "=0" only makes a condition the parser can read, so that the table in a field such as
  // "B.NAME" is noticed; this text is inspected here and never becomes part of the joins.
  if (ExtraSearchField.contains(u'.'))
    inspected = BuildWhereClause(ExtraSearchField + QStringLiteral("=0"), inspected);
  if (inspected.trimmed().isEmpty()) return {};

  TSQLWhereParser parser;
  parser.Parse(inspected);
  // A set, so that a table named several times is joined once.
  std::set<QString> qualifiers;
  for (int i = 0; i < parser.GetCount(); ++i) qualifiers.insert(parser.GetEntry(i).Table.toUpper());

  QString joins;
  const QString ownTable = GetTableName().toUpper();
  for (const QString& qualifier : qualifiers) {
    // Columns without a qualifier and those of the own table need no join.
    if (qualifier.isEmpty() || qualifier == ownTable) continue;
    // If a table was registered twice, the first registration is the one used.
    const qsizetype index = lookupTables_.indexOf(qualifier);
    // A table nobody registered is reported here with its name and the class, before any SQL with
    // a missing join is built.
    if (index < 0)
      throw qdl::BaseError(
          QStringLiteral("Die Lookuptabelle %1 muss noch in der Klasse %2 registriert werden")
              .arg(qualifier, ClassName()));
    joins += u' ' + lookupJoins_.at(index);
  }
  return joins;
}

// ---- alpha ----------------------------------------------------------------------------------

TBaseVKeyAlpha::TBaseVKeyAlpha(db::Connection* connection) : TBaseVKey(connection) {
  // Makes ReadAgainByKey look the record up by IDAlpha instead of the integer ID.
  SetIsAlpha(true);
}

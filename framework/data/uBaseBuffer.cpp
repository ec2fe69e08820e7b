/*
 * Answers row lookups from memory and queries the database only on a miss. A hit copies the
 * indexed snapshot into the shared record base_; a miss loads base_, and AddCurrent keeps a new
 * snapshot of it. Initialize must run before the first lookup, since it creates base_ and
 * current_, which later lookups overwrite.
 */
#include "framework/data/uBaseBuffer.h"

TCustomBaseBuffer::TCustomBaseBuffer(db::Connection* connection) : connection_(connection) {}

TCustomBaseBuffer::~TCustomBaseBuffer() { Clear(); }

void TCustomBaseBuffer::Initialize() {
  if (std::unique_ptr<TBaseVKey> keyed = GetBaseVkeyType(connection_)) {
    // Taken before the move empties keyed; base_ owns the object. Stays null without a visible
    // key, which makes FindByVKey throw.
    keyedBase_ = keyed.get();
    base_ = std::move(keyed);
  } else {
    base_ = GetCustomBaseType(connection_);
    if (!base_)
      throw qdl::BaseError(QStringLiteral(
          "GetBaseVkeyType oder GetCustomBaseType muss einen Klassentyp zurückgeben"));
  }
  base_->SetSkipDetails(true);  // a cache holds the row, never its detail lists
  current_ = GetStoreType();
}

std::unique_ptr<TBaseVKey> TCustomBaseBuffer::GetBaseVkeyType(db::Connection*) const {
  return nullptr;
}

std::unique_ptr<TBase> TCustomBaseBuffer::GetCustomBaseType(db::Connection*) const {
  return nullptr;
}

std::unique_ptr<TBaseStore> TCustomBaseBuffer::GetStoreType() const { return base_->CreateStore(); }

void TCustomBaseBuffer::Clear() {
  // The indexes hold raw pointers to the snapshots items_ owns, so they are emptied first.
  byVKey_.clear();
  byID_.clear();
  items_.clear();
}

bool TCustomBaseBuffer::AddCurrent(bool found) {
  if (!found) return false;
  std::unique_ptr<TBaseStore> item = GetStoreType();
  item->AssignFromBase(*base_);
  // The raw pointer survives the move into items_ and later growth, as only the unique_ptr moves.
  if (item->IsVKey() && !byVKey_.contains(item->VKey)) byVKey_.insert(item->VKey, item.get());
  // After FindByVKey has loaded the row with ID 7, FindByID(7) therefore hits the cache.
  if (!item->IsAlpha() && !byID_.contains(item->ID)) byID_.insert(item->ID, item.get());
  items_.push_back(std::move(item));
  return true;
}

bool TCustomBaseBuffer::FindCachedOrLoad(const TBaseStore* cached,
                                         const std::function<bool()>& load) {
  bool found = true;
  if (cached)
    cached->CopyToBase(*base_);
  else
    found = AddCurrent(load());
  current_->AssignFromBase(*base_);
  return found;
}

bool TCustomBaseBuffer::FindByVKey(const QString& text) {
  if (!keyedBase_)
    throw qdl::BaseError(QStringLiteral("Zugewiesene Basisklasse ist nicht vom Type TBaseVkey"));
  return FindCachedOrLoad(CachedByVKey(text),
                          [&] { return keyedBase_->FindByVKey(text, false, true); });
}

bool TBaseBuffer::FindByID(int id) {
  if (Base()->IsAlpha())
    throw qdl::BaseError(
        QStringLiteral("Für der Klasse %1 muss der Buffer von TBaseBufferAlpha abgeleitet werden")
            .arg(Base()->ClassName()));
  return FindCachedOrLoad(CachedByID(id), [&] { return Base()->FindByID(id); });
}

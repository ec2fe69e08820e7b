#include "framework/data/uBaseStore.h"

#include "base/uTextEncoders.h"

QString TBaseStore::ClassName() const {
  return tableName_.isEmpty() ? QStringLiteral("TBaseStore")
                              : u'T' + tableName_ + QStringLiteral("Store");
}

void TBaseStore::AssignFromBase(const TCustomBase& record) {
  tableName_ = record.GetTableName();
  isVKey_ = record.IsKeyedRecord();
  isDetail_ = record.IsDetailRecord();
  SetIsAlpha(record.IsAlpha());
  CopyFromBase(record);
}

void TBaseStore::CopyIDFromBase(const TCustomBase& record) {
  if (IsAlpha())
    IDAlpha = record.GetIDAlpha();
  else
    ID = record.GetID();
}

void TBaseStore::CopyFromBase(const TCustomBase& record) {
  CopyIDFromBase(record);
  SetState(record.State());
  RVS = record.RVS;
  modified_ = record.Modified();
  // Detail and keyed records overwrite these with their own values.
  recordNr_ = -1;
  SortKey = -1;
  referenzRecordNr_ = -1;
  ReferenceID = -1;
  ReferenceIDALPHA.clear();
  VKey.clear();
  record.WriteExtrasToStore(*this);
  InsertUser = record.InsertUser;
  InsertDate = record.InsertDate;
  UpdateUser = record.UpdateUser;
  UpdateDate = record.UpdateDate;

  columns_ = &record.Columns();
  values_.clear();
  values_.reserve(columns_->size());
  for (const qdl::Column& column : *columns_) values_.push_back(column.get(record));
}

void TBaseStore::CopyToBase(TCustomBase& record) const {
  if (IsAlpha()) {
    if (!record.IsAlpha())
      throw qdl::BaseError(QStringLiteral("Die Zielklasse ist nicht vom Typ TBaseVkeyAlpha"));
    record.IDAlpha = IDAlpha;
  } else {
    record.SetID(ID);
  }
  record.SetState(State());
  record.RVS = RVS;
  record.SetModified(modified_);
  record.ReadExtrasFromStore(*this);
  record.InsertUser = InsertUser;
  record.InsertDate = InsertDate;
  record.UpdateUser = UpdateUser;
  record.UpdateDate = UpdateDate;

  const qdl::ColumnList& columns = record.Columns();
  if (columns_ == &columns) {
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i].set(record, values_[i]);
  } else {
    // Taken from another class: only the columns both have, by name.
    for (const qdl::Column& column : columns) {
      const QVariant value = Value(column.name());
      if (value.isValid()) column.set(record, value);
    }
  }
}

QVariant TBaseStore::Value(const QString& column) const {
  const int index = ColumnIndex(column);
  return index < 0 ? QVariant() : values_[static_cast<std::size_t>(index)];
}

int TBaseStore::ColumnIndex(const QString& column) const {
  if (!columns_) return -1;
  // Names that match regardless of case have the same length: the cheap test first.
  for (std::size_t i = 0; i < columns_->size(); ++i) {
    const QString& name = (*columns_)[i].name();
    if (name.size() == column.size() && name.compare(column, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

void TBaseStore::BuildXML(QStringList& lines) const {
  lines << (IsAlpha() ? BuildXmlElement(QStringLiteral("ID"), IDAlpha)
                      : BuildXmlElementInt(QStringLiteral("ID"), ID));
  if (isVKey_) lines << BuildXmlElement(QStringLiteral("VKey"), VKey);
  if (isDetail_) lines << BuildXmlElementInt(QStringLiteral("SortKey"), SortKey);
  if (!InsertUser.isEmpty()) {
    lines << BuildXmlElement(QStringLiteral("InsertUser"), InsertUser)
          << BuildXmlElementDate(QStringLiteral("InsertDate"), InsertDate)
          << BuildXmlElement(QStringLiteral("UpdateUser"), UpdateUser)
          << BuildXmlElementDate(QStringLiteral("UpdateDate"), UpdateDate);
  }
  if (!columns_) return;
  for (std::size_t i = 0; i < columns_->size(); ++i) {
    const qdl::Column& column = (*columns_)[i];
    const QVariant& value = values_[i];
    const QString name = column.xmlName();
    switch (column.type()) {
      case qdl::ColumnType::Integer:
      case qdl::ColumnType::BigInt:
        lines << BuildXmlElementInt(name, value.toInt());
        break;
      case qdl::ColumnType::Float:
        lines << BuildXmlElementFloat(name, value.toDouble());
        break;
      case qdl::ColumnType::Boolean:
        lines << BuildXmlElementBool(name, value.toBool());
        break;
      case qdl::ColumnType::Date:
        lines << BuildXmlElementDate(
            name, value.toDate().isValid() ? QDateTime(value.toDate(), QTime(0, 0)) : QDateTime());
        break;
      case qdl::ColumnType::DateTime:
        lines << BuildXmlElementDate(name, value.toDateTime());
        break;
      case qdl::ColumnType::Time:
      case qdl::ColumnType::String:
        lines << BuildXmlElement(name, value.toString());
        break;
      case qdl::ColumnType::Blob:
        break;  // binary data has no element
    }
  }
}

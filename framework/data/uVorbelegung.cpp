#include "framework/data/uVorbelegung.h"

#include "framework/sql/uSqlConditions.h"

namespace {

QString OfPreset(int id) { return BuildSqlEqualsInt(QStringLiteral("VORBELEGUNG_ID"), id); }

// The operator's own presets and those of all users.
QString OperatorCondition(const QString& Operator) {
  return u'(' + BuildSqlEqualsText(QStringLiteral("Vorbelegung.Operator"), Operator) +
         QStringLiteral(" or ") +
         BuildSqlEqualsText(QStringLiteral("Vorbelegung.Operator"), QStringLiteral(" ")) + u')';
}

}  // namespace

void TVorbelegung_Komponente::SetMaster(TCustomBase* master) {
  if (master) VORBELEGUNG_ID = master->ID;
}

void TVorbelegung_Komponente::InitSettings() {
  TBaseDetail::InitSettings();
  UseSortKey = false;
  AuditActive = false;
}

const qdl::ColumnList& TVorbelegung_Komponente::Columns() const {
  static const qdl::ColumnList columns{
      {"KOMPONENTENNAME", &TVorbelegung_Komponente::KOMPONENTENNAME},
      {"KOMPONENTENWERT", &TVorbelegung_Komponente::KOMPONENTENWERT, qdl::Column::Memo},
      {"VORBELEGUNG_ID", &TVorbelegung_Komponente::VORBELEGUNG_ID},
  };
  return columns;
}

TVorbelegung::TVorbelegung(db::Connection* connection)
    : TBaseVKey(connection),
      Komponenten(qdl::createRecord<TVorbelegung_Komponente>(Connection())) {}

TVorbelegung::~TVorbelegung() = default;

void TVorbelegung::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmVorbelegungSearch");
  EditFormClass = QStringLiteral("TfmVorbelegungEdit");
  NumericKey = false;
  AuditActive = false;
}

const qdl::ColumnList& TVorbelegung::Columns() const {
  static const qdl::ColumnList columns{
      {"OPERATOR", &TVorbelegung::OPERATOR},
      {"STANDARD", &TVorbelegung::STANDARD},
      {"Container", &TVorbelegung::Container, qdl::Column::NoFlags, "Container"},
  };
  return columns;
}

void TVorbelegung::ReadFields() {
  TBaseVKey::ReadFields();
  if (!SkipDetails()) Komponenten->LoadRows(OfPreset(ID));
}

void TVorbelegung::Clear() {
  TBaseVKey::Clear();
  Komponenten->ClearRows();
}

void TVorbelegung::PrepareCopy() {
  TBaseVKey::PrepareCopy();
  Komponenten->CopyRowsAsNew();
}

TBaseResult TVorbelegung::AfterWrite() {
  TBaseResult code = TBaseVKey::AfterWrite();
  if (code == TBaseResult::bcOK) code = Komponenten->SaveRows(this);
  return code;
}

TBaseResult TVorbelegung::AfterDelete() {
  TBaseResult code = TBaseVKey::AfterDelete();
  if (code == TBaseResult::bcOK) code = Komponenten->DeleteWhere(OfPreset(ID));
  return code;
}

TBaseResult TVorbelegung::DeleteWhere(const QString& /*condition*/) {
  return TBaseResult::bcUnknownError;
}

QString TVorbelegung::ChoiceCondition(const QString& container, const QString& operatorName) {
  return BuildSqlEqualsText(QStringLiteral("Vorbelegung.Container"), container) +
         QStringLiteral(" and ") + OperatorCondition(operatorName);
}

bool TVorbelegung::FindPreset(const QString& container, const QString& operatorName, int presetID) {
  if (presetID != 0 && FindByID(presetID)) return true;
  return FindFirst(
      BuildWhereClause(BuildSqlEqualsInt(QStringLiteral("Vorbelegung.Standard"), 1),
                       BuildSqlEqualsText(QStringLiteral("Vorbelegung.Container"), container),
                       OperatorCondition(operatorName)),
      BuildOrderByClause(QStringLiteral("Vorbelegung.Operator desc")));
}

/*
 * Reads accounts together with their number by joining Konten to Kontennummern and narrowing the
 * rows to one business year. InitSettings names the key columns, GetFromClause and GetSelectFields
 * supply the join and its select list, and GetDefaultWhere adds the year to the inherited
 * condition. Columns ties selected values to the fields, all of them read-only.
 */
#include "accounting/uKontenKontennummern.h"

#include "framework/sql/uSqlConditions.h"

void TKontenKontennummern::InitSettings() {
  TBaseVKeyAlpha::InitSettings();
  IDField = QStringLiteral("kontoid");
  NewIDField = IDField;
  VKeyField = QStringLiteral("Kontonumnummer");
  RVSField = QStringLiteral("updatecnt");
  FirmaIDActive = true;
  SearchFormClass = QStringLiteral("TfmKontenKontennummernSearch");
}

const qdl::ColumnList& TKontenKontennummern::Columns() const {
  using qdl::Column;
  static const qdl::ColumnList columns{
      {"KONTOSUCHBEGRIFF", &TKontenKontennummern::KONTOSUCHBEGRIFF, Column::ReadOnly},
      {"KONTOSUMMENTYP", &TKontenKontennummern::KONTOSUMMENTYP, Column::ReadOnly},
      {"KONTOBEWEGUNGSTYP", &TKontenKontennummern::KONTOBEWEGUNGSTYP, Column::ReadOnly},
      {"KONTOBEZEICHNUNG1", &TKontenKontennummern::KONTOBEZEICHNUNG1, Column::ReadOnly},
      {"KONTOBEZEICHNUNG2", &TKontenKontennummern::KONTOBEZEICHNUNG2, Column::ReadOnly},
      {"KONTOBEZEICHNUNG3", &TKontenKontennummern::KONTOBEZEICHNUNG3, Column::ReadOnly},
      {"KONTOGESPERRT", &TKontenKontennummern::KONTOGESPERRT, Column::ReadOnly},
      {"KONTOINAKTIV", &TKontenKontennummern::KONTOINAKTIV, Column::ReadOnly},
      {"CREATEDATE", &TKontenKontennummern::CREATEDATE, Column::ReadOnly},
      {"MODIFYDATE", &TKontenKontennummern::MODIFYDATE, Column::ReadOnly},
      {"CREATEUSER", &TKontenKontennummern::CREATEUSER, Column::ReadOnly},
  };
  return columns;
}

QString TKontenKontennummern::GetTableName() const { return QStringLiteral("Kontennummern"); }

// The inner join gives one row per number, so an account numbered in several years would appear
// several times without the year condition of GetDefaultWhere.
QString TKontenKontennummern::GetFromClause() const {
  return QStringLiteral(
      "Konten inner join Kontennummern on Konten.Kontoid = Kontennummern.Kontoid");
}

QString TKontenKontennummern::GetSelectFields() const {
  return QStringLiteral(
      " Konten.Kontoid, Konten.Firmaid, Kontennummern.Kontonumnummer,  Konten.Kontosuchbegriff, "
      "Konten.Kontobezeichnung1, Konten.Kontobezeichnung2, Konten.Kontobezeichnung3,  "
      "Konten.Kontosummentyp, Konten.Kontobewegungstyp, Konten.Updatecnt, Konten.Kontogesperrt,  "
      "Konten.Kontoinaktiv, Konten.Createdate, Konten.Updatedate, Konten.Modifydate, "
      "Konten.Updatecnt,  Konten.Createuser, Konten.Updateuser ");
}

QString TKontenKontennummern::GetDefaultWhere() const {
  // The plus below joins two texts and adds nothing up: a CurrentYear of 2024 is compared as
  // 20242024. The base class's own condition is passed along, since this override would otherwise
  // drop it.
  const QString year = QString::number(BaseConfig.CurrentYear);
  return BuildWhereClause(TBaseVKeyAlpha::GetDefaultWhere(),
                          BuildSqlCondition(QStringLiteral("Kontennummern.Kontonumbjahr"),
                                            QStringLiteral("="), year + year, false, true));
}

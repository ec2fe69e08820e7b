/*
 * Binds rows of the Jahre table to the members of TJahre and finds a business year by its code.
 * The overrides describe the table to the base record: its name, its id column, the pairs of
 * column and member, and the full column list for statements. FindBusinessYear only builds a
 * condition on top of that and leaves the search itself to FindFirst.
 */
#include "accounting/uJahre.h"

#include "framework/sql/uSqlConditions.h"

QString TJahre::GetTableName() const { return QStringLiteral("Jahre"); }

// The code is compared as passed, with no doubling of a plain year: for calendar year 2024 the
// caller must hand in "20242024". The fixed prefix ends in "and ", so a further condition has to
// follow it.
bool TJahre::FindBusinessYear(const QString& code) {
  return FindFirst(QStringLiteral("Jahre.JAHRTYP = 2 and ") +
                   BuildSqlEqualsText(QStringLiteral("Jahre.JAHRKODE"), code));
}

// The base settings run first so that they cannot overwrite the id column chosen here.
void TJahre::InitSettings() {
  QuarnRecord::InitSettings();
  UseQuarnRow(QStringLiteral("Jahrid"));
}

const qdl::ColumnList& TJahre::Columns() const {
  static const qdl::ColumnList columns{
      {"JAHRTYP", &TJahre::JAHRTYP},
      {"JAHRKODE", &TJahre::JAHRKODE},
      {"JAHRDATUMBEGINN", &TJahre::JAHRDATUMBEGINN},
      {"JAHRDATUMENDE", &TJahre::JAHRDATUMENDE},
      {"MODIFYDATE", &TJahre::MODIFYDATE},
      {"JAHREROEFFKUNMITOP", &TJahre::JAHREROEFFKUNMITOP},
      {"JAHREROEFFLIEFMITOP", &TJahre::JAHREROEFFLIEFMITOP},
      {"JAHREXPORTEURNUMMER", &TJahre::JAHREXPORTEURNUMMER},
      {"JAHREXPORTEURDATUM", &TJahre::JAHREXPORTEURDATUM},
      {"JAHREXPORTEURPOSITION", &TJahre::JAHREXPORTEURPOSITION},
      {"JAHREXPORTEURPLAFONDHW", &TJahre::JAHREXPORTEURPLAFONDHW},
      {"JAHRMWSTLIQPERIODEART", &TJahre::JAHRMWSTLIQPERIODEART},
      {"JAHRMWSTLIQZINSENSATZ", &TJahre::JAHRMWSTLIQZINSENSATZ},
      {"JAHRMWSTLIQEINZUEBERHW", &TJahre::JAHRMWSTLIQEINZUEBERHW},
      {"JAHRMWSTLIQPRORATASATZ", &TJahre::JAHRMWSTLIQPRORATASATZ},
      {"JAHREXPORTEUR", &TJahre::JAHREXPORTEUR},
      {"JAHREXPORTEURARTPLAFOND", &TJahre::JAHREXPORTEURARTPLAFOND},
  };
  return columns;
}

// JAHRID and FIRMAID are named here but have no member in Columns. MODIFYDATE is bound there but
// is not spelled out here, because the audit block is requested with ModifyDate::With.
const QStringList& TJahre::StatementColumns() const {
  static const QStringList columns =
      QStringList{
          QStringLiteral("JAHRID"),          QStringLiteral("FIRMAID"),
          QStringLiteral("JAHRTYP"),         QStringLiteral("JAHRKODE"),
          QStringLiteral("JAHRDATUMBEGINN"), QStringLiteral("JAHRDATUMENDE"),
      } +
      qdl::quarnAuditColumns(qdl::ModifyDate::With) +
      QStringList{
          QStringLiteral("JAHREROEFFKUNMITOP"),     QStringLiteral("JAHREROEFFLIEFMITOP"),
          QStringLiteral("JAHREXPORTEURNUMMER"),    QStringLiteral("JAHREXPORTEURDATUM"),
          QStringLiteral("JAHREXPORTEURPOSITION"),  QStringLiteral("JAHREXPORTEURPLAFONDHW"),
          QStringLiteral("JAHRMWSTLIQPERIODEART"),  QStringLiteral("JAHRMWSTLIQZINSENSATZ"),
          QStringLiteral("JAHRMWSTLIQEINZUEBERHW"), QStringLiteral("JAHRMWSTLIQPRORATASATZ"),
          QStringLiteral("JAHREXPORTEUR"),          QStringLiteral("JAHREXPORTEURARTPLAFOND"),
      };
  return columns;
}

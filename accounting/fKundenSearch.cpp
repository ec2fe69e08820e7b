/*
 * Builds the SQL, filter conditions, sort orders and row colours of the customer list on top of
 * TfmBaseSearch. The constructor sets up the columns and filter fields; GetFilterCondition turns a
 * filled field into a condition, and GetSelectSQL puts the where text it is handed behind the
 * fixed select. The zone field spans several methods: its button picks a classification through
 * zones_, its text decides whether the classification tables are joined, and its LookupIDAlpha
 * holds the key that is compared. The button has no effect until SetDataObject has received a data
 * object, since that creates zones_.
 */
#include "accounting/fKundenSearch.h"

#include "accounting/QuarnSearchSupport.h"
#include "accounting/uKlassifizierungen.h"
#include "framework/config/uIniDaten.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"

#include <QtGui/QColor>

#include <tuple>

namespace {

// The inner joins leave out a customer whose address or company row is missing. The trailing blank
// lets GetSelectSQL append the where text directly, and the alias FIRMABEZ must match the grid
// column of that name.
const char* const kSelect =
    "select Kunden.Kunid, Kunden.Firmaid, Kunden.Adrid, Kunden.Kunnummer, Kunden.Kungesperrt, "
    "Kunden.Kuninaktiv,  Adressen.Adrsuchbegriff, Adressen.Adrbezeichnung, Adressen.Adrstrasse,  "
    "Adressen.Adrplz, Adressen.Adrort, Adressen.Adrprovinz,  Adressen.Adrtelefon, "
    "Adressen.Adrtelefax, Adressen.Adremail, Adressen.Adrurl, Firmen.Firmabezeichnung FIRMABEZ "
    "from Kunden inner join Adressen on Kunden.ADRID = Adressen.ADRID  inner join Firmen on "
    "Kunden.FIRMAID = Firmen.FIRMAID ";

// Shared by the list and the zone picker, so that both are held to the same definition. The
// setting is read at each call, not kept.
QString zoneDefinitionCondition(const QString& column, TServerType server) {
  return BuildSqlCondition(column, QStringLiteral("="), IniDaten.BHQuarn.ZoneKlassifizierungDefID,
                           false, false, server);
}

}  // namespace

TfmKundenSearch::TfmKundenSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmKundenSearch"));
  setWindowTitle(QStringLiteral("Übersicht Kunden"));
  AddListColumns({{"KUNNUMMER", "Kunden-Nr."},
                  {"ADRSUCHBEGRIFF", "Suchbegriff"},
                  {"ADRBEZEICHNUNG", "Name"},
                  {"ADRSTRASSE", "Strasse"},
                  {"ADRPLZ", "Plz"},
                  {"ADRORT", "Ort"},
                  {"ADRTELEFON", "Telefon"},
                  {"ADRTELEFAX", "Fax"},
                  {"ADREMAIL", "EMail"},
                  {"KUNGESPERRT", "Gesperrt"},
                  {"KUNINAKTIV", "Inaktiv"},
                  {"FIRMABEZ", "Firma"},
                  {"ADRURL", "Internet"}});
  dxDBGrid->QueryModel()->RowBackground = [this](int row) {
    return dxDBGridStylesGetContentStyle(row);
  };

  std::tie(laKunnummer, edKunnummer) = AddFilterEdit(
      QStringLiteral("Kunden-Nr."), QStringLiteral("laKunnummer"), QStringLiteral("edKunnummer"));
  // GetFilterCondition reads this field through GetIntValue, hence the integer check.
  edKunnummer->SetCheckMode(CheckEdit::cInteger);
  std::tie(laSuchbegriff, edSuchbegriff) =
      AddFilterEdit(QStringLiteral("Suchbegriff"), QStringLiteral("laSuchbegriff"),
                    QStringLiteral("edSuchbegriff"));
  std::tie(laName, edName) =
      AddFilterEdit(QStringLiteral("Name"), QStringLiteral("laName"), QStringLiteral("edName"));
  std::tie(laPlz, edPlz) =
      AddFilterEdit(QStringLiteral("Plz"), QStringLiteral("laPlz"), QStringLiteral("edPlz"));
  std::tie(laOrt, edOrt) =
      AddFilterEdit(QStringLiteral("Ort"), QStringLiteral("laOrt"), QStringLiteral("edOrt"));
  std::tie(laFilter_Zone_id, edFilter_Zone_id) =
      AddFilterEdit(QStringLiteral("Zone"), QStringLiteral("laFilter_Zone_id"),
                    QStringLiteral("edFilter_Zone_id"));
  edFilter_Zone_id->SetButtonVisible(true);
  connect(edFilter_Zone_id, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edFilter_Zone_idButtonClick(); }); });
}

// Defined here because the header only forward-declares TKlassifizierungen, and destroying the
// unique_ptr needs the complete type.
TfmKundenSearch::~TfmKundenSearch() = default;

// The record is created once, with the first non-null data object; a later data object does not
// replace it, so zones_ stays on the first one's connection.
void TfmKundenSearch::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseSearch::SetDataObject(dataObject);
  // The classification record lives as long as the window, on the customers' connection.
  if (dataObject && !zones_)
    zones_ = qdl::createRecord<TKlassifizierungen>(dataObject->Connection());
}

QString TfmKundenSearch::GetSelectSQL(const QString& where, const QString& order) {
  QString sql = QString::fromLatin1(kSelect);
  // Without a zone the classification tables stay out: joining them would drop customers without a
  // classification and repeat those with several.
  if (edFilter_Zone_id->text().isEmpty()) return sql + where + u' ' + BuildOrderBy(order);
  sql += QStringLiteral(
      " inner join kundenklassifizierung on kundenklassifizierung.kunid = Kunden.Kunid  inner "
      "join klassifizierungen on kundenklassifizierung.klaid = klassifizierungen.Klaid ");
  // The definition condition is added to the caller's where text, so that classifications of other
  // definitions, which the join also brings in, give no rows.
  return sql +
         BuildWhereClause(where,
                          zoneDefinitionCondition(QStringLiteral("klassifizierungen.kladefId"),
                                                  qdl::serverTypeOf(DataObject))) +
         u' ' + BuildOrderBy(order);
}

// The fields are tried in turn and the first hit supplies the condition; a control that belongs to
// none of them is left to the base class.
QString TfmKundenSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edKunnummer, false))
    return BuildSqlConditionInt(DataObject ? DataObject->VKeyField : QStringLiteral("kunnummer"),
                                QStringLiteral("="), edKunnummer->GetIntValue());
  const std::pair<TEnhEdit*, const char*> likes[] = {{edSuchbegriff, "Adressen.Adrsuchbegriff"},
                                                     {edName, "Adressen.AdrBezeichnung"},
                                                     {edPlz, "Adressen.AdrPlz"},
                                                     {edOrt, "Adressen.AdrOrt"}};
  for (const auto& [edit, column] : likes)
    if (HasFilterValue(control, edit, true))
      return BuildSqlCondition(QString::fromLatin1(column), QStringLiteral("like"), edit->text(),
                               false, false);
  // Compares the key left by the lookup, in upper case, and not the code shown in the field. The
  // column exists in the query only because GetSelectSQL joins its table while the field has text.
  if (HasFilterValue(control, edFilter_Zone_id, true))
    return BuildSqlCondition(QStringLiteral("Klassifizierungen.klaID"), QStringLiteral("="),
                             edFilter_Zone_id->LookupIDAlpha.toUpper(), true, false,
                             qdl::serverTypeOf(DataObject));
  return TfmBaseSearch::GetFilterCondition(control);
}

// Carries a preset condition into the visible fields after the base class has seen it. A customer
// number is taken whatever its table and operator, and text that is no number becomes 0; the two
// address fields need table ADRESSEN and the operator "like". Names are compared without regard to
// case.
void TfmKundenSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                     const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  const auto is = [](const QString& text, const char* name) {
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  const bool like = is(op, "like");
  if (is(field, "kunnummer"))
    edKunnummer->SetIntValue(value.toInt());
  else if (is(table, "ADRESSEN") && is(field, "ADRSUCHBEGRIFF") && like)
    edSuchbegriff->setText(value);
  else if (is(table, "ADRESSEN") && is(field, "ADRBEZEICHNUNG") && like)
    edName->setText(value);
}

// The switch-off comes after the base class, so that whatever the base sets for the selection does
// not override it.
void TfmKundenSearch::EnableActions(int selectedCount) {
  TfmBaseSearch::EnableActions(selectedCount);
  qdl::switchOffRecordActions(*this, qdl::RecordActions::Hidden);
}

QString TfmKundenSearch::GetDefaultFilter() {
  // Matches only customers without key: the window opens empty until the operator filters.
  return BuildSqlCondition(QStringLiteral("Kunden.KunID"), QStringLiteral("="), QString(), false,
                           false, qdl::serverTypeOf(DataObject));
}

// Sorts address columns by their table-qualified name. For the grid field ADRPLZ the loop reaches
// "Adressen.Adrplz", whose part after the dot matches without regard to case, and the qualified
// text becomes the order. Columns not in the list, such as KUNNUMMER or FIRMABEZ, are ordered by
// the base class.
QString TfmKundenSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  static const char* const kAddressOrders[] = {"Adressen.Adrsuchbegriff", "Adressen.Adrbezeichnung",
                                               "Adressen.Adrstrasse",     "Adressen.Adrplz",
                                               "Adressen.Adrort",         "Adressen.Adrtelefon",
                                               "Adressen.Adrtelefax",     "Adressen.Adremail"};
  for (const char* order : kAddressOrders) {
    const QString text = QString::fromLatin1(order);
    if (column.FieldName.compare(text.section(u'.', 1), Qt::CaseInsensitive) == 0)
      return MakeOrderDescending(text, descending);
  }
  return TfmBaseSearch::GetColumnOrder(column, descending);
}

// What is typed in the field serves as the preset for the code search, while the language and the
// zone definition go in as the separate fixed condition. If the operator cancels, text and key
// stay as they were.
void TfmKundenSearch::edFilter_Zone_idButtonClick() {
  if (!zones_) return;
  const QString preset =
      BuildSqlCondition(QStringLiteral("Klakode1"), QStringLiteral("like"),
                        edFilter_Zone_id->text(), false, false, qdl::serverTypeOf(DataObject));
  const QString fixed =
      BuildWhereClause(BuildSqlCondition(QStringLiteral("TEXTE.SPRID"), QStringLiteral("="),
                                         QStringLiteral("DE"), false, false),
                       zoneDefinitionCondition(QStringLiteral("Klassifizierungen.kladefid"),
                                               qdl::serverTypeOf(DataObject)));
  if (!zones_->ShowSearchModal(preset, fixed)) return;
  // Text and key have to change together: the text switches the join on in GetSelectSQL, the key
  // is what GetFilterCondition compares.
  edFilter_Zone_id->setText(zones_->VKey.trimmed());
  edFilter_Zone_id->LookupIDAlpha = zones_->IDAlpha;
}

QColor TfmKundenSearch::dxDBGridStylesGetContentStyle(int row) const {
  const grid::RowStore& store = dxDBGrid->QueryModel()->Store();
  // Looked up by name on each call; a negative index means the result lacks the column, which then
  // counts as not set.
  const int inactive = store.FieldIndex(QStringLiteral("KUNINAKTIV"));
  const int blocked = store.FieldIndex(QStringLiteral("KUNGESPERRT"));
  if (row < 0 || row >= store.RowCount()) return {};
  const bool isInactive = inactive >= 0 && store.Value(row, inactive).toInt() == 1;
  // A date after zero blocks; anything that is not a date counts as zero.
  const QDateTime since = blocked >= 0 ? store.Value(row, blocked).toDateTime() : QDateTime();
  // 30 December 1899 is day zero of Delphi's TDateTime. A stored 1899-12-30 00:00 therefore leaves
  // the row uncoloured, while 2024-03-01 turns it red; a date still in the future does so too, as
  // today's date is not consulted.
  const bool isBlocked = since.isValid() && since > QDateTime(QDate(1899, 12, 30), QTime(0, 0));
  return isInactive || isBlocked ? QColor(Qt::red) : QColor();
}

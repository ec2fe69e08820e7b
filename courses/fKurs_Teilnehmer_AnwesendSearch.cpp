/*
 * Builds the attendance list: one joined query, a grid with a column for each field shown, and a
 * row of filter fields above it. The filter texts become SQL conditions in GetFilterCondition,
 * while GetDefaultFilter and GetDefaultOrder supply the period and the order for a list opened
 * without a preset. A preset start date handed to SetFilterValue is also written into the from
 * field, so that the user sees the period in force. After a record has been edited, UpdateGridRow
 * copies its values into the grid row. The two date helpers in qdl are declared in the header for
 * use by other lists.
 */
#include "courses/fKurs_Teilnehmer_AnwesendSearch.h"

#include "addresses/AddressesService.h"
#include "base/uClock.h"
#include "base/uCommon.h"
#include "courses/uKurs_Teilnehmer_Anwesend.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/FilterRow.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>

namespace kursteilnehmeranwesendsearch {

// The inner joins leave out an attendance whose participant, address or course is not found. Each
// piece ends in a space because C++ joins adjacent literals without one. The course key is
// selected under the alias kurs, which the KURS column of the grid reads.
const char kSelect[] =
    "Select Kurs_Teilnehmer_Anwesend.ID, Kurs_Teilnehmer_Anwesend.VKEY,   "
    "Kurs_Teilnehmer_Anwesend.KURS_TEILNEHMER_ID, Kurs_Teilnehmer_Anwesend.DATUM,   "
    "Kurs_Teilnehmer_Anwesend.UHRZEIT_VON, Kurs_Teilnehmer_Anwesend.UHRZEIT_BIS,   "
    "Kurs_Teilnehmer_Anwesend.ABGERECHNET_TN, Kurs_Teilnehmer_Anwesend.ABGERECHNET_TN_DATUM,   "
    "Kurs_Teilnehmer_Anwesend.INSERTUSER, Kurs_Teilnehmer_Anwesend.INSERTDATE,   "
    "Kurs_Teilnehmer_Anwesend.UPDATEUSER, Kurs_Teilnehmer_Anwesend.UPDATEDATE,   ADRESSE.NAME1, "
    "ADRESSE.VORNAME, ADRESSE.ORT, Kurs.vkey as kurs, Kurs.seminarort   from  "
    "Kurs_Teilnehmer_Anwesend   inner join Kurs_teilnehmer on Kurs_teilnehmer.Id = "
    "Kurs_teilnehmer_anwesend.Kurs_teilnehmer_id   inner join Adresse on "
    "Kurs_teilnehmer.Adresse_id = Adresse.id   inner join Kurs on Kurs_teilnehmer.Kurs_Id = "
    "Kurs.id ";

}  // namespace kursteilnehmeranwesendsearch

namespace ktas = kursteilnehmeranwesendsearch;

namespace qdl {

// The clock is read once, so year and month belong to the same day even when midnight passes
// between the two uses. On 17 March this gives 1 March.
QDate firstOfThisMonth() {
  const QDate today = currentDateTime().date();
  return QDate(today.year(), today.month(), 1);
}

// Takes the value apart in two steps: the enclosing quotes go first, then everything from the
// first space on, such as a time. '1.3.2024' has ten characters with its quotes, so mid(1, 8)
// leaves 1.3.2024.
QDate presetDate(const QString& value) {
  QString text = value.trimmed();
  if (text.startsWith(u'\'')) text = text.mid(1, text.size() - 2);
  const QDate date = QDate::fromString(text.section(u' ', 0, 0), QStringLiteral("d.M.yyyy"));
  return date.isValid() ? date : currentDateTime().date();
}

}  // namespace qdl

TfmKurs_Teilnehmer_AnwesendSearch::TfmKurs_Teilnehmer_AnwesendSearch(QWidget* parent)
    : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmKurs_Teilnehmer_AnwesendSearch"));
  setWindowTitle(QStringLiteral("Übersicht Kursteilnehmer Anwesenheit"));
  SelectStatement = QString::fromLatin1(ktas::kSelect);
  grid::ViewState& state = dxDBGrid->State();
  // Pairs of result field and caption; the order here is the order in which the columns are added.
  const std::pair<const char*, const char*> columns[] = {{"VKEY", "Info"},
                                                         {"NAME1", "Name"},
                                                         {"VORNAME", "Vorname"},
                                                         {"ORT", "Ort"},
                                                         {"DATUM", "Datum"},
                                                         {"UHRZEIT_VON", "Von"},
                                                         {"UHRZEIT_BIS", "Bis"},
                                                         {"ABGERECHNET_TN", "Abgerechnet"},
                                                         {"ABGERECHNET_TN_DATUM", "Abgerechnet am"},
                                                         {"KURS", "Kurs"},
                                                         {"SEMINARORT", "Seminarort"}};
  for (const auto& [field, caption] : columns) {
    // The column name is the grid name followed by the field, for example dxDBGridVKEY. Captions
    // are decoded as UTF-8 so that umlauts may be used in them.
    grid::Column* column = state.AddColumn(QStringLiteral("dxDBGrid") + QString::fromLatin1(field),
                                           QString::fromLatin1(field), QString::fromUtf8(caption));
    // The billed mark is an integer in the record, so the check box has to work with integer
    // values.
    if (column->FieldName == QLatin1String("ABGERECHNET_TN"))
      column->CheckBoxKind = grid::CheckBoxKind::ckInteger;
    // Applies to UHRZEIT_VON and UHRZEIT_BIS, which hold a time of day without a date.
    if (column->FieldName.startsWith(QLatin1String("UHRZEIT_"))) column->SetTimeOfDay();
  }
  // Announced once, after the last column is in place.
  state.NotifyChanged();

  // The cast is unchecked: the layout of paFilters has to be a QBoxLayout.
  auto* filters = static_cast<QBoxLayout*>(paFilters->layout());
  const qdl::FilterRow row(paFilters, filters);
  edVKey = row.edit("edVKey", CheckEdit::cNone);
  edVKey->setMaxLength(100);
  row.labelled("laVKey", "Info", edVKey);
  edDatum_von = row.edit("edDatum_von", CheckEdit::cDate);
  row.labelled("laDatum", "Datum (von - bis)", edDatum_von);
  edDatum_bis = row.edit("edDatum_bis", CheckEdit::cDate);
  row.append(edDatum_bis);
  edTeilnehmer = row.edit("edTeilnehmer", CheckEdit::cNone);
  edTeilnehmer->SetButtonVisible(true);
  row.labelled("laTeilnehmer", "Name", edTeilnehmer);
  connect(edTeilnehmer, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edTeilnehmerButtonClick(); }); });
  // This record serves the participant lookup alone; its details are skipped because the lookup
  // needs just the address itself.
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
}

// Defined here and not in the header, where TAdresse is merely declared: unique_ptr needs the
// complete type to delete it.
TfmKurs_Teilnehmer_AnwesendSearch::~TfmKurs_Teilnehmer_AnwesendSearch() = default;

// Attendances come from the entry dialog only.
void TfmKurs_Teilnehmer_AnwesendSearch::EnableActions(int selectedCount) {
  // The base class goes first, so that switching off acNew has the last word.
  TfmBaseSearch::EnableActions(selectedCount);
  acNew->setEnabled(false);
}

// The base class receives each preset unchanged; the field is filled in addition. Just a lower
// bound on the attendance date is shown this way, with names compared regardless of case and
// blanks around the operator ignored.
void TfmKurs_Teilnehmer_AnwesendSearch::SetFilterValue(const QString& table, const QString& field,
                                                       const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  if (table.compare(QLatin1String("Kurs_Teilnehmer_Anwesend"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("DATUM"), Qt::CaseInsensitive) == 0 &&
      op.trimmed() == QLatin1String(">="))
    edDatum_von->SetDateValue(qdl::presetDate(value));
}

QString TfmKurs_Teilnehmer_AnwesendSearch::GetDefaultOrder() {
  return BuildOrderByClause(QStringLiteral("Kurs_Teilnehmer_Anwesend.DATUM"));
}

// Opened on 17 March, the list starts with attendances from 1 March; there is no upper bound.
QString TfmKurs_Teilnehmer_AnwesendSearch::GetDefaultFilter() {
  return qdl::dayCondition(QStringLiteral("Kurs_Teilnehmer_Anwesend.DATUM"), QStringLiteral(">="),
                           qdl::firstOfThisMonth());
}

// The address columns need the table name in front when sorting, since their values come from a
// joined table. Other columns are left to the base class.
QString TfmKurs_Teilnehmer_AnwesendSearch::GetColumnOrder(const grid::Column& column,
                                                          bool descending) {
  static const std::pair<const char*, const char*> orders[] = {
      {"NAME1", "ADRESSE.NAME1"}, {"VORNAME", "ADRESSE.VORNAME"}, {"ORT", "ADRESSE.ORT"}};
  for (const auto& [field, expression] : orders)
    if (column.FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
      return MakeOrderDescending(QString::fromLatin1(expression), descending);
  return TfmBaseSearch::GetColumnOrder(column, descending);
}

// Answers for one control at a time, so each filled field yields its own condition. The
// participant text is compared with the key of the address, not with the name columns of the grid.
QString TfmKurs_Teilnehmer_AnwesendSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return qdl::likeCondition(QStringLiteral("Kurs_Teilnehmer_Anwesend.VKey"), edVKey->text());
  if (HasFilterValue(control, edTeilnehmer, true))
    return qdl::likeCondition(QStringLiteral("Adresse.vkey"), edTeilnehmer->text());
  // Both bounds include the day entered. An empty or invalid date falls through to the base class
  // and adds no condition here.
  for (const auto& [edit, op] : {std::pair{edDatum_von, ">="}, {edDatum_bis, "<="}})
    if (control == edit && edit->GetDateValue().isValid())
      return qdl::dayCondition(QStringLiteral("Kurs_Teilnehmer_Anwesend.DATUM"),
                               QString::fromLatin1(op), edit->GetDateValue());
  return TfmBaseSearch::GetFilterCondition(control);
}

// Covers the fields of the attendance itself; the joined name, town and course values are not set
// here. A record of another type leaves the row as the base class filled it. A missing billing
// date is passed as an empty QVariant, so the cell is blank instead of holding an invalid date.
void TfmKurs_Teilnehmer_AnwesendSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* anwesend = dynamic_cast<const TKurs_Teilnehmer_Anwesend*>(DataObject);
  if (!anwesend) return;
  PutRowValues(row,
               {{"KURS_TEILNEHMER_ID", anwesend->KURS_TEILNEHMER_ID},
                {"DATUM", anwesend->DATUM},
                {"UHRZEIT_VON", anwesend->UHRZEIT_VON},
                {"UHRZEIT_BIS", anwesend->UHRZEIT_BIS},
                {"ABGERECHNET_TN", anwesend->ABGERECHNET_TN},
                {"ABGERECHNET_TN_DATUM", anwesend->ABGERECHNET_TN_DATUM.isValid()
                                             ? QVariant(anwesend->ABGERECHNET_TN_DATUM)
                                             : QVariant()}},
               false);
}

// What has been typed so far narrows the choice offered by the lookup.
void TfmKurs_Teilnehmer_AnwesendSearch::edTeilnehmerButtonClick() {
  qdl::lookupKeyField(*Adresse, edTeilnehmer,
                      qdl::likeCondition(QStringLiteral("adresse.vkey"), edTeilnehmer->text()));
}

/*
 * Turns the filter edits into SQL conditions and stored conditions back into edit contents. The
 * constructor prepares the qualified column names and adds the edits, then GetFilterCondition
 * answers for one control at a time and leaves the rest to the base class. SetFilterValue goes the
 * opposite way through presetNameAndStart, a free function that other lists can call with their
 * own edits.
 */
#include "framework/ui/EventSearch.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"

namespace qdl {

EventSearch::EventSearch(const QString& table, const char* nameCaption, QWidget* parent)
    : TfmBaseSearch(parent),
      table_(table),
      startField_((table + QStringLiteral(".datum_von")).toLatin1()),
      endField_((table + QStringLiteral(".Datum_bis")).toLatin1()),
      endUntilField_((table + QStringLiteral(".datum_bis")).toLatin1()) {
  AddCheckedFilter(edVKey, "edVKey", "laVKey", nameCaption, CheckEdit::cNone);
  AddCheckedFilter(edDatum_von_von, "edDatum_von_von", "laDatum_von", "Zeitraum von (von - bis)",
                   CheckEdit::cDate);
  // Null label name and empty caption, because the label added just before names both ends of the
  // range.
  AddCheckedFilter(edDatum_von_bis, "edDatum_von_bis", nullptr, "", CheckEdit::cDate);
  AddCheckedFilter(edDatum_bis_von, "edDatum_bis_von", "laDatum_bis", "Zeitraum bis (von - bis)",
                   CheckEdit::cDate);
  AddCheckedFilter(edDatum_bis_bis, "edDatum_bis_bis", nullptr, "", CheckEdit::cDate);
}

EventSearch::~EventSearch() = default;

QString EventSearch::GetDefaultFilter() {
  return FromBusinessYearWhere(table_ + QStringLiteral(".DATUM_VON"));
}

QString EventSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlCondition(table_ + QStringLiteral(".VKey"), QStringLiteral("like"),
                             edVKey->text(), false, false);
  // Both "von" edits bound the start column and both "bis" edits the end column. The column names
  // are pointers into byte arrays kept as members, so they outlive this call.
  if (QString date =
          DateFilterCondition(control, {{edDatum_von_von, startField_.constData(), ">="},
                                        {edDatum_von_bis, startField_.constData(), "<="},
                                        {edDatum_bis_von, endField_.constData(), ">="},
                                        {edDatum_bis_bis, endUntilField_.constData(), "<="}});
      !date.isEmpty())
    return date;
  return TfmBaseSearch::GetFilterCondition(control);
}

void EventSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                 const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  // With table_ as the list's table, a condition on another table leaves both edits alone.
  presetNameAndStart(table_, table, field, op, value, edVKey, edDatum_von_von);
}

void presetNameAndStart(const QString& listTable, const QString& table, const QString& field,
                        const QString& op, const QString& value, TEnhEdit* nameEdit,
                        TEnhEdit* startEdit) {
  if (table.compare(listTable, Qt::CaseInsensitive) != 0) return;
  // A start condition fits only with ">="; DATUM_VON with "<=" changes neither edit.
  if (field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    nameEdit->setText(value);
  else if (field.compare(QLatin1String("DATUM_VON"), Qt::CaseInsensitive) == 0 &&
           op == QLatin1String(">="))
    startEdit->SetDateValue(TfmBaseSearch::PresetFilterDate(value));
}

}  // namespace qdl

/*
 * Lists courses with their type and centre and turns the filter edits into SQL conditions. Each
 * edit contributes its condition through GetFilterCondition, and GetSelectSQL looks at the
 * finished text to decide which further tables to join, so the table names in both have to agree.
 * Type, number and venue are filtered by what is typed, whereas helper, participant and centre are
 * filtered by the ID kept in the edit, which the button and exit handlers look after. After an
 * edit, UpdateGridRow refreshes the row from the course record instead of from the select.
 */
#include "courses/fKursSearch.h"

#include "addresses/AddressesService.h"
#include "courses/uKurs.h"
#include "courses/uKursart.h"
#include "courses/uZentrum.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace kurssearch {

// The inner join lists only courses whose type exists, while the outer join keeps courses without
// a centre. The aliases Kursart and zentrum supply the list columns of those names, and the blank
// at the end lets further joins or the condition follow directly.
const char* const kSelect =
    "Select Kurs.ID, Kurs.VKEY, Kurs.INSERTUSER, Kurs.INSERTDATE, Kurs.UPDATEUSER,   "
    "Kurs.UPDATEDATE, Kurs.RVS, Kurs.KURSART_ID, Kurs.SEMINARORT,   Kurs.BEGINN, Kurs.ENDE, "
    "Kurs.UHRZEIT_VON, Kurs.UHRZEIT_BIS, Kurs.EINHEITEN,   Kurs.PREIS_PRO_EINHEIT, Kursart.vkey "
    "as Kursart, zentrum.vkey as zentrum   from  Kurs inner join Kursart on kurs.kursart_id = "
    "kursart.id   left outer join zentrum on kurs.zentrum_id = zentrum.id ";

}  // namespace kurssearch

namespace ksearch = kurssearch;

TfmKursSearch::TfmKursSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmKursSearch"));
  setWindowTitle(QStringLiteral("Übersicht Kurs"));
  // The field names are those of the select, including its two aliases.
  AddListColumns({{"VKEY", "Kursnummer"},
                  {"KURSART", "Kursart"},
                  {"SEMINARORT", "Seminarort"},
                  {"BEGINN", "Beginndatum"},
                  {"ENDE", "Endedatum"},
                  {"ZENTRUM", "Zentrum"}});

  AddCheckedFilter(edVKey, "edVKey", "laVKey", "Kursnummer", CheckEdit::cInteger, false, 0);
  AddCheckedFilter(edKursart_Id, "edKursart_Id", "laKursart_Id", "Kursart", CheckEdit::cNone, true,
                   15);
  AddCheckedFilter(edSeminarort, "edSeminarort", "laSeminarort", "Seminarort", CheckEdit::cNone,
                   false, 15);
  AddCheckedFilter(edBeginndatum_von, "edBeginndatum_von", "laBeginndatum",
                   "Beginndatum (von - bis)", CheckEdit::cDate, true, 0);
  // Has no caption of its own, as the one before it already names both ends of the range.
  AddCheckedFilter(edBeginndatum_bis, "edBeginndatum_bis", nullptr, "", CheckEdit::cDate, true, 0);
  // Two lines: in one the filters need more than a laptop's width.
  NewFilterLine();
  AddCheckedFilter(edEndedatum_von, "edEndedatum_von", "laEndedatum", "Endedatum (von - bis)",
                   CheckEdit::cDate, true, 0);
  AddCheckedFilter(edEndedatum_bis, "edEndedatum_bis", nullptr, "", CheckEdit::cDate, true, 0);
  AddCheckedFilter(edBetreuer, "edBetreuer", "laBetreuer", "Betreuer", CheckEdit::cNone, true, 0);
  AddCheckedFilter(edTeilnehmer, "edTeilnehmer", "laTeilnehmer", "Teilnehmer", CheckEdit::cNone,
                   true, 0);
  AddCheckedFilter(edZentrum_id, "edZentrum_id", "laZentrum_id", "Zentrum", CheckEdit::cNone, true,
                   0);

  connect(edKursart_Id, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edKursart_IdButtonClick(); }); });
  // Helper and participant are both addresses and share their handlers; the edit is captured by
  // value, so each connection keeps its own after the loop has ended.
  for (TEnhEdit* edit : {edBetreuer, edTeilnehmer}) {
    connect(edit, &TEnhEdit::OnButtonClick, this,
            [this, edit] { qdl::guarded([this, edit] { edAdresseButtonClick(edit); }); });
    connect(edit, &TEnhEdit::OnExit, this,
            [this, edit] { qdl::guarded([this, edit] { edAdresseExit(edit); }); });
  }
  connect(edZentrum_id, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edZentrum_idButtonClick(); }); });
  connect(edZentrum_id, &TEnhEdit::OnExit, this,
          [this] { qdl::guarded([this] { edZentrum_idExit(); }); });

  mAktionen->addSeparator();
  // By the keys of the listed rows, not the filter's text: that may name the helper and
  // participant tables, which the mail merge's own statement does not join.
  AddMailMergeActions(AcSeriendokument, "Seriendokument", AcSeriendruckSelected,
                      "Seriendruck (nur markierter Kurs)", QStringLiteral("Kurs.id"), mAktionen);

  Kursart = qdl::createRecord<TKursart>();
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Zentrum = qdl::createRecord<TZentrum>();
  // The buffers supply the names for UpdateGridRow; the records above serve the lookups of the
  // filter.
  kursarten_ = qdl::createBuffer<TKursartBuffer>();
  zentren_ = qdl::createBuffer<TZentrumBuffer>();
}

TfmKursSearch::~TfmKursSearch() = default;

// The helper and participant tables only when the filter names them: a course is then listed
// once per matching row.
QString TfmKursSearch::GetSelectSQL(const QString& where, const QString& order) {
  QString sql = QString::fromLatin1(ksearch::kSelect);
  // The search is case-sensitive, so the table name must be spelled as in GetFilterCondition. A
  // filter for the helper with ID 5 contains Kurs_betreuer.Adresse_id and thus brings in this
  // join; without it the condition would name an unknown table.
  if (where.contains(QLatin1String("Kurs_betreuer")))
    sql += QStringLiteral(" inner join Kurs_betreuer on Kurs_betreuer.kurs_id = kurs.id ");
  if (where.contains(QLatin1String("Kurs_teilnehmer")))
    sql += QStringLiteral(" inner join Kurs_teilnehmer on Kurs_teilnehmer.kurs_id = kurs.id ");
  // The joins have to be complete before the condition is appended, as SQL expects them ahead of
  // it.
  return sql + where + u' ' + BuildOrderBy(order);
}

// Without a preset: the courses that begin in the business year or later.
QString TfmKursSearch::GetDefaultFilter() {
  return FromBusinessYearWhere(QStringLiteral("Kurs.BEGINN"));
}

// The two aliased columns are sorted by the key of the joined table, since the base class knows
// only the column's field name, which here is also the name of a table.
QString TfmKursSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  if (column.FieldName.compare(QLatin1String("KURSART"), Qt::CaseInsensitive) == 0)
    return MakeOrderDescending(QStringLiteral("KURSART.VKEY"), descending);
  if (column.FieldName.compare(QLatin1String("ZENTRUM"), Qt::CaseInsensitive) == 0)
    return MakeOrderDescending(QStringLiteral("ZENTRUM.VKEY"), descending);
  return TfmBaseSearch::GetColumnOrder(column, descending);
}

// Gives the condition for one control; the first edit that matches decides, and a control not
// known here goes to the base class.
QString TfmKursSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlConditionInt(QStringLiteral("Kurs.VKey"), QStringLiteral("="),
                                edVKey->GetIntValue());
  if (HasFilterValue(control, edKursart_Id, true))
    return qdl::likeCondition(QStringLiteral("Kursart.VKey"), edKursart_Id->text());
  if (HasFilterValue(control, edSeminarort, true))
    return qdl::likeCondition(QStringLiteral("Kurs.Seminarort"), edSeminarort->text());
  // Both ends are included: a course that begins exactly on the from date or the to date is
  // listed.
  if (QString date = DateFilterCondition(control, {{edBeginndatum_von, "Kurs.beginn", ">="},
                                                   {edBeginndatum_bis, "Kurs.beginn", "<="},
                                                   {edEndedatum_von, "Kurs.Ende", ">="},
                                                   {edEndedatum_bis, "Kurs.Ende", "<="}});
      !date.isEmpty())
    return date;
  // Compares the ID found for the person, not the typed text, which is why edAdresseExit must not
  // leave an old ID behind.
  if (HasFilterValue(control, edBetreuer, true))
    return BuildSqlEqualsInt(QStringLiteral("Kurs_betreuer.Adresse_id"), edBetreuer->LookupID);
  if (HasFilterValue(control, edTeilnehmer, true))
    return BuildSqlEqualsInt(QStringLiteral("Kurs_teilnehmer.Adresse_id"),
                             edTeilnehmer->LookupID);
  if (HasFilterValue(control, edZentrum_id, true))
    return BuildSqlEqualsInt(QStringLiteral("Kurs.Zentrum_id"), edZentrum_id->LookupID);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmKursSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                   const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  // Presets for other tables have no edit here beyond what the base class has already handled.
  if (table.compare(QLatin1String("Kurs"), Qt::CaseInsensitive) != 0) return;
  if (field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0) {
    edVKey->setText(value);
  } else if (field.compare(QLatin1String("beginn"), Qt::CaseInsensitive) == 0) {
    // Goes into the lower end of the range, in keeping with the default filter, which starts at
    // the business year and has no upper end.
    edBeginndatum_von->SetDateValue(PresetFilterDate(value));
  }
}

void TfmKursSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* kurs = dynamic_cast<const TKurs*>(DataObject);
  // Without a course record the row keeps just what the base class has put into it.
  if (!kurs) return;
  PutRowValues(row,
               {{"KURSART_ID", kurs->KURSART_ID},
                {"SEMINARORT", kurs->SEMINARORT},
                {"BEGINN", kurs->BEGINN},
                {"ENDE", kurs->ENDE},
                {"UHRZEIT_VON", kurs->UHRZEIT_VON},
                {"UHRZEIT_BIS", kurs->UHRZEIT_BIS},
                {"EINHEITEN", kurs->EINHEITEN},
                {"PREIS_PRO_EINHEIT", kurs->PREIS_PRO_EINHEIT},
                {"ZENTRUM_ID", kurs->ZENTRUM_ID}},
               false);
  // The course record holds only the IDs of type and centre, so their keys are fetched here. If
  // the type changes from 3 to 5, the row gets the key of 5; an ID that is not found leaves the
  // text as it was.
  if (kursarten_->FindByID(kurs->KURSART_ID))
    row.insert(QStringLiteral("KURSART"), kursarten_->GetStore()->VKey);
  if (zentren_->FindByID(kurs->ZENTRUM_ID))
    row.insert(QStringLiteral("ZENTRUM"), zentren_->GetStore()->VKey);
}

void TfmKursSearch::edKursart_IdButtonClick() {
  const QString preset =
      qdl::likeCondition(QStringLiteral("Kursart.vkey"), edKursart_Id->text());
  // Only the text is taken over, since the type is filtered by its key and needs no ID. A dialog
  // left without a choice changes nothing.
  if (Kursart->ShowSearchModal(preset, QString())) edKursart_Id->setText(Kursart->VKey);
}

void TfmKursSearch::edAdresseButtonClick(TEnhEdit* edit) {
  // The typed text narrows the list offered, so a few letters are enough to start from.
  qdl::lookupKeyField(*Adresse, edit,
                      qdl::likeCondition(QStringLiteral("Adresse.vkey"), edit->text()));
}

// A text that finds no address stands for no address: keeping the previous one's ID would list
// that person's courses under a name that is not theirs.
void TfmKursSearch::edAdresseExit(TEnhEdit* edit) {
  // Has to come before the lookup, or it would wipe out the ID just found.
  edit->LookupID = 0;
  qdl::leaveKeyField(*Adresse, edit);
}

void TfmKursSearch::edZentrum_idButtonClick() {
  qdl::lookupKeyField(*Zentrum, edZentrum_id,
                      qdl::likeCondition(QStringLiteral("Zentrum.vkey"), edZentrum_id->text()));
}

void TfmKursSearch::edZentrum_idExit() {
  // An emptied edit means no filter by centre, so the ID goes back to 0 and no dialog opens.
  if (edZentrum_id->text().isEmpty()) {
    edZentrum_id->clear();
    edZentrum_id->LookupID = 0;
    return;
  }
  if (Zentrum->FindByVKey(edZentrum_id->text(), false, true)) {
    edZentrum_id->LookupID = Zentrum->ID;
    // Replaces the typed text with the key as stored, so that text and ID belong to the same
    // centre.
    edZentrum_id->setText(Zentrum->VKey);
    return;
  }
  // A text that matches no centre opens the selection, with that text as its preset.
  edZentrum_idButtonClick();
}

/*
 * Lists the donations with their donors, filters and sorts them and starts mail merges for them.
 * The constructor sets the statement, the grid columns and the filter controls. GetFilterCondition
 * turns a filled control into an SQL condition, and GetColumnOrder translates donor columns into
 * columns of the joined address table. UpdateGridRow rebuilds a row from the donation record and
 * looks its donor up again, so its values must match what the statement delivers. The lookup
 * button and the row update share one address record.
 */
#include "members/fSpendeSearch.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "framework/data/uSprache.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/FilterLookup.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "members/uSpende.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace qdl {

// A blank condition, even one of spaces only, becomes Spende.id > 0, so the merge still gets a
// condition, one that takes in the donations with a positive id. Any other text is returned
// unchanged.
QString donationListMergeClause(const QString& currentWhere) {
  return currentWhere.trimmed().isEmpty()
             ? BuildSqlConditionInt(QStringLiteral("Spende.id"), QStringLiteral(">"), 0)
             : currentWhere;
}

// Marked rows win over the focused one: with 4 and 9 marked and 7 focused, the condition names 4
// and 9. With nothing marked it is Spende.id = 7.
QString donationSelectionMergeClause(const QStringList& selectedIDs, int focusedID) {
  if (selectedIDs.isEmpty())
    return BuildSqlConditionInt(QStringLiteral("Spende.id"), QStringLiteral("="), focusedID);
  return buildIdListCondition(QStringLiteral("Spende.id"), selectedIDs);
}

}  // namespace qdl

namespace {

// The donor is joined outer: a donation without donor stays in the list.
const char* const kDonationSelect =
    "Select Spende.ID, Spende.VKEY, Spende.ADRESSE_ID, Spende.DATUM,   Spende.BETRAG, "
    "Spende.INSERTUSER, Spende.INSERTDATE, Spende.UPDATEUSER,   Spende.UPDATEDATE, "
    "Spende.RVS, adresse.vkey as adresse_vkey, adresse.name1, adresse.vorname, "
    "adresse.ort,   (Adresse.Strasse || ' ' || Adresse.Hausnummer) Strasse, "
    "Adresse.ANREDE, Adresse.BRIEFANREDE, Adresse.TITEL, Spende.ZAHLUNGSART, "
    "Spende.AKTION, Adresse.IS_MITGLIED, Adresse.COFI, Adresse.PIVA  from  Spende left "
    "outer join adresse on adresse.id = spende.adresse_id ";

}  // namespace

TfmSpendeSearch::TfmSpendeSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmSpendeSearch"));
  setWindowTitle(QStringLiteral("Übersicht Spende"));
  SelectStatement = QString::fromLatin1(kDonationSelect);
  UseMemoryMode();
  grid::ViewState& state = dxDBGrid->State();
  // Each field is a column or alias of the select statement. A further donor column also needs its
  // value in UpdateGridRow, or an edited row would not show the new donor's.
  const std::pair<const char*, const char*> columns[] = {
      {"VKEY", "Nummer"},     {"DATUM", "Datum"},
      {"AKTION", "Aktion"},   {"ADRESSE_VKEY", "Adresse - Kürzel"},
      {"NAME1", "Name 1"},    {"VORNAME", "Vorname"},
      {"ORT", "Ort"},         {"BETRAG", "Betrag"},
      {"STRASSE", "Strasse"}, {"IS_MITGLIED", "Mitglied"},
      {"ANREDE", "Anrede"},   {"BRIEFANREDE", "Briefanrede"},
      {"TITEL", "Titel"},     {"ZAHLUNGSART", "Zahlugsart"},
      {"COFI", "Steuernr."},  {"PIVA", "Mwst. Nr."}};
  for (const auto& [field, caption] : columns) {
    // Captions contain umlauts and are read as UTF-8; the field names are plain ASCII.
    grid::Column* column = state.AddColumn(QStringLiteral("dxDBGrid") + QString::fromLatin1(field),
                                           QString::fromLatin1(field), QString::fromUtf8(caption));
    if (qstrcmp(field, "BETRAG") == 0) {
      // The comparison is case-sensitive, so the field must be spelled here as in the table above.
      column->SetMoney();
      column->SummaryKind = grid::SummaryKind::skSum;
    } else if (qstrcmp(field, "IS_MITGLIED") == 0) {
      // The flag arrives as a number, and UpdateGridRow writes 1 or 0 to match.
      column->CheckBoxKind = grid::CheckBoxKind::ckInteger;
    }
  }
  // Announced once, after all columns have been added and set up.
  state.NotifyChanged();
  // The operator groups the donations as he likes.
  dxDBGrid->SetGroupByBoxVisible(true);

  // The cast is unchecked: the filter panel must have a box layout.
  auto* filters = static_cast<QBoxLayout*>(paFilters->layout());
  // Creates the edit without placing it in the layout; that is left to labelled or to an explicit
  // addWidget.
  auto edit = [&](TEnhEdit*& target, const char* name, CheckEdit::tCheckMode mode) {
    target = new TEnhEdit(paFilters);
    target->setObjectName(QString::fromLatin1(name));
    target->SetCheckMode(mode);
  };
  // The order of these calls is the order on the panel, label first and then its control.
  auto labelled = [&](const char* name, const char* caption, QWidget* control) {
    auto* label = new QLabel(QString::fromUtf8(caption), paFilters);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(control);
    filters->addWidget(label);
    filters->addWidget(control);
  };
  edit(edVKey, "edVKey", CheckEdit::cInteger);
  labelled("laVKey", "Nummer", edVKey);
  edit(edAdresse, "edAdresse", CheckEdit::cNone);
  edAdresse->SetButtonVisible(true);
  labelled("laAdresse", "Adresse - Kürzel", edAdresse);
  edit(edName1, "edName1", CheckEdit::cNone);
  labelled("laName1", "Spendername", edName1);
  edit(edDatum_von, "edDatum_von", CheckEdit::cDate);
  edDatum_von->SetButtonVisible(true);
  labelled("laDatum", "Datum (von - bis)", edDatum_von);
  edit(edDatum_Bis, "edDatum_Bis", CheckEdit::cDate);
  edDatum_Bis->SetButtonVisible(true);
  // The end date shares the label of the start date, so it is placed directly.
  filters->addWidget(edDatum_Bis);
  edit(edAktion, "edAktion", CheckEdit::cNone);
  labelled("laAktion", "Aktion", edAktion);
  cbZahlungsart = new QComboBox(paFilters);
  cbZahlungsart->setObjectName(QStringLiteral("cbZahlungsart"));
  // "Alle" must stay at index 0, which means no filter. The other texts go into the condition as
  // they stand, so rewording one changes which donations it finds.
  cbZahlungsart->addItems({QStringLiteral("Alle"), QStringLiteral("Bar"), QStringLiteral("Bank"),
                           QStringLiteral("Post")});
  labelled("laZahlungsart", "Zahlungsart", cbZahlungsart);
  edit(edSprache_id, "edSprache_id", CheckEdit::cNone);
  edSprache_id->setMaxLength(10);
  edSprache_id->SetButtonVisible(true);
  labelled("laSprache_id", "Sprache", edSprache_id);
  // Typing goes in upper case, as the language keys are.
  connect(edSprache_id, &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited is emitted for the operator's typing but not for setText, so the replacement
    // below does not call this again.
    const QString upper = UpperCaseText(text);
    if (upper == text) return;
    // setText moves the cursor to the end. Typing "e" between "D" and "T" leaves it at 2; without
    // restoring, it would jump to 3 and the next letter would land behind the "T".
    const int cursor = edSprache_id->cursorPosition();
    edSprache_id->setText(upper);
    edSprache_id->setCursorPosition(cursor);
  });
  connect(edAdresse, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edAdresseButtonClick(); }); });
  connect(edSprache_id, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edSprache_idButtonClick(); }); });
  // The filter compares the looked-up id and not the text, so a typed key has to be confirmed when
  // the field is left.
  connect(edSprache_id, &TEnhEdit::OnExit, this,
          [this] { qdl::guarded([this] { edSprache_idExit(); }); });

  mAktionen->addSeparator();
  AddListAction(AcSeriendokument, "AcSeriendokument", "Seriendokument",
                &TfmSpendeSearch::AcSeriendokumentExecute, mAktionen);
  AddListAction(AcSeriendruckSelected, "AcSeriendruckSelected",
                "Seriendruck (nur markierte Adresse)",
                &TfmSpendeSearch::AcSeriendruckSelectedExecute, mAktionen);

  Adresse = qdl::createRecord<TAdresse>();
  // The list and the row update use only fields of the address itself, so its detail lists are not
  // read.
  Adresse->SetSkipDetails(true);
  Sprache = qdl::createRecord<TSprache>();
}

TfmSpendeSearch::~TfmSpendeSearch() = default;

QString TfmSpendeSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  // ADRESSE_VKEY is only an alias in the statement, so the order names the real column of the
  // joined table. Columns not listed here are ordered by the base class.
  const std::pair<const char*, const char*> donor[] = {
      {"ADRESSE_VKEY", "ADRESSE.VKEY"}, {"NAME1", "ADRESSE.NAME1"}, {"VORNAME", "ADRESSE.VORNAME"}};
  for (const auto& [field, order] : donor)
    if (column.FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
      return MakeOrderDescending(QString::fromLatin1(order), descending);
  return TfmBaseSearch::GetColumnOrder(column, descending);
}

// The first test that fits the control returns its condition; a control that fits none goes to the
// base class.
QString TfmSpendeSearch::GetFilterCondition(QWidget* control) {
  if (HasFilterValue(control, edVKey, true))
    return BuildSqlConditionInt(QStringLiteral("Spende.VKey"), QStringLiteral("="),
                                edVKey->GetIntValue());
  if (HasFilterValue(control, edAktion, true))
    return qdl::likeCondition(QStringLiteral("Spende.Aktion"), edAktion->text());
  if (HasFilterValue(control, edAdresse, true))
    return qdl::likeCondition(QStringLiteral("Adresse.VKey"), edAdresse->text());
  // Uses the id of the chosen language, while the address filter above compares the typed key.
  if (HasFilterValue(control, edSprache_id, true))
    return BuildSqlEqualsInt(QStringLiteral("Adresse.Sprache_id"), edSprache_id->LookupID);
  if (HasFilterValue(control, edName1, true))
    return qdl::likeCondition(QStringLiteral("Adresse.Name1"), edName1->text());
  // Text that is no valid date gives no condition here. Both bounds are inclusive, so the same day
  // in both fields finds the donations of that day.
  if (HasFilterValue(control, edDatum_von, true) && edDatum_von->GetDateValue().isValid())
    return qdl::dayCondition(QStringLiteral("Spende.datum"), QStringLiteral(">="),
                             edDatum_von->GetDateValue());
  if (HasFilterValue(control, edDatum_Bis, true) && edDatum_Bis->GetDateValue().isValid())
    return qdl::dayCondition(QStringLiteral("Spende.datum"), QStringLiteral("<="),
                             edDatum_Bis->GetDateValue());
  // Index 0 and an empty selection set no condition here.
  if (control == cbZahlungsart && cbZahlungsart->currentIndex() > 0)
    return BuildSqlCondition(QStringLiteral("Spende.ZAHLUNGSART"), QStringLiteral("="),
                             cbZahlungsart->currentText(), false, false);
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmSpendeSearch::SetFilterValue(const QString& table, const QString& field, const QString& op,
                                     const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  // A number preset from elsewhere also appears in the edit, from which GetFilterCondition builds
  // its condition. Table and field match in any case.
  if (table.compare(QLatin1String("Spende"), Qt::CaseInsensitive) == 0 &&
      field.compare(QLatin1String("vkey"), Qt::CaseInsensitive) == 0)
    edVKey->setText(value);
}

void TfmSpendeSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  const auto* donation = dynamic_cast<const TSpende*>(DataObject);
  // With no donation at hand the row keeps what the base class wrote.
  if (!donation) return;
  // An id of 0 means no donor and is shown as null, as a donation without one comes from the
  // database.
  row.insert(QStringLiteral("ADRESSE_ID"),
             donation->ADRESSE_ID != 0 ? QVariant(donation->ADRESSE_ID) : QVariant());
  row.insert(QStringLiteral("DATUM"), donation->DATUM);
  row.insert(QStringLiteral("BETRAG"), donation->BETRAG);
  row.insert(QStringLiteral("AKTION"), donation->AKTION);
  row.insert(QStringLiteral("BETRAGINEURO"), donation->BETRAGINEURO);
  row.insert(QStringLiteral("ZAHLUNGSART"), donation->ZAHLUNGSART);
  // A donation without donor (or whose donor is gone) shows no donor columns.
  const bool found = donation->ADRESSE_ID != 0 && Adresse->FindByID(donation->ADRESSE_ID);
  // After a failed or skipped search the address record may still hold another donor, so null
  // replaces its values.
  auto donor = [&](const char* column, const QVariant& value) {
    row.insert(QString::fromLatin1(column), found ? value : QVariant());
  };
  donor("ADRESSE_VKEY", Adresse->VKey);
  donor("NAME1", Adresse->NAME1);
  donor("VORNAME", Adresse->VORNAME);
  donor("ORT", Adresse->ORT);
  // Joined as in the select statement, so that an edited row reads like a loaded one: "Ring" and
  // "5" give "Ring 5".
  donor("STRASSE", Adresse->STRASSE + u' ' + Adresse->HAUSNUMMER);
  donor("IS_MITGLIED", Adresse->IS_MITGLIED ? 1 : 0);
  donor("ANREDE", Adresse->ANREDE);
  donor("BRIEFANREDE", Adresse->BRIEFANREDE);
  donor("TITEL", Adresse->TITEL);
  donor("COFI", Adresse->COFI);
  donor("PIVA", Adresse->PIVA);
}

void TfmSpendeSearch::AcSeriendokumentExecute() {
  ShowMailMergeDialog(qdl::donationListMergeClause(CurrentWhere), 0, QString());
}

void TfmSpendeSearch::AcSeriendruckSelectedExecute() {
  // Passes both the marked rows and the focused one; the clause function picks between them.
  ShowMailMergeDialog(qdl::donationSelectionMergeClause(GetSelectedIDs(), GetSelectedID()), 0,
                      QString());
}

void TfmSpendeSearch::edAdresseButtonClick() {
  // The filter works on the key text, so the edit needs no address id.
  qdl::searchKeyFilter(*Adresse, edAdresse, QStringLiteral("Adresse.vkey"));
}

void TfmSpendeSearch::edSprache_idButtonClick() {
  // Takes a single language, since the filter compares one id.
  qdl::takeLookupChoice(*edSprache_id, *Sprache, qdl::LookupTake::One);
}

void TfmSpendeSearch::edSprache_idExit() { qdl::confirmLookupFilter(*edSprache_id, Sprache.get()); }

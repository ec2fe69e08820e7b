/*
 * Shows contracts in a filterable grid and starts mail merges and contract generation for them.
 * The controls are collected into a ContractOverviewFilter, which becomes a where clause, then the
 * view's select statement, then rows in the grid's memory model. An opener sets PresetPersonalKey
 * or PresetWhere before the first show, since the presets are read just once, there. The actions
 * go back from grid rows to contract IDs, so the hidden ID column must stay among the fields.
 */
#include "personnel/fPersonal_VertragUebersicht.h"

#include "addresses/AddressesService.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/MailMergeHook.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/uEnhEdit.h"
#include "personnel/fPersonal_VertragErstellen.h"
#include "personnel/uPersonal_vertragView.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>

namespace contractoverview {

// Grid fields in column order; the keys without caption stay hidden.
const std::vector<qdl::OverviewField> kFields{
    {"IS_INAKTIV", "Inaktiv"},
    {"MATRIKELNUMMER", "Matrikelnummer"},
    {"NAME1", "Name1"},
    {"NAME2", "Name 2"},
    {"VORNAME", "Vorname"},
    {"DATUM", "Datum", true, "dd.mm.yyyy"},
    {"DATUM_VON", "Gültig von", true, "dd.mm.yyyy"},
    {"DATUM_BIS", "Gültig bis", true, "dd.mm.yyyy"},
    {"DATUM_VERTRAGSENDE", "Vertragsende", true, "dd.mm.yyyy"},
    {"BESCHREIBUNG", "Beschreibung"},
    {"KOSTENGRUPPE", "Kostengruppe"},
    {"VERTRAGSART", "Vertragsart"},
    {"KATEGORIE", "Kategorie"},
    {"BERUFSBILD", "Berufsbild"},
    {"VERTRAG", "Vertragstext"},
    {"STRASSE", "Strasse"},
    {"PLZ", "Plz"},
    {"ORT", "Ort"},
    {"PROVINZ", "PV"},
    {"TELEFON", "Telefon"},
    {"TELEFON2", "Handy"},
    {"FAX", "Fax"},
    {"EMAIL", "Email"},
    {"GEBURTS_DATUM", "Geburtsdatum", true, "dd.mm.yyyy"},
    {"GEBURTS_ORT", "Geburtsort"},
    {"COFI", "Steuernummer"},
    {"PIVA", "MwSt.Nummer"},
    {"ID", "", false},
    {"PERSONAL_ID", "", false},
    {"VERTRAGSART_ID", "", false},
    {"KATEGORIE_ID", "", false},
    {"BERUFSBILD_ID", "", false},
    {"ADRESSE_ID", "", false},
    {"LAND_ID", "", false},
    {"SPRACHE_ID", "", false},
    {"WAEHRUNG_ID", "", false},
    {"KOSTENGRUPPE_ID", "", false},
    {"PERSONAL_VKEY", "", false},
};

// The bound is the given day at 00:00, for lower and upper limits alike.
QString dateBound(const char* field, const char* op, const QDate& date) {
  return BuildSqlConditionDate(QString::fromLatin1(field), QString::fromLatin1(op),
                               QDateTime(date, QTime(0, 0)), false);
}

}  // namespace contractoverview

namespace qdl {

// Collects one condition per filter that is set and joins them with "and". Each part gets its own
// parentheses, so an "or" inside PresetWhere cannot escape: parts A and "B or C" become "where (A)
// and (B or C)". PresetWhere must come without the keyword, as it is added here.
QString contractOverviewCondition(const ContractOverviewFilter& filter) {
  using contractoverview::dateBound;
  QStringList parts;
  if (!filter.PresetWhere.isEmpty()) parts << filter.PresetWhere;
  // Aktiv is the index of the activity box, and 0 and 1 are also the column's values. "Alle" (2)
  // and an empty box (-1) add no condition.
  if (filter.Aktiv == 0 || filter.Aktiv == 1)
    parts << BuildSqlConditionInt(QStringLiteral("Personal.Is_inaktiv"), QStringLiteral("="),
                                  filter.Aktiv);
  // Key and Matrikelnummer are compared for equality, unlike the address key further down, which
  // is matched with "like".
  if (!filter.VKey.isEmpty())
    parts << BuildSqlCondition(QStringLiteral("Personal.vkey"), QStringLiteral("="), filter.VKey,
                               false, true);
  if (!filter.Matrikelnummer.isEmpty())
    parts << BuildSqlCondition(QStringLiteral("Personal_vertrag.Matrikelnummer"),
                               QStringLiteral("="), filter.Matrikelnummer, false, true);
  if (filter.DatumVon.isValid())
    parts << dateBound("Personal_vertrag.Datum", ">=", filter.DatumVon);
  if (filter.DatumBis.isValid())
    parts << dateBound("Personal_vertrag.Datum", "<=", filter.DatumBis);
  // Finds contracts whose validity overlaps the span: they end on or after its start, or have no
  // end, and begin on or before its end. For 1 January to 31 December 2024, a contract from July
  // 2023 to February 2024 is included, one beginning in January 2025 is not. A contract without
  // Datum_von drops out, since a comparison with null is never true. With just one of the two
  // dates given, the span is ignored and the separate validity filters below apply.
  if (filter.AktivVon.isValid() && filter.AktivBis.isValid()) {
    parts << QStringLiteral("(") + dateBound("Personal_vertrag.Datum_bis", ">=", filter.AktivVon) +
                 QStringLiteral(" or (Datum_bis is null))");
    parts << dateBound("Personal_vertrag.Datum_von", "<=", filter.AktivBis);
  } else {
    if (filter.GueltigVonVon.isValid())
      parts << dateBound("Personal_vertrag.Datum_von", ">=", filter.GueltigVonVon);
    if (filter.GueltigVonBis.isValid())
      parts << dateBound("Personal_vertrag.Datum_von", "<=", filter.GueltigVonBis);
    if (filter.GueltigBisVon.isValid())
      parts << dateBound("Personal_vertrag.Datum_bis", ">=", filter.GueltigBisVon);
    if (filter.GueltigBisBis.isValid())
      parts << dateBound("Personal_vertrag.Datum_bis", "<=", filter.GueltigBisBis);
  }
  if (filter.VertragsendeVon.isValid())
    parts << dateBound("Personal_vertrag.DATUM_VERTRAGSENDE", ">=", filter.VertragsendeVon);
  if (filter.VertragsendeBis.isValid())
    parts << dateBound("Personal_vertrag.DATUM_VERTRAGSENDE", "<=", filter.VertragsendeBis);
  if (!filter.Adresse.isEmpty())
    parts << BuildSqlCondition(QStringLiteral("Adresse.vkey"), QStringLiteral("like"),
                               filter.Adresse, false, false);
  // Without parts the result is empty rather than a bare "where", so the select stays
  // unrestricted.
  if (parts.isEmpty()) return {};
  return QStringLiteral("where (") + parts.join(QStringLiteral(") and (")) + u')';
}

}  // namespace qdl

TfmPersonal_VertragUebersicht::TfmPersonal_VertragUebersicht(QWidget* parent)
    : StandaloneForm(QStringLiteral("TfmPersonal_VertragUebersicht"),
                     QStringLiteral("Übersicht Personalverträge"), parent) {
  const qdl::FilterRow& row = Filters();
  // Creates one date filter with its chooser button. The second edit of each range passes a null
  // caption, so that the pair stands under the caption of the first.
  const auto date = [&row](const char* name, const char* caption) {
    TEnhEdit* edit = row.add(row.edit(name, TEnhEdit::cDate), name, caption);
    edit->SetButtonVisible(true);
    return edit;
  };
  edVKey = row.add(new TEnhEdit(paFilters), "edVKey", "Personal");
  edAdresse = row.add(new TEnhEdit(paFilters), "edAdresse", "Adresse - Kürzel");
  edAdresse->SetButtonVisible(true);
  edDatum_von_von = date("edDatum_von_von", "Zeitraum \"Gültig von\"");
  edDatum_von_bis = date("edDatum_von_bis", nullptr);
  edDatum_bis_von = date("edDatum_bis_von", "Zeitraum \"Gültig bis\"");
  edDatum_bis_bis = date("edDatum_bis_bis", nullptr);
  // Three lines: in one the filters need twice a laptop's width.
  NewFilterLine();
  edDatum_von = date("edDatum_von", "Zeitraum \"Datum\"");
  edDatum_bis = date("edDatum_bis", nullptr);
  edDatum_Vertragsende_von = date("edDatum_Vertragsende_von", "Zeitraum \"Vertragsende\"");
  edDatum_Vertragsende_bis = date("edDatum_Vertragsende_bis", nullptr);
  cbIs_Inaktiv = row.add(new QComboBox(paFilters), "cbIs_Inaktiv", "Aktiv / Inaktiv");
  // Filter() hands on the index of this box, so the order of the entries is part of the query
  // logic.
  cbIs_Inaktiv->addItems(
      {QStringLiteral("Aktiv"), QStringLiteral("Inaktiv"), QStringLiteral("Alle")});
  NewFilterLine();
  edDatumAktivVon = date("edDatumAktivVon", "Zeitraum für aktive Verträge");
  edDatumAktivBis = date("edDatumAktivBis", nullptr);
  edDatumAktivVon->setToolTip(QStringLiteral(
      "(dieser Filter macht die Gültigkeitsfilter unwirksam, es müssen beide angegeben werden)"));
  edMatrikelnummer = row.add(new TEnhEdit(paFilters), "edMatrikelnummer", "Matrikelnummer");
  FinishFilters();
  // The columns must exist before IS_INAKTIV is looked up below, because the result is
  // dereferenced without a check.
  SetFields(contractoverview::kFields);
  // A box, not "true" and "false".
  dxDBGrid->State().ColumnByField(QStringLiteral("IS_INAKTIV"))->CheckBoxKind =
      grid::CheckBoxKind::ckBoolean;
  // The column was changed directly in the state object, so the grid has to be told.
  dxDBGrid->State().NotifyChanged();

  mAktionen->addAction(Overview->AcOeffnen);
  // Adds a menu entry and stores it in the given member. The connected slot keeps its own copy of
  // `run`, because this helper and its arguments are gone when the entry is clicked.
  const auto action = [this](QAction*& target, const char* name, const char* caption,
                             std::function<void()> run) {
    target = mAktionen->addAction(QString::fromUtf8(caption));
    target->setObjectName(QString::fromLatin1(name));
    connect(target, &QAction::triggered, this, [run] { qdl::guarded(run); });
  };
  // Chunked IN lists: any number of rows.
  const auto where = [](const QList<int>& ids) {
    return ids.isEmpty() ? QStringLiteral("Personal_vertrag.id = -1")
                         : qdl::buildIdListCondition(QStringLiteral("Personal_vertrag.id"), ids);
  };
  // Works on all listed rows, the next two on the marked ones. Mail merges expect the condition
  // with "where ", contract generation takes it without.
  action(AcSeriendokument, "AcSeriendokument", "Seriendokument",
         [this, where] { qdl::showMailMerge(QStringLiteral("where ") + where(ListedIDs())); });
  action(AcSeriendruckSelected, "AcSeriendruckSelected", "Seriendruck (nur markierte Adresse)",
         [this, where] { qdl::showMailMerge(QStringLiteral("where ") + where(MarkedIDs())); });
  action(acDruckVertrag, "acDruckVertrag", "Erstellen Vertragsdruck",
         [this, where] { qdl::RunContractGeneration(where(MarkedIDs())); });
  connect(edAdresse, &TEnhEdit::OnButtonClick, this, [this] {
    qdl::guarded(
        [this] { qdl::searchKeyFilter(*Adresse, edAdresse, QStringLiteral("Adresse.vkey")); });
  });

  // Besides serving the address chooser, this record supplies the database connection for the
  // list, so it must exist before rows are read.
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  // Comes after all controls and columns are built, because it applies the standard preset to
  // them.
  FormCreate();
  qdl::FormRegistry::Instance().FormOpened(this);
}

TfmPersonal_VertragUebersicht::~TfmPersonal_VertragUebersicht() {
  // Pairs with FormOpened at the end of the constructor, so the registry keeps no pointer to a
  // destroyed window.
  qdl::FormRegistry::Instance().FormClosed(this);
}

// The opener's presets, else the standard preset (FormCreate applied it) with the business year
// as the default span of active contracts; then the list is read.
void TfmPersonal_VertragUebersicht::FormShow() {
  OverviewWindow::FormShow();
  // Later shows leave the filters as the user set them and do not read the list again.
  if (presetsRead_) return;
  presetsRead_ = true;
  // A key takes precedence in setting the controls and restricts the list to active employees.
  // PresetWhere, if also set, still takes part through Filter(). With PresetWhere alone the box
  // goes to "Alle", so that inactive employees picked by the opener are not filtered out again.
  if (!PresetPersonalKey.isEmpty()) {
    edVKey->setText(PresetPersonalKey);
    cbIs_Inaktiv->setCurrentIndex(0);
  } else if (!PresetWhere.isEmpty()) {
    cbIs_Inaktiv->setCurrentIndex(2);
  } else {
    // Only empty dates are filled, so a span from the standard preset survives. For business year
    // 2024 the defaults are 1 January and 31 December 2024.
    const int year = qdl::businessYear();
    if (!edDatumAktivVon->GetDateValue().isValid())
      edDatumAktivVon->SetDateValue(QDate(year, 1, 1));
    if (!edDatumAktivBis->GetDateValue().isValid())
      edDatumAktivBis->SetDateValue(QDate(year, 12, 31));
    // "Aktiv" without an employee key is widened to "Alle", as is a box with no selection.
    // "Inaktiv", or "Aktiv" together with a key, is kept.
    if (cbIs_Inaktiv->currentIndex() < 0 ||
        (cbIs_Inaktiv->currentIndex() == 0 && edVKey->text().isEmpty()))
      cbIs_Inaktiv->setCurrentIndex(2);
  }
  sbStartFilterClick();
  // The opener already chose these contracts, so all are marked and the actions for marked rows
  // can be started at once. It has to follow the filter run, which fills the rows.
  if (!PresetPersonalKey.isEmpty() || !PresetWhere.isEmpty()) dxDBGrid->SelectAll();
}

// Snapshot of the controls. Empty date edits are expected to yield invalid dates, which the
// condition builder skips, as it does empty texts.
qdl::ContractOverviewFilter TfmPersonal_VertragUebersicht::Filter() const {
  qdl::ContractOverviewFilter filter;
  filter.PresetWhere = PresetWhere;
  filter.Aktiv = cbIs_Inaktiv->currentIndex();
  filter.VKey = edVKey->text();
  filter.Matrikelnummer = edMatrikelnummer->text();
  filter.DatumVon = edDatum_von->GetDateValue();
  filter.DatumBis = edDatum_bis->GetDateValue();
  filter.GueltigVonVon = edDatum_von_von->GetDateValue();
  filter.GueltigVonBis = edDatum_von_bis->GetDateValue();
  filter.GueltigBisVon = edDatum_bis_von->GetDateValue();
  filter.GueltigBisBis = edDatum_bis_bis->GetDateValue();
  filter.VertragsendeVon = edDatum_Vertragsende_von->GetDateValue();
  filter.VertragsendeBis = edDatum_Vertragsende_bis->GetDateValue();
  filter.AktivVon = edDatumAktivVon->GetDateValue();
  filter.AktivBis = edDatumAktivBis->GetDateValue();
  filter.Adresse = edAdresse->text();
  return filter;
}

// IDs in store order, whatever is marked. The column is found by name, so moving fields does not
// affect it.
QList<int> TfmPersonal_VertragUebersicht::ListedIDs() const {
  QList<int> ids;
  const grid::RowStore& store = dxDBGrid->MemoryModel()->Store();
  const int id = store.FieldIndex(QStringLiteral("ID"));
  for (int row = 0; row < store.RowCount(); ++row) ids << store.Value(row, id).toInt();
  return ids;
}

// An empty result is possible when no row is marked; the actions turn it into a condition that
// selects nothing.
QList<int> TfmPersonal_VertragUebersicht::MarkedIDs() const {
  QList<int> ids;
  const grid::RowStore& store = dxDBGrid->MemoryModel()->Store();
  const int id = store.FieldIndex(QStringLiteral("ID"));
  for (int row : dxDBGrid->SelectedRows()) ids << store.Value(row, id).toInt();
  return ids;
}

db::Connection& TfmPersonal_VertragUebersicht::RowsConnection() { return *Adresse->Connection(); }

QString TfmPersonal_VertragUebersicht::SelectSql() {
  // The view record serves only to build the statement text and is freed on return. It shares the
  // connection the rows are read from.
  auto view = qdl::createRecord<TPersonal_vertragView>(Adresse->Connection());
  return view->SelectStatement(qdl::contractOverviewCondition(Filter()));
}

// The columns are found once by name; each row then reads them by position.
void TfmPersonal_VertragUebersicht::ReadRows(db::Statement& query, grid::MemoryModel& model) {
  // Same order as the enum below, whose values index this array: cName1 is 2 and kColumns[2] is
  // "NAME1". A new column has to be added at the same position in both, otherwise values land
  // under the wrong heading.
  static const char* const kColumns[] = {"IS_INAKTIV",
                                         "MATRIKELNUMMER",
                                         "NAME1",
                                         "NAME2",
                                         "VORNAME",
                                         "DATUM",
                                         "DATUM_VON",
                                         "DATUM_BIS",
                                         "DATUM_VERTRAGSENDE",
                                         "BESCHREIBUNG",
                                         "KOSTENGRUPPE",
                                         "VERTRAGSART",
                                         "KATEGORIE",
                                         "BERUFSBILD",
                                         "WORDVORLAGE",
                                         "STRASSE",
                                         "HAUSNUMMER",
                                         "PLZ",
                                         "ORT",
                                         "PROVINZ",
                                         "TELEFON",
                                         "TELEFON2",
                                         "FAX",
                                         "EMAIL",
                                         "GEBURTS_DATUM",
                                         "GEBURTS_ORT",
                                         "COFI",
                                         "PIVA",
                                         "ID",
                                         "PERSONAL_ID",
                                         "VERTRAGSART_ID",
                                         "KATEGORIE_ID",
                                         "BERUFSBILD_ID",
                                         "ADRESSE_ID",
                                         "LAND_ID",
                                         "SPRACHE_ID",
                                         "WAEHRUNG_ID",
                                         "KOSTENGRUPPE_ID",
                                         "PERSONAL_VKEY"};
  enum : int {
    cInaktiv,
    cMatrikel,
    cName1,
    cName2,
    cVorname,
    cDatum,
    cVon,
    cBis,
    cEnde,
    cBeschreibung,
    cKostengruppe,
    cVertragsart,
    cKategorie,
    cBerufsbild,
    cVorlage,
    cStrasse,
    cHausnummer,
    cPlz,
    cOrt,
    cProvinz,
    cTelefon,
    cTelefon2,
    cFax,
    cEmail,
    cGeburtsdatum,
    cGeburtsort,
    cCofi,
    cPiva,
    cId,
    cPersonal,
    cVertragsartId,
    cKategorieId,
    cBerufsbildId,
    cAdresse,
    cLand,
    cSprache,
    cWaehrung,
    cKostengruppeId,
    cPersonalVKey,
    // Must stay last, as its value is the number of query columns and sizes the position array.
    cCount
  };
  int at[cCount];
  for (int i = 0; i < cCount; ++i) at[i] = query.fieldIndex(QString::fromLatin1(kColumns[i]));
  const auto value = [&query, &at](int column) { return query.value(at[column]); };
  // Reduces a value to its date and turns a missing or invalid one into an empty cell.
  const auto day = [&value](int column) {
    const QDate date = value(column).toDate();
    return date.isValid() ? QVariant(date) : QVariant();
  };
  while (query.next()) {
    // The cells follow the order of kFields, not that of the query: 39 columns become 38 cells,
    // because street and house number share one. "Hauptstrasse" and "12" give "Hauptstrasse 12";
    // if either is missing, the trim removes the leftover space. A change to kFields needs the
    // same change here.
    model.AppendRow(
        {value(cInaktiv).toInt() == 1, value(cMatrikel), value(cName1), value(cName2),
         value(cVorname), day(cDatum), day(cVon), day(cBis), day(cEnde), value(cBeschreibung),
         value(cKostengruppe), value(cVertragsart), value(cKategorie), value(cBerufsbild),
         // The column shows the contract's template path.
         value(cVorlage),
         (value(cStrasse).toString() + u' ' + value(cHausnummer).toString()).trimmed(), value(cPlz),
         value(cOrt), value(cProvinz), value(cTelefon), value(cTelefon2), value(cFax),
         value(cEmail), day(cGeburtsdatum), value(cGeburtsort), value(cCofi), value(cPiva),
         value(cId).toInt(), value(cPersonal), value(cVertragsartId), value(cKategorieId),
         value(cBerufsbildId), value(cAdresse), value(cLand), value(cSprache), value(cWaehrung),
         value(cKostengruppeId), value(cPersonalVKey)});
  }
}

#include "care/fBegleitdienstSearch.h"

#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "care/uBegleitdienst.h"
#include "care/uInstitution.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/EventSearch.h"
#include "framework/ui/PresetPanels.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridView.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

namespace begleitdienstsearch {

// Escort person and driver are joined outer: a record lacking one stays listed.
const char* const kSelect =
    "Select Begleitdienst.ID, Begleitdienst.VKEY, Begleitdienst.DATUM_VON, "
    "Begleitdienst.DATUM_BIS,   Begleitdienst.LINIE, Begleitdienst.ADRESSE_ID, bp.VKEY as "
    "ADRESSE, bp.NAME1, bp.VORNAME,   Begleitdienst.ADRESSE_ID_FAHRER, fa.VKEY as "
    "ADRESSE_Fahrer, fa.NAME1 as Name1_Fahrer, fa.VORNAME as VORNAME_Fahrer,   "
    "Begleitdienst.JAHR, Begleitdienst.NUMMER, Begleitdienst.INSTITUTION_ID, Institution.vkey "
    "Institution,   Begleitdienst.ART_ANSTELLUNG   from  Begleitdienst   left outer join Adresse "
    "bp on Begleitdienst.ADRESSE_ID = bp.id   left outer join Adresse fa on "
    "Begleitdienst.ADRESSE_ID_Fahrer = fa.id   left outer join Institution on "
    "Begleitdienst.INSTITUTION_ID = INSTITUTION.id ";

}  // namespace begleitdienstsearch

namespace escortsearch = begleitdienstsearch;

TfmBegleitdienstSearch::TfmBegleitdienstSearch(QWidget* parent) : TfmBaseSearch(parent) {
  setObjectName(QStringLiteral("fmBegleitdienstSearch"));
  setWindowTitle(QStringLiteral("Übersicht Begleitdienst"));
  SelectStatement = QString::fromLatin1(escortsearch::kSelect);
  AddListColumns({{"VKEY", "Fortl. Nr"},
                  {"JAHR", "Jahr"},
                  {"NUMMER", "Nummer"},
                  {"DATUM_VON", "Datum von"},
                  {"DATUM_BIS", "Datum bis"},
                  {"ADRESSE_FAHRER", "Fahrer"},
                  {"LINIE", "Linie"},
                  {"ADRESSE", "Begleitperson"},
                  {"NAME1", "Name"},
                  {"VORNAME", "Vorname"},
                  {"ART_ANSTELLUNG", "Art Anstellung"},
                  {"INSTITUTION", "Institution"}});
  grid::ViewState& state = dxDBGrid->State();
  if (grid::Column* kind = state.ColumnByField(QStringLiteral("ART_ANSTELLUNG"))) {
    kind->Presenter = [](const QVariant& value, int role) -> QVariant {
      if (role != Qt::DisplayRole) return {};
      const QStringList kinds = qdl::escortEmploymentKinds();
      bool isNumber = false;
      const int index = value.toInt(&isNumber);
      return isNumber && index >= 0 && index < kinds.size() ? QVariant(kinds[index]) : value;
    };
  }
  state.NotifyChanged();

  AddCheckedFilter(edVKey, "edVKey", "laVKey", "Nummer", CheckEdit::cInteger, false);
  AddCheckedFilter(edAdresse_Id, "edAdresse_Id", "laAdresse_Id", "Begleitperson", CheckEdit::cNone,
                   true);
  AddCheckedFilter(edAdresse_id_Fahrer, "edAdresse_id_Fahrer", "laAdresse_id_Fahrer", "Fahrer",
                   CheckEdit::cNone, true);
  AddCheckedFilter(edLinie, "edLinie", "laLinie", "Linie", CheckEdit::cNone, false);
  AddCheckedFilter(edDatum_von_von, "edDatum_von_von", "laDatum_von", "Zeitraum von (von - bis)",
                   CheckEdit::cDate, true);
  AddCheckedFilter(edDatum_von_bis, "edDatum_von_bis", nullptr, "", CheckEdit::cDate, true);
  AddCheckedFilter(edInstitution_id, "edInstitution_id", "laInstitution_id", "Institution",
                   CheckEdit::cNone, true);
  for (TEnhEdit* lookup : {edAdresse_Id, edAdresse_id_Fahrer, edInstitution_id})
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { qdl::guarded([this, lookup] { LookupButton(lookup); }); });

  AddListAction(acFuellenJahrNummer, "acFuellenJahrNummer", "Füllen Jahr und Nummer",
                &TfmBegleitdienstSearch::acFuellenJahrNummerExecute, mAktionen);
  AddListAction(acFilterSpeichern, "acFilterSpeichern", "Filter abspeichern",
                &TfmBegleitdienstSearch::acFilterSpeichernExecute, mAktionen);
  AddListAction(acFilterLaden, "acFilterLaden", "Filter auswählen",
                &TfmBegleitdienstSearch::acFilterLadenExecute, mAktionen);

  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  Institution = qdl::createRecord<TInstitution>();
  Vorbelegung = std::make_unique<qdl::PanelPresets>(paFilters);
}

TfmBegleitdienstSearch::~TfmBegleitdienstSearch() = default;

void TfmBegleitdienstSearch::FormCreate() {
  TfmBaseSearch::FormCreate();
  acFuellenJahrNummer->setVisible(BaseConfig.Supervisor);
}

void TfmBegleitdienstSearch::FormShow() {
  TfmBaseSearch::FormShow();
  // The operator's standard filter, run at once.
  if (!SelectMode && Vorbelegung->ApplyStandard()) sbStartFilterClick();
}

QString TfmBegleitdienstSearch::GetColumnOrder(const grid::Column& column, bool descending) {
  static const std::pair<const char*, const char*> orders[] = {{"ADRESSE_FAHRER", "fa.VKEY"},
                                                               {"ADRESSE", "bp.VKEY"},
                                                               {"NAME1", "bp.NAME1"},
                                                               {"VORNAME", "bp.VORNAME"}};
  for (const auto& [field, expression] : orders)
    if (column.FieldName.compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
      return MakeOrderDescending(QString::fromLatin1(expression), descending);
  return TfmBaseSearch::GetColumnOrder(column, descending);
}

QString TfmBegleitdienstSearch::GetFilterCondition(QWidget* control) {
  const std::pair<TEnhEdit*, const char*> likes[] = {{edVKey, "Begleitdienst.VKey"},
                                                     {edAdresse_Id, "bp.vkey"},
                                                     {edAdresse_id_Fahrer, "fa.vkey"},
                                                     {edLinie, "Begleitdienst.Linie"},
                                                     {edInstitution_id, "Institution.vkey"}};
  for (const auto& [edit, field] : likes)
    if (HasFilterValue(control, edit, true))
      return qdl::likeCondition(QString::fromLatin1(field), edit->text());
  if (QString date =
          DateFilterCondition(control, {{edDatum_von_von, "Begleitdienst.datum_von", ">="},
                                        {edDatum_von_bis, "Begleitdienst.datum_von", "<="}});
      !date.isEmpty())
    return date;
  return TfmBaseSearch::GetFilterCondition(control);
}

void TfmBegleitdienstSearch::SetFilterValue(const QString& table, const QString& field,
                                            const QString& op, const QString& value) {
  TfmBaseSearch::SetFilterValue(table, field, op, value);
  qdl::presetNameAndStart(QStringLiteral("Begleitdienst"), table, field, op, value, edVKey,
                          edDatum_von_von);
}

void TfmBegleitdienstSearch::UpdateGridRow(QVariantMap& row) {
  TfmBaseSearch::UpdateGridRow(row);
  auto* escort = dynamic_cast<TBegleitdienst*>(DataObject);
  if (!escort) return;
  // The grid takes only the fields its result has.
  const bool person = escort->ADRESSE_ID != 0 && Adresse->FindByID(escort->ADRESSE_ID);
  const QString personKey = person ? Adresse->VKey : QString();
  const QString personName = person ? Adresse->NAME1 : QString();
  const QString personFirstName = person ? Adresse->VORNAME : QString();
  const bool driver =
      escort->ADRESSE_ID_FAHRER != 0 && Adresse->FindByID(escort->ADRESSE_ID_FAHRER);
  const bool institution =
      escort->INSTITUTION_ID != 0 && Institution->FindByID(escort->INSTITUTION_ID);
  PutRowValues(row,
               {{"VKEY", escort->VKey.toInt()},
                {"LINIE", escort->LINIE},
                {"DATUM_VON", escort->DATUM_VON},
                {"DATUM_BIS", escort->DATUM_BIS},
                {"ADRESSE_ID", escort->ADRESSE_ID},
                {"ADRESSE_ID_FAHRER", escort->ADRESSE_ID_FAHRER},
                {"JAHR", escort->JAHR},
                {"NUMMER", escort->NUMMER},
                {"INSTITUTION_ID", escort->INSTITUTION_ID},
                {"ART_ANSTELLUNG", escort->ART_ANSTELLUNG},
                {"ADRESSE", personKey},
                {"NAME1", personName},
                {"VORNAME", personFirstName},
                {"ADRESSE_FAHRER", driver ? Adresse->VKey : QString()},
                {"NAME1_FAHRER", driver ? Adresse->NAME1 : QString()},
                {"VORNAME_FAHRER", driver ? Adresse->VORNAME : QString()},
                {"INSTITUTION", institution ? Institution->VKey : QString()}},
               false);
}

void TfmBegleitdienstSearch::LookupButton(TEnhEdit* edit) {
  TBaseVKey* lookup = edit == edInstitution_id ? static_cast<TBaseVKey*>(Institution.get())
                                               : static_cast<TBaseVKey*>(Adresse.get());
  if (lookup->ShowSearchModal(QString(), QString())) edit->setText(lookup->VKey);
}

void TfmBegleitdienstSearch::acFuellenJahrNummerExecute() {
  auto* escort = dynamic_cast<TBegleitdienst*>(DataObject);
  if (!escort || !BaseConfig.Supervisor) return;
  const qdl::EscortRenumbering outcome = FillEscortYearAndNumber(*escort);
  // The rows follow what was written, also when the run stopped.
  if (outcome.Renumbered > 0) sbStartFilterClick();
  const QString message = qdl::escortRenumberingMessage(outcome);
  if (!message.isEmpty())
    qdl::messageDlg(
        message,
        outcome.Result == TBaseResult::bcOK ? qdl::MsgDlgType::mtWarning : qdl::MsgDlgType::mtError,
        qdl::mbOK);
}

void TfmBegleitdienstSearch::acFilterSpeichernExecute() { Vorbelegung->SaveCurrent(); }

void TfmBegleitdienstSearch::acFilterLadenExecute() {
  if (Vorbelegung->Choose()) sbStartFilterClick();
}

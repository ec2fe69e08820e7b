/*
 * Gives the person overviews their shared filters, connection and SMS action. A derived window
 * calls the protected helpers to create the edits it wants; the pointers of those it leaves out
 * stay null. The constructor creates one address record, which then serves both the key search and
 * the connection the rows are read on.
 */
#include "addresses/AddressOverview.h"

#include "addresses/fSendSMS.h"
#include "addresses/uAdresse.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"

namespace qdl {

std::function<void(TfmSendSMS&)> AddressOverview::RunSmsWindow = [](TfmSendSMS& window) {
  window.ShowModal();
};

AddressOverview::AddressOverview(const QString& formClass, const QString& caption, QWidget* parent)
    : OverviewWindow(formClass, caption, parent) {
  Adresse = createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
}

// Defined here because the header only forward-declares TAdresse, and unique_ptr needs the
// complete type to delete it.
AddressOverview::~AddressOverview() = default;

TEnhEdit* AddressOverview::AddEdit(const char* name, const char* caption,
                                   CheckEdit::tCheckMode mode, bool button) {
  auto* edit = Filters().add(new TEnhEdit(paFilters), name, caption);
  edit->SetCheckMode(mode);
  edit->SetButtonVisible(button);
  return edit;
}

TEnhEdit* AddressOverview::AddAddressFilter() {
  edAdresse = AddEdit("edAdresse", "Adresse - Kürzel", CheckEdit::cNone, true);
  connect(edAdresse, &TEnhEdit::OnButtonClick, this,
          [this] { guarded([this] { edAdresseButtonClick(); }); });
  return edAdresse;
}

void AddressOverview::AddPeriodFilter(const char* caption) {
  edDatum_von = AddEdit("edDatum_von", caption, CheckEdit::cDate, true);
  edDatum_bis = AddEdit("edDatum_bis", nullptr, CheckEdit::cDate, true);
}

// The base runs first, so a start date it has already filled in is kept; only an empty one becomes
// 1 January. The null test covers windows without a period filter, and the end date is left as it
// is.
void AddressOverview::FormCreate() {
  OverviewWindow::FormCreate();
  if (edDatum_von && edDatum_von->text().isEmpty())
    edDatum_von->SetDateValue(QDate(businessYear(), 1, 1));
}

db::Connection& AddressOverview::RowsConnection() { return *Adresse->Connection(); }

void AddressOverview::edAdresseButtonClick() {
  searchKeyFilter(*Adresse, edAdresse, QStringLiteral("Adresse.vkey"));
}

// Collects from the rows the grid holds in memory; when AddNumbersOfRows returns false, no window
// is shown.
void AddressOverview::SendSms() {
  auto window = std::make_unique<TfmSendSMS>();
  window->ClearNumbers();
  if (window->AddNumbersOfRows(*dxDBGrid->MemoryModel(), QStringLiteral("Telefon2"),
                               QStringLiteral("Name1"), QStringLiteral("Vorname")))
    RunSmsWindow(*window);
}

// The pensioner flag is true for 1 alone: 0 and a null value both convert to false.
std::vector<OverviewColumn> addressIdCardColumns() {
  return {{{"IdKarte_Nummer", "Ident.Karte Nr."}, "IDKARTEN_NUMMER"},
          {{"IdKarte_Verfallsdatum", "Ident.Karte verfällt am"},
           "IDKARTEN_VERFALLSDATUM",
           OverviewValue::Date},
          {{"IdKarte_Ausstellungsdatum", "Ident.Karte ausgestellt am"},
           "IDKARTEN_AUSSTELLUNGSDATUM",
           OverviewValue::Date},
          {{"IdKarte_Gemeinde", "Ident.Karte ausgestellt in"}, "IDKARTEN_GEMEINDE"},
          {{"Pensionist", "Pensionist/in"},
           "IS_PENSIONIST",
           OverviewValue::Convert,
           [](const QVariant& flag) { return QVariant(flag.toInt() == 1); }},
          {{"Beruf", "Beruf"}, "BERUF"}};
}

}  // namespace qdl

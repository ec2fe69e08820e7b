/*
 * Binds the controls of a place and its street rows to a TPlz_ort record and leaves the general
 * loading, checking and storing to BoundEditWindow. The constructor sets up what does not depend
 * on a record: control exits, the country lookup and the required fields. SetDataObject then ties
 * the controls to one record's fields, so it has to run before LoadControls and the detail
 * overrides, which use Plz_ort without testing it. The place key is not typed but rebuilt on each
 * store.
 */
#include "addresses/fPlz_ortEdit.h"

#include "addresses/uPlz_ort.h"
#include "framework/data/uClassCollector.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uTranslate.h"
#include "ui_fPlz_ortEdit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QTreeWidget>

namespace {

// Column 0 of the street tree belongs to the record number; FillDetailNode writes the street's
// values from column 1 on.
constexpr int kRecordNrColumn = 0;

// The shell's country record, found by its class name.
std::unique_ptr<TBaseVKey> createCountryLookup() {
  const qdl::RecordClass* land = qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TLand"));
  // An unregistered class gives null, and the constructor then binds no lookup to the country
  // field.
  if (!land) return nullptr;
  std::unique_ptr<TBaseVKey> lookup = land->create(nullptr);
  lookup->SetSkipDetails(true);
  return lookup;
}

// Messages in the operator's language.
QString message(const char* text) {
  const QString german = QString::fromUtf8(text);
  return Translator ? Translator->TranslateText(german, 1) : german;
}

}  // namespace

TfmPlz_ortEdit::TfmPlz_ortEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmPlz_ortEdit>()) {
  setObjectName(QStringLiteral("fmPlz_ortEdit"));
  ui->setupUi(this);
  edOrt = ui->edOrt;
  edPlz = ui->edPlz;
  edProvinz = ui->edProvinz;
  edLand_id = ui->edLand_id;
  dxStrasse = ui->dxStrasse;
  edStrasse_Plz = ui->edStrasse_Plz;
  edStrasse_Strasse = ui->edStrasse_Strasse;
  edStrasse_Art = ui->edStrasse_Art;
  edStrasse_Zusatz = ui->edStrasse_Zusatz;
  edStrasse_Ort = ui->edStrasse_Ort;
  sbNeueStrasse = ui->sbNeueStrasse;
  sbLoeschenStrasse = ui->sbLoeschenStrasse;
  sbSpeichernStrasse = ui->sbSpeichernStrasse;
  sbAbbruchStrasse = ui->sbAbbruchStrasse;
  AdoptPages(ui->pcDesigned);
  // The key is made of postal code and place name.
  laBez->hide();
  edvKey->hide();
  edvKey->setMaxLength(50);
  for (QWidget* control : {edOrt, edPlz, edProvinz, edLand_id, edStrasse_Plz, edStrasse_Strasse,
                           edStrasse_Art, edStrasse_Zusatz, edStrasse_Ort})
    BindControlExit(control);
  connect(edLand_id, &TEnhEdit::OnButtonClick, this,
          [this] { qdl::guarded([this] { edLookupButtonClick(edLand_id); }); });
  Land = createCountryLookup();
  if (Land) BindLookup(edLand_id, Land.get());
  BindLookupRule(edLand_id, LookupRule::Required, message("Land darf nicht leer sein."));
  BindRequired(edPlz, message("Plz darf nicht leer sein."));
  BindRequired(edOrt, message("Ort darf nicht leer sein."));
  // Marked as Detail, these two rules apply to the street row being edited and not to the place
  // itself.
  BindRequired(edStrasse_Plz, message("Plz darf nicht leer sein."), qdl::CheckKind::Detail);
  BindRequired(edStrasse_Strasse, message("Strasse darf nicht leer sein."), qdl::CheckKind::Detail);
}

TfmPlz_ortEdit::~TfmPlz_ortEdit() = default;

void TfmPlz_ortEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  Plz_ort = dynamic_cast<TPlz_ort*>(dataObject);
  if (!Plz_ort) return;
  BindFields({qdl::bindField(edOrt, Plz_ort->ORT), qdl::bindField(edPlz, Plz_ort->PLZ),
              qdl::bindField(edProvinz, Plz_ort->PROVINZ), LookupKey(edLand_id, Plz_ort->LAND_ID)});
  // BindDetail is given the address of the record's own street object, so the record must stay
  // alive as long as the window works on it.
  TPlz_ort_strasse& strasse = *Plz_ort->Plz_ort_strasse;
  BindDetail(
      {&strasse, dxStrasse, kRecordNrColumn, sbNeueStrasse, sbSpeichernStrasse, sbAbbruchStrasse,
       sbLoeschenStrasse, nullptr},
      edStrasse_Plz,
      {qdl::bindField(edStrasse_Plz, strasse.PLZ),
       qdl::bindField(edStrasse_Strasse, strasse.STRASSE),
       qdl::bindField(edStrasse_Art, strasse.ART), qdl::bindField(edStrasse_Zusatz, strasse.ZUSATZ),
       qdl::bindField(edStrasse_Ort, strasse.ORT)});
}

void TfmPlz_ortEdit::LoadControls() {
  BoundEditWindow::LoadControls();
  LoadDetailTree(Plz_ort->Plz_ort_strasse.get(), dxStrasse);
}

void TfmPlz_ortEdit::StoreControls() {
  // Must come before the base call, so that the base stores the new key: postal code 12345 and
  // place Musterort give 12345Musterort, with nothing in between.
  edvKey->setText(edPlz->text() + edOrt->text());
  BoundEditWindow::StoreControls();
}

void TfmPlz_ortEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  BoundEditWindow::FillDetailNode(detail, node, keep);
  const TPlz_ort_strasse& strasse = *Plz_ort->Plz_ort_strasse;
  node->setText(1, strasse.PLZ);
  node->setText(2, strasse.STRASSE);
  node->setText(3, strasse.ART);
  node->setText(4, strasse.ZUSATZ);
  node->setText(5, strasse.ORT);
}

void TfmPlz_ortEdit::SetDetailDefaults(TBaseDetail* detail) {
  BoundEditWindow::SetDetailDefaults(detail);
  // A new street lies in the place as the window shows it. The row takes the defaults too, so
  // that a row nobody typed into counts as unchanged; checks made before them no longer stand.
  TPlz_ort_strasse& strasse = *Plz_ort->Plz_ort_strasse;
  strasse.PLZ = edPlz->text();
  // No type is proposed: a street takes one only when the user gives it.
  strasse.ART.clear();
  strasse.ORT = edOrt->text();
  // The controls are reloaded after the fields are set; the other order would leave them showing
  // the row without its defaults.
  LoadDetailControls(detail);
  // Just the three fields set above are rechecked, and silently, so a new row opens without a
  // message even when the place has no postal code yet.
  for (QWidget* control : {edStrasse_Plz, edStrasse_Art, edStrasse_Ort})
    CheckControl(control, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                 qdl::CheckKind::Detail);
}

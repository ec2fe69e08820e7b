/*
 * Edit window for an escort service record and its positions. The constructor does the wiring that
 * does not depend on a record: controls, number drawing, lookups and checks. SetDataObject then
 * ties the controls to the fields of the given record and to its Positionen. Begleitdienst is the
 * state the methods share; loading, storing and filling the position tree dereference it, so a
 * record has to be set first. The overrides let BoundEditWindow do the general work and add what
 * is particular to this record.
 */
#include "care/fBegleitdienstEdit.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uConvertError.h"
#include "base/uNumberFormat.h"
#include "care/uBegleitdienst.h"
#include "care/uInstitution.h"
#include "framework/ui/uEnhEdit.h"
#include "ui_fBegleitdienstEdit.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <optional>

namespace begleitdienstedit {

// This column is hidden in the tree and named to BindDetail as the record number's column; the
// visible texts start at column 1.
constexpr int kRecordNrColumn = 0;

QString escortPersonName(const TAdresse& address) { return address.NAME1 + u' ' + address.VORNAME; }

// The minutes of a duration field; none when the text is no duration.
std::optional<int> durationMinutes(TEnhEdit* edit) {
  // Keeps two cases apart: an empty field is a duration of 0, while text that cannot be converted
  // gives no value. The change test needs the difference; the check and the storing treat both as
  // 0.
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) return 0;
  try {
    return TimeTextToMinutes(text);
  } catch (const qdl::ConvertError&) {
    return std::nullopt;
  }
}

}  // namespace begleitdienstedit

namespace bedit = begleitdienstedit;

TfmBegleitdienstEdit::TfmBegleitdienstEdit(QWidget* parent)
    : BoundEditWindow(parent), ui(std::make_unique<Ui::TfmBegleitdienstEdit>()) {
  setObjectName(QStringLiteral("fmBegleitdienstEdit"));
  ui->setupUi(this);
  // The member pointers can be taken only now, since setupUi creates the controls they point to.
  edLinie = ui->edLinie;
  edAdresse_Id = ui->edAdresse_Id;
  laAdresse_id = ui->laAdresse_id;
  edAdresse_Id_Fahrer = ui->edAdresse_Id_Fahrer;
  laAdresse_Id_Fahrer = ui->laAdresse_Id_Fahrer;
  edDatum_Von = ui->edDatum_Von;
  edDatum_Bis = ui->edDatum_Bis;
  edJahr = ui->edJahr;
  edNummer = ui->edNummer;
  meInfoAdresse = ui->meInfoAdresse;
  edInstitution_Id = ui->edInstitution_Id;
  cbArt_Anstellung = ui->cbArt_Anstellung;
  paPosition = ui->paPosition;
  dxPosition = ui->dxPosition;
  sbPosition_New = ui->sbPosition_New;
  sbPosition_Delete = ui->sbPosition_Delete;
  btPosition_Save = ui->btPosition_Save;
  btPosition_Cancel = ui->btPosition_Cancel;
  edPosition_Datum = ui->edPosition_Datum;
  edPosition_Dauer = ui->edPosition_Dauer;
  edPosition_Preis = ui->edPosition_Preis;
  cbPosition_Status = ui->cbPosition_Status;
  mePosition_Info = ui->mePosition_Info;
  AdoptPages(ui->pcDesigned);
  laBez->setText(QStringLiteral("Fortl. Nummer"));
  edvKey->SetCheckMode(TEnhEdit::cInteger);
  // The lambdas use Begleitdienst only when they are called, so they can be set up before a record
  // exists. The address of the entry is kept for StoreControls, so the entry must stay in place
  // when the next one is added. A drawn number goes into both the control and the record.
  drawnKey_ = &SaveNumbers().Add([this] { return edvKey->text().toInt(); },
                                 [this](int number) {
                                   edvKey->setText(QString::number(number));
                                   Begleitdienst->VKey = edvKey->text();
                                 },
                                 [this] { return Begleitdienst->GetNextNumber(); });
  // This number runs per year and is drawn for the year in edJahr at that moment, so the year must
  // be filled in before the drawing.
  drawnNumber_ =
      &SaveNumbers().Add([this] { return edNummer->GetIntValue(); },
                         [this](int number) {
                           edNummer->SetIntValue(number);
                           Begleitdienst->NUMMER = number;
                         },
                         [this] { return Begleitdienst->NextNumberOfYear(edJahr->GetIntValue()); });
  dxPosition->setColumnHidden(bedit::kRecordNrColumn, true);

  for (QWidget* control : std::initializer_list<QWidget*>{
           edLinie, edAdresse_Id, edAdresse_Id_Fahrer, edDatum_Von, edDatum_Bis, edJahr, edNummer,
           edInstitution_Id, cbArt_Anstellung, edPosition_Datum, edPosition_Dauer, edPosition_Preis,
           cbPosition_Status, mePosition_Info})
    BindControlExit(control);
  BindLookupButtons({edAdresse_Id, edAdresse_Id_Fahrer, edInstitution_Id});

  // Person and driver each get their own address record. With a shared one, looking up the driver
  // would replace the person whose name and note are shown. The records must exist before
  // BindLookup, which receives their plain pointers; ownership stays with the window's members.
  Adresse = qdl::createRecord<TAdresse>();
  Adresse->SetSkipDetails(true);
  AdresseFahrer = qdl::createRecord<TAdresse>();
  AdresseFahrer->SetSkipDetails(true);
  Institution = qdl::createRecord<TInstitution>();
  Institution->SetSkipDetails(true);
  BindLookup(edAdresse_Id, Adresse.get(), laAdresse_id,
             [this] { return bedit::escortPersonName(*Adresse); });
  BindLookup(edAdresse_Id_Fahrer, AdresseFahrer.get(), laAdresse_Id_Fahrer,
             [this] { return bedit::escortPersonName(*AdresseFahrer); });
  BindLookup(edInstitution_Id, Institution.get());
  BindRequired(edvKey);  // named as its caption reads
  BindLookupRule(edAdresse_Id, LookupRule::Required,
                 QStringLiteral("Begleitperson darf nicht leer sein."));
  BindLookupRule(edAdresse_Id_Fahrer, LookupRule::Required,
                 QStringLiteral("Fahrer darf nicht leer sein."));
  // Optional; a typed name that names nothing stays with its message.
  BindLookupRule(edInstitution_Id, LookupRule::Optional);
  // Marked as a detail check because the date belongs to a position, not to the escort service
  // itself.
  BindRequired(edPosition_Datum, QStringLiteral("Datum der Position muss angegeben sein"),
               qdl::CheckKind::Detail);
  BindCheck(edJahr, [this](qdl::Interaction) {
    // A year of 0 counts as not filled in.
    return CheckCondition(edJahr->GetIntValue() != 0, edJahr,
                          QStringLiteral("Jahr darf nicht leer sein."));
  });
  BindCheck(edDatum_Von, [this](qdl::Interaction) {
    // The year follows the start date.
    if (edDatum_Von->GetDateValue().isValid()) {
      // This check never refuses; it is used for its effect on edJahr. With a start date of
      // 15.12.2024 the year becomes 2024, replacing one typed by hand, while an invalid date
      // leaves the year alone. As the year was changed by code, its own check is run again,
      // silently and without relying on a remembered result.
      edJahr->SetIntValue(edDatum_Von->GetDateValue().year());
      CheckControl(edJahr, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                   qdl::CheckKind::Master);
    }
    return true;
  });
  BindCheck(edPosition_Dauer, [this](qdl::Interaction) {
    // An empty field, unreadable text and a zero duration all end up as 0 here and get the same
    // message.
    return CheckCondition(bedit::durationMinutes(edPosition_Dauer).value_or(0) != 0,
                          edPosition_Dauer,
                          QStringLiteral("Dauer der Position muss angegeben sein"));
  });
}

// Defined here because deleting the Ui object needs its complete type, which the included ui
// header supplies.
TfmBegleitdienstEdit::~TfmBegleitdienstEdit() = default;

void TfmBegleitdienstEdit::SetDataObject(TBaseVKey* dataObject) {
  BoundEditWindow::SetDataObject(dataObject);
  // Null when the object is missing or of another type; then none of the bindings below are made.
  Begleitdienst = dynamic_cast<TBegleitdienst*>(dataObject);
  if (!Begleitdienst) return;
  TBegleitdienst& record = *Begleitdienst;
  BindFields({qdl::bindField(edLinie, record.LINIE), LookupKey(edAdresse_Id, record.ADRESSE_ID),
              LookupKey(edAdresse_Id_Fahrer, record.ADRESSE_ID_FAHRER),
              // A name that cannot be resolved leaves no institution.
              LookupKey(edInstitution_Id, record.INSTITUTION_ID, qdl::KeyUse::EmptyIsNone),
              qdl::bindField(edDatum_Von, record.DATUM_VON),
              qdl::bindField(edDatum_Bis, record.DATUM_BIS), qdl::bindField(edJahr, record.JAHR),
              qdl::bindField(edNummer, record.NUMMER),
              qdl::bindIndex(cbArt_Anstellung, record.ART_ANSTELLUNG)});
  // Positionen is dereferenced without a test, so the record must bring it along. The lambdas
  // below refer to this very object, which therefore has to live as long as the bindings do.
  TBegleitdienst_Position& position = *record.Positionen;
  // A duration that is no time counts as a change and is stored as none.
  qdl::BoundField duration = qdl::bindTime(edPosition_Dauer, position.DAUER);
  // Unreadable text must not leave the old duration in the record, so it becomes 0.
  duration.Store = [this, &position] {
    position.DAUER = bedit::durationMinutes(edPosition_Dauer).value_or(0);
  };
  duration.Differs = [this, &position] {
    // Comparing optionals makes unreadable text differ from any stored value. An empty field
    // equals a stored 0 and so is no change.
    return bedit::durationMinutes(edPosition_Dauer) != std::optional<int>(position.DAUER);
  };
  // The duration binding is moved in here, so its Store and Differs have to be replaced before
  // this call.
  BindDetail({&position, dxPosition, bedit::kRecordNrColumn, sbPosition_New, btPosition_Save,
              btPosition_Cancel, sbPosition_Delete, nullptr},
             edPosition_Datum,
             {qdl::bindField(edPosition_Datum, position.DATUM), std::move(duration),
              qdl::bindField(edPosition_Preis, position.PREIS),
              qdl::bindIndex(cbPosition_Status, position.STATUS),
              qdl::bindField(mePosition_Info, position.INFO)});
}

// The escort person's note shows beside the person.
void TfmBegleitdienstEdit::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                           bool changed) {
  BoundEditWindow::SetLookupValues(edit, lookupObject, found, changed);
  // A person who is not found clears the note, so that the previous person's note does not stay
  // beside the new entry.
  if (edit == edAdresse_Id) meInfoAdresse->setPlainText(found ? Adresse->INFO : QString());
}

void TfmBegleitdienstEdit::SetReadOnlyState() {
  BoundEditWindow::SetReadOnlyState();
  // Set after the base class, so that these two stay locked whatever state it chose: the key is a
  // drawn number, and the note belongs to the address and is only shown here.
  edvKey->setReadOnly(true);
  meInfoAdresse->setReadOnly(true);
}

void TfmBegleitdienstEdit::LoadControls() {
  BoundEditWindow::LoadControls();
  LoadDetailTree(Begleitdienst->Positionen.get(), dxPosition);
}

void TfmBegleitdienstEdit::StoreControls() {
  // Drawn before the base class stores the controls, so that a fresh number is already in its
  // field when the bound fields are written to the record.
  drawnKey_->DrawIfEmpty();
  drawnNumber_->DrawIfEmpty();
  BoundEditWindow::StoreControls();
}

void TfmBegleitdienstEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  BoundEditWindow::FillDetailNode(detail, node, keep);
  // The texts come from Positionen and not from the detail argument, so it must stand on the row
  // this node shows.
  const TBegleitdienst_Position& position = *Begleitdienst->Positionen;
  node->setText(1, position.DATUM.isValid() ? position.DATUM.toString(QStringLiteral("dd.MM.yyyy"))
                                            : QString());
  node->setText(2, MinutesToTimeText(position.DAUER, false));
  node->setText(3, qdl::formatFloat(QStringLiteral("0,.00"), position.PREIS));
  // The value is worked out from duration and price for display; no field of the position is
  // written.
  node->setText(4, qdl::formatFloat(QStringLiteral("0,.00"),
                                    qdl::escortPositionValue(position.DAUER, position.PREIS)));
  node->setText(5, qdl::escortStatusText(position.STATUS));
  node->setText(6, position.INFO.trimmed());
  for (int column : {2, 3, 4}) node->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

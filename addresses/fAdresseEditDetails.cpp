// The detail pages of the address window: the property list, the volunteer functions, the six
// certificate lists, the overview of everything the address takes part in, and the document
// folder's page.

#include "addresses/fAdresseEdit.h"

#include "addresses/fDokumentenexplorer.h"
#include "addresses/uAdresse.h"
#include "addresses/uEigenschaft.h"
#include "base/uClock.h"
#include "base/uDisplayValue.h"
#include "base/uNumberFormat.h"
#include "base/uRoundValue.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uTranslate.h"
#include "platform/grid/GridColumn.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridPrint.h"
#include "platform/grid/GridView.h"
#include "platform/grid/GridViewState.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <map>

namespace fadresseedit_details {

// The tree columns after the hidden RecordNr.
constexpr int kAddressDetailRecordNr = 0;
const QColor kInactivePropertyColor(128, 128, 128);
// Shared by the trees and the overview, so 3 May 2024 reads "03.05.2024" in both.
const QString kAddressDetailDateFormat = QStringLiteral("dd.MM.yyyy");

// Formats a date with no lower limit on the year. The first date column of the certificate trees
// and the "Von" parts of the overview use it directly.
QString detailDateText(const QDate& date) {
  return qdl::formatDate(date, kAddressDetailDateFormat);
}

// Dates up to 1950 stand for "none" in these lists.
QString detailLaterDateText(const QDate& date) {
  // The year is tested, not the exact day: 31.12.1950 gives an empty text, 01.01.1951 is shown.
  // Only the display is affected, the stored date stays as it is.
  return date.isValid() && date.year() > 1950 ? detailDateText(date) : QString();
}

// Compares the date in a control with the stored one. Two missing dates count as equal, and a date
// on one side only is a difference. Validity is compared first, so the dates themselves are
// compared only when both exist.
bool detailSameDate(TEnhEdit* edit, const QDate& stored) {
  const QDate shown = edit->GetDateValue();
  return shown.isValid() == stored.isValid() && (!shown.isValid() || shown == stored);
}

// A date of the overview's queries, which the data access gives as "yyyy-MM-dd" (a time of day
// may follow): read as a date, in no locale. An empty or unreadable value is none.
QDate overviewDate(const QString& text) {
  // "2024-05-03 00:00:00" is cut to "2024-05-03" before parsing, because the format has to match
  // the whole text. An empty text gives an invalid date, which the "Bis" parts of the overview
  // then leave out.
  return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Turns a participant's status into the part appended to an overview line. Only 1, 2 and 3 have
// their own texts; an empty or unreadable value is treated as 0 and, like any other number, reads
// "angemeldet". So "2" gives "; Status: wartet" and "" gives "; Status: angemeldet".
QString overviewStatusText(const QString& value) {
  bool ok = false;
  const int status = value.trimmed().toInt(&ok);
  switch (ok ? status : 0) {
    case 1:
      return QStringLiteral("; Status: definitv");
    case 2:
      return QStringLiteral("; Status: wartet");
    case 3:
      return QStringLiteral("; Status: storniert");
    default:
      return QStringLiteral("; Status: angemeldet");
  }
}

// The row controls of one certificate list.
struct CertificateControls {
  // Not owned: the address holds the list and the window's widgets are only referred to. The table
  // is built anew for each use and should not be kept beyond a change of the address.
  qdl::AddressCertificate* list;
  QTreeWidget* tree;
  TEnhEdit* date;
  TEnhEdit* note;
  TEnhEdit* due;
  // Null for the other five lists, so each use has to test the pointer first. It also decides
  // which column layout FillDetailNode writes.
  TEnhEdit* hours;  // work safety only
  QCheckBox* done;  // work safety only
  // Selects DATUM_AUSGESTELLT instead of DATUM_BESUCHT. Loading, storing, showing and comparing
  // must all make the same choice, otherwise a date would be read from one column and written to
  // the other.
  bool issued;      // criminal record: the date is the day of issue and not required
};

// One table drives all six certificate pages, so the methods below loop over it instead of
// repeating themselves per list. The entries are filled by position and must follow the order of
// the fields in CertificateControls. Without an address the table is empty and those loops do
// nothing.
std::vector<CertificateControls> addressCertificates(const TfmAdresseEdit& form) {
  if (!form.Adresse) return {};
  TAdresse& a = *form.Adresse;
  return {
      {a.Adresse_Brandschutz.get(), form.dxBrandschutz, form.edBrandschutz_Datum,
       form.edBrandschutz_Notiz, form.edBrandschutz_DatumGueltigBis, nullptr, nullptr, false},
      {a.Adresse_Arbeitsmedizin.get(), form.dxArbeitsmedizin, form.edArbeitsmedizin_Datum,
       form.edArbeitsmedizin_Notiz, form.edArbeitsmedizin_DatumGueltigBis, nullptr, nullptr,
       false},
      {a.Adresse_Defibrillator.get(), form.dxDefibrillator, form.edDefibrillator_Datum,
       form.edDefibrillator_Notiz, form.edDefibrillator_DatumGueltigBis, nullptr, nullptr, false},
      {a.Adresse_Erstehilfe.get(), form.dxErsteHilfe, form.edErsteHilfe_Datum,
       form.edErsteHilfe_Notiz, form.edErsteHilfe_DatumGueltigBis, nullptr, nullptr, false},
      {a.Adresse_Arbeitssicherheit.get(), form.dxArbeitssicherheit, form.edArbeitssicherheit_Datum,
       form.edArbeitssicherheit_Notiz, form.edArbeitssicherheit_DatumGueltigBis,
       form.edArbeitssicherheit_AnzahlStunden, form.cbArbeitssicherheit_Abgeschlossen, false},
      {a.Adresse_Strafauszug.get(), form.dxStrafauszug, form.edStrafauszug_Datum,
       form.edStrafauszug_Notiz, form.edStrafauszug_DatumGueltigBis, nullptr, nullptr, true},
  };
}

// Finds the entry of a list by comparing pointers. The result points into `all`, so the caller
// must keep that vector in a named variable for as long as it uses the entry; passing a temporary
// would leave the pointer dangling. Null means the list is not a certificate list, for example the
// properties.
const CertificateControls* addressCertificateOf(const std::vector<CertificateControls>& all,
                                         const TBaseDetail* detail) {
  for (const CertificateControls& c : all)
    if (c.list == detail) return &c;
  return nullptr;
}

}  // namespace fadresseedit_details

using namespace fadresseedit_details;

// Builds the grid of the overview page in code: grouped by the kind of entry, with the running
// number hidden. It creates only columns and model; the rows come from FillOverview each time the
// page is opened. It has to run before that, since FillOverview uses the grid without testing the
// pointer.
void TfmAdresseEdit::CreateOverviewGrid() {
  QWidget* host = paUebersicht;
  cxGridUebersichtDBTableView =
      new grid::View(QStringLiteral("cxGridUebersichtDBTableView"), host);
  cxGridUebersichtDBTableView->setObjectName(QStringLiteral("cxGridUebersicht"));
  grid::ViewState& view = cxGridUebersichtDBTableView->State();
  cxGridUebersichtDBTableViewART = view.AddColumn(QStringLiteral("cxGridUebersichtDBTableViewART"),
                                                  QStringLiteral("ART"), QStringLiteral("Art"));
  cxGridUebersichtDBTableViewBESCHREIBUNG =
      view.AddColumn(QStringLiteral("cxGridUebersichtDBTableViewBESCHREIBUNG"),
                     QStringLiteral("BESCHREIBUNG"), QStringLiteral("Beschreibung"));
  cxGridUebersichtDBTableViewBESCHREIBUNG->Width = 500;
  cxGridUebersichtDBTableViewID = view.AddColumn(QStringLiteral("cxGridUebersichtDBTableViewID"),
                                                 QStringLiteral("ID"), QStringLiteral("ID"));
  cxGridUebersichtDBTableViewID->Visible = false;
  grid::MemoryModel* model = cxGridUebersichtDBTableView->UseMemoryMode();
  // The order of these fields is the order of the values in each AppendRow of FillOverview. The
  // names must match those given to AddColumn above.
  model->SetFields({QStringLiteral("ART"), QStringLiteral("BESCHREIBUNG"), QStringLiteral("ID")});
  model->ShowGroupFooters = false;
  // Grouping by ART collects the entries under headings such as "Mitgliedschaft" or "Kurs
  // Teilnehmer", so the text in that column is also the group's title.
  view.SetGroupItems({cxGridUebersichtDBTableViewART});
  cxGridUebersichtDBTableView->SetColumnFiltering(false);
  host->layout()->addWidget(cxGridUebersichtDBTableView);
  connect(sbDrucken, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbDruckenClick(); }); });
}

// Ties each detail list to its tree and buttons. It should run once per window: every run connects
// the New button of the properties again, and one click would then open the selection several
// times. Without an address nothing is bound.
void TfmAdresseEdit::BindDetailPages() {
  if (!Adresse) return;
  TAdresse& a = *Adresse;
  // The property list adds rows by choosing from the catalogue; New is its own.
  BindDetailPage({a.Adresse_Eigenschaft.get(), dxEigenschaft, kAddressDetailRecordNr, nullptr, nullptr, nullptr,
                  sbEigenschaft_Delete, nullptr});
  connect(sbEigenschaft_New, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbEigenschaft_NewClick(); }); });
  BindDetailPage({a.Adresse_Ehrenamtliche.get(), dxEhrenamtliche, kAddressDetailRecordNr, sbEhrenamtliche_New,
                  btEhrenamtliche_Save, btEhrenamtliche_Cancel, sbEhrenamtliche_Delete, nullptr});
  for (const CertificateControls& c : addressCertificates(*this)) {
    QWidget* panel = c.tree->parentWidget();
    // The buttons are found by name from the tree: "dxBrandschutz" gives "Brandschutz", and from
    // that "sbBrandschutz_New", "btBrandschutz_Save", "btBrandschutz_Cancel" and
    // "sbBrandschutz_Delete". Renaming a tree or one of its buttons in the form breaks this
    // without a compile error, as findChild then returns null.
    const QString prefix = c.tree->objectName().mid(2);
    const auto button = [panel](const QString& name) {
      // Searches below the tree's parent widget, nested widgets included, so the buttons have to
      // lie on the same panel as the tree. QAbstractButton is the common base that lets any kind
      // of button be found.
      return panel->findChild<QAbstractButton*>(name);
    };
    BindDetailPage({c.list, c.tree, kAddressDetailRecordNr, button(QStringLiteral("sb") + prefix + QStringLiteral("_New")),
                    button(QStringLiteral("bt") + prefix + QStringLiteral("_Save")),
                    button(QStringLiteral("bt") + prefix + QStringLiteral("_Cancel")),
                    button(QStringLiteral("sb") + prefix + QStringLiteral("_Delete")), nullptr});
  }
  // The entry controls of the volunteer functions and of all six certificate lists. The properties
  // have none, because their rows are only chosen and never typed. A control added to one of these
  // pages has to be added here too.
  for (QWidget* control : std::initializer_list<QWidget*>{
           cbEhrenamtliche_Beschreibung_Funktion, edEhrenamtliche_Von, edEhrenamtliche_Bis,
           edBrandschutz_Datum, edBrandschutz_Notiz, edBrandschutz_DatumGueltigBis,
           edArbeitsmedizin_Datum, edArbeitsmedizin_Notiz, edArbeitsmedizin_DatumGueltigBis,
           edDefibrillator_Datum, edDefibrillator_Notiz, edDefibrillator_DatumGueltigBis,
           edErsteHilfe_Datum, edErsteHilfe_Notiz, edErsteHilfe_DatumGueltigBis,
           edArbeitssicherheit_Datum, edArbeitssicherheit_AnzahlStunden,
           edArbeitssicherheit_DatumGueltigBis, cbArbeitssicherheit_Abgeschlossen,
           edArbeitssicherheit_Notiz, edStrafauszug_Datum, edStrafauszug_Notiz,
           edStrafauszug_DatumGueltigBis})
    BindControlExit(control);
}

// Offers the functions already used by any address as suggestions. There is no catalogue behind
// them: a newly typed function appears in the list once it has been saved and this method runs
// again.
void TfmAdresseEdit::LoadVolunteerFunctions() {
  cbEhrenamtliche_Beschreibung_Funktion->clear();
  TCustomDataAccess access;
  // Open already stands on the first row and tells whether there is one, so the loop reads first
  // and calls Next afterwards. An empty result skips the body.
  for (bool row = access.Open(QStringLiteral("Select distinct Beschreibung_funktion from "
                                             "Adresse_ehrenamtliche order by "
                                             "Beschreibung_funktion"));
       row; row = access.Next())
    cbEhrenamtliche_Beschreibung_Funktion->addItem(access.GetValueByIndex(0));
  access.Close();
  // Qt makes the first item current when it is added to an empty combo box. Without this reset the
  // first function would stand in the field as if it had been entered.
  cbEhrenamtliche_Beschreibung_Funktion->setCurrentIndex(-1);
}

// Fills all eight trees from the lists of the address. The property names have to be read before
// the property tree is loaded, because FillDetailNode looks them up in propertyNames_ and shows an
// empty name for an ID it does not find.
void TfmAdresseEdit::LoadDetailTrees() {
  if (!Adresse) return;
  // The names of the properties, read once for the whole list.
  propertyNames_.clear();
  // The catalogue is read only when the address has properties. After adding the first property
  // the map is therefore still empty, which is why sbEigenschaft_NewClick comes back through this
  // method.
  if (Adresse->Adresse_Eigenschaft->GetRowCount() > 0) {
    for (bool row = Eigenschaft->Open(QString()); row; row = Eigenschaft->Next())
      propertyNames_[Eigenschaft->ID] = {Eigenschaft->BESCHREIBUNG_1, Eigenschaft->IS_INAKTIV};
    Eigenschaft->Close();
  }
  LoadDetailTree(Adresse->Adresse_Eigenschaft.get(), dxEigenschaft);
  // Column 1 holds the name written by FillDetailNode, so the properties appear by name and not in
  // the order of their rows. Sorting comes after loading, when the texts are there.
  dxEigenschaft->sortItems(1, Qt::AscendingOrder);
  LoadDetailTree(Adresse->Adresse_Ehrenamtliche.get(), dxEhrenamtliche);
  for (const CertificateControls& c : addressCertificates(*this)) LoadDetailTree(c.list, c.tree);
  UpdateHoursFooter();
}

// Lets the user choose several properties from the catalogue and adds a row for each one the
// address does not hold yet. The rows go into the list in memory, not to the database here. A
// cancelled selection changes nothing.
void TfmAdresseEdit::sbEigenschaft_NewClick() {
  if (!Adresse || EditMode == TEditMode::emView) return;
  QStringList keys;
  // Only active properties are offered. An inactive one the address already holds stays in its
  // list and is merely marked there.
  if (!Eigenschaft->SelectMultiple(keys, QString(),
                                   BuildSqlConditionInt(QStringLiteral("IS_INAKTIV"),
                                                        QStringLiteral("="), 0)))
    return;
  TAdresse_Eigenschaft* list = Adresse->Adresse_Eigenschaft.get();
  for (const QString& key : keys) {
    bool ok = false;
    const int id = key.toInt(&ok);
    // The keys arrive as text. "12" becomes ID 12, while an unreadable key, zero or a negative
    // number is skipped, and so is a property the address already has, which prevents a duplicate
    // row.
    if (!ok || id <= 0 || Adresse->HasEigenschaft(id)) continue;
    // NewRow comes first so that the ID is set on the new row and not on the one that was current;
    // PostRow then takes it into the list.
    list->NewRow();
    list->EIGENSCHAFT_ID = id;
    list->PostRow();
  }
  LoadDetailTrees();
}

// ---- framework slots of the lists -----------------------------------------------------------

QWidget* TfmAdresseEdit::GetFirstDetailControl(TBaseDetail* detail) {
  // The property list has no entry controls and falls through to the base class, as does any list
  // not known here.
  if (Adresse && detail == Adresse->Adresse_Ehrenamtliche.get())
    return cbEhrenamtliche_Beschreibung_Funktion;
  const std::vector<CertificateControls> all = addressCertificates(*this);
  if (const CertificateControls* c = addressCertificateOf(all, detail)) return c->date;
  return TfmBaseEditMaster::GetFirstDetailControl(detail);
}

void TfmAdresseEdit::EnableDetailButtons(TBaseDetail* detail,
                                         const qdl::DetailButtonStates& states) {
  TfmBaseEditMaster::EnableDetailButtons(detail, states);
  // This button was connected by hand and not passed to BindDetailPage, so the base class does not
  // know it and its state is set here. It depends on the edit mode alone, not on the row states.
  if (Adresse && detail == Adresse->Adresse_Eigenschaft.get())
    sbEigenschaft_New->setEnabled(EditMode != TEditMode::emView);
  if (Adresse && detail == Adresse->Adresse_Arbeitssicherheit.get()) UpdateHoursFooter();
}

// Copies the current row of a list into its entry controls. StoreDetailControls is the way back
// and IsDetailModified compares the same pairs, so a new field has to be added to all three.
void TfmAdresseEdit::LoadDetailControls(TBaseDetail* detail) {
  TfmBaseEditMaster::LoadDetailControls(detail);
  if (!Adresse) return;
  if (detail == Adresse->Adresse_Ehrenamtliche.get()) {
    const TAdresse_Ehrenamtliche& row = *Adresse->Adresse_Ehrenamtliche;
    // The text is set directly instead of choosing an item, since a stored function need not be
    // among the suggestions.
    cbEhrenamtliche_Beschreibung_Funktion->setEditText(row.BESCHREIBUNG_FUNKTION);
    edEhrenamtliche_Von->SetDateValue(row.DATUM_VON);
    edEhrenamtliche_Bis->SetDateValue(row.DATUM_BIS);
    return;
  }
  const std::vector<CertificateControls> all = addressCertificates(*this);
  const CertificateControls* c = addressCertificateOf(all, detail);
  if (!c) return;
  c->date->SetDateValue(c->issued ? c->list->DATUM_AUSGESTELLT : c->list->DATUM_BESUCHT);
  c->due->SetDateValue(c->list->DATUM_FAELLIG);
  c->note->setText(c->list->NOTIZ);
  if (c->hours) c->hours->SetFloatValue(c->list->STUNDE);
  if (c->done) c->done->setChecked(c->list->IS_ABGESCHLOSSEN);
}

// Copies the entry controls into the current row of the list, the reverse of LoadDetailControls.
// It does no checking of its own; the required fields are tested in CheckDetailControl.
void TfmAdresseEdit::StoreDetailControls(TBaseDetail* detail) {
  TfmBaseEditMaster::StoreDetailControls(detail);
  if (!Adresse) return;
  if (detail == Adresse->Adresse_Ehrenamtliche.get()) {
    TAdresse_Ehrenamtliche& row = *Adresse->Adresse_Ehrenamtliche;
    row.BESCHREIBUNG_FUNKTION = cbEhrenamtliche_Beschreibung_Funktion->currentText();
    row.DATUM_VON = edEhrenamtliche_Von->GetDateValue();
    row.DATUM_BIS = edEhrenamtliche_Bis->GetDateValue();
    return;
  }
  const std::vector<CertificateControls> all = addressCertificates(*this);
  const CertificateControls* c = addressCertificateOf(all, detail);
  if (!c) return;
  (c->issued ? c->list->DATUM_AUSGESTELLT : c->list->DATUM_BESUCHT) = c->date->GetDateValue();
  c->list->DATUM_FAELLIG = c->due->GetDateValue();
  c->list->NOTIZ = c->note->text();
  if (c->hours) c->list->STUNDE = c->hours->GetFloatValue();
  if (c->done) c->list->IS_ABGESCHLOSSEN = c->done->isChecked();
}

void TfmAdresseEdit::SetDetailDefaults(TBaseDetail* detail) {
  TfmBaseEditMaster::SetDetailDefaults(detail);
  // Only the control gets today's date, the row's DATUM_VON stays as it is. IsDetailModified knows
  // this difference and does not take the proposal for an entry by the user.
  if (Adresse && detail == Adresse->Adresse_Ehrenamtliche.get())
    edEhrenamtliche_Von->SetDateValue(qdl::currentDateTime().date());
}

// Writes the texts of one tree row from the fields of the list, so the list must stand on the row
// being shown. The column numbers have to match the headers of the trees.
void TfmAdresseEdit::FillDetailNode(TBaseDetail* detail, QTreeWidgetItem* node, bool& keep) {
  TfmBaseEditMaster::FillDetailNode(detail, node, keep);
  if (!Adresse) return;
  if (detail == Adresse->Adresse_Eigenschaft.get()) {
    // A property missing from the map gets an empty name and counts as active, so the row is still
    // shown and can be deleted.
    const auto found = propertyNames_.find(Adresse->Adresse_Eigenschaft->EIGENSCHAFT_ID);
    const bool inactive = found != propertyNames_.end() && found->second.second;
    node->setText(1, found != propertyNames_.end() ? found->second.first : QString());
    node->setData(2, Qt::UserRole, inactive ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    node->setCheckState(2, inactive ? Qt::Checked : Qt::Unchecked);
    // An inactive property the address still holds stands out in grey.
    for (int column = 0; column < dxEigenschaft->columnCount(); ++column)
      node->setBackground(column, inactive ? QBrush(kInactivePropertyColor) : QBrush());
    return;
  }
  if (detail == Adresse->Adresse_Ehrenamtliche.get()) {
    const TAdresse_Ehrenamtliche& row = *Adresse->Adresse_Ehrenamtliche;
    node->setText(1, row.BESCHREIBUNG_FUNKTION);
    node->setText(2, detailLaterDateText(row.DATUM_VON));
    node->setText(3, detailLaterDateText(row.DATUM_BIS));
    return;
  }
  const std::vector<CertificateControls> all = addressCertificates(*this);
  const CertificateControls* c = addressCertificateOf(all, detail);
  if (!c) return;
  // The first date is shown whatever its year, while the due date below is left empty up to 1950.
  node->setText(1, detailDateText(c->issued ? c->list->DATUM_AUSGESTELLT : c->list->DATUM_BESUCHT));
  // The work safety tree has two more columns, hours and completed, which move the due date and
  // note from columns 2 and 3 to 4 and 5.
  if (c->hours) {
    node->setText(2, qdl::formatFloat(QStringLiteral("0,.###"), c->list->STUNDE));
    node->setCheckState(3, c->list->IS_ABGESCHLOSSEN ? Qt::Checked : Qt::Unchecked);
    node->setText(4, detailLaterDateText(c->list->DATUM_FAELLIG));
    node->setText(5, c->list->NOTIZ);
  } else {
    node->setText(2, detailLaterDateText(c->list->DATUM_FAELLIG));
    node->setText(3, c->list->NOTIZ);
  }
}

// Adds up the hours of all rows of the work safety list, completed or not. It reads the rows and
// not the entry field; a row without hours counts as 0. Entries of 2.5 and 4 give 6.5. The total
// has at most two decimals, the single rows up to three.
void TfmAdresseEdit::UpdateHoursFooter() {
  if (!Adresse) return;
  // The hours of the listed entries.
  double hours = 0;
  for (const auto& row : Adresse->Adresse_Arbeitssicherheit->Rows())
    hours += row->Value(QStringLiteral("STUNDE")).toDouble();
  laArbeitssicherheit_Footer->setText(QStringLiteral("Anzahl Stunden: ") +
                                      qdl::formatFloat(QStringLiteral("0,.##"), hours));
}

// Checks one entry control, after the base class has accepted it. Required are the function of a
// volunteer row and the date attended of a certificate. The other controls, such as note, due date
// and hours, pass without a check here.
bool TfmAdresseEdit::CheckDetailControl(QWidget* control, qdl::Interaction interaction) {
  if (!TfmBaseEditMaster::CheckDetailControl(control, interaction)) return false;
  if (control == cbEhrenamtliche_Beschreibung_Funktion)
    return CheckCondition(
        !cbEhrenamtliche_Beschreibung_Funktion->currentText().isEmpty(), control,
        Translator ? Translator->TranslateText(
                         QStringLiteral("Beschreibung-Funktion für Ehrenamtliche muss angegeben sein"),
                         qdl::kMessageTexts)
                   : QStringLiteral("Beschreibung-Funktion für Ehrenamtliche muss angegeben sein"));
  for (const CertificateControls& c : addressCertificates(*this)) {
    // The criminal record is left out because its date of issue may be empty. The loop only looks
    // for the list the control belongs to, so at most one entry leads to a check.
    if (control != c.date || c.issued) continue;
    const QString message = QStringLiteral("Besucht am muss angegeben sein");
    return CheckCondition(c.date->GetDateValue().isValid(), control,
                          Translator ? Translator->TranslateText(message, qdl::kMessageTexts)
                                     : message);
  }
  return true;
}

// Tells whether the entry controls differ from the current rows, that is, whether something is
// typed but not yet stored. Rows already changed in the lists are the matter of
// AreDetailsModified. All lists are compared, whichever page is open, so controls and current rows
// must have been loaded together.
bool TfmAdresseEdit::IsDetailModified() const {
  if (TfmBaseEditMaster::IsDetailModified()) return true;
  if (!Adresse || EditMode == TEditMode::emView) return false;
  const TAdresse_Ehrenamtliche& function = *Adresse->Adresse_Ehrenamtliche;
  if (cbEhrenamtliche_Beschreibung_Funktion->currentText() != function.BESCHREIBUNG_FUNKTION ||
      !detailSameDate(edEhrenamtliche_Bis, function.DATUM_BIS))
    return true;
  // A new row's start date is today by default; only that untouched default is no change.
  if (!detailSameDate(edEhrenamtliche_Von, function.DATUM_VON)) {
    // RowIndex -1 marks a row not yet in the list. If today is 3 May, a new row showing 3 May with
    // no stored date is unchanged, while 4 May counts as a change. In an existing row any
    // difference counts.
    const bool untouchedDefault = function.RowIndex() == -1 &&
                                  edEhrenamtliche_Von->GetDateValue() ==
                                      qdl::currentDateTime().date();
    if (!untouchedDefault) return true;
  }
  for (const CertificateControls& c : addressCertificates(*this)) {
    const QDate first = c.issued ? c.list->DATUM_AUSGESTELLT : c.list->DATUM_BESUCHT;
    if (!detailSameDate(c.date, first) || !detailSameDate(c.due, c.list->DATUM_FAELLIG) ||
        c.note->text() != c.list->NOTIZ)
      return true;
    // Compared after rounding, because a value that went through the text of the control may
    // differ from the stored one in its last binary digits.
    if (c.hours && !SameValueRounded(8, c.hours->GetFloatValue(), c.list->STUNDE)) return true;
    if (c.done && c.done->isChecked() != c.list->IS_ABGESCHLOSSEN) return true;
  }
  return false;
}

// Tells whether a list has changed rows, for example a property added or deleted. A new list of
// the address has to be entered here, or its changes alone would not be noticed by this test.
bool TfmAdresseEdit::AreDetailsModified() const {
  if (TfmBaseEditMaster::AreDetailsModified()) return true;
  if (!Adresse) return false;
  const TAdresse& a = *Adresse;
  for (const TBaseDetail* list : std::initializer_list<const TBaseDetail*>{
           a.Adresse_Eigenschaft.get(), a.Adresse_Ehrenamtliche.get(), a.Adresse_Brandschutz.get(),
           a.Adresse_Defibrillator.get(), a.Adresse_Erstehilfe.get(),
           a.Adresse_Arbeitsmedizin.get(), a.Adresse_Arbeitssicherheit.get(),
           a.Adresse_Strafauszug.get()})
    if (list->IsModified()) return true;
  return false;
}

// ---- pages ----------------------------------------------------------------------------------

void TfmAdresseEdit::pcChange() {
  TfmBaseEditMaster::pcChange();
  // The overview is queried anew on each visit to its page, so it also shows volunteer functions
  // entered since the last one. The queries run only when the page is actually opened.
  if (pc->currentWidget() == tsUebersicht) FillOverview();
  if (pc->currentWidget() == tsDokumente)
    FrameDokumentenexplorer->ShowFolder(EditMode != TEditMode::emView);
}

// Collects everything the address takes part in, one query per kind, and describes each row in a
// single line. The helpers come first and the steps after them; a new kind needs only another step
// with its statement and its description. The volunteer functions alone come from memory.
void TfmAdresseEdit::FillOverview() {
  grid::MemoryModel* model = cxGridUebersichtDBTableView->MemoryModel();
  model->SetFields({QStringLiteral("ART"), QStringLiteral("BESCHREIBUNG"), QStringLiteral("ID")});
  int id = 0;
  // The ID is a running number over all kinds, starting at 1 on each fill. It is not a database
  // key and cannot be used to open the entry.
  const auto add = [&](const QString& art, const QString& text) {
    model->AppendRow({art, text, ++id});
  };
  const int addressID = edvKey->LookupID;
  db::Connection* connection = DataObject ? DataObject->Connection() : nullptr;
  // One step: its statement with the condition on the address, each row described. A statement
  // that fails (a table this database does not have) adds nothing.
  const auto step = [&](const QString& head, const QString& column, const QString& order,
                        const std::function<void(TCustomDataAccess&)>& describe) {
    TCustomDataAccess access(connection);
    // The statement is put together from three parts: `head` must end with "where ", the condition
    // on `column` follows, and `order` brings its own leading space or is empty. A column that
    // occurs in several joined tables has to be given with its table name.
    for (bool row = access.Open(head + BuildSqlEqualsInt(column, addressID) + order); row;
         row = access.Next())
      describe(access);
    access.Close();
  };
  const auto date = [](TCustomDataAccess& access, const char* field) {
    return overviewDate(access.GetValue(QString::fromLatin1(field)));
  };
  // "Bis" parts only for a date; "Von" parts always.
  const auto until = [](const QString& label, const QDate& to) {
    // Unlike the due dates in the trees, there is no limit at 1950 here: every valid date is
    // shown.
    return to.isValid() ? label + to.toString(kAddressDetailDateFormat) : QString();
  };

  // An open membership has no date of leaving and ends after "Aufnahme"; the "Austritt" part
  // follows only when there is one.
  step(QStringLiteral("select Mitgliedschaft_adresse.Mitgliedsnummer, "
                      "Mitgliedschaft_adresse.Aufnahmedatum, Mitgliedschaft_adresse.Austrittsdatum  "
                      "from Mitgliedschaft_adresse where "),
       QStringLiteral("Adresse_id"), QString(), [&](TCustomDataAccess& a) {
         add(QStringLiteral("Mitgliedschaft"),
             QStringLiteral("Nr. ") + a.GetValue(QStringLiteral("MITGLIEDSNUMMER")) +
                 QStringLiteral(" Aufnahme: ") + detailDateText(date(a, "AUFNAHMEDATUM")) +
                 until(QStringLiteral(" Austritt: "), date(a, "AUSTRITTSDATUM")));
       });
  step(QStringLiteral("Select Begleitdienst.Vkey, Begleitdienst.Linie, Begleitdienst.Datum_von, "
                      "Begleitdienst.Datum_bis  from Begleitdienst where "),
       QStringLiteral("Adresse_id"), QStringLiteral(" order by Datum_von desc"),
       [&](TCustomDataAccess& a) {
         add(QStringLiteral("Begleitdienst"),
             QStringLiteral("Linie ") + a.GetValue(QStringLiteral("LINIE")) +
                 QStringLiteral(" Von: ") + detailDateText(date(a, "DATUM_VON")) +
                 until(QStringLiteral(" Bis: "), date(a, "DATUM_BIS")));
       });
  // A holiday turn or sports event: `kind` and key, the participant's status, the period.
  const auto trip = [&](const QString& art, const QString& kind, bool withStatus) {
    // The texts and the flag are captured by copy because they end with the call of `trip`, while
    // the returned function runs later. The helpers may be captured by reference, as they live
    // until FillOverview returns. With key "S12", status 2 and both dates the line reads
    // "Ferienaufenthalt: S12; Status: wartet; Von: 01.07.2024; Bis: 14.07.2024".
    return [&, art, kind, withStatus](TCustomDataAccess& a) {
      add(art,
          kind + a.GetValue(QStringLiteral("VKEY")) +
              (withStatus ? overviewStatusText(a.GetValue(QStringLiteral("STATUS"))) : QString()) +
              QStringLiteral("; Von: ") + detailDateText(date(a, "DATUM_VON")) +
              until(QStringLiteral("; Bis: "), date(a, "DATUM_BIS")));
    };
  };
  // `withStatus` may be true only when the statement also selects the Status column. The queries
  // for carers and hotels do not, so they pass false.
  const auto turn = [&](const QString& art, bool withStatus) {
    return trip(art, QStringLiteral("Ferienaufenthalt: "), withStatus);
  };
  const QString byTurnStart = QStringLiteral(" order by Ferienturnus.Datum_von desc");
  step(QStringLiteral("select Ferienturnus.Vkey, Ferienturnus.Datum_von, Ferienturnus.Datum_bis, "
                      "Ferienturnus_teilnehmer.Status from Ferienturnus_teilnehmer  inner join "
                      "Ferienturnus on Ferienturnus.Id = Ferienturnus_teilnehmer.Ferienturnus_id  "
                      "where "),
       QStringLiteral("Ferienturnus_teilnehmer.Adresse_id"), byTurnStart,
       turn(QStringLiteral("Ferienaufenthalt Teilnehmer"), true));
  step(QStringLiteral("select Ferienturnus.Vkey, Ferienturnus.Datum_von, Ferienturnus.Datum_bis "
                      "from Ferienturnus_Betreuer  inner join Ferienturnus on Ferienturnus.Id = "
                      "Ferienturnus_Betreuer.Ferienturnus_id  where "),
       QStringLiteral("Ferienturnus_Betreuer.Adresse_id"), byTurnStart,
       turn(QStringLiteral("Ferienaufenthalt Betreuer"), false));
  // The hotel is stored in the turn itself, so this query needs no join and compares a different
  // column with the address.
  step(QStringLiteral("select Ferienturnus.Vkey, Ferienturnus.Datum_von, Ferienturnus.Datum_bis "
                      "from Ferienturnus where "),
       QStringLiteral("Ferienturnus.ADRESSE_ID_HOTEL"), byTurnStart,
       turn(QStringLiteral("Ferienaufenthalt Hotel"), false));
  step(QStringLiteral("select Betreuung.Beeintraechtigung, Betreuung.Unterstuetzung  from "
                      "Betreuung where "),
       QStringLiteral("Adresse_id_betreuter"), QString(), [&](TCustomDataAccess& a) {
         // The support part is left out when the text is empty or only blanks, so the line does
         // not end in a bare label.
         const QString support = a.GetValue(QStringLiteral("UNTERSTUETZUNG"));
         add(QStringLiteral("MOBI"),
             QStringLiteral("Beeinträchtigung: ") + a.GetValue(QStringLiteral("BEEINTRAECHTIGUNG")) +
                 (support.trimmed().isEmpty() ? QString()
                                              : QStringLiteral("; Unterstützung: ") + support));
       });
  // Describes a course for participants and carers alike. KURSART is the alias the statements give
  // to the key of the course type; both must keep it for the value to be found. The inner joins
  // leave out a course without a course type.
  const auto course = [&](const QString& art) {
    return [&, art](TCustomDataAccess& a) {
      add(art, QStringLiteral("Kurs: ") + a.GetValue(QStringLiteral("KURSART")) +
                   QStringLiteral("; Seminarort: ") + a.GetValue(QStringLiteral("SEMINARORT")) +
                   QStringLiteral("; Von: ") + detailDateText(date(a, "BEGINN")) +
                   until(QStringLiteral("; Bis: "), date(a, "ENDE")));
    };
  };
  step(QStringLiteral("select Kurs.Seminarort, Kurs.Beginn, Kurs.Ende, Kursart.vkey Kursart from "
                      "Kurs_teilnehmer  inner join Kurs on Kurs.Id = Kurs_teilnehmer.Kurs_id inner "
                      "join Kursart on Kursart.id = Kurs.Kursart_id   where "),
       QStringLiteral("Kurs_teilnehmer.Adresse_id"), QStringLiteral(" order by Kurs.Beginn desc"),
       course(QStringLiteral("Kurs Teilnehmer")));
  step(QStringLiteral("select Kurs.Seminarort, Kurs.Beginn, Kurs.Ende, Kursart.vkey Kursart from "
                      "Kurs_Betreuer  inner join Kurs on Kurs.Id = Kurs_Betreuer.Kurs_id inner "
                      "join Kursart on Kursart.id = Kurs.Kursart_id   where "),
       QStringLiteral("Kurs_Betreuer.Adresse_id"), QStringLiteral(" order by Kurs.Beginn desc"),
       course(QStringLiteral("Kurs Betreuer")));
  // The volunteer functions as the window holds them, unsaved rows included.
  if (Adresse) {
    // The rows hold their values as variants, so the dates are taken directly and do not pass
    // through overviewDate.
    for (const auto& row : Adresse->Adresse_Ehrenamtliche->Rows()) {
      const QDate to = row->Value(QStringLiteral("DATUM_BIS")).toDate();
      add(QStringLiteral("Ehrenamtliche und freiwillige Funktion"),
          row->Value(QStringLiteral("BESCHREIBUNG_FUNKTION")).toString() +
              QStringLiteral("; Von: ") +
              detailDateText(row->Value(QStringLiteral("DATUM_VON")).toDate()) +
              until(QStringLiteral("; Bis: "), to));
    }
  }
  // The flag chooses both the group and the status part: athletes have a status, trainers do not.
  const auto sport = [&](bool withStatus) {
    return trip(withStatus ? QStringLiteral("Sport-Sportler") : QStringLiteral("Sport-Trainer"),
                QStringLiteral("Sport: "), withStatus);
  };
  const QString bySportStart = QStringLiteral(" order by Sport.Datum_von desc");
  step(QStringLiteral("select Sport.Vkey, Sport.Datum_von, Sport.Datum_bis, "
                      "Sport_teilnehmer.Status from Sport_teilnehmer  inner join Sport on Sport.Id "
                      "= Sport_teilnehmer.Sport_id  where "),
       QStringLiteral("Sport_teilnehmer.Adresse_id"), bySportStart, sport(true));
  step(QStringLiteral("select Sport.Vkey, Sport.Datum_von, Sport.Datum_bis from Sport_Betreuer  "
                      "inner join Sport on Sport.Id = Sport_Betreuer.Sport_id  where "),
       QStringLiteral("Sport_Betreuer.Adresse_id"), bySportStart, sport(false));
  // Called once after the last row instead of after each one. The groups are expanded afterwards,
  // so every entry is visible without a click.
  model->Rebuild();
  cxGridUebersichtDBTableView->ExpandAll();
}

// Prints the overview as the grid holds it at this moment; the queries are not run again.
void TfmAdresseEdit::sbDruckenClick() {
  grid::printView(*cxGridUebersichtDBTableView, windowTitle());
}

/*
 * Builds a filter page for address data and turns its controls into pieces of SQL. The constructor
 * creates the controls the options ask for, Reset brings the boxes to their defaults and loads the
 * property list, and after that the window asks Condition for each control and PropertyJoins for
 * the joins. Properties take one of two paths: with "ODER" they become a condition on one joined
 * table, with "UND" they become joins and Condition gives nothing for them. The lookup records are
 * shared by the button and exit handlers, and the district record also serves ExcludedDistricts.
 */
#include "members/MemberAddressFilter.h"

#include "addresses/AddressesService.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uSprache.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/FilterLookup.h"
#include "framework/ui/fBase.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace qdl {

namespace {

// A class of the shell (countries, currencies), made by its name; none until it is registered.
std::unique_ptr<TBaseVKey> filterRecordByName(const char* name) {
  // The class is found by name at run time, so this code needs no include of it. A null result is
  // carried on: LookupOf then returns null and the button of that field does nothing.
  const RecordClass* found = RecordClassRegistry::Instance().Find(QString::fromLatin1(name));
  if (!found) return nullptr;
  std::unique_ptr<TBaseVKey> record = found->create(nullptr);
  record->SetSkipDetails(true);
  return record;
}

// Index of "Nein" in the list "Alle", "Ja", "Nein" that the flag boxes are filled with; it must
// follow that order.
constexpr int kVerstorbenNein = 2;

}  // namespace

// Controls whose option is off stay null, so later code has to test them before use. The page has
// no parent at first; addTab hands it to the tab widget, which then owns it and everything built
// inside it.
MemberAddressFilter::MemberAddressFilter(QTabWidget* pages, const Options& options,
                                         QObject* parent)
    : QObject(parent), options_(options) {
  tsZusatzfilter = new QWidget;
  tsZusatzfilter->setObjectName(QStringLiteral("tsZusatzfilter"));
  auto* pageLayout = new QHBoxLayout(tsZusatzfilter);
  paZusatzfilter = new QWidget(tsZusatzfilter);
  paZusatzfilter->setObjectName(QStringLiteral("paZusatzfilter"));
  auto* form = new QFormLayout(paZusatzfilter);
  // The label takes its name from the control's, with the two-letter prefix replaced: "edFax"
  // gives "laFax". Captions are decoded as UTF-8 because some contain umlauts.
  auto row = [&](const QString& name, const char* caption, QWidget* control) {
    control->setObjectName(name);
    auto* label = new QLabel(QString::fromUtf8(caption), paZusatzfilter);
    label->setObjectName(QStringLiteral("la") + name.mid(2));
    label->setBuddy(control);
    form->addRow(label, control);
  };
  // The target is a reference to the member pointer, so the new field is stored in the class
  // before it is named and added to the form.
  auto edit = [&](TEnhEdit*& target, const char* name, const char* caption,
                  CheckEdit::tCheckMode mode = CheckEdit::cNone) {
    target = new TEnhEdit(paZusatzfilter);
    target->SetCheckMode(mode);
    row(QString::fromLatin1(name), caption, target);
  };
  edit(edTelefon2, "edTelefon2", "Handy");
  edit(edFax, "edFax", "Fax");
  edit(edEmail, "edEmail", "E-Mail");
  edit(edUrl, "edUrl", "Internet");
  edit(edPiva, "edPiva", "Mwst. Nr.");
  edit(edCofi, "edCofi", "Steuernr.");
  edit(edName2, "edName2", "Name 2");
  edit(edStrasse, "edStrasse", "Strasse");
  edit(edGeburts_ort, "edGeburts_ort", "Geburtsort");
  edit(edTitel, "edTitel", "Titel");
  edit(edBeruf, "edBeruf", "Beruf");
  edit(edKontonummer_fiscal, "edKontonummer_fiscal", "Kontonr. - Fiscal");
  edit(edProvinz, "edProvinz", "Provinz");
  edit(edKontakt, "edKontakt", "Kontakt");
  if (options_.DistrictFilter) {
    // The bytes are kept in a local because the caption is passed on as a bare pointer, which must
    // stay valid until the label has been made.
    const QByteArray caption = options_.DistrictCaption.toUtf8();
    edit(edBEZIRK, "edBEZIRK", caption.constData());
  }
  edit(edLand_id, "edLand_id", "Land");
  edit(edSprache_id, "edSprache_id", "Sprache");
  edit(edWaehrung_id, "edWaehrung_id", "Währung");
  edit(edGeburts_datum, "edGeburts_datum", "Geburtsdatum", CheckEdit::cDate);
  if (options_.BirthDateRange) edit(edGeburts_datum_bis, "edGeburts_datum_bis", "bis", CheckEdit::cDate);
  const QStringList allYesNo{QStringLiteral("Alle"), QStringLiteral("Ja"), QStringLiteral("Nein")};
  // Index 0 must stay "Alle" in each box, since Reset sets every combo box of the panel to 0.
  auto flag = [&](QComboBox*& target, const QString& name, const char* caption) {
    target = new QComboBox(paZusatzfilter);
    target->addItems(allYesNo);
    row(name, caption, target);
  };
  if (options_.Gender) {
    // This box has its own entries; the texts "M" and "W" are themselves the values Condition
    // compares with the column, so changing them changes the query.
    cbGeschlecht = new QComboBox(paZusatzfilter);
    cbGeschlecht->addItems({QStringLiteral("Alle"), QStringLiteral("M"), QStringLiteral("W")});
    row(QStringLiteral("cbGeschlecht"), "Geschlecht", cbGeschlecht);
  }
  flag(cbIs_Post_nicht_versenden, options_.PostFlagName, "Keine Post");
  flag(cbIs_Email_nicht_versenden, options_.EmailFlagName, "Keine EMail");
  flag(cbBehinderung, QStringLiteral("cbBehinderung"), "Beeinträchtigung");
  flag(cbEntmuendigung, QStringLiteral("cbEntmuendigung"), "Entmündigung");
  flag(cbPerspektive, QStringLiteral("cbPerspektive"), "Perspektive");
  flag(cbEhrengast, QStringLiteral("cbEhrengast"), "Ehrengast");
  if (options_.MoreFlags) {
    flag(cbSachwalterschaft, QStringLiteral("cbSachwalterschaft"), "Sachwalterschaft");
    flag(cbRollstuhl, QStringLiteral("cbRollstuhl"), "Rollstuhl");
    flag(cbPrivacy, QStringLiteral("cbPrivacy"), "Privacy");
    flag(cbIS_KeinFoto, QStringLiteral("cbIS_KeinFoto"), "Kein Foto");
  }
  flag(cbVerstorben, QStringLiteral("cbVerstorben"), "Verstorben");
  if (options_.DistrictExclusion)
    edit(edBezirkAusser, "edBezirkAusser", "Postbezirk (Adresse) ausser");

  // The optional district fields join the list only if they were built, as the loop below uses
  // each pointer without a test.
  std::vector<TEnhEdit*> lookups{edLand_id, edSprache_id, edWaehrung_id};
  if (edBezirkAusser) lookups.push_back(edBezirkAusser);
  if (edBEZIRK) lookups.push_back(edBEZIRK);
  for (TEnhEdit* lookup : lookups) {
    lookup->SetButtonVisible(true);
    connect(lookup, &TEnhEdit::OnButtonClick, this,
            [this, lookup] { guarded([this, lookup] { LookupButton(lookup); }); });
  }
  // Only the fields that stand for a single record are confirmed on leaving. The district fields
  // can hold several keys separated by semicolons and are split where they are used.
  for (TEnhEdit* lookup : {edLand_id, edSprache_id, edWaehrung_id})
    connect(lookup, &TEnhEdit::OnExit, this,
            [this, lookup] { guarded([this, lookup] { LookupExit(lookup); }); });

  paAdressEigenschaft = new QWidget(tsZusatzfilter);
  paAdressEigenschaft->setObjectName(QStringLiteral("paAdressEigenschaft"));
  auto* properties = new QVBoxLayout(paAdressEigenschaft);
  rbOR = new QRadioButton(QStringLiteral("Verknüpfung mit \"ODER\""), paAdressEigenschaft);
  rbOR->setObjectName(QStringLiteral("rbOR"));
  // Radio buttons with the same parent exclude each other in Qt, so checking this one also clears
  // rbUnd.
  rbOR->setChecked(true);
  rbUnd = new QRadioButton(QStringLiteral("oder \"UND\""), paAdressEigenschaft);
  rbUnd->setObjectName(QStringLiteral("rbUnd"));
  cxGridEigenschaft = new QTreeWidget(paAdressEigenschaft);
  cxGridEigenschaft->setObjectName(QStringLiteral("cxGridEigenschaft"));
  cxGridEigenschaft->setRootIsDecorated(false);
  // The order of the headers has to match kPropertyID, kPropertyFilter and kPropertyExclude: 0, 1
  // and 3, with the description at 2.
  QStringList headers{QStringLiteral("ID"), QStringLiteral("Eigenschaft"),
                      QStringLiteral("Beschreibung")};
  if (options_.PropertyExclusion) headers << QStringLiteral("Ausser");
  cxGridEigenschaft->setHeaderLabels(headers);
  // The ID column is hidden but not dropped, because PropertiesTicked reads the IDs back from its
  // text.
  cxGridEigenschaft->setColumnHidden(kPropertyID, true);
  properties->addWidget(rbOR);
  properties->addWidget(rbUnd);
  properties->addWidget(cxGridEigenschaft);
  pageLayout->addWidget(paZusatzfilter);
  pageLayout->addWidget(paAdressEigenschaft);
  pages->addTab(tsZusatzfilter, QStringLiteral("Zusatzfilter"));

  land_ = filterRecordByName("TLand");
  waehrung_ = filterRecordByName("TWaehrung");
  sprache_ = createRecord<TSprache>();
  bezirk_ = createRecord<TBezirk>();
  eigenschaft_ = createRecord<TEigenschaft>();
}

// Defined here, where the record classes are complete; the header only declares them, and
// unique_ptr needs the full type to delete its object.
MemberAddressFilter::~MemberAddressFilter() = default;

// Puts the boxes and the property list back to their start. The text fields are not touched here.
void MemberAddressFilter::Reset() {
  for (QComboBox* box : paZusatzfilter->findChildren<QComboBox*>()) box->setCurrentIndex(0);
  // Has to come after the loop above, which sets this box to "Alle" along with the others.
  cbVerstorben->setCurrentIndex(kVerstorbenNein);
  rbOR->setChecked(true);
  cxGridEigenschaft->clear();
  // Open yields the first active property and Next the following ones, so an empty result leaves
  // an empty list. Clearing the list first keeps a second Reset from adding the properties twice.
  for (bool found = eigenschaft_->Open(BuildSqlEqualsInt(QStringLiteral("IS_INAKTIV"), 0),
                                       QStringLiteral("order by Vkey"));
       found; found = eigenschaft_->Next()) {
    auto* item = new QTreeWidgetItem(cxGridEigenschaft);
    item->setText(kPropertyID, QString::number(eigenschaft_->ID));
    item->setText(kPropertyFilter, eigenschaft_->VKey);
    item->setText(2, eigenschaft_->BESCHREIBUNG_1);
    item->setCheckState(kPropertyFilter, Qt::Unchecked);
    // Setting a check state is what makes Qt show a tick box in a column, so without the option
    // there is none to tick.
    if (options_.PropertyExclusion) item->setCheckState(kPropertyExclude, Qt::Unchecked);
  }
  eigenschaft_->Close();
}

QList<int> MemberAddressFilter::PropertiesTicked(int column) const {
  QList<int> ids;
  for (int row = 0; row < cxGridEigenschaft->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = cxGridEigenschaft->topLevelItem(row);
    if (item->checkState(column) == Qt::Checked) ids << item->text(kPropertyID).toInt();
  }
  return ids;
}

QList<int> MemberAddressFilter::TickedProperties() const {
  return PropertiesTicked(kPropertyFilter);
}

QList<int> MemberAddressFilter::ExcludedProperties() const {
  return options_.PropertyExclusion ? PropertiesTicked(kPropertyExclude) : QList<int>{};
}

// With "ODER" the outer join keeps addresses that have no property, and it is added only if the
// condition names the table; the upper-casing makes that test independent of spelling. With "UND"
// each inner join drops the addresses lacking its property, so only those with all of them remain.
QString MemberAddressFilter::PropertyJoins(const QString& where) const {
  if (rbOR->isChecked())
    return where.toUpper().contains(QLatin1String("ADRESSE_EIGENSCHAFT"))
               ? QStringLiteral(
                     " left outer join ADRESSE_EIGENSCHAFT on ADRESSE_EIGENSCHAFT.Adresse_id = "
                     "Adresse.id ")
               : QString();
  QString joins;
  int n = 0;
  // The IDs come from the list of properties this page read, never from typing.
  for (const int id : TickedProperties()) {
    // Each join needs its own alias, as the same table is joined repeatedly. Ticked IDs 4 and 9
    // give ae1 with Eigenschaft_id = 4 and ae2 with Eigenschaft_id = 9.
    const QString alias = QStringLiteral("ae") + QString::number(++n);
    joins += QStringLiteral(" inner join ADRESSE_EIGENSCHAFT ") + alias + QStringLiteral(" on ") +
             alias + QStringLiteral(".Adresse_id = Adresse.id and ") + alias +
             QStringLiteral(".Eigenschaft_id = ") + QString::number(id) + u' ';
  }
  return joins;
}

QList<int> MemberAddressFilter::ExcludedDistricts() {
  QList<int> ids;
  if (!edBezirkAusser) return ids;
  // Parts are trimmed before the search, so "A; B" looks up "A" and "B". Each hit loads the shared
  // district record, whose ID is taken at once.
  for (const QString& part : edBezirkAusser->text().trimmed().split(u';', Qt::SkipEmptyParts))
    if (bezirk_->FindByVKey(part.trimmed())) ids << bezirk_->ID;
  return ids;
}

// The address columns are tried first, and whatever addressColumnCondition returns ends the
// search, even an empty text. Only when it returns no value do the special cases below get their
// turn.
QString MemberAddressFilter::Condition(QWidget* control) const {
  // Only the page's own controls: the window may name one of its own alike.
  if (control && paZusatzfilter->isAncestorOf(control))
    if (const std::optional<QString> condition = addressColumnCondition(control)) return *condition;
  // The test for null keeps a null control from matching a field that was not built. An entry
  // "A;B" becomes ((A condition) or (B condition)); the outer brackets hold the alternatives
  // together when the caller adds further conditions.
  if (edBEZIRK && control == edBEZIRK && !edBEZIRK->text().trimmed().isEmpty()) {
    QString districts;
    for (const QString& part : edBEZIRK->text().trimmed().split(u';')) {
      const QString condition =
          u'(' + BuildSqlCondition(options_.DistrictField, QStringLiteral("="), part, false, false) +
          u')';
      districts += districts.isEmpty() ? condition : QStringLiteral(" or ") + condition;
    }
    return u'(' + districts + u')';
  }
  if (control == edGeburts_datum || (edGeburts_datum_bis && control == edGeburts_datum_bis)) {
    const QDate from = edGeburts_datum->GetDateValue();
    const QDate to = edGeburts_datum_bis ? edGeburts_datum_bis->GetDateValue() : QDate();
    const QString field = QStringLiteral("Adresse.Geburts_datum");
    // The range is one condition, given by its first field.
    if (control != edGeburts_datum) return {};
    // Both dates give a range that includes its two ends, and an end date alone gives everything
    // up to that day. A start date alone means exactly that day, also when the page offers a
    // range.
    if (from.isValid() && to.isValid())
      return BuildWhereClause(qdl::dayCondition(field, QStringLiteral(">="), from),
                              qdl::dayCondition(field, QStringLiteral("<="), to));
    if (to.isValid()) return qdl::dayCondition(field, QStringLiteral("<="), to);
    if (from.isValid()) return qdl::dayCondition(field, QStringLiteral("="), from);
    return {};
  }
  if (cbGeschlecht && control == cbGeschlecht && cbGeschlecht->currentIndex() > 0)
    return BuildSqlEqualsText(QStringLiteral("Adresse.Geschlecht"), cbGeschlecht->currentText());
  // Under "UND" this yields nothing, because PropertyJoins does the selecting there.
  if (control == cxGridEigenschaft && rbOR->isChecked()) {
    // Ticked properties without "Ausser" are wanted, those with it are not.
    QList<int> wanted, unwanted;
    const QList<int> excluded = ExcludedProperties();
    // Only properties ticked for filtering are sorted here, so a tick in "Ausser" alone adds
    // nothing. With 3, 5 and 7 ticked and 5 also excluded, wanted is 3 and 7 and unwanted is 5,
    // which gives "(...) and not (...)".
    for (const int id : TickedProperties()) (excluded.contains(id) ? unwanted : wanted) << id;
    const QString field = QStringLiteral("ADRESSE_EIGENSCHAFT.EIGENSCHAFT_ID");
    QStringList parts;
    if (!wanted.isEmpty()) parts << u'(' + buildIdListCondition(field, wanted) + u')';
    if (!unwanted.isEmpty())
      parts << QStringLiteral("not (") + buildIdListCondition(field, unwanted) + u')';
    return parts.join(QStringLiteral(" and "));
  }
  return {};
}

TBaseVKey* MemberAddressFilter::LookupOf(TEnhEdit* edit) const {
  if (edit == edLand_id) return land_.get();
  if (edit == edSprache_id) return sprache_.get();
  if (edit == edWaehrung_id) return waehrung_.get();
  // The first test stops a null argument from matching a district field that was not built.
  if (edit && (edit == edBEZIRK || edit == edBezirkAusser)) return bezirk_.get();
  return nullptr;
}

void MemberAddressFilter::LookupButton(TEnhEdit* edit) {
  TBaseVKey* lookup = LookupOf(edit);
  if (!lookup) return;
  const bool districts = edit == edBEZIRK || edit == edBezirkAusser;
  // District fields gather several choices, while the other fields take one record.
  takeLookupChoice(*edit, *lookup, districts ? LookupTake::Collect : LookupTake::One);
}

void MemberAddressFilter::LookupExit(TEnhEdit* edit) { confirmLookupFilter(*edit, LookupOf(edit)); }

}  // namespace qdl

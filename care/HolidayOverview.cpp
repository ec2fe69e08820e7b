/*
 * Builds the frame that the holiday overviews share. The constructor lays out the filters, the
 * actions and a turn record for searching; a derived window then adds its columns and, where it
 * has one, its choice list. Each call of SelectSql reads the controls afresh through Filter and
 * passes the result to the statement function given at construction. The mail merges do not reuse
 * that statement but build a where clause from the row keys in the grid.
 */
#include "care/HolidayOverview.h"

#include "addresses/AddressesService.h"
#include "base/uMessageDialogs.h"
#include "care/uFerienturnus.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uIdLists.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/KeyFields.h"
#include "framework/ui/OverviewActions.h"
#include "framework/ui/uEnhEdit.h"
#include "members/MembersService.h"
#include "platform/grid/GridMemoryModel.h"
#include "platform/grid/GridView.h"
#include "platform/sql/SqlConnection.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace qdl {

std::vector<OverviewColumn> holidayPersonColumns(const char* addressCaption) {
  // Each entry pairs the grid column's name and caption with the field it reads, and the two may
  // differ: the column Telefon1 reads TELEFON. The fields have to occur in the select lists of
  // both overviews.
  return {{{"Datum_von", "Datum (von)"}, "DATUM_VON", OverviewValue::Date},
          {{"Datum_bis", "Datum (bis)"}, "DATUM_BIS", OverviewValue::Date},
          {{"Adresse", addressCaption}, "ADRESSE"},
          {{"Name1", "Name1"}, "NAME1"},
          {{"Vorname", "Vorname"}, "VORNAME"},
          {{"Plz", "Plz", false}, "PLZ"},
          {{"Ort", "Ort"}, "ORT"},
          {{"Telefon1", "Telefon1"}, "TELEFON"},
          {{"Telefon2", "Telefon2", false}, "TELEFON2"},
          {{"Fax", "Fax", false}, "FAX"},
          {{"EMail", "EMail", false}, "EMAIL"}};
}

HolidayOverview::HolidayOverview(const QString& formClass, const QString& caption,
                                 QString (*sql)(const HolidayOverviewFilter& filter),
                                 const char* mailMergeKey, QWidget* parent)
    : AddressOverview(formClass, caption, parent),
      sql_(sql),
      mailMergeKey_(QString::fromLatin1(mailMergeKey)) {
  // The order in which the filters are added matters, because AddChoice later inserts its controls
  // at fixed positions in this row.
  edVKey = AddEdit("edVKey", "Turnus", CheckEdit::cNone, true);
  AddAddressFilter();
  AddPeriodFilter("Datum (von - bis)");
  FinishFilters();
  sbStartFilter->setToolTip(QStringLiteral("Filter anwenden"));

  AcSeriendokument =
      AddAction("AcSeriendokument", "Seriendokument", [this] { AcSeriendokumentExecute(); });
  AcSeriendruckSelected = AddAction("AcSeriendruckSelected", "Seriendruck (nur markierte Adresse)",
                                    [this] { AcSeriendruckSelectedExecute(); });
  mAktionen->addSeparator();
  mAktionen->addAction(Overview->AcOeffnen);
  mAktionen->addSeparator();
  acSMSSenden = AddAction("acSMSSenden", "SMS senden (alle Zeilen)", [this] { SendSms(); });

  connect(edVKey, &TEnhEdit::OnButtonClick, this,
          [this] { guarded([this] { edVKeyButtonClick(); }); });

  // Within this class the record only serves the search dialog and supplies the chosen VKey, so
  // its details are skipped.
  Ferienturnus = createRecord<TFerienturnus>();
  Ferienturnus->SetSkipDetails(true);
}

// Defined here because the header only declares TFerienturnus, and the unique_ptr needs the
// complete type to delete it.
HolidayOverview::~HolidayOverview() = default;

void HolidayOverview::SetColumns(const std::vector<OverviewColumn>& columns) {
  // The columns are set up first, since the count below refers to one of them by name; the list
  // passed in therefore has to contain Name1.
  OverviewWindow::SetColumns(columns);
  // The footers count the rows by their names.
  CountIn("Name1");
}

QComboBox* HolidayOverview::AddChoice(const char* name, const char* caption,
                                      const QStringList& items, int HolidayOverviewFilter::*entry) {
  // The cast is unchecked and relies on the filter panel having a horizontal box layout.
  auto* filters = static_cast<QHBoxLayout*>(paFilters->layout());
  auto* choice = new QComboBox(paFilters);
  choice->setObjectName(QString::fromLatin1(name));
  choice->addItems(items);
  auto* label = new QLabel(QString::fromUtf8(caption), paFilters);
  label->setBuddy(choice);
  // After the address: its label and edit are the fourth and fifth items.
  filters->insertWidget(4, label);
  // The label has just taken position 4, so 5 puts the box directly behind it.
  filters->insertWidget(5, choice);
  // Connected only after the items are in, because filling an empty combo box already changes its
  // current index.
  FilterOnChange(choice);
  // There is room for one choice list: a second call would replace the first, whose selection
  // would then no longer reach Filter.
  choice_ = choice;
  choiceEntry_ = entry;
  return choice;
}

HolidayOverviewFilter HolidayOverview::Filter() const {
  HolidayOverviewFilter filter;
  filter.Event = edVKey->text();
  filter.Adresse = edAdresse->text();
  filter.Von = edDatum_von->GetDateValue();
  filter.Bis = edDatum_bis->GetDateValue();
  // The entry receives the position in the list, so choosing the third item stores 2. The order of
  // the items must therefore fit the meaning the statement gives these numbers. Without a choice
  // list the entry keeps its default.
  if (choice_) filter.*choiceEntry_ = choice_->currentIndex();
  return filter;
}

QString HolidayOverview::SelectSql() { return sql_(Filter()); }

void HolidayOverview::edVKeyButtonClick() {
  // The edit changes only when the dialog reports a choice; otherwise the text already typed
  // stays.
  if (Ferienturnus->ShowSearchModal(QString(), QString())) edVKey->setText(Ferienturnus->VKey);
}

QString HolidayOverview::MailMergeClause(const QStringList& ids) const {
  // With the keys 12 and 15 the condition covers both rows; with no keys and the focused row 12 it
  // is a plain comparison with 12.
  const QString condition = ids.isEmpty()
                                ? BuildSqlEqualsInt(mailMergeKey_, GetSelectedID(*dxDBGrid, 0))
                                : buildIdListCondition(mailMergeKey_, ids);
  return BuildWhereClause(condition);
}

void HolidayOverview::AcSeriendokumentExecute() {
  ShowMailMergeDialog(MailMergeClause(AllRowIDs()), 0, QString());
}

void HolidayOverview::AcSeriendruckSelectedExecute() {
  QStringList ids;
  GetSelectedIDs(*dxDBGrid, 0, ids);
  ShowMailMergeDialog(MailMergeClause(ids), 0, QString());
}

}  // namespace qdl

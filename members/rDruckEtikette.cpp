/*
 * Prints address labels for selected persons and afterwards marks their cards as printed. The
 * start parameters are turned into SQL conditions; BuildReport reads the persons of each condition
 * through the view, makes one row per person, sorts all rows together and binds them to the
 * layout. AfterPrint derives the same conditions again from the parameters and updates the person
 * rows in one transaction.
 */
#include "members/rDruckEtikette.h"

#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "base/uRTFCreator.h"
#include "framework/data/uBaseConfig.h"
#include "framework/sql/uSqlConditions.h"
#include "members/uMitgliedView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayoutFile.h"

#include <QtCore/QFile>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace druckEtikette {

// Built into the library (members/CMakeLists.txt).
const char kLayoutResource[] = ":/forms/members/rDruckEtikette.json";
// Used both for naming the field and for finding its column before sorting, so the two cannot
// drift apart.
const char kSortField[] = "SORTIERUNG";

// The list must hold at least one ID, as "in ()" is no valid SQL; labelPortions calls this only
// with a filled list.
QString personCondition(const QStringList& ids) {
  return QStringLiteral("Mitgliedschaft_adresse.id in (") + ids.join(u',') + u')';
}

}  // namespace druckEtikette

namespace qdl {

// The ID list wins over the clause, even if none of its texts is a number; the result is then
// empty. Without a list, a blank clause also gives no portion, so nothing is printed or marked
// instead of every person. 2500 valid IDs give three conditions with 1000, 1000 and 500 IDs.
QStringList labelPortions(const TDruckEtiketteStartParameter& parameters) {
  if (parameters.IDList.isEmpty()) {
    if (parameters.WhereClause.trimmed().isEmpty()) return {};
    return {parameters.WhereClause};
  }
  QStringList portions;
  QStringList ids;
  for (const QString& text : parameters.IDList) {
    bool number = false;
    const int id = text.trimmed().toInt(&number);
    if (!number) continue;
    // Writing the parsed number back, not the text, lets only digits and a sign reach the SQL: "
    // 42 " becomes "42".
    ids << QString::number(id);
    if (ids.size() == kLabelPortion) {
      portions << druckEtikette::personCondition(ids);
      ids.clear();
    }
  }
  // The rest that did not fill a whole portion.
  if (!ids.isEmpty()) portions << druckEtikette::personCondition(ids);
  return portions;
}

QStringList labelFields() {
  return {QStringLiteral("MITGLIEDSCHAFT_ADRESSE_ID"),
          QStringLiteral("MITGLIEDSCHAFT_ID"),
          QStringLiteral("ADRESSE_ID"),
          QStringLiteral("ANREDE"),
          QStringLiteral("NAME"),
          QStringLiteral("STRASSE"),
          QStringLiteral("ORT"),
          QStringLiteral("MITGLIEDSNUMMER"),
          QStringLiteral("JAHR"),
          QStringLiteral("TEXT"),
          QString::fromLatin1(druckEtikette::kSortField)};
}

// Expects the view to stand on a row, with the main person's key already looked up by its
// ReadFields.
std::vector<QVariant> labelRow(const TMitgliedView& person, bool memberData, int year) {
  // The main person's key leads, so the persons of one main address sort together and then by
  // their own key.
  const QString sortKey = PadRight(person.ADRESSE_VKEY_HAUPT, 50, QStringLiteral("Z")) +
                          PadRight(person.ADRESSE_VKEY, 50, QStringLiteral("Z"));
  // Trimming removes the blank left by an empty part at either end: "Herr" with no title stays
  // "Herr".
  const QString anrede = (person.ANREDE + u' ' + person.TITEL).trimmed();
  const QString name = (person.VORNAME + u' ' + person.NAME1 + u' ' + person.NAME2).trimmed();
  const QString street = (person.STRASSE + u' ' + person.HAUSNUMMER).trimmed();
  const QString place = (person.PLZ + u' ' + person.ORT).trimmed();
  // Language 1 gets the Italian captions, any other value the German ones.
  const bool italian = person.DOKUMENTSPRACHE == 1;
  const QString number = (italian ? QStringLiteral("n° soci: ") : QStringLiteral("Mitgl.Nr. ")) +
                         QString::number(person.MITGLIEDSNUMMER);
  const QString yearText =
      (italian ? QStringLiteral("Anno: ") : QStringLiteral("Jahr: ")) + QString::number(year);

  // The label font: Arial, 8 points, the window-text colour.
  const QString font = QStringLiteral("Arial");
  constexpr int kSize = 8;
  constexpr RtfColor kWindowText = 0;
  TRTFCreator text;
  if (memberData)
    text.AddText((yearText + QStringLiteral("  ") + number).trimmed(), font, kSize, kWindowText,
                 true, false, false, false);
  // These breaks also come without the member data, so the name keeps its line on the label.
  text.AddLineBreak();
  text.AddLineBreak();
  text.AddText(name, font, kSize, kWindowText, false, false, false, false);
  text.AddLineBreak();
  text.AddText(street, font, kSize, kWindowText, false, false, false, false);
  text.AddLineBreak();
  text.AddText(place, font, kSize, kWindowText, false, false, false, false);
  // The values must follow the order of labelFields. ADRESSE_ID stays null, and number and year
  // are filled even when memberData is false, which affects the RTF text only.
  return {person.IDAlpha.toInt(), person.MITGLIEDSCHAFT_ID, QVariant(), anrede,          name,   street,
          place,       number,                   yearText,   text.GetRtfText(), sortKey};
}

void markLabelCardsPrinted(const QStringList& portions, const QDate& today,
                           db::Connection& connection) {
  if (portions.isEmpty()) return;
  // A transaction already begun by the caller is joined, and its commit or rollback is left to the
  // caller.
  const bool own = !connection.inTransaction();
  if (own) connection.startTransaction();
  try {
    for (const QString& condition : portions) {
      // The update names Mitgliedschaft_adresse alone, without the view's joins, so a condition
      // has to work with that table. The date helper with "=" serves here as the assignment.
      auto update = connection.prepare(
          QStringLiteral("update Mitgliedschaft_adresse set Is_druckmitgliedskarte = 1, ") +
          BuildSqlConditionDate(QStringLiteral("Datum_druckmitgliedskarte"), QStringLiteral("="),
                                QDateTime(today, QTime(0, 0)), false) +
          u' ' + BuildWhereClause(condition, QString()));
      update->execute();
    }
    if (own) connection.commit();
  } catch (...) {
    // The transaction may already have ended, for instance when the commit failed, so its state is
    // checked before the rollback.
    if (own && connection.inTransaction()) connection.rollback();
    throw;
  }
}

}  // namespace qdl

TrptDruckEtikette::TrptDruckEtikette(QWidget* parent)
    : TfmBaseReportStart(parent), labels_(qdl::labelFields()) {
  setObjectName(QStringLiteral("rptDruckEtikette"));
  setWindowTitle(QStringLiteral("Drucken Etiketten"));
  auto* filter = new QWidget;
  auto* layout = new QVBoxLayout(filter);
  cbDruckenMitgliedsDaten = new QCheckBox(QStringLiteral("Mitgliedsdaten drucken"), filter);
  cbDruckenMitgliedsDaten->setObjectName(QStringLiteral("cbDruckenMitgliedsDaten"));
  layout->addWidget(cbDruckenMitgliedsDaten);
  SetFilterContent(filter);
  FormCreate();
  ParameterControls = {cbDruckenMitgliedsDaten};
  view_ = qdl::createRecord<TMitgliedView>();
}

TrptDruckEtikette::~TrptDruckEtikette() = default;

// Null when no parameters are set or they are of another type; BuildReport then gives no labels
// and AfterPrint marks nothing.
const TDruckEtiketteStartParameter* TrptDruckEtikette::StartParameters() const {
  return dynamic_cast<const TDruckEtiketteStartParameter*>(Parameters);
}

void TrptDruckEtikette::InitForm() {
  TfmBaseReportStart::InitForm();
  ReportKey = QStringLiteral("Mitgliederetiketten");
  // Set after the base's InitForm, so each start begins with the member data ticked.
  cbDruckenMitgliedsDaten->setChecked(true);
}

report::Report* TrptDruckEtikette::BuildReport(bool& buildAgain, QString& reportFileName) {
  TfmBaseReportStart::BuildReport(buildAgain, reportFileName);
  reportFileName = QStringLiteral("DruckEtikette");
  buildAgain = false;
  qdl::WaitCursor wait;
  // The row set is a member and would otherwise still hold the labels of the previous build.
  labels_.Clear();
  std::vector<std::vector<QVariant>> rows;
  const int year = qdl::businessYear();
  const bool memberData = cbDruckenMitgliedsDaten->isChecked();
  if (const TDruckEtiketteStartParameter* parameters = StartParameters()) {
    for (const QString& condition : qdl::labelPortions(*parameters)) {
      // Open already stands on the first row, and each Next overwrites the view's fields; labelRow
      // therefore copies them into a row of its own.
      for (bool found = view_->Open(BuildWhereClause(condition, QString()),
                                    QStringLiteral("order by Mitgliedschaft_adresse.Mitgliedsnummer"));
           found; found = view_->Next())
        rows.push_back(qdl::labelRow(*view_, memberData, year));
      view_->Close();
    }
  }
  const int sortColumn = labels_.ColumnIndex(QString::fromLatin1(druckEtikette::kSortField));
  // The query orders within one portion only, so the rows of all portions are sorted here. The
  // sort is stable: rows with equal keys keep the order in which they were read.
  std::stable_sort(rows.begin(), rows.end(), [sortColumn](const auto& a, const auto& b) {
    return a[static_cast<size_t>(sortColumn)].toString() <
           b[static_cast<size_t>(sortColumn)].toString();
  });
  for (std::vector<QVariant>& row : rows) labels_.AddRow(std::move(row));

  report_ = report::loadReportLayoutFile(QString::fromLatin1(druckEtikette::kLayoutResource));
  // The report refers to the member row set, and the form owns both. The returned pointer holds
  // until the next build replaces the report.
  report_->SetData(&labels_);
  return report_.get();
}

void TrptDruckEtikette::AfterPrint() {
  TfmBaseReportStart::AfterPrint();
  if (const TDruckEtiketteStartParameter* parameters = StartParameters()) {
    try {
      // The view's own connection comes first, so the marking goes to the database the labels were
      // read from.
      db::Connection* connection =
          view_->Connection() ? view_->Connection() : BaseConfig.Connection;
      qdl::markLabelCardsPrinted(qdl::labelPortions(*parameters),
                                 qdl::currentDateTime().date(), *connection);
    } catch (const db::SqlError& error) {
      qdl::messageDlg(
          QStringLiteral("Die Mitgliedskarten konnten nicht als gedruckt gesetzt werden.\r\n") +
              error.message(),
          qdl::MsgDlgType::mtError, qdl::mbOK);
    }
  }
  // One output per label dialog.
  OutputMode = qdl::ReportOutput::Cancel;
}

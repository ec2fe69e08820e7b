#pragma once
// The membership-card labels: one label of 50 × 25 mm per person of a membership, with the year
// and the member number (when "Mitgliedsdaten drucken" is ticked), the name, the street and the
// place; after an output the persons' cards count as printed today and the dialog closes.

#include "framework/ui/fBaseReportStart.h"
#include "platform/report/ReportRowSet.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class TMitgliedView;

// The persons to print: the ID list when given, else the condition.
class TDruckEtiketteStartParameter : public TBaseParameters {
 public:
  QString WhereClause;
  QStringList IDList;
};

namespace qdl {

// Person IDs per statement of a label run.
inline constexpr int kLabelPortion = 1000;

// The conditions on the person rows, one per portion of at most 1000 IDs of the list (texts that
// are no whole numbers are left out), or the parameters' condition alone without a list.
QStringList labelPortions(const TDruckEtiketteStartParameter& parameters);

// The label data set's fields, in the order labelRow gives them.
QStringList labelFields();
// One label of the view's current row for the program's `year`.
std::vector<QVariant> labelRow(const TMitgliedView& person, bool memberData, int year);

// Marks the cards of the portions' persons printed on `today`, all in one transaction; a failure
// raises (db::SqlError) and marks none.
void markLabelCardsPrinted(const QStringList& portions, const QDate& today,
                           db::Connection& connection);

}  // namespace qdl

class TrptDruckEtikette : public TfmBaseReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckEtikette(QWidget* parent = nullptr);
  ~TrptDruckEtikette() override;

  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;
  void InitForm() override;
  void AfterPrint() override;

  QCheckBox* cbDruckenMitgliedsDaten;

 private:
  const TDruckEtiketteStartParameter* StartParameters() const;

  std::unique_ptr<TMitgliedView> view_;
  report::RowSet labels_;
  std::unique_ptr<report::Report> report_;
};

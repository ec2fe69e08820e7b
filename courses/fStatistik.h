#pragma once
// "Statistik": what one person took part in during a period: the courses with the number and
// the hours of their attendances, the holiday turns and the sports events, each with its whole
// number of participants and helpers. Only participation counts; a period applies only with
// both of its dates. It opens with empty lists.

#include "courses/AddressKeyList.h"

#include <memory>
#include <stop_token>

namespace db {
class Connection;
}
class TFerienturnusBuffer;
class TKursBuffer;
class TSportBuffer;
class QLabel;

class TfmStatistik : public qdl::AddressKeyList {
  Q_OBJECT

 public:
  explicit TfmStatistik(QWidget* parent = nullptr);
  ~TfmStatistik() override;

  QString GetFilterCondition(QWidget* control) override;
  // Fills the three lists; a failing statement shows its error and leaves them empty, and so
  // does "Abbrechen", which the status line tells.
  void OpenQuery(const QString& where, const QString& order) override;

  TEnhEdit* edDatum_von;
  TEnhEdit* edDatum_bis;
  grid::View* dxDBGridFerienturnus;
  grid::View* dxDBGridSport;
  // The status line: says that the last reading was stopped, hidden otherwise.
  QLabel* laStatus;

  std::unique_ptr<TKursBuffer> KursBuffer;
  std::unique_ptr<TFerienturnusBuffer> FerienturnusBuffer;
  std::unique_ptr<TSportBuffer> SportBuffer;

 private:
  void ClearRows();
  // False when the run's `stop` ended the reading.
  bool ReadRows(db::Connection& connection, const QString& where, const std::stop_token& stop);
};

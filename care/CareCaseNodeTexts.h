#pragma once
// What the tree rows of a care case's window show: the names of the addresses and activity types
// its lists name, read for the whole case at once, and each date, time and amount made once (a
// case's thousand reports share a few hundred dates and a handful of times and amounts).

#include "care/CareBufferPrefetch_p.h"
#include "framework/data/uColumns.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <array>
#include <memory>
#include <optional>

class QDate;
class QTreeWidgetItem;
class TAdresseBuffer;
class TBaseStore;
class TBetreuung;
class TBetreuung_Dienst;
class TBetreuung_Meldung;
class TBetreuung_Taetigkeit;
class TTaetigkeitBuffer;

namespace qdl {

class CareCaseNodeTexts {
 public:
  CareCaseNodeTexts();
  ~CareCaseNodeTexts();

  // Reads the addresses and activity types the case's lists name, in a few statements instead
  // of one per address. The rows are read afresh for each case, and the texts made afresh so that
  // the display formats in force then apply.
  void Prefetch(const TBetreuung& record);
  // The rows read ahead; a miss is read and kept.
  CarePrefetchBuffer<TAdresseBuffer>& Addresses();
  CarePrefetchBuffer<TTaetigkeitBuffer>& Types();
  // "Name Vorname" of an address; empty for 0 or an address not found.
  QString AddressName(int id);

  void FillActivity(QTreeWidgetItem* node, const TBetreuung_Taetigkeit& row);
  void FillService(QTreeWidgetItem* node, const TBetreuung_Dienst& row);
  void FillReport(QTreeWidgetItem* node, const TBetreuung_Meldung& row);
  // A report's node from its snapshot, without the row being copied into the record first;
  // false (the node untouched) when the snapshot lacks a column the node shows.
  bool FillReport(QTreeWidgetItem* node, const TBaseStore& row);

 private:
  // The type's key; none when the type is not found.
  std::optional<QString> TypeKey(int id);
  // The type's key, or else the start of the row's own text.
  QString TypeOrInfo(int id, const QString& info, int length);
  QString DateText(const QDate& date);
  QString MinutesText(int minutes);
  // GetRecurrenceText, made once per pattern and prefix.
  QString RecurrenceText(const TBetreuung_Taetigkeit& row, const QString& prefix);
  QString TimeRangeText(int from, int to);
  QString AmountText(QHash<double, QString>& texts, const QString& format, double value);
  // The texts of a report's node, from the record or from a snapshot's values.
  template <class Report>
  void FillReportNode(QTreeWidgetItem* node, const Report& row);

  std::unique_ptr<CarePrefetchBuffer<TAdresseBuffer>> addresses_;
  std::unique_ptr<CarePrefetchBuffer<TTaetigkeitBuffer>> types_;
  // The texts by ID, so that a thousand rows copy no cached record each.
  QHash<int, QString> addressNames_;
  QHash<int, std::optional<QString>> typeKeys_;
  QHash<qint64, QString> dateTexts_;
  QHash<int, QString> minuteTexts_;
  QHash<qint64, QString> timeRangeTexts_;
  QHash<double, QString> quantityTexts_;
  QHash<double, QString> expenseTexts_;
  QHash<QByteArray, QString> recurrenceTexts_;
  // Positions of the columns a report's node shows, in the column list they were found in.
  const ColumnList* reportColumns_ = nullptr;
  std::array<int, 11> reportPositions_{};
};

}  // namespace qdl

#pragma once
// The list of events with a name and a period (holiday turns, sports events): the name and the
// periods of start and end as filters, without a preset the events that start in the business
// year or later, and a stored filter's name and start put back into their fields.

#include "framework/ui/fBaseSearch.h"

#include <QtCore/QByteArray>

class QString;

namespace qdl {

class EventSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  // `table` names the events' table in the conditions, `nameCaption` labels the name filter.
  EventSearch(const QString& table, const char* nameCaption, QWidget* parent = nullptr);
  ~EventSearch() override;

  QString GetDefaultFilter() override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;

  TEnhEdit* edVKey;
  TEnhEdit* edDatum_von_von;
  TEnhEdit* edDatum_von_bis;
  TEnhEdit* edDatum_bis_von;
  TEnhEdit* edDatum_bis_bis;

 private:
  QString table_;
  QByteArray startField_;
  QByteArray endField_;
  QByteArray endUntilField_;
};

// For SetFilterValue of a list over `listTable`: a stored condition on the name (vkey) goes into
// `nameEdit`, one on the start from a day on (DATUM_VON >=) into `startEdit`.
void presetNameAndStart(const QString& listTable, const QString& table, const QString& field,
                        const QString& op, const QString& value, TEnhEdit* nameEdit,
                        TEnhEdit* startEdit);

}  // namespace qdl

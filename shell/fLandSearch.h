#pragma once
// The search lists of countries and currencies: key and first name, filtered by the key.

#include "framework/ui/fBaseSearch.h"

class TfmLandSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmLandSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  TEnhEdit* edVkey;
};

class TfmWaehrungSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmWaehrungSearch(QWidget* parent = nullptr);

  QString GetSelectSQL(const QString& where, const QString& order) override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  TEnhEdit* edVkey;
};

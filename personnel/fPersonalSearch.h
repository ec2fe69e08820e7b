#pragma once
// The list of employees ("Übersicht Personal") with their address key and mobile number,
// filtered by key, address and activity; from it the notes report, the contract overview, mail
// merges and SMS start for the listed or marked employees.

#include "framework/ui/fBaseSearch.h"

#include <memory>

class QComboBox;
class TAdresse;

class TfmPersonalSearch : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit TfmPersonalSearch(QWidget* parent = nullptr);
  ~TfmPersonalSearch() override;

  // Only active employees unless a preset says otherwise.
  QString GetDefaultFilter() override;
  QString GetFilterCondition(QWidget* control) override;
  void SetFilterValue(const QString& table, const QString& field, const QString& op,
                      const QString& value) override;
  void UpdateGridRow(QVariantMap& row) override;

  // The marked employees (the current one without marks) as a condition on "Personal.id" in
  // chunked IN lists; "Personal.id = -1" without any row.
  QString MarkedCondition() const;

  void acDruckenPersonal_NotizenExecute();
  void acDruckenVertragExecute();
  void acSendSMSExecute();
  void edNameButtonClick();

  QLabel* laVKey;
  TEnhEdit* edVKey;
  QLabel* laName;
  TEnhEdit* edName;
  QComboBox* cbIs_Inaktiv;
  QAction* acDruckenPersonal_Notizen = nullptr;
  QAction* acDruckenVertrag = nullptr;
  QAction* AcSeriendokument = nullptr;
  QAction* AcSeriendruckSelected = nullptr;
  QAction* acSendSMS = nullptr;

  std::unique_ptr<TAdresse> Adresse;
};

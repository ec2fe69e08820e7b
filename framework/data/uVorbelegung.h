#pragma once
// Presets: named, stored values of the filter controls of one panel (an overview's or search
// list's filter panel), kept per control name. A preset belongs to one operator or, with the
// operator " ", to all users; presets marked standard fill their panel when its window opens,
// an operator's own before an all-users one. The controls themselves are read and filled by the
// form framework (framework/ui/PresetPanels.h).

#include "framework/data/uBaseDetail.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

#include <memory>

// One stored control value of a preset.
class TVorbelegung_Komponente : public TBaseDetail {
  QDL_RECORD_CLASS(TVorbelegung_Komponente)
 public:
  using TBaseDetail::TBaseDetail;

  QString KOMPONENTENNAME;
  QString KOMPONENTENWERT;
  int VORBELEGUNG_ID = 0;

  void SetMaster(TCustomBase* master) override;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

class TVorbelegung : public TBaseVKey {
  QDL_RECORD_CLASS(TVorbelegung)
 public:
  explicit TVorbelegung(db::Connection* connection = nullptr);
  ~TVorbelegung() override;

  // The operator the preset belongs to, " " for all users.
  QString OPERATOR;
  // 1 for a standard preset, else 0.
  double STANDARD = 0;
  // Key path of the panel (GetComponentPath).
  QString Container;
  // The value rows, in the order they were stored.
  std::unique_ptr<TVorbelegung_Komponente> Komponenten;

  // Reads the preset presetID, or when there is none (0 or not found) the first standard
  // preset of the panel for the operator: the operator's own before an all-users one. True
  // when one was found.
  bool FindPreset(const QString& container, const QString& operatorName, int presetID);
  // The presets of the panel that the operator may choose: the operator's own and all users'.
  static QString ChoiceCondition(const QString& container, const QString& operatorName);

  void Clear() override;
  void PrepareCopy() override;
  // Presets are deleted one by one, with their value rows; a delete by condition is refused.
  TBaseResult DeleteWhere(const QString& condition) override;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  void ReadFields() override;
  TBaseResult AfterWrite() override;
  TBaseResult AfterDelete() override;
};

// The snapshots take the columns through the records' column lists.
using TVorbelegungStore = TBaseStore;
using TVorbelegung_KomponenteStore = TBaseStore;

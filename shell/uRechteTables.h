#pragma once
// The rights tables: rights (menu actions, special rights, data access), a group's locks on
// them, the operators' button bars and their autostart entries; and the registration of these
// tables and the operator tables with the program's schema.

#include "framework/data/uBase.h"

#include <QtCore/QString>

class TSchemaRegistry;

class TRechte_Action : public TBase {
  QDL_RECORD_CLASS(TRechte_Action)
 public:
  using TBase::TBase;

  QString VKey;
  QString Kategorie;
  QString Caption;
  // "1" menu action, "0" special right, "2" data-access right.
  QString Actionlist;

 protected:
  const qdl::ColumnList& Columns() const override;
};

class TRechte_Sperre : public TBase {
  QDL_RECORD_CLASS(TRechte_Sperre)
 public:
  using TBase::TBase;

  int RechteGruppeID = 0;
  int RechteActionID = 0;
  // "1" withdraws; anything else allows.
  QString Enabled;
  QString Visible;
  QString UserCanNew;
  QString UserCanChange;
  QString UserCanDelete;
  QString UserCanView;
  QString UserCanPrint;

 protected:
  const qdl::ColumnList& Columns() const override;
};

class TRechte_Speedmenu : public TBase {
  QDL_RECORD_CLASS(TRechte_Speedmenu)
 public:
  using TBase::TBase;

  int OperatorID = 0;
  // -1: a separator.
  int RechteActionID = 0;
  int Reihenfolge = 0;
  QString Ersatzbeschreibung;

 protected:
  const qdl::ColumnList& Columns() const override;
};

class TRechte_Autostart : public TBase {
  QDL_RECORD_CLASS(TRechte_Autostart)
 public:
  using TBase::TBase;

  int OperatorID = 0;
  int RechteActionID = 0;

 protected:
  const qdl::ColumnList& Columns() const override;
};

namespace qdl {
// The structure step that widens Operator.PASSWD for password hashes.
inline constexpr int kPasswordHashStep = 94;
}  // namespace qdl

// Registers Operator, Rechte_Gruppe, Rechte_Action, Rechte_Sperre, Rechte_Speedmenu and
// Rechte_Autostart, and the step that widens PASSWD in older databases.
void RegisterRightsSchema(TSchemaRegistry& registry);

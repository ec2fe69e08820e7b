#pragma once
// The program's own context help: one RTF text per window (COMPONENT equal to FORM) and per
// control of a window, found by the pair of component names. VKEY is a running number, 0 until
// the text is first saved in its editor.

#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

class TProgrammhilfe : public TBaseVKey {
  QDL_RECORD_CLASS(TProgrammhilfe)
 public:
  explicit TProgrammhilfe(db::Connection* connection = nullptr);

  QString Form;       // component name of the window
  QString Component;  // component name of the control; Form for the window's own text
  QString Text;       // RTF

  // Reads the first row of the pair; false (and the fields untouched) when there is none.
  bool FindHelp(const QString& FormName, const QString& ComponentName);

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

// The snapshot takes the columns through the record's column list.
using TProgrammhilfeStore = TBaseStore;

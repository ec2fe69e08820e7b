/*
 * Declares record classes that each bring one feature of the persistence core under test: typed
 * columns with audit values, a foreign key detail, text keys and company-bound rows. Tests create
 * the tables with CreateTables, then fill the public members and write or find through the base
 * class. TTestAdresse also lets a test step into a write or delete through its hooks.
 */
#pragma once
// Small tables and record classes that exercise the persistence core on a real database.

#include "framework/data/uBase.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/RecordAssertions.h"
#include "tests/support/RecordConfig.h"
#include "tests/support/TestDatabase.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>

namespace recordtest {

// DDL of the test tables; company-bound rows carry FIRMAID.
void CreateTables(const std::function<void(const QString&)>& execute);

class TTestBeruf : public TBase {
  QDL_RECORD_CLASS(TTestBeruf)
 public:
  using TBase::TBase;
  QString Bezeichnung;

 protected:
  const qdl::ColumnList& Columns() const override;
};

class TTestAdresse : public TBase {
  QDL_RECORD_CLASS(TTestAdresse)
 public:
  using TBase::TBase;
  QString VKey;
  QString Name;
  double Betrag = 0;
  QDate Geburt;
  QDateTime Termin;
  bool Aktiv = false;
  QString Info;
  int Beruf_ID = 0;
  int Nummer = 0;
  QByteArray Bild;

  // Counts AfterWrite calls, including those of a save that had nothing to write.
  int afterWriteCalls = 0;
  // Left empty, the base implementation runs. The hook is called during WriteData, so whatever it
  // captures must live until that returns.
  std::function<TBaseResult()> afterWriteHook;
  std::function<TBaseResult()> checkDeleteHook;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
  // GetNextNumber called without a column uses this one; TTestBeruf names none, and there the call
  // throws.
  QString DefaultNumberColumn() const override { return QStringLiteral("NUMMER"); }
  TBaseResult AfterWrite() override;
  TBaseResult CheckDelete() override;
};

class TTestNotiz : public TBase {
  QDL_RECORD_CLASS(TTestNotiz)
 public:
  using TBase::TBase;
  int TestAdresse_ID = 0;
  QString Text;

 protected:
  const qdl::ColumnList& Columns() const override;
};

class TTestLand : public TBaseAlpha {
  QDL_RECORD_CLASS(TTestLand)
 public:
  using TBaseAlpha::TBaseAlpha;
  QString Name;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

class TTestKonto : public TBase {
  QDL_RECORD_CLASS(TTestKonto)
 public:
  using TBase::TBase;
  QString Name;

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;
};

}  // namespace recordtest

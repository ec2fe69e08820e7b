#pragma once
// What every record of the accounting system's schema (Quarn) shares: text keys of the company
// prefix and an 11-digit number drawn from the table's key function, the row version
// "updatecnt", the audit pair "createuser"/"createdate" beside UPDATEUSER/UPDATEDATE, and
// INSERT and UPDATE texts that list every column of the table in its own order, each bound as
// the parameter of its name. Records are made on the Quarn connection.

#include "framework/data/uBaseTypes.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace qdl {

// "insert into T (A, B) Values (:A, :B)".
QString quarnInsertSql(const QString& table, const QStringList& columns);
// "update T set   updatecnt = updatecnt + 1, FIRMAID = :FIRMAID, B = :B where key = :key and
// (updatecnt = :updatecnt or updatecnt is NULL)"; without a version column the version parts
// are left out.
QString quarnUpdateSql(const QString& table, const QStringList& columns, const QString& key,
                       const QString& version);

// The audit and version columns as the tables list them: CREATEDATE, UPDATEDATE, (MODIFYDATE,)
// UPDATECNT, CREATEUSER, UPDATEUSER.
enum class ModifyDate { Without, With };
QStringList quarnAuditColumns(ModifyDate modifyDate);

template <class Base>
class QuarnRecord : public Base {
 public:
  using Base::Base;

 protected:
  // Every column of the table in statement order, key, company, version and audit included.
  virtual const QStringList& StatementColumns() const = 0;

  QString BuildInsertSQL() const override {
    return quarnInsertSql(this->GetTableName(), StatementColumns());
  }
  QString BuildUpdateSQL() const override {
    return quarnUpdateSql(this->GetTableName(), StatementColumns(), this->IDField, this->RVSField);
  }
  // The key column `idField`, the version "updatecnt", the audit pair and the company: the row
  // of most tables.
  void UseQuarnRow(const QString& idField) {
    this->IDField = idField;
    this->RVSField = QStringLiteral("updatecnt");
    UseQuarnAudit();
    this->FirmaIDActive = true;
  }
  void UseQuarnAudit() {
    this->AuditActive = true;
    this->InsertUserField = QStringLiteral("createuser");
    this->InsertDateField = QStringLiteral("createdate");
  }
  // New keys from the table's key function, selected from dual under the name ID.
  void UseQuarnKeyFunction(const QString& function) {
    this->NewIDMode = TNewIDMode::niQuarn;
    this->NewIDSource = function;
    this->NewIDField = QStringLiteral("ID");
  }
};

}  // namespace qdl

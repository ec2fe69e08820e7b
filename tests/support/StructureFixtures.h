#pragma once
// Databases for the structure steps: the oldest structure the steps start from, built once per
// run and copied for each case, and a table's shape read back from the system tables.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <initializer_list>
#include <memory>

class QTemporaryDir;
class TSchemaRegistry;

namespace structuretest {

// Tables of the business areas as they stood before the first structure step, as far as the
// steps need them (columns, keys and the constraint names the steps drop). A table the registry
// holds is left out: its area's registered oldest form stands in its place.
QString standInScript(const TSchemaRegistry& registry);

// The oldest structure as one script: the registry's oldest forms, then the stand-ins of the
// tables it does not hold.
QString oldestStructureScript(const TSchemaRegistry& registry);

// A database file of its own in a temporary folder, removed with the object.
class StructureDatabase {
 public:
  // An empty database.
  StructureDatabase();
  // A copy of the oldest structure: the registry's oldest forms and the stand-ins of the tables
  // it does not hold. Built once per run (testsupport::builtDatabase) and then copied.
  static std::unique_ptr<StructureDatabase> oldest(const TSchemaRegistry& registry);
  // A copy of the oldest structure after `work` ran on it, built once per run under `key`: an
  // update that ran through, to compare with, costs one run of every step, not one per case.
  // `work` throws when it fails, so that nothing is kept.
  static std::unique_ptr<StructureDatabase> oldestAfter(
      const TSchemaRegistry& registry, const QString& key,
      const std::function<void(db::Connection&)>& work);
  ~StructureDatabase();
  StructureDatabase(const StructureDatabase&) = delete;
  StructureDatabase& operator=(const StructureDatabase&) = delete;

  QString path() const { return path_; }
  db::ConnectionParams params() const;
  std::unique_ptr<db::Connection> connect() const;
  void execute(const QString& sql) const;
  // Each statement committed on its own, all over one attachment: an attachment costs tens of
  // milliseconds (a busy machine many times that), a seeding statement next to nothing.
  void execute(std::initializer_list<const char*> statements) const;
  // The first column of the first row, null when none.
  QVariant value(const QString& sql) const;
  // Every row, its columns joined by "|" (NULL as "null").
  QStringList rows(const QString& sql) const;

 private:
  explicit StructureDatabase(const QString& copyOf);

  std::unique_ptr<QTemporaryDir> dir_;
  QString path_;
};

// Every row of `sql` on `connection`, as StructureDatabase::rows gives them: many checks over one
// attachment.
QStringList rows(db::Connection& connection, const QString& sql);

// Columns (type, length, scale, segment size, NOT NULL), keys (primary, unique and foreign, with
// their columns, referenced table and columns and delete rule) and indexes of a table, one line
// each, sorted. Names the server made up stand as "*".
QStringList describeTable(db::Connection& connection, const QString& table);

}  // namespace structuretest

#pragma once
// A structure step that makes a record's number unique, so that two seats drawing the same next
// number cannot both save it. A database that already holds a number twice keeps working
// without the index; the log names the numbers, at every start until they are put right, and
// the start after that makes the index.

#include <QtCore/QStringList>

class TDBStrukturUpdateBase;
class TSchemaRegistry;

namespace qdl {

struct UniqueKeyStep {
  // The step's number: the next free one after the steps registered before it.
  int Number = 0;
  const char* Table = nullptr;
  const char* Index = nullptr;
};

// Creates `step.Index` on the table's VKEY unless a number stands there more than once.
void createUniqueKeyIndex(TDBStrukturUpdateBase& engine, const UniqueKeyStep& step);
void addUniqueKeyStep(TSchemaRegistry& registry, const UniqueKeyStep& step);
// Runs structure step `number` again at each later start while one of `indexes` is missing
// (duplicates kept it out).
void retryWhileIndexMissing(TSchemaRegistry& registry, int number, const QStringList& indexes);

}  // namespace qdl

#pragma once
// A structure step that makes a record's number unique, so that two seats drawing the same next
// number cannot both save it. A database that already holds a number twice keeps working
// without the index; the log names the numbers.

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

}  // namespace qdl

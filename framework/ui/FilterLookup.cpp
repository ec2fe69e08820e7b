/*
 * Fills a filter edit from a record lookup, either from its button or on leaving the edit, with
 * takeRecord setting key and ID together.
 */
#include "framework/ui/FilterLookup.h"

#include "framework/data/uBaseVKey.h"
#include "framework/ui/uEnhEdit.h"

namespace qdl {

namespace {

void takeRecord(TEnhEdit& edit, const TBaseVKey& record) {
  edit.setText(record.VKey);
  edit.LookupID = record.ID;
}

}  // namespace

void takeLookupChoice(TEnhEdit& edit, TBaseVKey& lookup, LookupTake take) {
  if (!lookup.ShowSearchModal(QString(), QString())) return;
  // Collecting appends the key, "D" and a chosen "A" giving "D;A", and leaves LookupID untouched.
  if (take == LookupTake::Collect)
    edit.setText(edit.text().isEmpty() ? lookup.VKey : edit.text() + u';' + lookup.VKey);
  else
    takeRecord(edit, lookup);
}

void confirmLookupFilter(TEnhEdit& edit, TBaseVKey* lookup, bool caseSensitive) {
  if (edit.text().isEmpty() || !lookup) {
    edit.Clear();
    return;
  }
  // The list opens only if the typed key finds no record.
  if (lookup->FindByVKey(edit.text(), false, caseSensitive) ||
      lookup->ShowSearchModal(QString(), QString()))
    takeRecord(edit, *lookup);
  else
    edit.Clear();
}

}  // namespace qdl

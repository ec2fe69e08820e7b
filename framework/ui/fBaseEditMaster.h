#pragma once
// The base of every record edit window of the program: the Save and Abort buttons and the save
// sequence. A save confirms nothing of an open detail row without asking, checks every page,
// then writes the record and its detail lists in one transaction between the BeforeSave and
// AfterSave hooks, shows what went wrong, commits or rolls back, and either closes the window,
// keeps it, or starts the next record of a series.

#include "framework/ui/fBaseEdit.h"

class TfmBaseEditMaster : public TfmBaseEdit {
  Q_OBJECT

 public:
  explicit TfmBaseEditMaster(QWidget* parent = nullptr);

  bool Save(qdl::SaveFor saveFor) override;

  void sbSaveClick();
  void sbAbortClick();

 private:
  // "Folgender interner Fehler ist aufgetreten:" and the exception's message.
  void ShowInternalError(const QString& message);
};

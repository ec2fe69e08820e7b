#pragma once
// The base of every record edit window of the program: the Save and Abort buttons and the save
// sequence. A save confirms nothing of an open detail row without asking, checks every page,
// then writes the record and its detail lists in one transaction between the BeforeSave and
// AfterSave hooks, shows what went wrong, commits or rolls back, and either closes the window,
// keeps it, or starts the next record of a series.

#include "framework/ui/DrawnNumbers.h"
#include "framework/ui/fBaseEdit.h"

#include <exception>

class TfmBaseEditMaster : public TfmBaseEdit {
  Q_OBJECT

 public:
  explicit TfmBaseEditMaster(QWidget* parent = nullptr);

  bool Save(qdl::SaveFor saveFor) override;

  void sbSaveClick();
  void sbAbortClick();

 protected:
  // The numbers the window draws in StoreControls (DrawIfEmpty) for fields left below 1, added
  // once by the window. While the save meets a drawn number another seat took meanwhile, they
  // are drawn afresh and the save tried again; a failed save empties their fields again.
  qdl::DrawnNumbers& SaveNumbers() { return saveNumbers_; }

 private:
  // Writes the record, drawing the window's numbers afresh while another seat took them.
  TBaseResult WriteDrawing(bool& numberTaken);
  qdl::DrawnNumbers saveNumbers_;

  // "Folgender interner Fehler ist aufgetreten:" and the exception's message; a stop's words
  // alone.
  void ShowInternalError(const std::exception& error);
};

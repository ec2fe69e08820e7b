#pragma once
// The contract documents of a set of contracts, filled in one run after the user's confirmation,
// each contract's outcome in the log; afterwards the created documents can be printed on the
// default printer. The window stays open with its log until the user closes it.

#include "framework/ui/ModalLoop.h"
#include "framework/ui/fBase.h"

#include <QtCore/QStringList>

class QPlainTextEdit;
class QPushButton;

class TfmPersonal_VertragErstellen : public TfmBase {
  Q_OBJECT

 public:
  explicit TfmPersonal_VertragErstellen(QWidget* parent = nullptr);
  ~TfmPersonal_VertragErstellen() override;

  // The condition that selects the contracts, without "where".
  QString WhereClause;

  // Asks "Erstellen starten?"; on Yes fills the documents and offers to print them. Runs once,
  // when the window is first shown.
  void Start();
  // Shows the window and waits until it is closed.
  void ShowModal();

  QPlainTextEdit* meInfo = nullptr;
  QPushButton* sbAbort = nullptr;
  // The documents of the last run, in the order they were created.
  QStringList CreatedFiles;

 protected:
  void FormShow() override;

 private:
  void PrintCreated();

  bool started_ = false;
  qdl::ModalLoop modalLoop_;
};

namespace qdl {
// Creates the window for the contracts the condition selects (without "where"), shows it modally
// and frees it when it closes.
void RunContractGeneration(const QString& whereClause);
}  // namespace qdl

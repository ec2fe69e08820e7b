#pragma once
// The posting dialog of the dues overview: the booking date (proposed from the workstation's
// last one), the number of dues chosen, and the log of the posting, which hands the dues to the
// accounting interface. It stays open after a posting so that the log can be read.

#include "framework/ui/fBaseChecks.h"

#include <QtCore/QDate>
#include <QtCore/QList>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QToolButton;
class TEnhEdit;

class TfmBuchenMitgliedsbeitraege : public TfmBaseChecks {
  Q_OBJECT

 public:
  using Posting =
      std::function<void(const QList<int>& dueIDs, QString& log, const QDate& bookingDate)>;

  TfmBuchenMitgliedsbeitraege(QList<int> dueIDs, Posting posting, QWidget* parent = nullptr);
  ~TfmBuchenMitgliedsbeitraege() override;

  void FormCreate() override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  void sbBuchenClick();
  // Shown modally until closed.
  void ShowModal();

  QLabel* Label1;
  TEnhEdit* edBuchungsdatum;
  QLabel* laInfo;
  QLabel* Label2;
  QPlainTextEdit* meError;
  QToolButton* sbBuchen;

 private:
  QList<int> dueIDs_;
  Posting posting_;
};

#pragma once
// The SMS window: one text to the numbers of its list through the maker's web service, the
// service's answer per recipient, the account options, and the log of what was sent. Lists fill
// the numbers with AddNumber and show it modally; the main window opens it empty.

#include "framework/ui/fBaseChecks.h"

#include <initializer_list>
#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TSendsms;

namespace grid {
class MemoryModel;
}

namespace Ui {
class TfmSendSMS;
}

class TfmSendSMS : public TfmBaseChecks {
  Q_OBJECT

 public:
  explicit TfmSendSMS(QWidget* parent = nullptr);
  ~TfmSendSMS() override;

  // Adds a recipient in the service's form; a missing, refused or already listed number is not
  // added but kept in Dropped with the recipient's name.
  void AddNumber(const QString& Number, const QString& DisplayName);
  // The recipients AddNumber left out, one line each ("name: reason"), shown in the messages.
  QStringList Dropped;
  void ShowDropped();
  // The listed numbers (first column), in list order, without the row for new entries.
  QStringList Numbers() const;
  void ClearNumbers();
  // Adds the mobile number of every row the overview's grid shows (a progress window while it
  // reads), named by name and first name; the fields are the grid's. False, with the list
  // empty, when the user stopped the reading.
  [[nodiscard]] bool AddNumbersOfRows(const grid::MemoryModel& model, const QString& mobileField,
                                      const QString& name1Field, const QString& vornameField);

  void FormCreate() override;
  void FormShow() override;
  bool CheckMasterControl(QWidget* control, qdl::Interaction interaction) override;
  // Any page may be left with a field empty (the account set up before the text, or the log
  // looked at): "Senden" and "Speichern" check what they need.
  bool pcChanging(QWidget* leaving) override;

  void sbSendenClick();
  void btnSpeichernClick();
  void LoadProtocol();
  // Shows the window modally until it is closed.
  void ShowModal();

  QTableWidget* cxGridNummern;
  QPlainTextEdit* meText;
  QPlainTextEdit* meMeldung;
  QPushButton* sbSenden;
  QWidget* tsOptionen;
  QWidget* tsProtokoll;
  TEnhEdit* edUser;
  TEnhEdit* edPassword;
  TEnhEdit* edSendername;
  TEnhEdit* edSendernummer;
  TEnhEdit* edAccountingUid;
  QCheckBox* cbTestmodus;
  QPushButton* btnSpeichern;
  QTableWidget* cxGridSendsms;

  // How long a send waits for the service.
  int SendTimeoutMs;
  std::unique_ptr<TSendsms> Sendsms;

 private:
  // Keeps one empty row at the end for new entries.
  void KeepNewEntryRow();
  // The messages of the controls that fail their checks (marked as in every checked form); the
  // first of them shows its page and takes the focus.
  QStringList MissingFields(std::initializer_list<QWidget*> controls);

  std::unique_ptr<Ui::TfmSendSMS> ui;
  bool filling_ = false;
};

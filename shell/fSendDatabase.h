#pragma once
// The support request: a mail to the maker's helpdesk with the operator's problem description,
// contact data, program and system lines and, on request, an online backup of the database packed
// as a zip archive, the two settings files (with every password removed) and the list of logged-in
// users. The mail goes to the desktop's mail program, from where the operator sends it. Also the
// remote-support download page and the update download. Texts in German, Italian and English.

#include "framework/ui/fBase.h"
#include "shell/uGbak.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace Ui {
class TfmSendDatabase;
}

// Fills the list with the paths of further files to attach.
using TAdditionalFilesHandler = std::function<void(QStringList& files)>;

namespace qdl {

// Whether the database text names a Firebird or InterBase file whose online backup can go along.
bool databaseBackupAllowed(const QString& databaseText);
// The database the request names and backs up: the open Firebird connection's own, as the backup
// dialog takes it (a list entry's text may be relative to the data folder); `listText` for other
// servers or without a connection.
QString supportDatabaseText(const db::Connection* connection, const QString& listText);

enum class SupportMailSize { Send, Ask, TooLarge };
// Up to 4096 KB the mail goes, up to 10240 KB after a question, beyond not at all.
SupportMailSize supportMailSize(qint64 kilobytes);

// What the operator typed and whom it concerns.
struct SupportRequest {
  QString ApplicationTitle;
  QString CompanyName;
  QString CompanyTown;
  QString ContactPerson;
  QString PhoneOrMail;
  QString Reachability;
  QString Description;
  bool Urgent = false;
  QString DatabaseText;
};

// The program and system lines of the mail.
struct SupportSystemInfo {
  QString ProgramFileName;
  QString ProgramVersion;
  QString WorkingDirectory;
  QString BdeVersion;
  QString InterBaseVersion;
  QString OsName;
  QString OsVersion;
  QString ComputerName;
  QString Ram;
};
SupportSystemInfo currentSupportSystemInfo();

QString supportMailSubject(const SupportRequest& request);
// The body, in German whatever the operator's language.
QString supportMailBody(const SupportRequest& request, const SupportSystemInfo& system);

// A settings file's text with every password removed: the password fields of [Datenbanken]
// lines, every value kept scrambled behind "#", and the values of keys that name a password.
QString redactedIniText(const QString& text);
// Writes the redacted copy of source into folder under the same file name; its path, or empty.
QString writeRedactedIniCopy(const QString& source, const QString& folder);

// The address the remote-support button opens: [Support] QuickSupportURL when set, else the
// built-in one; empty (nothing is opened) when it is not an http or https address.
QUrl quickSupportUrl(const QString& configured);

}  // namespace qdl

class TfmSendDatabase : public TfmBase {
  Q_OBJECT

 public:
  explicit TfmSendDatabase(QWidget* parent = nullptr);
  ~TfmSendDatabase() override;

  QPlainTextEdit* meInfo = nullptr;
  QGroupBox* gbProblemBeschreibung = nullptr;
  QPlainTextEdit* meProblemBeschreibung = nullptr;
  QLabel* laBezugsperson = nullptr;
  QLineEdit* edBezugsperson = nullptr;
  QLabel* laTelefonMail = nullptr;
  QLineEdit* edTelefonMail = nullptr;
  QLabel* laErreichbarkeit = nullptr;
  QLineEdit* edErreichbarkeit = nullptr;
  QLabel* laPrioritaet = nullptr;
  QComboBox* cbPrioritaet = nullptr;
  QCheckBox* cbRueckruf = nullptr;
  QGroupBox* gbHinzufuegenInfos = nullptr;
  QCheckBox* cbDatabase = nullptr;
  QCheckBox* cbIniFiles = nullptr;
  QCheckBox* cbAdditionalFiles = nullptr;
  QToolButton* sbStart = nullptr;
  QToolButton* sbRequestHelp = nullptr;

  QString Language;
  QString Recipient;
  QString DatabaseText;
  QString CompanyName;
  QString CompanyTown;
  QString UserList;
  TAdditionalFilesHandler AdditionalFilesHandler;
  // Who gbak attaches as (the user and password of the open connection).
  qdl::GbakLogin Login;

  void InitDialog(const QString& databaseText, const QString& userList, const QString& companyName,
                  const QString& companyTown, TAdditionalFilesHandler additionalFilesHandler,
                  const QString& additionalFilesCaption, const QString& recipient, bool checkAll,
                  const QString& language);
  void FormShow() override;
  void sbStartClick();
  void sbRequestHelpClick();

 private:
  std::unique_ptr<Ui::TfmSendDatabase> ui_;
  QString tr3(const QString& german, const QString& italian, const QString& english) const;
  void addInfo(const QString& line);
};

// The main window's "Supportanfrage". An empty Recipient means the maker's helpdesk.
void ShowSendDatabaseDialog(const QString& DatabaseText, const QString& UserList,
                            const QString& CompanyName, const QString& CompanyTown,
                            TAdditionalFilesHandler AdditionalFilesHandler,
                            const QString& AdditionalFilesCaption, const QString& Recipient,
                            bool CheckAll, const QString& Language,
                            const qdl::GbakLogin& Login = {});

// No update tool exists on this platform.
bool IsUpdateToolInstalled();
// The main window's "Update Downloaden": opens the download area's page in the browser; nothing
// is downloaded or started by the program.
void DownloadUpdate();

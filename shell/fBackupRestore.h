#pragma once
// Backup and restore of the open Firebird database: one dialog for both directions. The backup
// runs gbak into a temporary file and packs it into the zip archive the operator names; the
// restore unpacks such an archive, has gbak build the database beside the current one and puts
// it in place, after which the program ends. German and Italian texts, chosen by the caller's
// language code.

#include "framework/ui/fBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class TEnhEdit;

namespace db {
class Connection;
}
namespace Ui {
class TfmBackupRestore;
}

class TfmBackupRestore : public TfmBase {
  Q_OBJECT

 public:
  explicit TfmBackupRestore(QWidget* parent = nullptr);
  ~TfmBackupRestore() override;

  QPlainTextEdit* meInfo = nullptr;
  QFrame* Panel1 = nullptr;
  QToolButton* sbStart = nullptr;
  QLabel* Label1 = nullptr;
  TEnhEdit* edPfad = nullptr;

  bool BackupMode = true;
  bool Cancelled = false;
  // A backup archive was written while the dialog was open.
  bool BackupMade = false;
  QString Language;
  db::Connection* Connection = nullptr;
  QString DatabasePath;

  // Reads the settings and the connection; false (after a message) when backup and restore
  // are switched off here or the database cannot be named.
  bool Init(db::Connection* connection, const QString& language);
  void FormShow() override;
  void edPfadButtonClick();
  void sbStartClick();
  void DoBackup();
  void DoRestore();
  // The archive is spanned, damaged or no zip archive.
  void ZipInCompleteZip();

 private:
  std::unique_ptr<Ui::TfmBackupRestore> ui_;
  QString tr2(const QString& german, const QString& italian) const;
  void addInfo(const QString& line);
  // Says that the earlier archive, where there was one, is as it was, and what to try: after gbak's
  // RunGbak code, or 0 after the packing, whose reason says it.
  void BackupFailed(const QString& archive, bool earlier, int gbakCode);
};

// The text whose language code equals Language; the first text when none does.
QString Translate(const QString& Language, const QStringList& Codes, const QStringList& Texts);

// True when no window of the application other than the main window ("fmMain") is visible.
bool OnlyMainFormVisible();

// The main window's "Datensicherung (Backup)" and "Wiederherstellen (Restore)". After a restore
// that closed the connection, the application ends. The backup dialog answers whether it made a
// backup.
bool RunBackupDialog(db::Connection* Connection, const QString& Language);
void RunRestoreDialog(db::Connection* Connection, const QString& Language);

namespace qdl {
// [Backup] Dateiname as offered, any name with the extension ".zip". Without one, the default:
// "Virevovi_<yyyy-MM-dd>.zip" with today's date in the remembered folder when it exists, else in
// the documents folder when that exists, else in the home folder.
QString offeredArchivePath(const QString& configuredName, const QString& rememberedFolder = {});
QString defaultArchivePath(const QString& rememberedFolder = {});
// The Setting.Ini [Backup] key that keeps an operator's last backup folder.
QString rememberedBackupFolderKey(const QString& operatorName);
}  // namespace qdl

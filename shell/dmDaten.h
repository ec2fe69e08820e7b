#pragma once
// The data module: the program's two database connections, the rights object of the logged-in
// operator and the outcome of the start-up. The program makes it before any window and runs
// DataModuleCreate; the main window is made only when InitOK is set. Destroying it runs the
// shut-down.

#include "platform/sql/SqlConnection.h"
#include "shell/fInidaten.h"
#include "shell/uBenutzerRechte.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>
#include <optional>

class TInitDatamodul;

namespace qdl {

// The start-up's company check (TFirma::LoadCurrentCompany, interactive); true lets the start
// go on.
bool runCompanyCheck();

// The Quarn connection's password field: plain text, or "#" and the character codes of its
// scrambled form.
QString scrambleQuarnPassword(const QString& plain);
// Throws qdl::ConvertError for codes that are no numbers.
QString unscrambleQuarnPassword(const QString& stored);

}  // namespace qdl

class TdmDaten : public QObject {
  Q_OBJECT

 public:
  explicit TdmDaten(QObject* parent = nullptr);
  // DataModuleDestroy.
  ~TdmDaten() override;

  // The whole start-up; returns InitOK. An exception of a gated step is shown and leaves InitOK
  // false; a Quarn connection that fails to open is shown and the start goes on without it.
  // What InitExportColumns raises is let through.
  bool DataModuleCreate();
  void DataModuleDestroy();
  // The export's loader class, its workers and the address and customer column mappings.
  void InitExportColumns();

  // The dialog's view of the Quarn connection.
  qdl::QuarnLink QuarnLink() const;

  // The program database; every record object's default connection. The database chooser may
  // replace the object (another server kind).
  std::unique_ptr<db::Connection> SQLConnection;
  // The Quarn accounting database (Oracle); null until connected.
  std::unique_ptr<db::Connection> SQLConnectionQuarn;
  std::unique_ptr<tBenutzerRechte> Rechte;
  bool InitOK = false;
  bool QuarnConnected = false;

  // A database named on the command line (--database) instead of the database list.
  std::optional<db::ConnectionParams> CommandLineDatabase;

  // The replaceable parts of the start-up, set to the program's own by the constructor.
  std::function<std::unique_ptr<TInitDatamodul>()> InitializerClass;
  // Brings the structure of the open database up to date; false ends the start.
  std::function<bool(db::Connection& connection)> UpdateStructure;
  // The company check; the program's is qdl::runCompanyCheck.
  std::function<bool()> CheckCompany;
  // Connects (opens and prepares) the Quarn database; raises when it cannot.
  std::function<std::unique_ptr<db::Connection>(const db::ConnectionParams& params)> OpenQuarn;

 private:
  // Opens the link of [BHQuarn] ServerData; a failure raises its German account
  // (quarnOpenErrorText).
  void ConnectQuarn();
  bool destroyed_ = false;
};

// The run's data module; null before the program made it and after it is gone.
extern TdmDaten* dmDaten;

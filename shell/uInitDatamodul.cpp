#include "shell/uInitDatamodul.h"

#include "base/uComponentTexts.h"
#include "base/uFormatSettings.h"
#include "framework/config/uIniDaten.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/StoppableAttach.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uSprache.h"
#include "framework/data/uUserCan.h"
#include "framework/sql/DatabaseNameLength.h"
#include "framework/sql/uConnectionSetup.h"
#include "framework/sql/uOpenErrorText.h"
#include "framework/sql/uServerType.h"
#include "framework/ui/uTranslate.h"
#include "shell/dmDaten.h"
#include "shell/fInidaten.h"
#include "shell/uOpenDatabase.h"

#include <stdexcept>

namespace {

// A Firebird database without a table of its own: one the chooser has just made.
bool HasNoTables(db::Connection& connection) {
  if (GetServerType(connection) != TServerType::stInterBase) return false;
  auto statement = connection.prepare(
      QStringLiteral("select first 1 1 from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0"));
  statement->open();
  const bool hasTable = statement->next();
  statement->close();
  return !hasTable;
}

}  // namespace

TInitDatamodul::TInitDatamodul() = default;

TInitDatamodul::~TInitDatamodul() = default;

bool TInitDatamodul::Initialize(TdmDaten& DataModule, bool LoadLanguages, const QString& Language) {
  CreateRights(DataModule);
  if (!OpenDatabase(DataModule, Language)) return false;
  // The chooser makes a new connection object for another server kind; the rights object, still
  // empty, and the records' default connection follow it.
  if (DataModule.Rechte->Connection != DataModule.SQLConnection.get()) CreateRights(DataModule);
  SetServerType(GetServerType(*DataModule.SQLConnection));

  const bool loggedIn = Login(DataModule, Language);
  BaseConfig.OperatorName = DataModule.Rechte->OperatorKey;
  BaseConfig.Supervisor = DataModule.Rechte->Supervisor;
  if (!loggedIn) return false;

  qdl::setTranslator(std::make_unique<tTranslate>());
  DataModule.Rechte->Language = Translator->LoadLanguage(DataModule.Rechte->Language);
  qdl::applyComponentTexts(DataModule.Rechte->Language);
  qdl::followProgramLanguage(DataModule.Rechte->Language);

  CreateUserCanList();
  const bool settingsRead = ReadSettings();
  if (settingsRead && LoadLanguages) this->LoadLanguages();
  return settingsRead;
}

void TInitDatamodul::Shutdown(TdmDaten& DataModule) {
  if (Translator) {
    Translator->SaveDictionaries();
    qdl::setTranslator(nullptr);
  }
  DataModule.Rechte.reset();
  if (OpenIniFiles()) {
    SaveLayoutSettings();
    CloseIniFiles();
  }
  FreeUserCanList();
}

void TInitDatamodul::CreateRights(TdmDaten& DataModule) {
  BaseConfig.Connection = DataModule.SQLConnection.get();
  DataModule.Rechte = std::make_unique<tBenutzerRechte>(DataModule.SQLConnection.get());
  DataModule.Rechte->RightsHelpContext = RightsHelpContext;
  DataModule.Rechte->UserAdminHelpContext = UserAdminHelpContext;
  DataModule.Rechte->ButtonConfigHelpContext = ButtonConfigHelpContext;
  DataModule.Rechte->LoginHelpContext = LoginHelpContext;
  BaseConfig.LanguageActive = {true, false, false, false, false};
  BaseConfig.LanguageNames.fill(QString());
}

bool TInitDatamodul::OpenDatabase(TdmDaten& DataModule, const QString& Language) {
  if (DataModule.CommandLineDatabase) {
    // Bounded like every other attach, also for each reconnect after a lost link: a server that
    // accepts the link and stays silent would keep the window a client's three minutes.
    DataModule.SQLConnection =
        db::createConnection(qdl::withBoundedConnect(*DataModule.CommandLineDatabase));
    try {
      DataModule.SQLConnection->open();
    } catch (const db::SqlError& error) {
      // Named by its entry (host and path), never with the password.
      throw std::runtime_error(
          qdl::openErrorText(DataModule.CommandLineDatabase->database, error).toStdString());
    }
    PrepareSession(*DataModule.SQLConnection);
  } else if (!OpenDatabaseWithChooser(DataModule.SQLConnection, Language)) {
    return false;
  }
  SetServerType(GetServerType(*DataModule.SQLConnection));
  qdl::refuseLongDatabaseName(*DataModule.SQLConnection);
  // The login that follows reads the operator table: a database made just now gets its
  // structure first.
  if (HasNoTables(*DataModule.SQLConnection))
    return DataModule.UpdateStructure(*DataModule.SQLConnection);
  return true;
}

bool TInitDatamodul::ReadSettings() { return LoadIniSettings(&TfmInidaten::ReadSettings); }

bool TInitDatamodul::Login(TdmDaten& DataModule, const QString& Language) {
  return DataModule.Rechte->Login(Language);
}

void TInitDatamodul::LoadLanguages() {
  qdl::loadDataLanguages();
  // Data language 1 is always on, also when no row names it.
  BaseConfig.LanguageActive[0] = true;
}

#pragma once
// The generic start-up and shut-down of the data module: rights object, database, login,
// translation, settings and data languages, and on the way out the dictionaries, the layouts and
// the rights list. Each step is virtual, so that a derived initialiser (or a test) can replace it.

#include <QtCore/QString>

class TdmDaten;

class TInitDatamodul {
 public:
  TInitDatamodul();
  virtual ~TInitDatamodul();
  TInitDatamodul(const TInitDatamodul&) = delete;
  TInitDatamodul& operator=(const TInitDatamodul&) = delete;

  // Runs the steps in order and stops at the first that fails. `Language` is that of the
  // dialogs the steps show ("ITA" Italian, anything else German). Lets through what a step
  // raises.
  bool Initialize(TdmDaten& DataModule, bool LoadLanguages, const QString& Language);
  // Dictionaries saved, translation and rights freed, window positions and grid layouts written.
  void Shutdown(TdmDaten& DataModule);

  // The rights object on the module's connection; data language 1 on, 2 to 5 off, no names.
  virtual void CreateRights(TdmDaten& DataModule);
  // The database named on the command line, else the one chosen from the database list.
  virtual bool OpenDatabase(TdmDaten& DataModule, const QString& Language);
  virtual bool ReadSettings();
  virtual bool Login(TdmDaten& DataModule, const QString& Language);
  // The data languages of table Sprache.
  virtual void LoadLanguages();

  // Help contexts of the rights, user, button-bar and login dialogs; none in this program.
  int RightsHelpContext = 0;
  int UserAdminHelpContext = 0;
  int ButtonConfigHelpContext = 0;
  int LoginHelpContext = 0;
};

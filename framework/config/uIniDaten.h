#pragma once
// The application's own shared settings, read at start-up from the installation INI (and again
// when the company check switches to a company's INI) and changed in the configuration dialog.
// The program's start reads them (the shell's configuration dialog knows the keys); every area
// reads the values here.

#include <QtCore/QString>

#include <functional>

struct TAllgmein {
  QString VerzeichnisVorlagenPersonalbrief;
  // The SMS web service; no built-in address: it is configured per installation.
  QString WebserviceUrlSMS;
};

struct TBHQuarn {
  // Database;user;password of the Quarn connection; empty: no Quarn connection.
  QString ServerData;
  QString BuchSchabID_Quarn;
  QString FirmaID_Quarn = QStringLiteral("001");
  QString KontoID_Quarn;
  // Bounds of new Quarn customer numbers (0 = none); no keys of their own.
  int KundenNummerMax = 0;
  int KundenNummerMin = 0;
  QString WaehrungKode_Quarn = QStringLiteral("EUR");
  QString KundenkontoKode_Quarn;
  // Keys of ours for the customer look-up: the classification definition of the zones and the
  // language of the classification texts.
  QString ZoneKlassifizierungDefID;
  QString TextSpracheID = QStringLiteral("DE");
};

struct TIniDaten {
  TAllgmein Allgemein;
  double MitgliedsbeitragEinzel = 0;
  double MitgliedsbeitragFamilien = 0;
  double Versicherungspraemie = 0;
  TBHQuarn BHQuarn;
};

extern TIniDaten IniDaten;

// Opens the settings files, runs `readSettings` (the shell's TfmInidaten::ReadSettings),
// loads window positions and grid layouts, and closes the files. False when the files cannot
// be opened (OpenIniFiles has said why).
bool LoadIniSettings(const std::function<void()>& readSettings);

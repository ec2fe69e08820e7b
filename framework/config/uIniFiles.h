#pragma once
// The program's two settings files and the only way to reach them. Setting.Ini belongs to the
// workstation (window positions, grid layouts, database list, printers); the installation INI
// is shared by all seats of an installation. Every use is bracketed by OpenIniFiles and
// CloseIniFiles, which read both files afresh.
//
// Setting.Ini lives in the configuration folder ($QUENDORLAST_CONFIG_DIR, else
// $XDG_CONFIG_HOME/Quendorlast), readable by its owner only. Its [INI-DATEI] Global names the
// folder of the installation INI: by default the configuration folder, "." the folder the
// program was started from. Writes to the installation INI go to the file at once, under a lock,
// applied to its current content; Setting.Ini is written the same way by CloseIniFiles.
//
// The Windows program registered its folder with an update tool at the end of each run; that
// tool has no counterpart here, so there is no registration.

#include "framework/config/uIniValues.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QObject;

// --- Locations and state ---

namespace qdl {

// $QUENDORLAST_CONFIG_DIR, else $XDG_CONFIG_HOME/Quendorlast (~/.config/Quendorlast).
QString iniConfigFolder();
// Overrides the configuration folder for this run (command line); empty restores the default.
void setIniConfigFolder(const QString& folder);

// Start of the configuration layer: names, folders, lists and once-per-run marks reset.
void initializeIniFiles();
// End of the run: closes the files and frees the lists.
void finalizeIniFiles();
// While the application shuts down no "not found" warning is shown.
void setIniApplicationTerminating(bool terminating);
// Replaces the file name (no folder) of the installation INI.
void setGlobalIniFileName(const QString& fileName);

}  // namespace qdl

QString StartDirectory();
// File name (no folder) of the installation INI; other parts of the program replace it.
QString GlobalIniFileName();
QString GlobalIniFolder();
// Every window placed by RestoreWindowPosition gets a taskbar button of its own.
bool TaskbarButtonPerWindow();

// --- Files ---

// Full name of Setting.Ini, or empty when there is none.
QString GetSettingIniFileName();
// Opens both files (closing them first); true when both exist.
bool OpenIniFiles();
// Writes pending changes and frees both files; false (after a message) when a write failed.
bool CloseIniFiles();
// Folder and name of the installation INI.
QString GetGlobalIniFileName();
namespace qdl {
// The open files (null while closed), for the file-level routines.
IniFile* localIniFile();
IniFile* globalIniFile();
}  // namespace qdl

// The error dialog of the typed accessors (OK button). A text is shown once per run: a settings
// file that cannot be written would otherwise be reported at every key the start writes.
void ShowIniErrorMessage(const QString& text);

// --- Typed accessors: Local* on Setting.Ini, Global* on the installation INI ---

QString LocalIniReadString(const QString& section, const QString& key, const QString& def);
QString GlobalIniReadString(const QString& section, const QString& key, const QString& def);
int LocalIniReadInteger(const QString& section, const QString& key, int def);
int GlobalIniReadInteger(const QString& section, const QString& key, int def);
bool LocalIniReadBool(const QString& section, const QString& key, bool def);
bool GlobalIniReadBool(const QString& section, const QString& key, bool def);
QDateTime LocalIniReadDateTime(const QString& section, const QString& key, const QDateTime& def);
double GlobalIniReadFloat(const QString& section, const QString& key, double def);
QString GlobalIniReadScrambled(const QString& section, const QString& key, const QString& def);

bool LocalIniWriteString(const QString& section, const QString& key, const QString& value);
bool GlobalIniWriteString(const QString& section, const QString& key, const QString& value);
bool LocalIniWriteInteger(const QString& section, const QString& key, int value);
bool GlobalIniWriteInteger(const QString& section, const QString& key, int value);
bool LocalIniWriteBool(const QString& section, const QString& key, bool value);
bool GlobalIniWriteBool(const QString& section, const QString& key, bool value);
bool LocalIniWriteDateTime(const QString& section, const QString& key, const QDateTime& value);
bool GlobalIniWriteFloat(const QString& section, const QString& key, double value);
namespace qdl {
bool globalIniWriteScrambled(const QString& section, const QString& key, const QString& value);
}  // namespace qdl

void LocalIniReadSection(const QString& section, QStringList& list);
void GlobalIniReadSection(const QString& section, QStringList& list);
bool LocalIniEraseSection(const QString& section);
bool GlobalIniEraseSection(const QString& section);

// --- Window positions and grid layouts (lines name=value) ---

// Fills both lists from Setting.Ini (files open).
void LoadLayoutSettings();
// Writes both lists into Setting.Ini (files open) and frees them.
void SaveLayoutSettings();
// Null until LoadLayoutSettings.
QStringList* GetGridLayoutList();
namespace qdl {
// Null until LoadLayoutSettings.
QStringList* windowPositionList();
// Name=value lines, names compared case-insensitively.
QString iniListValue(const QStringList& list, const QString& name);
void setIniListValue(QStringList& list, const QString& name, const QString& value);
}  // namespace qdl

// --- Key path of a control ---

namespace qdl {
// The dynamic property in which a window keeps its stable class name ("TfmAdresseSearch").
inline constexpr const char* kFormClassNameProperty = "FormClassName";
}  // namespace qdl
// Class name of the outermost window holding Control, ".", and the name of View (or of Control).
QString GetComponentPath(const QObject* control, const QObject* view = nullptr);

// --- Debug logging switches ([CodeSite] of Setting.Ini) ---

namespace qdl {

struct CodeSiteSettings {
  bool Active = false;
  bool LiveViewer = false;
  bool LogFile = true;
  QString LogFileName;  // the data folder, program name with ".csl"
  bool Network = false;
  QString NetworkHost = QStringLiteral("127.0.0.1");
  int NetworkPort = 3434;
  bool NetworkUdp = false;  // TCP unless "UDP"
};

// Applies the settings and returns a description of the destinations; installed by the
// logging set-up (uLogSetup.h). Called once per run at the first successful open.
void setCodeSiteSettingsHandler(std::function<QString(const CodeSiteSettings&)> handler);

// The installation INI's [System] key that names the text scrambler's key; without it the
// built-in key stays in force. The key is never written back.
inline constexpr const char* kScrambleKeyName = "ScrambleSchluessel";

}  // namespace qdl

/*
 * Opens, closes and serves the two INI files the program works with: the user's own Setting.Ini
 * (local) and the installation INI (global), whose folder the local file names. One process-wide
 * state object holds both files, the layout lists and the flags for settings applied only once.
 * OpenIniFiles must succeed before the typed accessors have a file to work on, and it leaves
 * either both files open or neither. Global changes go to disk at once, local ones when
 * CloseIniFiles flushes. Failed writes pass through ReportWrite, which shows each error text once.
 */
#include "framework/config/uIniFiles.h"

#include "base/uDataPaths.h"
#include "base/uDebugLog.h"
#include "base/uFormatSettings.h"
#include "base/uMessageDialogs.h"
#include "base/uScramble.h"
#include "framework/config/IniSecrets.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QVariant>

#include <memory>

namespace {
const QString kSettingIniName = QStringLiteral("Setting.Ini");
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Null pointers carry meaning here: Local and Global are null while the files are closed, and the
// two lists are null until LoadLayoutSettings fills them and again after SaveLayoutSettings.
struct IniState {
  QString ConfigFolderOverride;
  QString StartDirectory;
  // Before an open this is the name asked for; after a successful open it is the name as spelled
  // on disk.
  QString GlobalIniFileName;
  // Ends in "/" once set. Empty means that no open has yet read far enough into Setting.Ini to
  // learn the folder.
  QString GlobalIniFolder;
  std::unique_ptr<qdl::IniFile> Local;
  std::unique_ptr<qdl::IniFile> Global;
  std::unique_ptr<QStringList> WindowPositionList;
  std::unique_ptr<QStringList> GridLayoutList;
  bool TaskbarButtonPerWindow = false;
  bool LoggingApplied = false;
  bool FormatsApplied = false;
  bool Terminating = false;
  // Error texts shown this run: a file that cannot be written is reported once, not at every key.
  QSet<QString> ReportedErrors;
  std::function<QString(const qdl::CodeSiteSettings&)> CodeSiteHandler;
};

// Built at the first call, so code that runs before main can use it too.
IniState& State() {
  static IniState state;
  return state;
}

// Lets callers append a file name directly: "/a" and "/a/" both give "/a/".
QString WithTrailingSlash(QString folder) {
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

// The name decides which installation INI is looked for by default and what the log file is
// called, so a different application name leads to different files.
QString ProgramName() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("Quendorlast") : name;
}

QString ProgramIniName() { return ProgramName() + QStringLiteral(".ini"); }

// The configuration folder takes the place of the Windows program folder.
QString ProgramFolder() { return WithTrailingSlash(qdl::iniConfigFolder()); }

// The installation INI's name comes from database and company names: only a plain file name
// may reach the path.
bool IsPlainFileName(const QString& name) {
  return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
         !name.contains(u'\\');
}

// Files carried over from Windows may differ in case from the name the program asks for.
QString FindFileIgnoringCase(const QString& folder, const QString& name) {
  // The exact spelling wins; only then does the first entry that matches in any case count. The
  // result carries the spelling found on disk, and is empty when nothing matches. The folder must
  // end in "/".
  if (QFileInfo::exists(folder + name)) return folder + name;
  const QStringList entries = QDir(folder).entryList(QDir::Files);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return folder + entry;
  return {};
}

void CreateEmptyFile(const QString& fileName, std::optional<QFileDevice::Permissions> perms) {
  // Opening with WriteOnly empties a file that already exists, so callers must know that there is
  // none. The rights are set while the file is still empty. A failure is not reported here;
  // OpenIniFiles notices it when it looks for Setting.Ini again.
  QFile file(fileName);
  if (file.open(QIODevice::WriteOnly) && perms) file.setPermissions(*perms);
}

// A user's first run: the configuration folder is made with an empty Setting.Ini and, beside
// it, an empty installation INI, both for the user alone (they come to hold passwords).
void CreateFirstRunFiles() {
  const QString folder = ProgramFolder();
  if (!QDir().mkpath(folder)) return;
  // A folder needs the execute right to be entered, so kOwnerOnly would not do here.
  QFile::setPermissions(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Not checked for an existing file, which would be emptied: OpenIniFiles comes here only when
  // the whole folder was missing.
  CreateEmptyFile(folder + kSettingIniName, kOwnerOnly);
  if (FindFileIgnoringCase(folder, ProgramIniName()).isEmpty())
    CreateEmptyFile(folder + ProgramIniName(), kOwnerOnly);
}

// Neither an override, XDG_CONFIG_HOME nor HOME says where the settings live; Qt would fall back
// to the root folder.
bool ConfigFolderUnknown() {
  // The same sources, in the same order, as iniConfigFolder. A variable that is set but empty
  // counts as not set in both.
  return State().ConfigFolderOverride.isEmpty() &&
         qEnvironmentVariable("QUENDORLAST_CONFIG_DIR").isEmpty() &&
         qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty() &&
         qEnvironmentVariable("HOME").isEmpty();
}

// Why there is no Setting.Ini, so the user knows what to put right.
QString MissingSettingIniText() {
  // The unknown folder must be tested first: iniConfigFolder gives a path even then, and the later
  // texts would name a folder that the user never chose.
  const QString text = QStringLiteral("Die Setting.Ini konnte nicht gefunden werden");
  if (ConfigFolderUnknown())
    return text + QStringLiteral(
                      ": die Umgebungsvariable HOME ist nicht gesetzt, daher ist der "
                      "Ordner der Einstellungen unbekannt. Bitte setzen Sie HOME oder "
                      "QUENDORLAST_CONFIG_DIR.");
  const QString folder = qdl::iniConfigFolder();
  if (!QFileInfo(folder).isDir())
    return text +
           QStringLiteral(": der Ordner %1 fehlt und konnte nicht angelegt werden.").arg(folder);
  return text + QStringLiteral(": %1 fehlt.").arg(ProgramFolder() + kSettingIniName);
}

// Once per run and text: every opening of the files would otherwise warn again.
void WarnUnlessTerminating(const QString& text) {
  // Terminating is tested before the text is recorded, so a warning held back during shutdown does
  // not count as shown.
  if (State().Terminating || State().ReportedErrors.contains(text)) return;
  // Recorded before the dialog opens, so that the same failure happening while it is still open
  // brings up no second one.
  State().ReportedErrors.insert(text);
  qdl::messageDlg(text, qdl::MsgDlgType::mtWarning, qdl::mbOK);
}

// Hands the result through unchanged, so callers can return it directly. Without a file a failed
// write still gives false, but no message, as there is no IniFile to take the error from.
bool ReportWrite(qdl::IniFile* ini, bool written) {
  if (!written && ini) ShowIniErrorMessage(qdl::iniWriteErrorMessage(*ini));
  return written;
}

void ApplyLoggingSettingsOnce() {
  auto& state = State();
  if (state.LoggingApplied) return;
  // Set before anything is read: a section that is switched off also counts as applied. Only
  // initializeIniFiles makes the settings be read again.
  state.LoggingApplied = true;
  const QString section = QStringLiteral("CodeSite");
  if (!LocalIniReadBool(section, QStringLiteral("EinstellungenSetzen"), false)) return;
  qdl::CodeSiteSettings settings;
  settings.Active = LocalIniReadBool(section, QStringLiteral("Aktiv"), false);
  settings.LiveViewer = LocalIniReadBool(section, QStringLiteral("LiveViewer"), false);
  settings.LogFile = LocalIniReadBool(section, QStringLiteral("LogFile"), true);
  settings.LogFileName =
      WithTrailingSlash(qdl::dataFolder()) + ProgramName() + QStringLiteral(".csl");
  settings.Network = LocalIniReadBool(section, QStringLiteral("VerbindeÜberTPC"), false);
  // Host and port fall back to the values a fresh CodeSiteSettings holds. The protocol is UDP only
  // for that word, in any case and with blanks around it: " udp " gives UDP, while "TCP" and any
  // other text leave NetworkUdp false.
  if (settings.Network) {
    settings.NetworkHost =
        LocalIniReadString(section, QStringLiteral("NetzwerkAdresse"), settings.NetworkHost);
    settings.NetworkPort =
        LocalIniReadInteger(section, QStringLiteral("NetzwerkPort"), settings.NetworkPort);
    settings.NetworkUdp =
        LocalIniReadString(section, QStringLiteral("NetzwerkProtokoll"), QStringLiteral("TCP"))
            .trimmed()
            .compare(QStringLiteral("UDP"), Qt::CaseInsensitive) == 0;
  }
  // Without a handler the settings are dropped, and later opens do not repeat the attempt because
  // LoggingApplied is already set. The handler must therefore be registered before the first
  // successful open.
  if (state.CodeSiteHandler) {
    const QString destinations = state.CodeSiteHandler(settings);
    qdl::debugLog(QStringLiteral("CodeSite"),
                  QStringLiteral("CodeSite Einstellungen überschrieben: ") + destinations);
  }
}

void ApplyFormatSettingsOnce() {
  auto& state = State();
  if (state.FormatsApplied) return;
  state.FormatsApplied = true;
  // Can only switch the German formats on; a false value leaves the current formats as they are.
  if (GlobalIniReadBool(QStringLiteral("System"), QStringLiteral("DatumsformatDeutschErzwingen"),
                        false))
    qdl::forceGermanFormatSettings();
}

void ApplyTaskbarSetting() {
  // Runs at every open, unlike the logging and format settings. The local value wins unless it
  // reads exactly "Standard": with global true and local "False" the result is false, with global
  // false and local "true" it is true. Any other local text gives false.
  bool perWindow =
      GlobalIniReadBool(QStringLiteral("System"), QStringLiteral("ProFensterEinTaskicon"), false);
  const QString local =
      LocalIniReadString(QStringLiteral("System"), QStringLiteral("ProFensterEinTaskiconLokal"),
                         QStringLiteral("Standard"));
  if (local != u"Standard") perWindow = local.toUpper() == u"TRUE";
  State().TaskbarButtonPerWindow = perWindow;
}

// Read without writing back, so that the built-in key never lands in the file.
void ApplyScrambleKey() {
  const auto key =
      State().Global->Value(QStringLiteral("System"), QLatin1String(qdl::kScrambleKeyName));
  // Trimmed so that blanks around the key in the file do not become part of it.
  qdl::setScrambleKey(key ? key->trimmed() : QString());
}

void FillListFromSection(std::unique_ptr<QStringList>& list, const QString& section) {
  // An existing list object is refilled, not replaced, so pointers handed out by
  // windowPositionList and GetGridLayoutList stay valid over a reload. Local must be open.
  if (!list) list = std::make_unique<QStringList>();
  list->clear();
  for (const QString& line : State().Local->SectionLines(section)) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty()) *list << trimmed;
  }
}

qsizetype FindListLine(const QStringList& list, const QString& name) {
  // Compares the text before the first "=", so "Main=1=2" is found as "main". Lines without "="
  // never match, which lets iniListValue and setIniListValue rely on a found line having one.
  for (qsizetype i = 0; i < list.size(); ++i) {
    const qsizetype equals = list[i].indexOf(u'=');
    if (equals >= 0 && list[i].left(equals).compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}
}  // namespace

// --- Locations and state ---

QString qdl::iniConfigFolder() {
  // QUENDORLAST_CONFIG_DIR is taken as the folder itself, XDG_CONFIG_HOME only as its parent: "/x"
  // gives "/x" in the first case and "/x/Quendorlast" in the second.
  const auto& state = State();
  if (!state.ConfigFolderOverride.isEmpty()) return state.ConfigFolderOverride;
  const QString fromEnvironment = qEnvironmentVariable("QUENDORLAST_CONFIG_DIR");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/Quendorlast");
}

// Works from the next OpenIniFiles on; files already open keep their paths. An empty folder
// removes the override. initializeIniFiles does not touch it.
void qdl::setIniConfigFolder(const QString& folder) { State().ConfigFolderOverride = folder; }

void qdl::initializeIniFiles() {
  auto& state = State();
  // Comes first so that pending changes of an earlier run are still written, and before
  // ReportedErrors is cleared, so that a text shown then can be shown again in the new run.
  CloseIniFiles();
  state.GlobalIniFileName = ProgramIniName();
  state.GlobalIniFolder.clear();
  state.StartDirectory = WithTrailingSlash(QDir::currentPath());
  state.WindowPositionList.reset();
  state.GridLayoutList.reset();
  state.TaskbarButtonPerWindow = false;
  state.LoggingApplied = false;
  state.FormatsApplied = false;
  state.Terminating = false;
  state.ReportedErrors.clear();
}

// Writes pending INI changes but throws the layout lists away, so SaveLayoutSettings must run
// before it.
void qdl::finalizeIniFiles() {
  auto& state = State();
  CloseIniFiles();
  state.WindowPositionList.reset();
  state.GridLayoutList.reset();
  state.StartDirectory.clear();
  state.GlobalIniFileName.clear();
}

void qdl::setIniApplicationTerminating(bool terminating) { State().Terminating = terminating; }

QString StartDirectory() {
  auto& state = State();
  // Fixed at initialization or at the first call, so a later change of the working directory does
  // not move the folder that "." stands for in Setting.Ini.
  if (state.StartDirectory.isEmpty()) state.StartDirectory = WithTrailingSlash(QDir::currentPath());
  return state.StartDirectory;
}

QString GlobalIniFileName() { return State().GlobalIniFileName; }
// Must be set before OpenIniFiles, which replaces a name that is not plain or not found in the
// global folder with the program's own INI name.
void qdl::setGlobalIniFileName(const QString& fileName) { State().GlobalIniFileName = fileName; }
QString GlobalIniFolder() { return State().GlobalIniFolder; }
bool TaskbarButtonPerWindow() { return State().TaskbarButtonPerWindow; }

// --- Files ---

QString GetSettingIniFileName() {
  const QString name = ProgramFolder() + kSettingIniName;
  return QFileInfo::exists(name) ? name : QString();
}

// Opens Setting.Ini first, since it says where the installation INI lies, then that file, then
// applies the settings that need both. Every way out with false leaves both files closed.
bool OpenIniFiles() {
  auto& state = State();
  if (state.GlobalIniFileName.isEmpty()) state.GlobalIniFileName = ProgramIniName();
  // Flushes what is pending in files still open, so that the fresh read below sees those changes.
  CloseIniFiles();

  if (ConfigFolderUnknown()) {
    WarnUnlessTerminating(MissingSettingIniText());
    return false;
  }
  QString settingName = GetSettingIniFileName();
  // Files are created only when the folder itself is missing. A folder that exists without
  // Setting.Ini ends in the warning below instead of a new, empty file.
  if (settingName.isEmpty() && !QFileInfo::exists(ProgramFolder())) {
    CreateFirstRunFiles();
    settingName = GetSettingIniFileName();
  }
  if (settingName.isEmpty()) {
    WarnUnlessTerminating(MissingSettingIniText());
    return false;
  }
  // Deferred: changes stay in memory until CloseIniFiles. The file gets owner-only rights at each
  // write.
  state.Local =
      std::make_unique<qdl::IniFile>(settingName, qdl::IniFile::Mode::Deferred, kOwnerOnly);
  if (!state.Local->Load()) {
    QString text = QStringLiteral("Die Setting.Ini konnte nicht gelesen werden: ") + settingName;
    if (!state.Local->Refusal().isEmpty()) text += u'\n' + state.Local->Refusal();
    state.Local.reset();
    WarnUnlessTerminating(text);
    return false;
  }

  // Without an entry the global INI is looked for beside Setting.Ini. "." means the start
  // directory, and " /srv/ini " becomes "/srv/ini/".
  QString folder =
      LocalIniReadString(QStringLiteral("INI-DATEI"), QStringLiteral("Global"), ProgramFolder());
  if (folder.trimmed() == u".") folder = StartDirectory();
  folder = WithTrailingSlash(folder.trimmed());
  // Kept even if the installation INI then fails to open, so that GetGlobalIniFileName can still
  // name the path.
  state.GlobalIniFolder = folder;

  // The plain-name test must stay on the left: it keeps a name with path parts such as "../x.ini"
  // from being joined to the folder at all.
  if (!IsPlainFileName(state.GlobalIniFileName) ||
      FindFileIgnoringCase(folder, state.GlobalIniFileName).isEmpty())
    state.GlobalIniFileName = ProgramIniName();
  // Searched again because the name may just have been replaced by the default.
  const QString globalName = FindFileIgnoringCase(folder, state.GlobalIniFileName);
  if (!globalName.isEmpty()) {
    // Write-through, so each change reaches the shared file at once. No rights are forced, so it
    // keeps those it has.
    state.Global = std::make_unique<qdl::IniFile>(globalName, qdl::IniFile::Mode::WriteThrough);
    if (state.Global->Load()) {
      qdl::logSecretReadableByOthers(*state.Local);
      qdl::logSecretReadableByOthers(*state.Global);
      state.GlobalIniFileName = QFileInfo(globalName).fileName();
      // These four read through State().Local and State().Global, so both files must be loaded and
      // stored there first.
      ApplyLoggingSettingsOnce();
      ApplyFormatSettingsOnce();
      ApplyTaskbarSetting();
      ApplyScrambleKey();
      return true;
    }
    // Copied before the object goes. A refused file gets its own text with path and reason; any
    // other failed read goes on to the message at the end.
    const QString refusal = state.Global->Refusal();
    state.Global.reset();
    if (!refusal.isEmpty()) {
      CloseIniFiles();
      WarnUnlessTerminating(QStringLiteral("Die %1 konnte nicht gelesen werden: %2\n%3")
                                .arg(state.GlobalIniFileName, globalName, refusal));
      return false;
    }
  }
  // Closes Setting.Ini again, so that a failed open never leaves the local file usable alone.
  CloseIniFiles();
  WarnUnlessTerminating(QStringLiteral("Die ") + state.GlobalIniFileName +
                        QStringLiteral(" konnte nicht gefunden werden."));
  return false;
}

bool CloseIniFiles() {
  auto& state = State();
  bool written = true;
  // Each object goes even when its write fails.
  if (state.Global) {
    // The flush stands left of && on purpose: with "written && ..." a failed global write would
    // skip the flush of the local file below, and its changes would be lost with the object.
    written = ReportWrite(state.Global.get(), state.Global->Flush()) && written;
    state.Global.reset();
  }
  if (state.Local) {
    written = ReportWrite(state.Local.get(), state.Local->Flush()) && written;
    state.Local.reset();
  }
  return written;
}

QString GetGlobalIniFileName() {
  auto& state = State();
  // When the folder is not known yet, the files are opened once just to learn it, with all that an
  // open brings: first-run files, warnings and applied settings. The path returned need not exist.
  if (state.GlobalIniFolder.isEmpty()) {
    OpenIniFiles();
    CloseIniFiles();
  }
  return state.GlobalIniFolder + state.GlobalIniFileName;
}

// Null while the files are closed. The pointer ends with the next CloseIniFiles, which
// OpenIniFiles also calls, so it must not be kept.
qdl::IniFile* qdl::localIniFile() { return State().Local.get(); }
qdl::IniFile* qdl::globalIniFile() { return State().Global.get(); }

// Also shows its text while the application terminates, unlike WarnUnlessTerminating, since
// changes may be lost then. Both share ReportedErrors, so a text shown by one is not repeated by
// the other.
void ShowIniErrorMessage(const QString& text) {
  if (State().ReportedErrors.contains(text)) return;
  State().ReportedErrors.insert(text);
  qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
}

// --- Typed accessors ---

QString LocalIniReadString(const QString& section, const QString& key, const QString& def) {
  // The accessors hand ShowIniErrorMessage down as the way to report errors, so a text that comes
  // up at many keys is shown once.
  return IniFileReadString(qdl::localIniFile(), section, key, def, ShowIniErrorMessage);
}
QString GlobalIniReadString(const QString& section, const QString& key, const QString& def) {
  return IniFileReadString(qdl::globalIniFile(), section, key, def, ShowIniErrorMessage);
}
int LocalIniReadInteger(const QString& section, const QString& key, int def) {
  return IniFileReadInteger(qdl::localIniFile(), section, key, def, ShowIniErrorMessage);
}
int GlobalIniReadInteger(const QString& section, const QString& key, int def) {
  return IniFileReadInteger(qdl::globalIniFile(), section, key, def, ShowIniErrorMessage);
}
bool LocalIniReadBool(const QString& section, const QString& key, bool def) {
  return IniFileReadBool(qdl::localIniFile(), section, key, def, ShowIniErrorMessage);
}
bool GlobalIniReadBool(const QString& section, const QString& key, bool def) {
  return IniFileReadBool(qdl::globalIniFile(), section, key, def, ShowIniErrorMessage);
}
QDateTime LocalIniReadDateTime(const QString& section, const QString& key, const QDateTime& def) {
  return IniFileReadDateTime(qdl::localIniFile(), section, key, def, ShowIniErrorMessage);
}
double GlobalIniReadFloat(const QString& section, const QString& key, double def) {
  return IniFileReadFloat(qdl::globalIniFile(), section, key, def, ShowIniErrorMessage);
}
QString GlobalIniReadScrambled(const QString& section, const QString& key, const QString& def) {
  return IniFileReadScrambled(qdl::globalIniFile(), section, key, def, ShowIniErrorMessage);
}

bool LocalIniWriteString(const QString& section, const QString& key, const QString& value) {
  // The local file is deferred, so true does not yet mean that the value is on disk; a disk error
  // shows only when CloseIniFiles flushes.
  return ReportWrite(qdl::localIniFile(),
                     IniFileWriteString(qdl::localIniFile(), section, key, value));
}
bool GlobalIniWriteString(const QString& section, const QString& key, const QString& value) {
  // The global file is write-through, so a disk error shows here, at the change that caused it.
  return ReportWrite(qdl::globalIniFile(),
                     IniFileWriteString(qdl::globalIniFile(), section, key, value));
}
bool LocalIniWriteInteger(const QString& section, const QString& key, int value) {
  return ReportWrite(qdl::localIniFile(),
                     IniFileWriteInteger(qdl::localIniFile(), section, key, value));
}
bool GlobalIniWriteInteger(const QString& section, const QString& key, int value) {
  return ReportWrite(qdl::globalIniFile(),
                     IniFileWriteInteger(qdl::globalIniFile(), section, key, value));
}
bool LocalIniWriteBool(const QString& section, const QString& key, bool value) {
  return ReportWrite(qdl::localIniFile(),
                     IniFileWriteBool(qdl::localIniFile(), section, key, value));
}
bool GlobalIniWriteBool(const QString& section, const QString& key, bool value) {
  return ReportWrite(qdl::globalIniFile(),
                     IniFileWriteBool(qdl::globalIniFile(), section, key, value));
}
bool LocalIniWriteDateTime(const QString& section, const QString& key, const QDateTime& value) {
  return ReportWrite(qdl::localIniFile(),
                     IniFileWriteDateTime(qdl::localIniFile(), section, key, value));
}
bool GlobalIniWriteFloat(const QString& section, const QString& key, double value) {
  return ReportWrite(qdl::globalIniFile(),
                     IniFileWriteFloat(qdl::globalIniFile(), section, key, value));
}
bool qdl::globalIniWriteScrambled(const QString& section, const QString& key,
                                  const QString& value) {
  return ReportWrite(qdl::globalIniFile(),
                     IniFileWriteScrambled(qdl::globalIniFile(), section, key, value));
}

void LocalIniReadSection(const QString& section, QStringList& list) {
  IniFileReadSection(qdl::localIniFile(), section, list);
}
void GlobalIniReadSection(const QString& section, QStringList& list) {
  IniFileReadSection(qdl::globalIniFile(), section, list);
}
bool LocalIniEraseSection(const QString& section) {
  return ReportWrite(qdl::localIniFile(), IniFileEraseSection(qdl::localIniFile(), section));
}

bool GlobalIniEraseSection(const QString& section) {
  return ReportWrite(qdl::globalIniFile(), IniFileEraseSection(qdl::globalIniFile(), section));
}

// --- Window positions and grid layouts ---

void LoadLayoutSettings() {
  auto& state = State();
  // With no open file the lists stay as they are, possibly null. With one, a reload replaces edits
  // not yet saved.
  if (!state.Local) return;
  FillListFromSection(state.WindowPositionList, QStringLiteral("Fensterpositionen"));
  FillListFromSection(state.GridLayoutList, QStringLiteral("GridLayouts"));
}

// Positions are merged into their section, so windows not in the list keep their entries; layouts
// replace their whole section. LoadLayoutSettings must run before each save, as the lists are gone
// afterwards.
void SaveLayoutSettings() {
  auto& state = State();
  if (state.Local) {
    const QString positions = QStringLiteral("Fensterpositionen");
    const QString layouts = QStringLiteral("GridLayouts");
    if (state.WindowPositionList) {
      for (const QString& line : *state.WindowPositionList) {
        const qsizetype equals = line.indexOf(u'=');
        // An empty value is written here: "Main=" stores an empty position. "=x" has no key and is
        // passed over.
        if (equals > 0) LocalIniWriteString(positions, line.left(equals), line.mid(equals + 1));
      }
    }
    // Erased first, so that layouts no longer in the list disappear from the file.
    LocalIniEraseSection(layouts);
    if (state.GridLayoutList) {
      for (const QString& line : *state.GridLayoutList) {
        const qsizetype equals = line.indexOf(u'=');
        // A line with nothing after "=" is left out, so setting a layout to an empty value with
        // setIniListValue removes it at the next save.
        if (equals > 0 && equals + 1 < line.size())
          LocalIniWriteString(layouts, line.left(equals), line.mid(equals + 1));
      }
    }
  }
  // Dropped even when no file was open. Pointers taken from windowPositionList or
  // GetGridLayoutList end here.
  state.WindowPositionList.reset();
  state.GridLayoutList.reset();
}

QStringList* qdl::windowPositionList() { return State().WindowPositionList.get(); }
QStringList* GetGridLayoutList() { return State().GridLayoutList.get(); }

QString qdl::iniListValue(const QStringList& list, const QString& name) {
  // Only the first "=" separates: "Main=1=2" gives "1=2". A missing name and an empty value both
  // give an empty string.
  const qsizetype at = FindListLine(list, name);
  return at < 0 ? QString() : list[at].mid(list[at].indexOf(u'=') + 1);
}

void qdl::setIniListValue(QStringList& list, const QString& name, const QString& value) {
  // The whole line is replaced, so the name takes the spelling given here. The name must not
  // contain "=": "a=b" with value "1" would later be found as "a" with value "b=1".
  const qsizetype at = FindListLine(list, name);
  const QString line = name + u'=' + value;
  if (at < 0)
    list << line;
  else
    list[at] = line;
}

// --- Key path of a control ---

QString GetComponentPath(const QObject* control, const QObject* view) {
  // Gives "class.object name", for instance "TMain.grid" for a control "grid" in a window whose
  // stable name is "TMain". A null control gives an empty path, even when a view is passed.
  if (!control) return {};
  // The nearest window carries its stable class name; a bare object tree falls back to the
  // outermost object's class.
  QString className;
  const QObject* outermost = control;
  // Starts at the control itself, so its own stable name wins over that of any parent. If none has
  // one, outermost ends up as the root of the tree.
  for (const QObject* object = control; object; object = object->parent()) {
    const QVariant stableName = object->property(qdl::kFormClassNameProperty);
    if (stableName.isValid() && !stableName.toString().isEmpty()) {
      className = stableName.toString();
      break;
    }
    outermost = object;
  }
  if (className.isEmpty()) className = QString::fromLatin1(outermost->metaObject()->className());
  // A view lends only its object name; the class part still comes from the control's parents.
  const QString name = view ? view->objectName() : control->objectName();
  return className + u'.' + name;
}

// Replaces any earlier handler and stays registered over initializeIniFiles. The text it returns
// goes into the debug log as the list of destinations.
void qdl::setCodeSiteSettingsHandler(std::function<QString(const qdl::CodeSiteSettings&)> handler) {
  State().CodeSiteHandler = std::move(handler);
}

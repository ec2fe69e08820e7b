/*
 * Turns the database entries of the settings files into an open connection.
 * OpenDatabaseWithChooser hands the dialog the caller's connection, then LoadDatabaseList reads,
 * checks and parses the lines, and OpenSelectedDatabase validates the current row before
 * ConnectDatabaseEntry sets up the connection for its server type. A single row skips the dialog's
 * display but takes the same path. Connecting also updates state outside the connection: the
 * installation INI name, the server type and the text behind GetCurrentDatabase. Passwords are
 * plain in memory and are scrambled again when an entry is written back.
 */
#include "shell/uOpenDatabase.h"

#include "base/uConvertError.h"
#include "base/uDataPaths.h"
#include "base/uMessageDialogs.h"
#include "base/uScramble.h"
#include "base/uTextEncoders.h"
#include "framework/config/uIniFiles.h"
#include "framework/config/uIniValues.h"
#include "framework/data/StoppableAttach.h"
#include "framework/sql/DatabaseNameLength.h"
#include "framework/sql/TriggerFreeSession.h"
#include "framework/sql/uConnectionSetup.h"
#include "framework/sql/uLocalDatabase.h"
#include "framework/sql/uOpenErrorText.h"
#include "framework/sql/uServerType.h"
#include "platform/sql/FirebirdRoot.h"
#include "shell/UnattendedStart.h"
#include "shell/uGbak.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kDatabaseSection = QStringLiteral("Datenbanken");
// The suffixes are lower case and compared exactly in the code below, so a type from outside is
// lowered first. SplitTypeSuffix returns these constants, whatever the case in the file.
const QString kInterBase = QStringLiteral(".ib");
const QString kOracle = QStringLiteral(".ora");
const QString kSqlServer = QStringLiteral(".ms");
const QString kMySql = QStringLiteral(".my");

// What the text holds depends on the type: the database as typed for Firebird, "database;user" for
// Oracle, "host;user" for SQL Server. It is empty until the first entry is connected.
QString& CurrentDatabase() {
  static QString text;
  return text;
}

// A name such as "---" divides the list visually: it may occur repeatedly and cannot be opened. An
// empty name is not a separator, although all_of alone would accept it.
bool IsSeparatorName(const QString& name) {
  return !name.isEmpty() &&
         std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == u'-'; });
}

// Only the first "=" divides, so a value or password may contain more of them. A line without "="
// is all key, and ValueOf gives an empty value for it.
QString KeyOf(const QString& line) {
  const qsizetype equals = line.indexOf(u'=');
  return equals < 0 ? line : line.left(equals);
}

QString ValueOf(const QString& line) {
  const qsizetype equals = line.indexOf(u'=');
  return equals < 0 ? QString() : line.mid(equals + 1);
}

// Host, database and user on SQL Server and MySQL; database and user elsewhere.
int FieldCount(const QString& typeSuffix) {
  // The password is not counted; it is whatever follows these fields. An empty suffix counts as
  // two fields.
  return typeSuffix == kSqlServer || typeSuffix == kMySql ? 3 : 2;
}

// QStringList::value gives an empty string for an index out of range, so an absent field reads
// like an empty one.
QString Field(const QStringList& fields, int index) { return fields.value(index); }

// Windows paths use "\" as well; the name is the text after the last separator of either kind.
QString FileNameOfPath(const QString& path) {
  // Without a separator both searches give -1, and mid(0) returns the whole text.
  const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
  return path.mid(slash + 1);
}

QString WithIniExtension(const QString& fileName) {
  // Only the last extension is replaced: "shop.v2.fdb" becomes "shop.v2.Ini", and "shop" becomes
  // "shop.Ini".
  const qsizetype dot = fileName.lastIndexOf(u'.');
  return (dot < 0 ? fileName : fileName.left(dot)) + QStringLiteral(".Ini");
}

bool FileExistsIgnoringCase(const QString& folder, const QString& name) {
  if (folder.isEmpty() || name.isEmpty()) return false;
  // The folder is listed because a plain existence test would depend on case on some file systems.
  const QStringList entries = QDir(folder).entryList(QDir::Files);
  return std::any_of(entries.cbegin(), entries.cend(), [&](const QString& entry) {
    return entry.compare(name, Qt::CaseInsensitive) == 0;
  });
}

// A Firebird database without a server part ("host:path", "host/port:path", "inet://...") is
// opened embedded; a relative name lies in the data folder.
bool IsLocalFirebirdDatabase(const QString& database) {
  // "shop.fdb" and "/srv/shop.fdb" are local; "srv:/data/shop.fdb" is not. The leading "/" is
  // tested first, so an absolute path may contain a colon.
  return database.startsWith(u'/') || !database.contains(u':');
}

QString LocalDatabasePath(const QString& database) {
  if (QFileInfo(database).isAbsolute()) return database;
  return QDir(qdl::dataFolder()).absoluteFilePath(database);
}

// Embedded access goes through the private root, so that the backup tool and a second instance
// can open the same file. A process whose client already runs keeps the root it started with.
void UseLocalFirebirdRoot() {
  // The root can only be chosen before the client starts, so a second local database in the same
  // process returns here.
  if (db::firebirdClientStarted()) return;
  const QString root = qdl::dataFolder() + QStringLiteral("/firebird");
  if (!QDir().mkpath(root)) throw std::runtime_error("cannot create " + root.toStdString());
  db::prepareFirebirdRoot(root);
  db::useFirebirdRoot(root);
}

void Connect(std::unique_ptr<db::Connection>& connection, const db::ConnectionParams& chosen,
             qdl::ConnectMode mode) {
  // Bounded like every other attach, also for each reconnect after a lost link.
  const db::ConnectionParams params = qdl::withBoundedConnect(chosen);
  // The old link is closed before its parameters change. The object is reused while the server
  // kind stays the same; another kind needs a new object, which replaces the caller's pointer.
  if (connection) connection->close();
  if (!connection || connection->kind() != params.kind)
    connection = db::createConnection(params);
  else
    connection->setParams(params);
  // An error from open passes to the caller, so the steps ConnectDatabaseEntry takes after this
  // call do not run. With SetUpOnly the connection is left closed with its parameters in place.
  if (mode == qdl::ConnectMode::Open) connection->open();
}

}  // namespace

// --- The list ---

QString SplitTypeSuffix(QString& name) {
  // "Shop.MY" leaves "Shop" in the caller's string and returns ".my". A name without a known
  // suffix stays untouched, and the empty result lets the caller apply its own default.
  QString type;
  for (const QString& suffix : {kInterBase, kOracle, kSqlServer, kMySql}) {
    if (name.endsWith(suffix, Qt::CaseInsensitive)) {
      name.chop(suffix.size());
      type = suffix;
    }
  }
  return type;
}

QStringList qdl::splitDatabaseValue(const QString& typeSuffix, const QString& value) {
  QString rest = value;
  QStringList fields;
  // Each pass cuts one field off the front of rest. For ".ms", "srv;shop;sa;a;b" gives "srv",
  // "shop", "sa" and the password "a;b". A field is added on every pass, so the result has
  // FieldCount + 1 items even for an empty value; parseDatabaseLine and the fixed indexes in
  // ConnectDatabaseEntry rely on that.
  for (int i = 0; i < FieldCount(typeSuffix); ++i)
    fields << UnquoteCsvValue(SplitCsvField(rest, u';'));
  // Everything after the last field is the password, blanks and ";" included.
  fields << UnquoteCsvValue(rest);
  return fields;
}

// Quoting each field before joining keeps a ";" inside a field from being taken for a separator
// when splitDatabaseValue reads the text back.
QString qdl::joinDatabaseFields(const QStringList& fields) {
  QStringList quoted;
  quoted.reserve(fields.size());
  for (const QString& field : fields) quoted << QuoteCsvValue(field);
  return quoted.join(u';');
}

QString qdl::scrambleDatabasePassword(const QString& plain) {
  // ScrambleText is called with the same flag here and in unscrambleDatabasePassword, so the two
  // must change together or stored passwords become unreadable.
  return u'#' + TextToCharCodes(ScrambleText(plain, false));
}

std::optional<QString> qdl::unscrambleDatabasePassword(const QString& stored) {
  // No value means "not the scrambled form", and parseDatabaseLine then takes the text as a plain
  // password. Failing conversions end the same way, so odd text in the settings file does not
  // raise an error at start-up.
  if (!stored.startsWith(u'#')) return std::nullopt;
  const QString codes = stored.mid(1);
  try {
    const QString scrambled = CharCodesToText(codes);
    // Only digits that the writer could have made: a plain password that merely begins with
    // "#" does not pass.
    if (TextToCharCodes(scrambled) != codes) return std::nullopt;
    return ScrambleText(scrambled, false);
  } catch (const qdl::ConvertError&) {
    return std::nullopt;
  }
}

QString qdl::DatabaseEntry::ListLine() const {
  // The list line is built from name and suffix, not from the key in the file: a key "Shop" is
  // listed as "Shop.ib". OpenSelectedDatabase looks the entry up by that form.
  return name + typeSuffix + u'=' + joinDatabaseFields(QStringList(fields) << password);
}

QString qdl::DatabaseEntry::StoredValue() const {
  // An empty password is stored as nothing after the last ";", not as a "#" text, so
  // parseDatabaseLine reads it back as empty and does not ask for a rewrite.
  return joinDatabaseFields(fields) + u';' +
         (password.isEmpty() ? QString() : scrambleDatabasePassword(password));
}

qdl::DatabaseEntry qdl::parseDatabaseLine(const QString& line) {
  DatabaseEntry entry;
  // The key is kept exactly as written, because a rewritten password must go back under the same
  // key instead of adding a second line. Only the name loses its suffix.
  entry.key = KeyOf(line);
  entry.name = entry.key;
  entry.typeSuffix = SplitTypeSuffix(entry.name);
  if (entry.typeSuffix.isEmpty()) entry.typeSuffix = kInterBase;
  QStringList fields = splitDatabaseValue(entry.typeSuffix, ValueOf(line));
  // The last item is the password, and splitDatabaseValue always supplies it, so takeLast never
  // meets an empty list.
  const QString stored = fields.takeLast();
  entry.fields = fields;
  // A password in double quotes is plain text whatever it looks like: the way to write one of
  // the form "#" and digits, which would otherwise be read as the scrambled form.
  QString rawPassword = ValueOf(line);
  // The value is walked a second time because splitDatabaseValue has already removed the quotes.
  // Cutting off the leading fields leaves the password with its quotes as typed.
  for (int i = 0; i < FieldCount(entry.typeSuffix); ++i) SplitCsvField(rawPassword, u';');
  // The length test keeps a single quote character from counting as both the opening and the
  // closing one.
  const bool quoted =
      rawPassword.size() >= 2 && rawPassword.startsWith(u'"') && rawPassword.endsWith(u'"');
  if (const std::optional<QString> plain =
          quoted ? std::nullopt : unscrambleDatabasePassword(stored)) {
    entry.password = *plain;
  } else {
    entry.password = stored;
    // A plain password is marked for rewriting, a quoted one included, so the next load finds the
    // scrambled form. An empty password needs no rewrite.
    entry.passwordNeedsScrambling = !stored.isEmpty();
  }
  return entry;
}

QString qdl::findDuplicateDatabaseKey(const QStringList& lines) {
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    const QString key = KeyOf(lines[i]);
    // Skipping separators in the outer loop is enough, since a separator can only equal another
    // separator.
    if (IsSeparatorName(key)) continue;
    for (qsizetype j = i + 1; j < lines.size(); ++j)
      if (KeyOf(lines[j]).compare(key, Qt::CaseInsensitive) == 0) return key;
  }
  return {};
}

// 0 rows give 7 * 17 + 100 = 219 pixels, 10 rows give 270, and from 20 rows on the height stays at
// 440 and the list scrolls.
int qdl::databaseDialogHeight(int rowCount) { return std::clamp(rowCount, 7, 20) * 17 + 100; }

QString qdl::installationIniNameFor(const QString& typeSuffix, const QStringList& fields,
                                    const db::ConnectionParams& connected) {
  // The user comes from the connection, not from the entry, because an entry may leave it empty
  // and receive a default.
  if (typeSuffix == kOracle || typeSuffix == kSqlServer || typeSuffix == kMySql)
    return connected.user + QStringLiteral(".Ini");
  const QString name = WithIniExtension(FileNameOfPath(Field(fields, 0)));
  // "srv:/data/shop.fdb" gives "shop.Ini", but only if such a file lies in the folder. Otherwise
  // the result is empty and the caller keeps the INI name it has.
  return FileExistsIgnoringCase(GlobalIniFolder(), name) ? name : QString();
}

// A reference to one shared object is returned, so a change by the caller applies to every later
// MySQL connection that lacks a user or password.
qdl::ServerDefaults& qdl::mySqlEntryDefaults() {
  static qdl::ServerDefaults defaults{QStringLiteral("root"), QStringLiteral("quibbles")};
  return defaults;
}

QString qdl::defaultDatabaseEntryKey() { return QCoreApplication::applicationName() + kInterBase; }

QString qdl::databaseEntryProblem(const QString& key, const QString& typeSuffix,
                                  const QString& value) {
  // The type is normalised in the same way as in ConnectDatabaseEntry, so both split the value
  // into the same fields.
  const QString type = typeSuffix.isEmpty() ? kInterBase : typeSuffix.toLower();
  const QStringList fields = splitDatabaseValue(type, value);
  // SQL Server and MySQL name the host first, then the database.
  const QString database = Field(fields, type == kSqlServer || type == kMySql ? 1 : 0).trimmed();
  if (value.trimmed().isEmpty() || database.isEmpty())
    return QStringLiteral(
               "Der Datenbankeintrag \"%1\" nennt keine Datenbank. Bitte in der "
               "Inidatei korrigieren.")
        .arg(key);
  // The seats' advice prints a Firebird entry's database as it stands and its user trimmed into
  // lines an administrator types, which carry no control character.
  if (type == kInterBase &&
      (!qdl::typeable(Field(fields, 0)) || !qdl::typeable(Field(fields, 1).trimmed())))
    return QStringLiteral(
               "Der Datenbankeintrag \"%1\" nennt eine Datenbank oder einen Benutzer mit einem "
               "Steuerzeichen (etwa einem Zeilenumbruch oder ESC). Ein solcher Name lässt sich in "
               "keine Zeile sicher tippen, wie sie das Programm einem Administrator zeigt. Bitte "
               "in der Inidatei korrigieren.")
        .arg(key);
  // "host/port:path" on Firebird, "host:port:sid" on Oracle; a service name instead of the
  // number is the server's business.
  QString port;
  if (type == kInterBase) {
    // In "srv/3051:/data/shop.fdb" the second group is "3051". A host in square brackets may
    // contain colons, as an IPv6 address does. A local path such as "/data/shop.fdb" does not
    // match, since the host needs at least one character before the slash.
    static const QRegularExpression server(QStringLiteral("^(\\[[^\\]]*\\]|[^/:\\[]+)/([^:]*):"));
    if (const QRegularExpressionMatch match = server.match(database); match.hasMatch())
      port = match.captured(2).trimmed();
  } else if (type == kOracle) {
    const QStringList parts = database.split(u':');
    // "srv:1521:orcl" has three parts and "1521" is checked. Any other number of parts leaves port
    // empty and the name unchecked.
    if (parts.size() == 3) port = parts.at(1).trimmed();
  }
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  // An empty port or a service name fails this match and counts as no problem; only a purely
  // numeric port is held to the range.
  if (digits.match(port).hasMatch()) {
    bool ok = false;
    // Nine digits always fit the number type. Anything longer is not converted, ok stays false and
    // the port is refused, even if it is padded with zeros.
    const qlonglong number = port.size() <= 9 ? port.toLongLong(&ok) : 0;
    if (!ok || number < 1 || number > 65535)
      return QStringLiteral(
                 "Der Datenbankeintrag \"%1\" nennt den Port %2; erlaubt sind 1 bis "
                 "65535. Bitte in der Inidatei korrigieren.")
          .arg(key, port);
  }
  return {};
}

void qdl::refuseNewDatabaseInPlaceOf(const QString& file) {
  const QFileInfo info(file);
  // exists() follows the link while isSymLink() looks at the link itself, so both together mean a
  // link whose target is gone. Creating a database there would hide that the real one is
  // elsewhere.
  if (info.isSymLink() && !info.exists())
    throw std::runtime_error(
        QStringLiteral("Die Datenbank \"%1\" verweist auf \"%2\", die es nicht gibt. Es wird "
                       "keine neue, leere Datenbank angelegt.")
            .arg(file, info.symLinkTarget())
            .toStdString());
  // Leftovers may hold the only copy of the data, so the user has to choose the right file and
  // rename it.
  const QStringList leftovers = restoreLeftovers(file);
  if (!leftovers.isEmpty())
    throw std::runtime_error(
        QStringLiteral("Die Datenbank \"%1\" fehlt, neben ihr liegen aber Dateien einer "
                       "abgebrochenen Wiederherstellung: %2. Es wird keine neue, leere Datenbank "
                       "angelegt. Bitte geben Sie der richtigen Datei den Namen der Datenbank.")
            .arg(file, leftovers.join(QStringLiteral(", ")))
            .toStdString());
}

// --- Connecting ---

bool ConnectDatabaseEntry(std::unique_ptr<db::Connection>& connection, const QString& typeSuffix,
                          const QString& entryValue, const QString& defaultOraclePassword,
                          qdl::ConnectMode mode) {
  // An empty value is the only case that returns false; whatever else fails arrives as an
  // exception. The caller must be ready for both.
  if (entryValue.isEmpty()) return false;
  const QString type = typeSuffix.isEmpty() ? kInterBase : typeSuffix.toLower();
  const QStringList fields = qdl::splitDatabaseValue(type, entryValue);
  const bool open = mode == qdl::ConnectMode::Open;

  TServerType serverType = TServerType::stInterBase;
  db::ConnectionParams params;
  QString current;
  if (type == kOracle) {
    serverType = TServerType::stOracle;
    // The user falls back to the first field and the password to the caller's default, so an entry
    // "shop" connects as user "shop". The text for GetCurrentDatabase names the user actually
    // taken.
    const QString user = Field(fields, 1).isEmpty() ? Field(fields, 0) : Field(fields, 1);
    const QString password = Field(fields, 2).isEmpty() ? defaultOraclePassword : Field(fields, 2);
    params = SetupConnection(serverType, Field(fields, 0), user, password, QString());
    current = Field(fields, 0) + u';' + user;
  } else if (type == kSqlServer) {
    serverType = TServerType::stSqlServer;
    // The entry names the host first, while SetupConnection takes the database first and the host
    // last; hence the order 1, 2, 3, 0.
    params = SetupConnection(serverType, Field(fields, 1), Field(fields, 2), Field(fields, 3),
                             Field(fields, 0));
    current = Field(fields, 0) + u';' + Field(fields, 2);
  } else if (type == kMySql) {
    serverType = TServerType::stMySql;
    SetServerType(serverType);
    const qdl::ServerDefaults& defaults = qdl::mySqlEntryDefaults();
    const QString user = Field(fields, 2).isEmpty() ? defaults.userName : Field(fields, 2);
    const QString password = Field(fields, 3).isEmpty() ? defaults.password : Field(fields, 3);
    params = SetupConnection(serverType, Field(fields, 1), user, password, Field(fields, 0));
    // A MySQL entry supplies no text of its own. The previous one is read here and written back
    // unchanged at the end.
    current = CurrentDatabase();
  } else {
    const QString database = Field(fields, 0);
    const bool local = IsLocalFirebirdDatabase(database);
    // A relative name is resolved against the data folder for the connection only; the text for
    // GetCurrentDatabase keeps the name as typed.
    params = SetupConnection(serverType, local ? LocalDatabasePath(database) : database,
                             Field(fields, 1), Field(fields, 2), QString());
    // With SetUpOnly nothing on disk is examined or created.
    if (local && open) {
      // The database of a single seat is made on its first start; any other file must exist.
      // Nothing is made for one that would be refused.
      const QString file = QFileInfo(params.database).absoluteFilePath();
      // A link without a target counts as missing too, which is how it reaches the link check in
      // refuseNewDatabaseInPlaceOf.
      const bool missing = !QFileInfo::exists(file);
      if (missing) {
        qdl::refuseNewDatabaseInPlaceOf(file);
        qdl::refuseLongDatabaseFile(file);
      }
      // This comes before both the creation and Connect, because either may start the client, and
      // a started client keeps its root.
      UseLocalFirebirdRoot();
      if (missing) {
        // Only the default file is created. A mistyped path to another file therefore ends in an
        // error from the open instead of an empty database. Both sides are absolute paths so that
        // the comparison does not depend on how the entry spells the name.
        if (file == QFileInfo(qdl::defaultDatabaseFile()).absoluteFilePath()) {
          QDir().mkpath(QFileInfo(file).absolutePath());
          db::createFirebirdDatabase(params);
        }
      }
    }
    current = database;
  }

  Connect(connection, params, mode);
  // The INI name changes only after a successful open, so a failed attempt leaves the current
  // installation settings selected.
  if (open) {
    const QString iniName = qdl::installationIniNameFor(type, fields, params);
    if (!iniName.isEmpty()) qdl::setGlobalIniFileName(iniName);
  }
  SetServerType(serverType);
  // If Connect throws, this is not reached and GetCurrentDatabase still returns the earlier text.
  CurrentDatabase() = current;
  // The session is prepared last, when the server type of this connection is already set.
  if (open) PrepareSession(*connection);
  return true;
}

QString GetCurrentDatabase() { return CurrentDatabase(); }

void qdl::clearCurrentDatabase() { CurrentDatabase().clear(); }

// --- The dialog ---

TfmOpenDatabase::TfmOpenDatabase(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmOpenDatabase"));
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmOpenDatabase"));
  setWindowTitle(QStringLiteral("Datenbank öffnen"));
  // A fixed border and no title-bar buttons: the user leaves through the two buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  laSelectDB = new QLabel(QStringLiteral("Bitte wählen Sie die Datenbank aus"), this);
  laSelectDB->setObjectName(QStringLiteral("laSelectDB"));

  tlDatabasenames = new QTreeWidget(this);
  tlDatabasenames->setObjectName(QStringLiteral("tlDatabasenames"));
  tlDatabasenames->setColumnCount(2);
  tlDatabasenames->setHeaderHidden(true);
  tlDatabasenames->setSortingEnabled(false);
  tlDatabasenames->setRootIsDecorated(false);
  // The hidden column still carries the suffix, which OpenSelectedDatabase needs to find the
  // entry. The column count must be set first, or there is no such column to hide.
  tlDatabasenames->setColumnHidden(tlDatabasenamesType, true);
  tlDatabasenames->installEventFilter(this);
  connect(tlDatabasenames, &QTreeWidget::itemDoubleClicked, this, &TfmOpenDatabase::sbOpenClick);

  sbOpen = new QPushButton(QStringLiteral("&Öffnen"), this);
  sbOpen->setObjectName(QStringLiteral("sbOpen"));
  sbCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
  sbCancel->setObjectName(QStringLiteral("sbCancel"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Return could then press
  // one of them. Return in the list is handled by eventFilter instead.
  for (QPushButton* button : {sbOpen, sbCancel}) button->setAutoDefault(false);
  connect(sbOpen, &QPushButton::clicked, this, &TfmOpenDatabase::sbOpenClick);
  connect(sbCancel, &QPushButton::clicked, this, &TfmOpenDatabase::sbCancelClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(sbOpen);
  buttons->addWidget(sbCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(laSelectDB);
  layout->addWidget(tlDatabasenames, 1);
  layout->addLayout(buttons);
  // A provisional height for an empty list; LoadDatabaseList sets the final one once the rows are
  // known.
  setFixedSize(320, qdl::databaseDialogHeight(0));
}

TfmOpenDatabase::~TfmOpenDatabase() = default;

int TfmOpenDatabase::LoadDatabaseList(const QString& language) {
  DefaultOraclePassword = QStringLiteral("qoj");
  // The list, the rows and the source are reset together, so a repeated load neither doubles
  // entries nor writes passwords to the source of an earlier one.
  DatabaseList.clear();
  tlDatabasenames->clear();
  listSource_ = qdl::DatabaseListSource::None;
  const QString title = QCoreApplication::applicationName();
  if (!title.isEmpty()) setWindowTitle(title);

  // Connection points to the caller's unique_ptr, so both the pointer and the object behind it may
  // be null. The link is closed here, before the user has chosen anything; cancelling does not
  // bring it back.
  if (Connection && *Connection && (*Connection)->isOpen()) {
    qdl::messageDlg(QStringLiteral("Die Datenbank ist bereits geöffnet und wird deshalb autom. "
                                   "geschlossen."),
                    qdl::MsgDlgType::mtInformation, qdl::mbOK);
    (*Connection)->close();
  }

  // Any other language leaves the texts as they are, which on a fresh dialog means German.
  if (language.compare(QStringLiteral("ITA"), Qt::CaseInsensitive) == 0) {
    laSelectDB->setText(QStringLiteral("Scegliere database"));
    sbOpen->setText(QStringLiteral("&Apri"));
    sbCancel->setText(QStringLiteral("&Annulla"));
  } else if (language.compare(QStringLiteral("ENG"), Qt::CaseInsensitive) == 0) {
    laSelectDB->setText(QStringLiteral("Select database"));
    sbOpen->setText(QStringLiteral("&Open"));
    sbCancel->setText(QStringLiteral("&Cancel"));
  }

  QStringList lines;
  // If the files cannot be opened, lines stays empty and the message about the absent section
  // below covers that case too.
  if (OpenIniFiles()) {
    // Every line as it stands: equal names must reach the duplicate check below.
    lines = qdl::iniFileReadAllSectionLines(qdl::localIniFile(), kDatabaseSection);
    listSource_ = qdl::DatabaseListSource::SettingIni;
    // The two files are not merged: a single entry in the local INI hides the whole list of the
    // global one.
    if (lines.isEmpty()) {
      lines = qdl::iniFileReadAllSectionLines(qdl::globalIniFile(), kDatabaseSection);
      listSource_ = qdl::DatabaseListSource::InstallationIni;
    }
    // A first run: the embedded database of this seat, entered where every seat reads it.
    if (lines.isEmpty()) {
      // The value is the bare file name, so ConnectDatabaseEntry treats it as local and looks for
      // it in the data folder.
      const QString line =
          qdl::defaultDatabaseEntryKey() + u'=' + QFileInfo(qdl::defaultDatabaseFile()).fileName();
      // The entry is used only if it could be written. Otherwise the list stays empty and the load
      // ends with the error message.
      if (GlobalIniWriteString(kDatabaseSection, KeyOf(line), ValueOf(line))) lines << line;
    }
    const QString duplicate = qdl::findDuplicateDatabaseKey(lines);
    if (!duplicate.isEmpty()) {
      // The files are closed before the message waits for the user, and this early return needs
      // its own close. No rows exist yet, so the list stays empty.
      CloseIniFiles();
      qdl::messageDlg(QStringLiteral("Der Datenbankeintrag \"") + duplicate +
                          QStringLiteral("\" ist doppelt vergeben. Bitte in der Inidatei "
                                         "korrigieren."),
                      qdl::MsgDlgType::mtError, qdl::mbOK);
      return 0;
    }
    // The files must be closed before the loop below, because StoreScrambledPassword opens and
    // closes them itself.
    CloseIniFiles();
  }
  if (lines.isEmpty()) {
    qdl::messageDlg(QStringLiteral("Die Sektion [Datenbanken] fehlt in der Inidatei!"),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return 0;
  }

  for (const QString& line : lines) {
    const qdl::DatabaseEntry entry = qdl::parseDatabaseLine(line);
    if (entry.passwordNeedsScrambling) StoreScrambledPassword(entry);
    DatabaseList << entry.ListLine();
    auto* row = new QTreeWidgetItem(tlDatabasenames);
    row->setText(tlDatabasenamesName, entry.name);
    row->setText(tlDatabasenamesType, entry.typeSuffix);
  }

  const int rows = tlDatabasenames->topLevelItemCount();
  // The size is fixed, so a new height has to be set as a new fixed size; the width stays.
  setFixedSize(width(), qdl::databaseDialogHeight(rows));
  tlDatabasenames->setCurrentItem(tlDatabasenames->topLevelItem(0));
  tlDatabasenames->setFocus();
  // Separator rows count as well: one database and one "---" line make 2, and
  // OpenDatabaseWithChooser then shows the dialog.
  return rows;
}

void TfmOpenDatabase::StoreScrambledPassword(const qdl::DatabaseEntry& entry) {
  // Without a known source or with files that do not open, nothing is written and no message
  // appears. The entry still works from memory, and the next load tries again.
  if (listSource_ == qdl::DatabaseListSource::None || !OpenIniFiles()) return;
  if (listSource_ == qdl::DatabaseListSource::SettingIni)
    LocalIniWriteString(kDatabaseSection, entry.key, entry.StoredValue());
  else
    GlobalIniWriteString(kDatabaseSection, entry.key, entry.StoredValue());
  CloseIniFiles();
}

bool TfmOpenDatabase::OpenSelectedDatabase() {
  const QTreeWidgetItem* row = tlDatabasenames->currentItem();
  // No row, no connection slot and a separator row end without a message; the later failures tell
  // the user why.
  if (!row || !Connection) return false;
  const QString name = row->text(tlDatabasenamesName);
  const QString type = row->text(tlDatabasenamesType);
  if (IsSeparatorName(name)) return false;
  // Name and type together form the key that ListLine wrote into DatabaseList.
  const QString value = qdl::iniListValue(DatabaseList, name + type);
  // The check runs before ConnectDatabaseEntry, so a faulty entry is reported without closing an
  // existing connection.
  if (const QString problem = qdl::databaseEntryProblem(name, type, value); !problem.isEmpty()) {
    qdl::messageDlg(problem, qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  try {
    if (!ConnectDatabaseEntry(*Connection, type, value, DefaultOraclePassword, OpenMode))
      return false;
  } catch (const db::SqlError& error) {
    // Database and user, never the password.
    const QStringList fields = qdl::splitDatabaseValue(type, value);
    const QString named = fields.mid(0, FieldCount(type)).join(u';');
    const QString text =
        type == kInterBase
            ? QStringLiteral("Beim Öffnen der Datenbank \"") + named +
                  QStringLiteral("\" trat folgender Fehler auf:\n\n") + error.message()
            : QStringLiteral("Beim Öffnen der Datenbank trat folgender Fehler auf: \n\n") +
                  error.message();
    // The server speaks English and names no remedy: the likely cause and what to do follow.
    const QString advice = qdl::openErrorAdvice(error);
    qdl::messageDlg(advice.isEmpty() ? text : text + QStringLiteral("\n\n") + advice,
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  } catch (const std::exception& error) {
    // The refusals thrown in this code build their text with toStdString, which yields UTF-8, so
    // umlauts survive only if it is read back as UTF-8.
    qdl::messageDlg(QString::fromUtf8(error.what()) +
                        QStringLiteral("\nWenden Sie sich an den Support von Zorvik"),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  // The result is set without closing anything, because a single entry is opened without showing
  // the dialog. In the shown dialog sbOpenClick calls accept as well.
  setResult(QDialog::Accepted);
  return true;
}

void TfmOpenDatabase::sbOpenClick() {
  // After a failed attempt the dialog stays open, so the user can pick another entry or cancel.
  if (tlDatabasenames->currentItem() && OpenSelectedDatabase()) accept();
}

void TfmOpenDatabase::sbCancelClick() { reject(); }

bool TfmOpenDatabase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tlDatabasenames && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      sbOpenClick();
      // The key press is consumed, so neither the list nor the dialog reacts to it a second time.
      // Return and the keypad's Enter are separate key codes in Qt.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool OpenDatabaseWithChooser(std::unique_ptr<db::Connection>& connection, const QString& language) {
  auto form = std::make_unique<TfmOpenDatabase>();
  // This must precede LoadDatabaseList, which closes an open connection through the pointer, and
  // OpenSelectedDatabase, which refuses without it.
  form->Connection = &connection;
  const int rows = form->LoadDatabaseList(language);
  bool opened = false;
  // With 0 rows neither branch runs and the result is false; LoadDatabaseList has already told the
  // user why. Only the choice between several rows asks whether a dialog is allowed.
  if (rows == 1) {
    opened = form->OpenSelectedDatabase();
  } else if (rows >= 2 && qdl::dialogAllowedAtStart(QStringLiteral("Dialog zur Datenbankwahl"))) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      form->move(screen->availableGeometry().center() - form->rect().center());
    opened = form->exec() == QDialog::Accepted;
  }
  // The dialog is destroyed before the events are processed. The connection survives it, since the
  // dialog only points to the caller's.
  form.reset();
  // Let the closed window's pending events run before the start goes on.
  QCoreApplication::processEvents();
  return opened;
}

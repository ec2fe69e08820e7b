#pragma once
// Database selection at start-up: the entries of [Datenbanken] in the settings files, the dialog
// that lets the user pick one when there are several, and the connection of the chosen entry,
// which also decides the server type, the installation INI and the text naming the database.
//
// An entry is "name[.ib|.ora|.ms|.my]=value"; the value holds ";"-separated fields (quoted where
// needed) and, last, the password, kept in the file as "#" and the digits of its scrambled form.

#include "framework/sql/uConnectionSetup.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>

class QEvent;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qdl {

// Whether connecting an entry also opens the connection.
enum class ConnectMode { SetUpOnly, Open };

// The file the list was read from; rewritten passwords go back into the same one.
enum class DatabaseListSource { None, SettingIni, InstallationIni };

// One [Datenbanken] line taken apart.
struct DatabaseEntry {
  QString key;         // as written in the file
  QString name;        // shown in the list: the key without its type suffix
  QString typeSuffix;  // ".ib", ".ora", ".ms" or ".my"
  QStringList fields;  // unquoted: database, user; host, database, user for ".ms" and ".my"
  QString password;    // plain
  // The file holds the password in plain text (or a "#" text that is no scrambled form).
  bool passwordNeedsScrambling = false;

  // name + suffix "=" fields ";" password, fields and password quoted where needed.
  QString ListLine() const;
  // The fields and the scrambled password, as the file keeps them.
  QString StoredValue() const;
};

// Takes a [Datenbanken] line apart (key=value).
DatabaseEntry parseDatabaseLine(const QString& line);
// The value's fields: two (three for ".ms" and ".my") unquoted fields, then the rest, unquoted and
// kept as typed, as the password.
QStringList splitDatabaseValue(const QString& typeSuffix, const QString& value);
// Fields quoted where needed and joined by ";".
QString joinDatabaseFields(const QStringList& fields);

// "#" and the digits of the scrambled password.
QString scrambleDatabasePassword(const QString& plain);
// The plain password of a "#" text, or nothing when the text is no scrambled form.
std::optional<QString> unscrambleDatabasePassword(const QString& stored);

// The first key (not made of "-" only) that a later line repeats, ignoring case; empty when none.
QString findDuplicateDatabaseKey(const QStringList& lines);
// Height of the dialog for that many rows: 7 to 20 rows of 17 pixels and 100 for the rest.
int databaseDialogHeight(int rowCount);
// File name of the installation INI after connecting an entry; empty keeps the current one
// (an InterBase database without a matching file in the installation INI's folder).
// `connected` are the parameters the connection was set up with (its user, default included).
QString installationIniNameFor(const QString& typeSuffix, const QStringList& fields,
                               const db::ConnectionParams& connected);
// User and password of a ".my" entry that leaves them empty: a setting, like the server types'
// defaults, with the values the database lists have always assumed.
ServerDefaults& mySqlEntryDefaults();
// The key of the entry that a first run enters: the embedded database in the data folder.
QString defaultDatabaseEntryKey();
// What keeps an entry from being opened, as the message naming it ("name.type"): a value without
// a database, a port outside 1..65535. Empty when nothing does.
QString databaseEntryProblem(const QString& key, const QString& typeSuffix, const QString& value);
// Throws std::runtime_error, telling the user why, when the missing embedded database `file`
// must not be replaced by a new empty one: a restore broke off beside it (".Old", ".restoring")
// or the name is a link whose target is gone.
void refuseNewDatabaseInPlaceOf(const QString& file);

}  // namespace qdl

// Cuts a type suffix off the end of `name` (".ib", ".ora", ".ms", ".my", without regard to
// case) and returns it; empty when there is none.
QString SplitTypeSuffix(QString& name);

// The connection the entry names: set up (a new connection object when the server kind
// changes), opened and prepared with ConnectMode::Open. False for an empty value. Lets through
// what the set-up or the open raises.
bool ConnectDatabaseEntry(std::unique_ptr<db::Connection>& connection, const QString& typeSuffix,
                          const QString& entryValue, const QString& defaultOraclePassword,
                          qdl::ConnectMode mode);

// Loads the list and, with one entry, connects it; with several shows the dialog. False when no
// database was opened (the messages have been shown).
bool OpenDatabaseWithChooser(std::unique_ptr<db::Connection>& connection, const QString& language);

// Names the open database (the support request sends it).
QString GetCurrentDatabase();
namespace qdl {
// Program end.
void clearCurrentDatabase();
}  // namespace qdl

class TfmOpenDatabase : public QDialog {
  Q_OBJECT

 public:
  // Columns of tlDatabasenames; the type column is hidden.
  enum Column { tlDatabasenamesName = 0, tlDatabasenamesType = 1 };

  explicit TfmOpenDatabase(QWidget* parent = nullptr);
  ~TfmOpenDatabase() override;

  // Fills the list from the settings files and returns its number of rows; 0 after an error
  // message (no list, duplicate names).
  int LoadDatabaseList(const QString& language);
  // Connects the focused row; false (after a message on failure) when nothing was opened.
  bool OpenSelectedDatabase();

  // name + suffix "=" value, passwords in plain text.
  QStringList DatabaseList;
  std::unique_ptr<db::Connection>* Connection = nullptr;  // not owned
  QString DefaultOraclePassword = QStringLiteral("qoj");
  qdl::ConnectMode OpenMode = qdl::ConnectMode::Open;

  QLabel* laSelectDB = nullptr;
  QTreeWidget* tlDatabasenames = nullptr;
  QPushButton* sbOpen = nullptr;
  QPushButton* sbCancel = nullptr;

  qdl::DatabaseListSource ListSource() const { return listSource_; }

 public slots:
  void sbOpenClick();
  void sbCancelClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void StoreScrambledPassword(const qdl::DatabaseEntry& entry);

  qdl::DatabaseListSource listSource_ = qdl::DatabaseListSource::None;
};

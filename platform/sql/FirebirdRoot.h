#pragma once
// A private Firebird root folder: its own firebird.conf (SuperClassic, so that gbak and a
// second instance can open a database file this process holds) with everything else linked
// from the system's Firebird folder.

#include <QtCore/QString>

namespace db {

// The system's Firebird folder (firebird.msg, intl, plugins, ...). QDL_FIREBIRD_SYSTEM_DIR
// overrides the search.
QString systemFirebirdDir();

// Makes `dir` a Firebird root: writes firebird.conf and an empty databases.conf and links the
// rest from the system folder. Safe to call again: missing or broken links are repaired, an
// unchanged firebird.conf is left alone. `serverPort` (0 = none) is the port a server started
// on this root listens on, at 127.0.0.1 only. Throws std::runtime_error when the folder
// cannot be set up.
void prepareFirebirdRoot(const QString& dir, int serverPort = 0);

// Points this process's Firebird client at the root `dir` (the FIREBIRD variable), and its
// lock and temporary files (FIREBIRD_LOCK, FIREBIRD_TMP) at firebirdUserFolder() unless they
// are set already. Child processes (gbak, a second instance) inherit all three. Must run before
// the first database call; once the client has started with another root, it throws
// std::logic_error; std::runtime_error when the user's folder cannot be made safe.
void useFirebirdRoot(const QString& dir);

// The folder of this user's engine lock and temporary files, mode 0700. The engine's default,
// /tmp/firebird, belongs to the server package's group (or to whichever user's engine made it
// first), so no other user could open a database embedded. Every process of one user finds the
// same folder, so that they coordinate on a database file they share: "quendorlast-firebird-<uid>"
// in /tmp, or, when another user holds that name (a link, a file, a folder of theirs) or the other
// place is in use already, firebirdFallbackFolder(). Throws std::runtime_error (a German text)
// when neither can be a real folder of this user's.
QString firebirdUserFolder();

// Whether this process's Firebird client has started; `root` receives the FIREBIRD folder it
// started with ("" = the system's).
bool firebirdClientStarted(QString* root = nullptr);

namespace detail {
// The place only this user can make: "quendorlast-firebird" in $XDG_RUNTIME_DIR when that is a
// folder of the user's closed to others, else "Quendorlast/firebird-lock-<host name>" in the
// user's data folder ($XDG_DATA_HOME, ~/.local/share); empty without either.
QString firebirdFallbackFolder();
// firebirdUserFolder() with its two places given: fallback when it is a folder of this user's
// already, else shared when that is or can be made one, else fallback made now.
QString chooseFirebirdUserFolder(const QString& shared, const QString& fallback);

// Called by the backend once, right before the Firebird client library is first used.
void noteFirebirdClientStart();
}  // namespace detail

}  // namespace db

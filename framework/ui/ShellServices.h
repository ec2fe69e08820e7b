#pragma once
// What the business areas need of the program's shell without including it: the Quarn link, the
// current company, special rights, the password prompt and the backup. The shell installs its
// answers at start; without them every call gives the cautious answer (no Quarn, no company, right
// not granted, prompt cancelled), so a window or test without a shell never gets more than it
// should.

#include <QtCore/QString>

#include <memory>

namespace db {
class Connection;
}

namespace qdl {

enum class Interaction;

// The Quarn connection as the data module holds it: windows read the Quarn schema only while it
// is open.
struct QuarnLink {
  db::Connection* SQLConnectionQuarn = nullptr;  // not owned
  bool QuarnConnected = false;
  bool Configured = false;  // a server is entered ([BHQuarn] ServerData)
};

// Why the controls of the accounting link are off, for their tooltips: no link set up, or it
// could not be opened at start. Empty while the link is open.
QString quarnLinkOffReason(const QuarnLink& link);

class ShellServices {
 public:
  virtual ~ShellServices() = default;
  virtual QuarnLink Quarn() const { return {}; }
  // Loads the current company into the framework configuration; false when there is none.
  virtual bool LoadCurrentCompany(Interaction) { return false; }
  // Registers the special right on first use and answers the operator group's lock.
  virtual void CheckSpecialRight(const QString& /*Name*/, const QString& /*Caption*/,
                                 const QString& /*Category*/, bool& Enabled, bool& Visible) {
    Enabled = false;
    Visible = false;
  }
  // The prompt's text, empty when it was closed without one.
  virtual QString ShowPasswordPrompt() { return {}; }
  // Whether the database can be backed up from here (a Firebird database).
  virtual bool CanBackUp() const { return false; }
  // Runs the backup dialog; whether a backup was made.
  virtual bool RunBackup() { return false; }
};

// Installs the shell's answers (null: the cautious ones again).
void setShellServices(std::shared_ptr<ShellServices> services);
// The installed services, else an object that gives the cautious answers.
ShellServices& shellServices();

}  // namespace qdl

#pragma once
// The maker's addresses and contact data, in one place: the helpdesk that support requests go to,
// the download page of the remote-support tool, the update download area, and what the about box
// shows. Tests point the addresses elsewhere.

#include <QtCore/QString>
#include <QtCore/QUrl>

namespace qdl {

struct MakerContact {
  QString HelpdeskMail = QStringLiteral("helpdesk@quendorlast.example");
  QString QuickSupportUrl = QStringLiteral("https://www.quendorlast.example/fernwartung");
  // The login page of the download area; the program never fetches or starts an installer.
  QString UpdatePageUrl = QStringLiteral("https://download.quendorlast.example/flogin.aspx");
  QString Street = QStringLiteral("Lindenstrasse 12");
  QString Town = QStringLiteral("39100 Bozen");
  QString Phone = QStringLiteral("+39 0471 000000");
  QString Fax = QStringLiteral("+39 0471 000001");
  QString WebUrl = QStringLiteral("https://www.quendorlast.example");
  QString Email = QStringLiteral("info@quendorlast.example");
};

const MakerContact& makerContact();
// Replaces the contact data for this run (tests); a default-constructed one restores the built-in.
void setMakerContact(const MakerContact& contact);

// The address as a URL when it is a web address (http or https); an empty URL otherwise, so that
// a setting can never make the program open a file or start a program.
QUrl webAddress(const QString& address);

}  // namespace qdl

#pragma once
// The membership list's work on many memberships at once: deleting open dues that lie outside a
// membership's time, deactivating memberships, and the rows and marks of the membership-card
// export. The list window asks and shows; these do the database work.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

namespace qdl {

// Deletes the unpaid dues due before their membership's admission and those due on or after its
// exit, both in one transaction. The number deleted; a failure raises (db::SqlError) and
// deletes nothing.
int deleteOpenDuesOutsideMembership(db::Connection& connection);

struct DeactivationResult {
  // "VKEY - main person's address key" per membership deactivated.
  QStringList Deactivated;
  // The same with the reason, per membership whose save failed (it stays as it was).
  QStringList Failed;
};

// Ends the memberships of the IDs yesterday: each person without exit date leaves yesterday and
// its address is no member or prospect any more, the info text notes the day. Each membership
// is saved with its persons' addresses in one transaction. IDs not found are skipped.
DeactivationResult deactivateMemberships(const QStringList& ids, db::Connection* connection);

// The deactivation mail's text: "Deaktivierte Mitgliedschaften am " and the moment, then one
// line per membership.
QString deactivationMailBody(const QDateTime& now, const QStringList& lines);

// The card export's fields, in the order of its columns.
QStringList cardExportFields();

// One row per membership of the IDs whose main person is alive and has a country, sorted by
// postal code, place, street and house number: the fields of cardExportFields(), MITGLIED1 the
// main person, MITGLIED2 to MITGLIED10 the other living persons without an exit date or with
// one after today. `personIDs` gets the person rows listed (for the card marks).
QList<QVariantList> cardExportRows(const QStringList& ids, db::Connection& connection,
                                   QList<int>& personIDs);

// Marks the persons' cards as printed today, all in one transaction; a failure raises and marks
// none.
void markCardsExported(const QList<int>& personIDs, db::Connection& connection);

}  // namespace qdl

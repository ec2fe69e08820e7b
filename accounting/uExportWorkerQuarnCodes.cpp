// The country and currency writers of the Quarn export. They receive rows only once the
// country and currency mappings name their source columns.

#include "accounting/uExportData.h"
#include "accounting/uExportWorkerQuarn.h"

// Turns one country or one currency record into an insert, update or delete of its row in Quarn.
// Both writers set the firm ID, let FindExisting settle the key and the kind of statement, name
// the columns, set the values by column name and execute. The statement being built and the firm
// ID are members of the worker, so these steps have to keep their order, and the firm ID goes back
// to the configured one after the execution. An export switched off in the settings returns true
// before anything is looked up.
bool TExportWorkerQuarn::WriteLand(TLandKodeExportData& data, int mode) {
  if (!ExportLand) return true;
  SetCurrentFirmaID(QString());
  QString key;
  int kind = mode;
  // Both `key` and `kind` are changed by this call. With mode insert and a Landexternkey that
  // Quarn already has, `kind` comes back as kUpdate and `key` as the Landid of that row, so the
  // statement below must use these two and not `mode`.
  FindExisting(QStringLiteral("Landesbezeichnungen"), QStringLiteral("LANDESBEZEICHNUNGEN"),
               nullptr, key, kind, true, {}, {data.Landkode}, {QStringLiteral("Landkode")},
               data.Key, QStringLiteral("Landexternkey"), QStringLiteral("Landid"));
  if (kind == kNothing) return true;
  BeginStatement(QStringLiteral("Landesbezeichnungen"), kind);
  AddField(QStringLiteral("Landid"), false, fkKey);
  AddField(QStringLiteral("Firmaid"), false, fkKey);
  AddField(QStringLiteral("Landkode"), true, fkValue);
  for (const char* name : {"Landbezeichnung1", "Landbezeichnung2", "Landbezeichnung3",
                           "Landbezeichnung"})
    AddField(QString::fromLatin1(name), false, fkValue);
  AddField(QStringLiteral("Landexternkey"), true, fkValue);
  EndStatement();
  SetStringParam(QStringLiteral("Landid"), key, false);
  SetStringParam(QStringLiteral("Firmaid"), CurrentFirmaID(), false);
  SetStringParam(QStringLiteral("Landkode"), data.Landkode, false);
  // The first name goes into two columns, Landbezeichnung and Landbezeichnung1. Values are
  // assigned by column name, so the setters need not follow the order of the AddField calls.
  SetStringParam(QStringLiteral("Landbezeichnung"), data.Bezeichnung1, false);
  SetStringParam(QStringLiteral("Landbezeichnung1"), data.Bezeichnung1, false);
  SetStringParam(QStringLiteral("Landbezeichnung2"), data.Bezeichnung2, false);
  SetStringParam(QStringLiteral("Landbezeichnung3"), data.Bezeichnung3, false);
  SetStringParam(QStringLiteral("Landexternkey"), data.Key, false);
  ExecuteStatement();
  RestoreFirmaID();
  return true;
}

bool TExportWorkerQuarn::WriteWaehrung(TWaehrungExportData& data, int mode) {
  if (!ExportWaehrung) return true;
  SetCurrentFirmaID(QString());
  QString key;
  int kind = mode;
  FindExisting(QStringLiteral("Waehrungen"), QStringLiteral("Waehrungen"), nullptr, key, kind,
               true, {}, {data.Waehrungskode}, {QStringLiteral("Waehrkode")}, data.Key,
               QStringLiteral("Waehrexternkey"), QStringLiteral("Waehrid"));
  if (kind == kNothing) return true;
  BeginStatement(QStringLiteral("Waehrungen"), kind);
  AddField(QStringLiteral("Waehrid"), false, fkKey);
  AddField(QStringLiteral("Firmaid"), false, fkKey);
  AddField(QStringLiteral("Waehrkode"), true, fkValue);
  AddField(QStringLiteral("Waehrkennung"), true, fkValue);
  for (const char* name : {"Waehrbezeichnung1", "Waehrbezeichnung2", "Waehrbezeichnung3",
                           "Waehrkurs", "Waehrdezimalstellen"})
    AddField(QString::fromLatin1(name), false, fkValue);
  AddField(QStringLiteral("Waehrexternkey"), true, fkValue);
  EndStatement();
  // A rate of 0 or below would make every conversion fail.
  bool ok = false;
  const double rate = data.Kurs.trimmed().toDouble(&ok);
  // Blank or unreadable text, "0" and "-2" all become "1". A usable rate such as "0.85" is passed
  // on as the text it came in, not as the number parsed for the test.
  const QString kurs = ok && rate > 0 ? data.Kurs : QStringLiteral("1");
  SetStringParam(QStringLiteral("Waehrid"), key, false);
  SetStringParam(QStringLiteral("Firmaid"), CurrentFirmaID(), false);
  SetStringParam(QStringLiteral("Waehrkode"), data.Waehrungskode, false);
  SetStringParam(QStringLiteral("Waehrkennung"), data.Waehrungskode, false);
  SetStringParam(QStringLiteral("Waehrbezeichnung1"), data.Bezeichnung1, false);
  SetStringParam(QStringLiteral("Waehrbezeichnung2"), data.Bezeichnung2, false);
  SetStringParam(QStringLiteral("Waehrbezeichnung3"), data.Bezeichnung3, false);
  SetFloatParam(QStringLiteral("Waehrkurs"), kurs);
  SetIntegerParam(QStringLiteral("Waehrdezimalstellen"), data.Dezimalstellen, false);
  SetStringParam(QStringLiteral("Waehrexternkey"), data.Key, false);
  ExecuteStatement();
  RestoreFirmaID();
  return true;
}

// The customer writer of the Quarn export: the customer row of one of the program's addresses,
// with its address and search text, its extra field, its classification and its price row.

#include "accounting/uExportWorkerQuarn.h"
#include "accounting/uKundeExportData.h"
#include "base/uCommon.h"
#include "framework/config/uIniCsvItems.h"
#include "framework/data/uBaseTypes.h"

#include <QtCore/QDateTime>

#include <algorithm>

namespace {

// Kuniban holds 31 characters; a longer IBAN would be cut to a different account.
constexpr int kIbanLength = 31;

// Gives 0 for empty, unreadable or overflowing text: " 7 " becomes 7, "1.5" becomes 0. WriteKunde
// relies on this, because its merge with the stored row takes a value of 0 or below as not given.
int WholeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// A discount is written only when it reads as a number other than -1.
bool DiscountGiven(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && value != -1.0;
}

// Day 0 (30.12.1899) and the days before it are the original's "no date".
QDate ExportDate(const QString& text) {
  // The text is tried as a date with time first and as a plain date second, so both forms are
  // accepted. An invalid date compares as earlier than any valid one, so unreadable text ends in
  // the same null date as day 0, while 31.12.1899 is the first day that is kept.
  const QDateTime stamp = QDateTime::fromString(text.trimmed(), Qt::ISODate);
  const QDate date =
      stamp.isValid() ? stamp.date() : QDate::fromString(text.trimmed(), Qt::ISODate);
  return date > QDate(1899, 12, 30) ? date : QDate();
}

bool HasNonBlank(const QString& text) { return !text.trimmed().isEmpty(); }

// Quarn keeps the customer number as a whole number, in the range the program keeps it in
// (an INTEGER), and finds its customers by it; the server would only tell a conversion error or
// a truncation. Empty when the number may go.
QString CustomerNumberRefusal(const QString& number) {
  constexpr qlonglong kLargest = 2147483647;
  const QString text = number.trimmed();
  if (text.isEmpty())
    return QStringLiteral(
        "Der Wert für Kunnummer (Kunden) ist leer; Quarn braucht für jeden "
        "Kunden eine Kundennummer. Bitte vergeben Sie bei der Adresse unter "
        "\"Quarn Kunde\" mit \"Neu\" eine Kundennummer. Es wurde nichts "
        "exportiert.");
  const QString head =
      QStringLiteral("Der Wert für Kunnummer (Kunden) \"%1\" ist ").arg(number);
  // One leading minus is skipped before the digit test. A leading plus is not, so "+5" is refused
  // as not being a whole number.
  const qsizetype digitsFrom = text.startsWith(u'-') ? 1 : 0;
  // The size test is needed because all_of is true for an empty range; without it a lone "-" would
  // pass as a number. The comparison with '0' to '9' also turns away digits of other scripts,
  // which QChar::isDigit would accept.
  const bool digits = text.size() > digitsFrom &&
                      std::all_of(text.begin() + digitsFrom, text.end(),
                                  [](QChar c) { return c >= u'0' && c <= u'9'; });
  if (!digits)
    return head + QStringLiteral("keine ganze Zahl; Quarn nimmt als Kundennummer nur Ziffern "
                                 "auf. Es wurde nichts exportiert.");
  bool ok = false;
  const qlonglong value = text.toLongLong(&ok);
  // A number too long even for 64 bits makes toLongLong fail and is reported as too long as well.
  // The range is that of a signed 32-bit integer: 2147483647 and -2147483648 pass, 2147483648 does
  // not.
  if (!ok || value > kLargest || value < -kLargest - 1)
    return head + QStringLiteral("zu lang; Quarn nimmt als Kundennummer höchstens %1 auf. Es "
                                 "wurde nichts exportiert.")
                      .arg(kLargest);
  return {};
}

}  // namespace

// Writes one customer in dependent order: find the row, write the address, resolve codes to Quarn
// IDs, merge with the stored customer, write the customer row, then the rows that hang on it. An
// unusable customer number throws, while an IBAN that is too long is logged and gives false.
// `customerKey` and `addressKey` carry the keys from step to step, and the writers called from
// here take the firm from currentFirmaID_, so it must stay set until the last of them is done.
bool TExportWorkerQuarn::WriteKunde(TKundeExportData& data, int mode) {
  if (!ExportKunde) return true;
  // Before anything is read or written with it.
  if (const QString refusal = CustomerNumberRefusal(data.Kunnummer); !refusal.isEmpty()) {
    WriteLog(QStringLiteral("ExecuteKunde KunExternKey:") + data.Id + QStringLiteral(" - ") +
             refusal);
    throw qdl::BaseError(refusal);
  }
  SetCurrentFirmaID(data.FirmaId);
  std::map<QString, QString> found;
  QString customerKey;
  int kind = mode;
  // The row is searched by KunExternKey and then by customer number, so a customer who already
  // exists in Quarn under the same number is updated and not added twice. ADRID is fetched along
  // with it to reach the address the customer already has.
  FindExisting(QStringLiteral("Kunden"), QStringLiteral("Kunden"), &found, customerKey, kind,
               false, {QStringLiteral("ADRID")}, {data.Kunnummer}, {QStringLiteral("Kunnummer")},
               data.Id, QStringLiteral("KunExternKey"), QStringLiteral("Kunid"));
  if (kind == kNothing) return true;
  // The check stands before WriteAdresse so that no address is written for a customer who is then
  // refused. Blanks count too: an IBAN of 27 characters written in groups of four has 33 and is
  // refused. A delete skips the check because it needs no IBAN.
  if (kind != kDelete && data.Iban.size() > kIbanLength) {
    WriteLog(QStringLiteral("ExecuteKunde KunExternKey:") + data.Id +
             QStringLiteral(" - IBAN mit %1 Zeichen zu lang (höchstens %2): nicht exportiert")
                 .arg(data.Iban.size())
                 .arg(kIbanLength));
    return false;
  }
  // For a new customer `found` has no ADRID and the subscript gives an empty text, which tells
  // WriteAdresse to look for the address itself or to create it.
  QString addressKey = found[QStringLiteral("ADRID")];
  // Has to run before the customer statement: it fills `addressKey`, which becomes the customer's
  // Adrid, and it builds its own statements in the same members of the worker. For a delete it
  // returns at once, so the address stays in Quarn.
  WriteAdresse(data.Adresse, kind, addressKey);

  const QString year = QuarnExportBHJahr;
  // From here codes are resolved to the IDs of Quarn's own tables. Currency, VAT and payment codes
  // are compared in upper case on both sides, the others as they are written. An ID that stays
  // empty leaves its column out of the customer statement further down, so an update does not
  // touch that column.
  QString waehrid = LookupId(QStringLiteral("Waehrid"), QStringLiteral("Waehrungen"),
                             QStringLiteral("Upper(Waehrkode) = ") +
                                 Quoted(data.Adresse.Waehrung.toUpper()));
  QString bankid;
  // The bank code is made of two parts filled with zeros to five digits each: 123 and 45 give
  // "0012300045". With one part missing no search is made, since the padded rest would name a
  // different bank.
  if (!data.BankAbi.isEmpty() && !data.BankCab.isEmpty())
    bankid = LookupId(QStringLiteral("Bankid"), QStringLiteral("Banken"),
                      QStringLiteral("bankkode = ") +
                          Quoted(PadLeft(data.BankAbi, 5, QStringLiteral("0")) +
                                 PadLeft(data.BankCab, 5, QStringLiteral("0"))));
  QString vertrid = LookupId(QStringLiteral("Vertrid"), QStringLiteral("Vertreter"),
                             QStringLiteral("Vertrkode = ") + Quoted(data.Vertreterkode));
  QString fraid = LookupId(QStringLiteral("Fraid"), QStringLiteral("Fraechter"),
                           QStringLiteral("Frakode = ") + Quoted(data.Fraechterkode));
  QString mwstid = LookupId(QStringLiteral("Mwstid"), QStringLiteral("Mwstkodes"),
                            QStringLiteral("Upper(Mwstkode) = ") +
                                Quoted(data.Mwstkode.toUpper()));
  QString zartid = LookupId(QStringLiteral("Zartid"), QStringLiteral("Zahlungsarten"),
                            QStringLiteral("Upper(Zartkode) = ") +
                                Quoted(data.Zahlungsartkode.toUpper()));
  QString liefbedid =
      LookupId(QStringLiteral("Liefbedid"), QStringLiteral("Lieferbedingungen"),
               QStringLiteral("Liefbedkode = ") + Quoted(data.Lieferbedingungskode));
  // Account numbers are searched within the accounting year of the last connect, as the ID of an
  // account belongs to a number and a year together. Without the year the search could return the
  // account of another year.
  const auto account = [&](const QString& number) {
    return LookupId(QStringLiteral("Kontoid"), QStringLiteral("Kontennummern"),
                    QStringLiteral("Kontonumnummer = ") + Quoted(number) +
                        QStringLiteral(" and Kontonumbjahr = ") + Quoted(year));
  };
  QString kontoid = account(data.Forderungskonto);
  QString erloeskontoid = account(data.Erloeskonto);

  // "1" is passed as the default for a code the map does not know. If the mapped text is not a
  // number, WholeNumber makes it 0, and the merge below then prefers the stored value.
  int rechtsform = WholeNumber(MapCode(data.Rechtsform, quarnmaps::Rechtsform, QStringLiteral("1")));
  int herkunft = WholeNumber(MapCode(data.Herkunft, quarnmaps::Herkunft, QStringLiteral("1")));
  int mwstberechnung =
      WholeNumber(MapCode(data.Mwstberechnung, quarnmaps::Mwstberechnung, QStringLiteral("1")));
  int rechnungskopien = WholeNumber(data.Rechnungskopien);
  int fakturierperiode =
      WholeNumber(MapCode(data.Fakturierperiode, quarnmaps::Fakturierperiode, QStringLiteral("1")));
  int mahnen = WholeNumber(data.Mahnen);
  QDate gesperrt = ExportDate(data.Gesperrt);
  // A VAT code found in Quarn replaces the mapped calculation kind with 5. This must come before
  // the merge: with overwriting on, 5 is above 0 and stays, with overwriting off the stored kind
  // still replaces it.
  if (!mwstid.isEmpty()) mwstberechnung = 5;

  // The key is also filled for a new customer, since FindExisting makes one for an insert. The
  // select then finds no row, the merge is skipped and the values of the export stay as they are.
  if (!customerKey.isEmpty()) {
    std::map<QString, QString> row;
    if (SelectFirstRow(QStringLiteral("select * from Kunden where kunid = ") + Quoted(customerKey),
                       {}, row)) {
      const bool overwrite = StammdatenInQuarnBeiAktualisierungUeberschreiben;
      // With overwriting off, the IDs already stored in Quarn take the place of those just looked
      // up. An ID that is empty in Quarn stays empty here too, and its column is then left out.
      if (!overwrite) {
        waehrid = row[QStringLiteral("WAEHRID")];
        bankid = row[QStringLiteral("BANKID")];
        vertrid = row[QStringLiteral("VERTRID")];
        fraid = row[QStringLiteral("FRAID")];
        mwstid = row[QStringLiteral("MWSTID")];
        zartid = row[QStringLiteral("ZARTID")];
        kontoid = row[QStringLiteral("KONTOID")];
        erloeskontoid = row[QStringLiteral("ERLOESKONTOID")];
      }
      // The stored number wins when overwriting is off or when the export has nothing above 0.
      // With overwriting on and 2 stored, an export value of 3 gives 3, while 0, -1 or unreadable
      // text gives 2.
      const auto keep = [&](int& value, const char* column) {
        if (!overwrite || value <= 0) value = WholeNumber(row[QString::fromLatin1(column)]);
      };
      keep(rechnungskopien, "KUNRECHNUNGSKOPIEN");
      keep(fakturierperiode, "KUNFAKTURIERPERIODE");
      keep(rechtsform, "KUNRECHTSFORM");
      keep(herkunft, "KUNHERKUNFT");
      keep(mwstberechnung, "KUNMWSTBERECHNUNG");
      keep(mahnen, "KUNMAHNEN");
      // An export without a blocking date keeps the stored one, even with overwriting on, so an
      // empty date does not lift a block set in Quarn.
      if (!overwrite || !gesperrt.isValid()) gesperrt = ExportDate(row[QStringLiteral("KUNGESPERRT")]);
    }
  }
  // Runs after the merge so that a -1 read from the stored row is replaced as well. Other values
  // pass unchanged, including 0.
  for (int* value : {&rechtsform, &herkunft, &mwstberechnung, &rechnungskopien, &fakturierperiode,
                     &mahnen})
    if (*value == -1) *value = 1;

  // Anything but exactly "0" or "1", empty text included, counts as not given. The column is then
  // left out and an update keeps what Quarn has.
  const bool splitpayment =
      data.Splitpayment == QStringLiteral("0") || data.Splitpayment == QStringLiteral("1");
  // The worker holds one statement at a time, so the statements of the address must have been
  // executed by now. Between here and ExecuteStatement no other writer may be called, as it would
  // start its own statement in the same members.
  BeginStatement(QStringLiteral("Kunden"), kind);
  AddField(QStringLiteral("Kunid"), false, fkKey);
  AddField(QStringLiteral("Firmaid"), false, fkKey);
  AddField(QStringLiteral("Adrid"), false, fkValue);
  AddField(QStringLiteral("Kunnummer"), false, fkValue);
  // Optional columns are named only when there is a value for them. On an update this keeps the
  // stored value where the export has none; naming the column with an empty value would overwrite
  // it.
  if (!waehrid.isEmpty()) AddField(QStringLiteral("Waehrid"), false, fkValue);
  if (!bankid.isEmpty()) AddField(QStringLiteral("Bankid"), false, fkValue);
  if (!data.Kontonummer.isEmpty()) AddField(QStringLiteral("Kunkontonummer"), false, fkValue);
  if (!vertrid.isEmpty()) AddField(QStringLiteral("Vertrid"), false, fkValue);
  if (!fraid.isEmpty()) AddField(QStringLiteral("Fraid"), false, fkValue);
  for (const char* name : {"Kunrechnungskopien", "Kunfakturierperiode", "Kunrechtsform",
                           "Kunherkunft", "Kunmwstberechnung"})
    AddField(QString::fromLatin1(name), false, fkValue);
  if (!mwstid.isEmpty()) AddField(QStringLiteral("Mwstid"), false, fkValue);
  if (!zartid.isEmpty()) AddField(QStringLiteral("Zartid"), false, fkValue);
  AddField(QStringLiteral("Kunmahnen"), false, fkValue);
  // A discount of "0" is written, while an empty one or "-1" leaves its column out and the stored
  // discount in place.
  if (DiscountGiven(data.Rechnungsrabatt1))
    AddField(QStringLiteral("Kunrechnungsrabatt1"), false, fkValue);
  if (DiscountGiven(data.Rechnungsrabatt2))
    AddField(QStringLiteral("Kunrechnungsrabatt2"), false, fkValue);
  if (DiscountGiven(data.Rechnungsrabatt3))
    AddField(QStringLiteral("Kunrechnungsrabatt3"), false, fkValue);
  if (!liefbedid.isEmpty()) AddField(QStringLiteral("Liefbedid"), false, fkValue);
  if (!kontoid.isEmpty()) AddField(QStringLiteral("KontoID"), false, fkValue);
  if (!erloeskontoid.isEmpty()) AddField(QStringLiteral("ERLOESKONTOID"), false, fkValue);
  if (!data.Iban.isEmpty()) AddField(QStringLiteral("Kuniban"), false, fkValue);
  AddField(QStringLiteral("Kuninaktiv"), false, fkDeactivation);
  AddField(QStringLiteral("Kungesperrt"), false, fkValue);
  AddField(QStringLiteral("KunExternKey"), false, fkValue);
  if (splitpayment) AddField(QStringLiteral("Kunmwstsplitpayment"), false, fkValue);
  if (!data.CodiceDestinatario.isEmpty())
    AddField(QStringLiteral("KUNCODICEDESTINARIO"), false, fkValue);
  if (!data.CodiceDestinatarioB2B.isEmpty())
    AddField(QStringLiteral("KUNCODICEDESTINARIOB2B"), false, fkValue);
  if (!data.CodiceDestinatarioB2BPec.isEmpty())
    AddField(QStringLiteral("KUNCODICEDESTINARIOB2BPEC"), false, fkValue);
  EndStatement();

  const auto whole = [](int value) { return QString::number(value); };
  // The conditions of the AddField calls are not repeated here, so values are also set for columns
  // that were left out above. A new column needs both calls with the same name, one in each block.
  SetStringParam(QStringLiteral("Kunid"), customerKey, false);
  SetStringParam(QStringLiteral("Firmaid"), currentFirmaID_, false);
  SetStringParam(QStringLiteral("Adrid"), addressKey, false);
  SetStringParam(QStringLiteral("Kunnummer"), data.Kunnummer, false);
  SetStringParam(QStringLiteral("Bankid"), bankid, false);
  SetStringParam(QStringLiteral("Vertrid"), vertrid, false);
  SetStringParam(QStringLiteral("Fraid"), fraid, false);
  SetStringParam(QStringLiteral("Mwstid"), mwstid, false);
  SetStringParam(QStringLiteral("Zartid"), zartid, false);
  SetStringParam(QStringLiteral("Liefbedid"), liefbedid, false);
  SetStringParam(QStringLiteral("Waehrid"), waehrid, false);
  SetStringParam(QStringLiteral("KontoID"), kontoid, false);
  SetStringParam(QStringLiteral("ERLOESKONTOID"), erloeskontoid, false);
  SetStringParam(QStringLiteral("Kunkontonummer"), data.Kontonummer, false);
  SetIntegerParam(QStringLiteral("Kunrechtsform"), whole(rechtsform), false);
  SetIntegerParam(QStringLiteral("Kunherkunft"), whole(herkunft), false);
  SetIntegerParam(QStringLiteral("Kunmwstberechnung"), whole(mwstberechnung), false);
  SetIntegerParam(QStringLiteral("Kunrechnungskopien"), whole(rechnungskopien), false);
  SetIntegerParam(QStringLiteral("Kunfakturierperiode"), whole(fakturierperiode), false);
  SetIntegerParam(QStringLiteral("Kunmahnen"), whole(mahnen), false);
  // The date goes out in ISO form, whichever form the export data had. Without a date an empty
  // text is passed.
  SetDateParam(QStringLiteral("Kungesperrt"),
               gesperrt.isValid() ? gesperrt.toString(Qt::ISODate) : QString());
  SetFloatParam(QStringLiteral("Kunrechnungsrabatt1"), data.Rechnungsrabatt1);
  SetFloatParam(QStringLiteral("Kunrechnungsrabatt2"), data.Rechnungsrabatt2);
  SetFloatParam(QStringLiteral("Kunrechnungsrabatt3"), data.Rechnungsrabatt3);
  SetStringParam(QStringLiteral("Kuniban"), data.Iban, false);
  SetIntegerParam(QStringLiteral("Kuninaktiv"), data.Inaktiv, false);
  SetStringParam(QStringLiteral("KunExternKey"), data.Id, false);
  SetIntegerParam(QStringLiteral("Kunmwstsplitpayment"), data.Splitpayment, false);
  SetStringParam(QStringLiteral("KUNCODICEDESTINARIO"), data.CodiceDestinatario, false);
  SetStringParam(QStringLiteral("KUNCODICEDESTINARIOB2B"), data.CodiceDestinatarioB2B, false);
  SetStringParam(QStringLiteral("KUNCODICEDESTINARIOB2BPEC"), data.CodiceDestinatarioB2BPec,
                 false);
  ExecuteStatement();

  // These rows carry the customer's key, so they come after the customer row. A delete does not go
  // through them; it executes the customer statement alone.
  if (kind != kDelete) {
    WriteZusatzfeld(1, customerKey, data.Zusatzfeld1);
    WriteKlassifizierung(1, customerKey, data.Klassifizierung, data.KlassifizierungTextDe,
                         data.KlassifizierungTextIt);
    // `waehrid` is the ID after the merge, so the price row gets the same currency as the customer
    // row, which with overwriting off is the one stored in Quarn.
    WritePreise(customerKey, waehrid, data.Preisrabatt1, data.Preisrabatt2, data.Preisrabatt3);
  }
  WriteLog(QStringLiteral("ExecuteKunde KunExternKey:") + data.Id + QStringLiteral(" -> Kunid:") +
           customerKey + QStringLiteral(" - Firmaid:") + currentFirmaID_ +
           QStringLiteral(" - Kunnummer:") + data.Kunnummer + QStringLiteral(" - Name1:") +
           data.Adresse.Name1);
  // Comes last because the writers above and the log line still use the firm of this customer. The
  // next export starts from the configured firm again.
  RestoreFirmaID();
  return true;
}

// Writes the address row and its search text row. `addressKey` comes in as the address the
// customer has in Quarn, or empty, and goes out as the key of the row written, which the caller
// stores in the customer. The kind of the customer statement only decides whether anything is
// written; the address settles its own insert or update, since a new customer can have an address
// that Quarn already knows.
bool TExportWorkerQuarn::WriteAdresse(const TAdresseExportValues& address, int kind,
                                      QString& addressKey) {
  if (kind == kDelete || kind == kNothing) return true;
  std::map<QString, QString> row;
  // The country is searched within the current firm, so currentFirmaID_ must be set before. If
  // nothing is found, the ID stays empty and the country code is written as text further down.
  const QString landid =
      SelectFirstRow(QStringLiteral("select LandID from Landesbezeichnungen where Upper(LandKode) "
                                    "= ") +
                         Quoted(address.Land.toUpper()) + QStringLiteral(" and FirmaID = ") +
                         Quoted(currentFirmaID_),
                     {}, row)
          ? row[QStringLiteral("LANDID")]
          : QString();
  // The customer's present address is reused only if it still exists and belongs to the current
  // firm. If the customer points to an address of firm 2 while firm 1 is being exported, that row
  // is left alone and another one is used. The select must stand before the comparison, because it
  // fills `row`.
  const bool kept =
      !addressKey.isEmpty() &&
      SelectFirstRow(QStringLiteral("select ADRID, FirmaID from Adressen where ADRID = ") +
                         Quoted(addressKey),
                     {}, row) &&
      row[QStringLiteral("FIRMAID")] == currentFirmaID_;
  int addressKind = kUpdate;
  if (!kept) {
    addressKey.clear();
    addressKind = kInsert;
    // Starts as an insert with an empty key and no natural columns, so the external key alone
    // decides. If Quarn already has an address with this key, the call turns the insert into an
    // update of that row; otherwise it supplies a new key.
    FindExisting(QStringLiteral("Adressen"), QStringLiteral("Adressen"), nullptr, addressKey,
                 addressKind, false, {}, {}, {}, address.Id, QStringLiteral("AdrExternKey"),
                 QStringLiteral("Adrid"));
  }
  // Cut to 30 characters and used twice, in the address row and in the search text row, so that
  // both hold the same text.
  const QString suchbegriff = UpperCaseText(address.Suchbegriff.left(30));
  // Upper case is a setting for each of five address columns. It can lengthen a text: "Straße" has
  // 6 characters, "STRASSE" has 7, and it is the converted text that is passed on to be written.
  const auto upperIf = [](bool flag, const QString& text) { return flag ? text.toUpper() : text; };

  BeginStatement(QStringLiteral("Adressen"), addressKind);
  AddField(QStringLiteral("Adrid"), false, fkKey);
  AddField(QStringLiteral("Firmaid"), false, fkKey);
  for (const char* name : {"Adrsuchbegriff", "Adrbezeichnung", "Adrzusatz", "Adrstrasse",
                           "Adrhausnummer", "Adrland", "Landid", "Adrplz", "Adrort", "Adrprovinz"})
    AddField(QString::fromLatin1(name), false, fkValue);
  if (!address.Piva.isEmpty()) {
    AddField(QStringLiteral("Adrisonr"), false, fkValue);
    AddField(QStringLiteral("Adrmwstnr"), false, fkValue);
  }
  // Without a tax number the column is left out, so an update keeps the number stored in Quarn.
  if (!address.Cofi.isEmpty()) AddField(QStringLiteral("Adrsteuernr"), false, fkValue);
  for (const char* name : {"Adrtelefon", "Adrtelefax", "Adremail", "Adrurl", "Adrkorrsprid",
                           "Adrexternkey", "AdrAnredeAdresse", "AdrAnredeBrief"})
    AddField(QString::fromLatin1(name), false, fkValue);
  EndStatement();
  SetStringParam(QStringLiteral("Adrid"), addressKey, false);
  SetStringParam(QStringLiteral("Firmaid"), currentFirmaID_, false);
  SetStringParam(QStringLiteral("Adrsuchbegriff"), suchbegriff, false);
  SetStringParam(QStringLiteral("Adrbezeichnung"),
                 upperIf(AdrbezeichnungGrossbuchstaben, address.Name1), false);
  SetStringParam(QStringLiteral("Adrzusatz"), upperIf(AdrzusatzGrossbuchstaben, address.Name2),
                 false);
  SetStringParam(QStringLiteral("Adrstrasse"),
                 upperIf(AdrstrasseGrossbuchstaben, address.Strasse), false);
  SetStringParam(QStringLiteral("Adrhausnummer"),
                 upperIf(AdrhausnummerGrossbuchstaben, address.Hausnummer), false);
  SetStringParam(QStringLiteral("Landid"), landid, true);
  // The country is stored either as an ID or as text. If "AT" is found, Landid gets its ID and
  // Adrland is emptied; if not, Landid becomes null and Adrland gets "AT". Emptying the text
  // matters on an update, where an old code would otherwise stay beside the new ID.
  SetStringParam(QStringLiteral("Adrland"), landid.isEmpty() ? address.Land : QString(), false);
  SetStringParam(QStringLiteral("Adrplz"), address.Plz, false);
  SetStringParam(QStringLiteral("Adrort"), upperIf(AdrortGrossbuchstaben, address.Ort), false);
  SetStringParam(QStringLiteral("Adrprovinz"), address.Provinz, false);
  if (HasNonBlank(address.Piva)) {
    SetStringParam(QStringLiteral("Adrisonr"), address.IsoKennzeichen, false);
    SetStringParam(QStringLiteral("Adrmwstnr"), address.Piva, false);
  }
  SetStringParam(QStringLiteral("Adrsteuernr"), address.Cofi, false);
  // One column takes both numbers. Telephone 123 and mobile 456 become "123[Tel];456[Mobil]";
  // without a mobile number the telephone number goes in bare, with no mark.
  SetStringParam(QStringLiteral("Adrtelefon"),
                 HasNonBlank(address.TelMobil) ? address.Telefon + QStringLiteral("[Tel];") +
                                                     address.TelMobil + QStringLiteral("[Mobil]")
                                               : address.Telefon,
                 false);
  SetStringParam(QStringLiteral("Adrtelefax"), address.Fax, false);
  SetStringParam(QStringLiteral("Adremail"), address.Email, false);
  SetStringParam(QStringLiteral("Adrurl"), address.Url, false);
  // The language code is its own default, so a language the map does not know is passed on
  // unchanged.
  SetStringParam(QStringLiteral("Adrkorrsprid"),
                 MapCode(address.Sprache, quarnmaps::Sprache, address.Sprache), false);
  // This is the key by which FindExisting above recognises the address in a later export.
  SetStringParam(QStringLiteral("Adrexternkey"), address.Id, false);
  SetStringParam(QStringLiteral("AdrAnredeAdresse"), address.AnredeAdresse, false);
  SetStringParam(QStringLiteral("AdrAnredeBrief"), address.AnredeBrief, false);
  ExecuteStatement();

  // The search text at position 1.
  QString searchKey;
  int searchKind = kInsert;
  // An address has its search text in a row of its own at position 1. Looking for it first keeps a
  // repeated export from adding a second one. It comes after the address statement because the row
  // refers to the address by `addressKey`, which is settled by then.
  if (SelectFirstRow(QStringLiteral("Select Adrsuchid from Adressensuchtexte where Adrid = ") +
                         Quoted(addressKey) + QStringLiteral(" and Adrsuchposition = 1"),
                     {}, row)) {
    searchKey = row[QStringLiteral("ADRSUCHID")];
    searchKind = kUpdate;
  } else {
    searchKey = NewKey(QStringLiteral("ADRESSENSUCHTEXTE"));
  }
  BeginStatement(QStringLiteral("Adressensuchtexte"), searchKind);
  AddField(QStringLiteral("Adrsuchid"), false, fkKey);
  AddField(QStringLiteral("Firmaid"), false, fkKey);
  for (const char* name : {"Adrid", "Adrsuchtyp", "Adrsuchposition", "Adrsuchtext"})
    AddField(QString::fromLatin1(name), false, fkValue);
  EndStatement();
  SetStringParam(QStringLiteral("Adrsuchid"), searchKey, false);
  SetStringParam(QStringLiteral("Firmaid"), currentFirmaID_, false);
  SetStringParam(QStringLiteral("Adrid"), addressKey, false);
  SetStringParam(QStringLiteral("Adrsuchtyp"), QStringLiteral("1"), false);
  // Must be the same position as in the select above, or the next export would not find this row
  // and would insert another.
  SetStringParam(QStringLiteral("Adrsuchposition"), QStringLiteral("1"), false);
  SetStringParam(QStringLiteral("Adrsuchtext"), suchbegriff, false);
  ExecuteStatement();
  return true;
}

// Writes one extra field of a customer as a row of its own, inserted or updated depending on
// whether the customer has one for this definition. An empty value does not end the method; the
// row is written all the same.
void TExportWorkerQuarn::WriteZusatzfeld(int position, const QString& customerKey,
                                         const QString& value) {
  // Position 1 is the one with a definition in the settings. Any other position has an empty ID
  // and is dropped below unless Quarn returns a definition for it.
  QString defID = position == 1 ? KundenZusatzfeldDefID_1 : QString();
  std::map<QString, QString> row;
  int fieldType = 1;
  // The configured ID is checked against Quarn before use. If no definition of this type exists,
  // the ID is cleared and the method ends without writing and without an error.
  if (!SelectFirstRow(QStringLiteral("select Zusfelddefid, Zusfelddeffeldtyp from "
                                     "Zusatzfelderdef where Zusfelddefid = :Zusfelddefid and "
                                     "Zusfelddeftyp = 1"),
                      {{QStringLiteral("Zusfelddefid"), defID}}, row)) {
    defID.clear();
  } else {
    fieldType = WholeNumber(row[QStringLiteral("ZUSFELDDEFFELDTYP")]);
  }
  // Keeps `fieldType` within 1 to 4, which the array access below depends on. A type that cannot
  // be read comes as 0 from WholeNumber and ends here too.
  if (defID.isEmpty() || fieldType < 1 || fieldType > 4) return;
  QString key;
  int kind = kInsert;
  if (SelectFirstRow(QStringLiteral("select zusfeldid from Zusatzfelder where Kunid = :Kunid and "
                                    "Zusfelddefid = :Zusfelddefid"),
                     {{QStringLiteral("Kunid"), customerKey},
                      {QStringLiteral("Zusfelddefid"), defID}},
                     row)) {
    key = row[QStringLiteral("ZUSFELDID")];
    kind = kUpdate;
  } else {
    key = NewKey(QStringLiteral("ZUSATZFELDER"));
  }
  static const char* const kValueColumns[] = {"ZusFeldZeichen", "ZusFeldZahl", "ZusFeldDatum",
                                              "ZusFeldLogisch"};
  // The type picks the column that holds the value: type 2 takes index 1, ZusFeldZahl. The switch
  // below must follow the same order, so that this column is also filled by the number setter.
  const QString valueColumn = QString::fromLatin1(kValueColumns[fieldType - 1]);
  BeginStatement(QStringLiteral("Zusatzfelder"), kind);
  AddField(QStringLiteral("Zusfeldid"), false, fkKey);
  for (const char* name : {"Zusfelddefid", "Firmaid", "Kunid", "ZusFeldPosition"})
    AddField(QString::fromLatin1(name), false, fkValue);
  AddField(valueColumn, false, fkValue);
  EndStatement();
  SetStringParam(QStringLiteral("Zusfeldid"), key, false);
  SetStringParam(QStringLiteral("Zusfelddefid"), defID, false);
  SetStringParam(QStringLiteral("Firmaid"), currentFirmaID_, false);
  SetStringParam(QStringLiteral("Kunid"), customerKey, false);
  SetIntegerParam(QStringLiteral("ZusFeldPosition"), QString::number(position), false);
  switch (fieldType) {
    case 1: SetStringParam(valueColumn, value, false); break;
    case 2: SetFloatParam(valueColumn, value); break;
    case 3: SetDateParam(valueColumn, value); break;
    default: SetIntegerParam(valueColumn, value, false); break;
  }
  ExecuteStatement();
}

// Writes the customer's general price row with three discounts and the currency. It does not look
// at the overwrite setting: an existing row gets the same columns as a new one.
void TExportWorkerQuarn::WritePreise(const QString& customerKey, const QString& currencyKey,
                                     const QString& discount1, const QString& discount2,
                                     const QString& discount3) {
  std::map<QString, QString> row;
  QString key;
  int kind = kInsert;
  // The three null conditions single out the row that is tied to no price key, article or price
  // group. Without them the update could hit a special price of the same customer.
  if (SelectFirstRow(QStringLiteral("select Preisid from Preise where Kunid = :Kunid and "
                                    "Preisschlid is null and artid is null and preisgruppeklaid "
                                    "is null"),
                     {{QStringLiteral("Kunid"), customerKey}}, row)) {
    key = row[QStringLiteral("PREISID")];
    kind = kUpdate;
  } else {
    key = NewKey(QStringLiteral("PREISE"));
  }
  BeginStatement(QStringLiteral("Preise"), kind);
  AddField(QStringLiteral("Preisid"), false, fkKey);
  for (const char* name :
       {"Firmaid", "Kunid", "Preisrabatt1", "Preisrabatt2", "Preisrabatt3", "HAUPTWAEHRID",
        "PREISEBENE", "PREISSUMMENFELD", "PREISPREISEINHEIT", "PREISKURSDIVI", "PREISKURSMULTI",
        "PREISDATUMVON", "PREISDATUMBIS"})
    AddField(QString::fromLatin1(name), false, fkValue);
  EndStatement();
  SetStringParam(QStringLiteral("Preisid"), key, false);
  SetStringParam(QStringLiteral("Firmaid"), currentFirmaID_, false);
  SetStringParam(QStringLiteral("Kunid"), customerKey, false);
  SetFloatParam(QStringLiteral("Preisrabatt1"), discount1);
  SetFloatParam(QStringLiteral("Preisrabatt2"), discount2);
  SetFloatParam(QStringLiteral("Preisrabatt3"), discount3);
  SetStringParam(QStringLiteral("HAUPTWAEHRID"), currencyKey, false);
  for (const char* name :
       {"PREISEBENE", "PREISSUMMENFELD", "PREISPREISEINHEIT", "PREISKURSDIVI", "PREISKURSMULTI"})
    SetIntegerParam(QString::fromLatin1(name), QStringLiteral("1"), false);
  // The two dates lie so far apart that the row is in practice valid without a time limit.
  SetDateParam(QStringLiteral("PREISDATUMVON"), QStringLiteral("1900-01-01"));
  SetDateParam(QStringLiteral("PREISDATUMBIS"), QStringLiteral("2222-02-22"));
  ExecuteStatement();
}

// Puts the customer into a class of Quarn's classification tree. The codes name the path from the
// top, one per level; missing classes are created on the way down, and the customer is linked to
// the last one reached. The definition, the split lists and the parent are members because
// NewKlassifizierung and WriteKlassifizierungTexte read them, so they must be filled before the
// loop.
void TExportWorkerQuarn::WriteKlassifizierung(int position, const QString& customerKey,
                                              const QString& codes, const QString& textsDe,
                                              const QString& textsIt) {
  klaDefID_ = position == 1 ? KundenKlassifizierungDefID_Gruppe1 : QString();
  int levels = 1;
  std::map<QString, QString> row;
  if (!SelectFirstRow(QStringLiteral("select kladefid, Kladefebenen from Klassifizierungsdef "
                                     "where Kladefid = :Kladefid"),
                      {{QStringLiteral("Kladefid"), klaDefID_}}, row))
    klaDefID_.clear();
  else
    levels = WholeNumber(row[QStringLiteral("KLADEFEBENEN")]);
  // Without a definition known to Quarn nothing is written, and a link the customer already has
  // stays as it is.
  if (klaDefID_.isEmpty()) return;
  CsvLineToStrings(codes, klaCodes_);
  CsvLineToStrings(textsDe, klaTextsDe_);
  CsvLineToStrings(textsIt, klaTextsIt_);
  // The member still holds the class of the customer written before. Left in place, it would link
  // this customer to that class when there are no codes.
  klaParent_.clear();
  // Codes are searched filled with blanks to 12 characters, so "AB" is followed by ten blanks.
  // QStringList::value gives an empty text for an index beyond the list, where at() would not be
  // allowed.
  const auto padded = [this](int index) {
    return PadRight(klaCodes_.value(index), 12, QStringLiteral(" "));
  };
  // Stops at whichever comes first: the end of the codes, the depth of the definition or level 3.
  // With the codes A, B and C and a definition of two levels, the customer lands in class B below
  // A, and C is ignored.
  for (int level = 1; level <= klaCodes_.size() && level <= levels && level <= 3; ++level) {
    QString sql;
    std::map<QString, QString> params = {{QStringLiteral("Kladefid"), klaDefID_},
                                         {QStringLiteral("Klakode1"), padded(0)}};
    // Each query asks for the next code to be null, which separates a class from those below it.
    // Without it the search for A could return B below A, as that row also has A in Klakode1.
    if (level == 1) {
      sql = QStringLiteral("select klaid from Klassifizierungen where Klakode1 = :Klakode1 and "
                           "Klakode2 is null and Kladefid = :Kladefid");
    } else if (level == 2) {
      sql = QStringLiteral("select klaid from Klassifizierungen where Klakode1 = :Klakode1 and "
                           "Klakode2 = :Klakode2 and Klakode3 is null and Kladefid = :Kladefid");
      params[QStringLiteral("Klakode2")] = padded(1);
    } else {
      sql = QStringLiteral("select Klaid from Klassifizierungen where Klakode1 = :Klakode1 and "
                           "Klakode2 = :Klakode2 and Klakode3 = :Klakode3 and Klakode4 is null "
                           "and Kladefid = :Kladefid");
      params[QStringLiteral("Klakode2")] = padded(1);
      params[QStringLiteral("Klakode3")] = padded(2);
    }
    // NewKlassifizierung reads klaParent_ while it still holds the class of the level above; the
    // assignment happens after it returns. The new value then serves as parent for the next level
    // and, after the loop, as the class of the customer.
    klaParent_ = SelectFirstRow(sql, params, row) ? row[QStringLiteral("KLAID")]
                                                  : NewKlassifizierung(level);
  }
  // Empty when the loop did not run, because there are no codes or the definition has no levels.
  // The existing link then stays.
  if (klaParent_.isEmpty()) return;
  QString key;
  int kind = kInsert;
  // A customer has one link per definition. If there is one already, it is pointed to the new
  // class by an update, so an export after a change of class moves the customer and does not add a
  // second link.
  if (SelectFirstRow(QStringLiteral("select Kunklaid, Kundenklassifizierung.Klaid, "
                                    "Klassifizierungen.Kladefid from Kundenklassifizierung inner "
                                    "join Klassifizierungen on Kundenklassifizierung.Klaid = "
                                    "Klassifizierungen.Klaid \n where Kunid = :Kunid and "
                                    "Klassifizierungen.Kladefid = :Kladefid"),
                     {{QStringLiteral("Kunid"), customerKey},
                      {QStringLiteral("Kladefid"), klaDefID_}},
                     row)) {
    key = row[QStringLiteral("KUNKLAID")];
    kind = kUpdate;
  } else {
    key = NewKey(QStringLiteral("KUNDENKLASSIFIZIERUNG"));
  }
  BeginStatement(QStringLiteral("Kundenklassifizierungen"), kind);
  AddField(QStringLiteral("Kunklaid"), false, fkKey);
  for (const char* name : {"Firmaid", "Kunid", "Klaid"})
    AddField(QString::fromLatin1(name), false, fkValue);
  EndStatement();
  SetStringParam(QStringLiteral("Kunklaid"), key, false);
  SetStringParam(QStringLiteral("Firmaid"), currentFirmaID_, false);
  SetStringParam(QStringLiteral("Kunid"), customerKey, false);
  SetStringParam(QStringLiteral("Klaid"), klaParent_, false);
  ExecuteStatement();
}

// Inserts the class for the given level and returns its key. The row holds the whole path of
// codes: for B below A it has Klakode1 A, Klakode2 B and in Klavaterid the ID of A. klaParent_
// must therefore be the class of the level above when this is called.
QString TExportWorkerQuarn::NewKlassifizierung(int level) {
  // The texts come first for two reasons: their key goes into Txtid of the class, and their
  // inserts use the same statement members that BeginStatement takes over below.
  const QString textKey = WriteKlassifizierungTexte(level);
  const QString key = NewKey(QStringLiteral("Klassifizierungen"));
  BeginStatement(QStringLiteral("Klassifizierungen"), kInsert);
  for (const char* name : {"Klaid", "Firmaid", "Kladefid", "Klakode1"})
    AddField(QString::fromLatin1(name), false, fkValue);
  // A class at the top level has no parent, so the column is left out there.
  if (level > 1) AddField(QStringLiteral("Klavaterid"), false, fkValue);
  if (level >= 2) AddField(QStringLiteral("Klakode2"), false, fkValue);
  if (level == 3) AddField(QStringLiteral("Klakode3"), false, fkValue);
  AddField(QStringLiteral("Txtid"), false, fkValue);
  EndStatement();
  SetStringParam(QStringLiteral("Klaid"), key, false);
  SetStringParam(QStringLiteral("Firmaid"), currentFirmaID_, false);
  SetStringParam(QStringLiteral("Kladefid"), klaDefID_, false);
  SetStringParam(QStringLiteral("Klakode1"), klaCodes_.value(0), false);
  SetStringParam(QStringLiteral("Klakode2"), klaCodes_.value(1), false);
  SetStringParam(QStringLiteral("Klakode3"), klaCodes_.value(2), false);
  SetStringParam(QStringLiteral("Klavaterid"), klaParent_, false);
  SetStringParam(QStringLiteral("Txtid"), textKey, false);
  ExecuteStatement();
  return key;
}

// Writes the name of a class and returns the key of the text, or an empty one when there is no
// German name for this level. In that case an Italian name is not written either, because the
// German one decides whether there is a text at all.
QString TExportWorkerQuarn::WriteKlassifizierungTexte(int level) {
  // Levels count from 1, the lists from 0.
  const int index = level - 1;
  if (index >= klaTextsDe_.size() || klaTextsDe_.at(index).trimmed().isEmpty()) return {};
  const QString german = klaTextsDe_.at(index).trimmed();
  const QString key = NewKey(QStringLiteral("Texte"));
  // Called once per language with the same `key`: the rows of one text share the txtid and differ
  // in SPRID, so a class needs a single Txtid for both names.
  const auto insert = [&](const QString& language, const QString& text) {
    BeginStatement(QStringLiteral("Texte"), kInsert);
    for (const char* name : {"txtid", "Firmaid", "TXTTYP", "SPRID", "TXTText"})
      AddField(QString::fromLatin1(name), false, fkValue);
    EndStatement();
    SetStringParam(QStringLiteral("txtid"), key, false);
    SetStringParam(QStringLiteral("Firmaid"), currentFirmaID_, false);
    SetIntegerParam(QStringLiteral("TXTTYP"), QStringLiteral("6"), false);
    SetStringParam(QStringLiteral("SPRID"), language, false);
    SetStringParam(QStringLiteral("TXTText"), text, false);
    ExecuteStatement();
  };
  insert(QStringLiteral("DE"), german);
  // A list that ends before this level gives no Italian row. An entry that is there but blank
  // gives one with the German text: with the names "Hotel" and "" both rows read "Hotel".
  if (index < klaTextsIt_.size()) {
    const QString italian = klaTextsIt_.at(index).trimmed();
    insert(QStringLiteral("IT"), italian.isEmpty() ? german : italian);
  }
  return key;
}

#pragma once
// The customer export data: one of the program's addresses as a Quarn customer. The key filter
// is the address's ID and the firm ID; the columns come from the customer export mapping, whose
// address block the data module copies from the address mapping.

#include "accounting/uExportBase.h"

// The values of the address block, named after the mapping entries.
struct TAdresseExportValues {
  QString Id, FirmaId, Suchbegriff, Name1, Name2, Strasse, Hausnummer, Plz, Ort, Provinz, Land,
      IsoKennzeichen, Piva, Cofi, Telefon, TelMobil, Fax, Email, Url, Waehrung, Sprache,
      AnredeAdresse, Eintrag23, Eintrag24, AnredeBrief, Eintrag26, Eintrag27, Eintrag28,
      Eintrag29;
  // The value of block position `position` (0 to 28).
  QString& Item(int position);
};

class TKundeExportData : public TBaseExportData {
 public:
  static QString StaticClassName() { return QStringLiteral("TKundeExportData"); }
  QString BuildSelect() override;
  void ReadRow(TBaseLoader& loader) override;
  // `Id` and `FirmaId` are the key filter; a row read overwrites both.
  void SetKeyFilter(const QString& key, const QString& firmaID) override;

  // The value of mapping position `position` (0 to 67, as TKundeExportMapping::Item counts).
  QString& Item(int position);

  QString Id, FirmaId, Kunnummer, BankAbi, BankCab, Kontonummer, Eintrag7, Vertreterkode,
      Fraechterkode, Eintrag10, Eintrag11, Rechnungskopien, Fakturierperiode, Rechtsform, Herkunft,
      Mwstberechnung, Mwstkode, Zahlungsartkode, Mahnen, Rechnungsrabatt1, Rechnungsrabatt2,
      Rechnungsrabatt3, Preisrabatt1, Preisrabatt2, Preisrabatt3, Lieferbedingungskode,
      Forderungskonto, Erloeskonto;
  TAdresseExportValues Adresse;
  QString Iban, Zusatzfeld1, Klassifizierung, KlassifizierungTextDe, KlassifizierungTextIt,
      Gesperrt, Inaktiv, Splitpayment, CodiceDestinatario, CodiceDestinatarioB2B,
      CodiceDestinatarioB2BPec;
};

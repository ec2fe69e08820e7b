#pragma once
// What printed lists show of an address: its key and the lines of its postal address, and for
// fee notes the bank account paid to. The billing and fee-note computations take them from a
// lookup, so they stay free of the address record.

#include <QtCore/QString>

namespace qdl {

struct AddressLines {
  QString VKey;
  QString Name1;
  QString Vorname;
  QString Strasse;
  QString Hausnummer;
  QString Plz;
  QString Ort;

  // "Name1 Vorname".
  QString NameLine() const { return Name1 + u' ' + Vorname; }
  // "Strasse Hausnummer" without outer blanks.
  QString StreetLine() const { return (Strasse + u' ' + Hausnummer).trimmed(); }
  // "Plz Ort".
  QString PlaceLine() const { return Plz + u' ' + Ort; }
};

struct PayeeLines : AddressLines {
  QString Bankname;
  QString Iban;
  QString Swift;
};

// "MwSt. Nr.: …" from the VAT number, else "Steuernr.: …" from the tax code, else empty.
inline QString taxNumberLine(const QString& piva, const QString& cofi) {
  if (!piva.isEmpty()) return QStringLiteral("MwSt. Nr.: ") + piva;
  if (!cofi.isEmpty()) return QStringLiteral("Steuernr.: ") + cofi;
  return {};
}

}  // namespace qdl

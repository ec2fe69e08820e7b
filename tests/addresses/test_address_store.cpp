// The address's snapshot as XML: after the base elements one element per column, named like the
// column, in the order of the table, each written by its kind (texts escaped, flags as numbers,
// booleans as words, decimals with a point, dates in ISO form and empty when there is none).

#include "addresses/uAdresse.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace test_address_store {

// The row is filled by hand, asked for its own store, copied into it and written as XML. The whole
// output is compared as one text, so a column that is missing, added, renamed or moved makes the
// test fail.
TEST(AddressCoreStore, WritesEveryColumnInTableOrder) {
  TAdresse address;
  // Columns that get no value below are expected as 0, false or an empty element, so the long text
  // further down depends on what the row holds after this call.
  address.Initialize();
  address.ID = 42;
  address.VKey = QStringLiteral("ROSSI");
  // The ampersand is there to exercise escaping: it must come out as &amp; here and again in NAME,
  // while the angle brackets in INFO must become &lt; and &gt;.
  address.NAME1 = QStringLiteral("Rossi & Co");
  address.VORNAME = QStringLiteral("Anna");
  address.LAND_ID = 7;
  address.GEBURTS_DATUM = QDate(1970, 5, 17);
  // Set to 1 and expected as 1, in contrast to IS_MITGLIED, which is set to true and expected as
  // the word true.
  address.PERSPEKTIVE = 1;
  address.INFO = QStringLiteral("<Notiz>");
  address.VERSICHERUNGSPRAEMIE = 12.5;
  address.IS_MITGLIED = true;
  address.BETRAG_PRO_KM = 0.35;
  address.GESCHLECHT = QStringLiteral("W");
  address.KUNNUMMER_QUARN = 1001;
  address.NAME = QStringLiteral("Rossi & Co Anna");
  // This column takes a date with a time, unlike GEBURTS_DATUM, yet only the day is expected in
  // the XML: midnight on 31 December 2025 becomes 2025-12-31.
  address.FAELLIGKEIT_BS = QDateTime(QDate(2025, 12, 31), QTime(0, 0));

  const std::unique_ptr<TBaseStore> store = address.CreateStore();
  store->AssignFromBase(address);
  // The store is held through its base type, so this name is what shows that the address produced
  // its own kind of store.
  EXPECT_EQ(store->ClassName(), QStringLiteral("TAdresseStore"));
  QStringList lines;
  store->BuildXML(lines);
  // The order of the elements matters as much as their values. A new column needs its element at
  // the matching place here, even when it is empty, because an unset text such as NAME2 still
  // writes an opening and a closing tag.
  const QString expected = QStringLiteral(
      "<ID>42</ID>\n<VKey>ROSSI</VKey>\n"
      "<NAME1>Rossi &amp; Co</NAME1>\n<NAME2></NAME2>\n<VORNAME>Anna</VORNAME>\n"
      "<STRASSE></STRASSE>\n<LAND_ID>7</LAND_ID>\n<PLZ></PLZ>\n<ORT></ORT>\n"
      "<PROVINZ></PROVINZ>\n<SPRACHE_ID>0</SPRACHE_ID>\n<WAEHRUNG_ID>0</WAEHRUNG_ID>\n"
      "<TELEFON></TELEFON>\n<TELEFON2></TELEFON2>\n<FAX></FAX>\n<EMAIL></EMAIL>\n<URL></URL>\n"
      "<GEBURTS_DATUM>1970-05-17</GEBURTS_DATUM>\n<GEBURTS_ORT></GEBURTS_ORT>\n<COFI></COFI>\n"
      "<PIVA></PIVA>\n<ADRESSE_ART>0</ADRESSE_ART>\n<PERSPEKTIVE>1</PERSPEKTIVE>\n"
      "<EHRENGAST>0</EHRENGAST>\n<KONTONUMMER_FISCAL></KONTONUMMER_FISCAL>\n"
      "<BEZIRK_ID>0</BEZIRK_ID>\n<ANREDE></ANREDE>\n<BRIEFANREDE></BRIEFANREDE>\n"
      "<TITEL></TITEL>\n<INFO>&lt;Notiz&gt;</INFO>\n<BANKNAME></BANKNAME>\n<IBAN></IBAN>\n"
      "<SWIFT></SWIFT>\n<BERUF></BERUF>\n<VERSICHERUNG_VERRECHNET>0</VERSICHERUNG_VERRECHNET>\n"
      "<FREIBERUFLER>0</FREIBERUFLER>\n<BEHINDERUNG>0</BEHINDERUNG>\n"
      "<ENTMUENDIGUNG>0</ENTMUENDIGUNG>\n<VERSICHERUNGSPRAEMIE>12.5</VERSICHERUNGSPRAEMIE>\n"
      "<INAKTIV>0</INAKTIV>\n<IS_MITGLIED>true</IS_MITGLIED>\n"
      "<BETRAG_PRO_KM>0.35</BETRAG_PRO_KM>\n<KONTAKT></KONTAKT>\n<GESCHLECHT>W</GESCHLECHT>\n"
      "<IS_POST_NICHT_VERSENDEN>false</IS_POST_NICHT_VERSENDEN>\n"
      "<IS_EMAIL_NICHT_VERSENDEN>false</IS_EMAIL_NICHT_VERSENDEN>\n"
      "<SACHWALTERSCHAFT>0</SACHWALTERSCHAFT>\n<ROLLSTUHL>0</ROLLSTUHL>\n"
      "<IDKARTEN_NUMMER></IDKARTEN_NUMMER>\n"
      "<IDKARTEN_AUSSTELLUNGSDATUM></IDKARTEN_AUSSTELLUNGSDATUM>\n"
      "<IDKARTEN_VERFALLSDATUM></IDKARTEN_VERFALLSDATUM>\n"
      "<IDKARTEN_GEMEINDE></IDKARTEN_GEMEINDE>\n<IS_PENSIONIST>false</IS_PENSIONIST>\n"
      "<IS_PRIVACYOK>false</IS_PRIVACYOK>\n<IS_KEINFOTO>false</IS_KEINFOTO>\n"
      "<NAME1_ZA></NAME1_ZA>\n<NAME2_ZA></NAME2_ZA>\n<VORNAME_ZA></VORNAME_ZA>\n"
      "<STRASSE_ZA></STRASSE_ZA>\n<LAND_ID_ZA>0</LAND_ID_ZA>\n<PLZ_ZA></PLZ_ZA>\n"
      "<ORT_ZA></ORT_ZA>\n<PROVINZ_ZA></PROVINZ_ZA>\n"
      "<INFO_FUER_FERIENAUFENTHALT></INFO_FUER_FERIENAUFENTHALT>\n"
      "<TEMPTEXT_EIGENSCHAFTEN></TEMPTEXT_EIGENSCHAFTEN>\n"
      "<TEMPTEXT_EHRENA_FUNKTIONEN></TEMPTEXT_EHRENA_FUNKTIONEN>\n<KUNID_QUARN></KUNID_QUARN>\n"
      "<KUNNUMMER_QUARN>1001</KUNNUMMER_QUARN>\n<ZUSATZ></ZUSATZ>\n<HAUSNUMMER></HAUSNUMMER>\n"
      "<NAME>Rossi &amp; Co Anna</NAME>\n<IS_VERSTORBEN>false</IS_VERSTORBEN>\n"
      "<FAELLIGKEIT_AS></FAELLIGKEIT_AS>\n<FAELLIGKEIT_AM></FAELLIGKEIT_AM>\n"
      "<FAELLIGKEIT_SA></FAELLIGKEIT_SA>\n<FAELLIGKEIT_DEF></FAELLIGKEIT_DEF>\n"
      "<FAELLIGKEIT_EH></FAELLIGKEIT_EH>\n<FAELLIGKEIT_BS>2025-12-31</FAELLIGKEIT_BS>");
  // The join puts a line break only between entries, which is why the expected text ends without
  // one.
  EXPECT_EQ(lines.join(u'\n'), expected);

  // A snapshot copied back gives the same columns.
  TAdresse copy;
  copy.Initialize();
  // The copy goes the other way here, from the store into a second, freshly initialized row. The
  // checks that follow sample a text, a date and a boolean.
  store->CopyToBase(copy);
  EXPECT_EQ(copy.NAME, address.NAME);
  EXPECT_EQ(copy.GEBURTS_DATUM, address.GEBURTS_DATUM);
  EXPECT_TRUE(copy.IS_MITGLIED);
}

// Same path as for the address, with a smaller row. DATUM_FAELLIG stays unset to show that a
// missing date still gives an empty element.
TEST(AddressCoreStore, ACertificateRowWritesItsOwnColumns) {
  TAdresse_Arbeitssicherheit row;
  row.Initialize();
  row.ID = 5;
  row.ADRESSE_ID = 42;
  row.DATUM_BESUCHT = QDate(2023, 3, 1);
  row.STUNDE = 4.25;
  row.IS_ABGESCHLOSSEN = true;
  row.NOTIZ = QStringLiteral("Kurs");
  const std::unique_ptr<TBaseStore> store = row.CreateStore();
  store->AssignFromBase(row);
  QStringList lines;
  store->BuildXML(lines);
  // The comparison starts at the ADRESSE_ID line and runs to the end, so whatever comes before it,
  // including the ID of 5, is left out. If that line is not found, indexOf gives -1 and the
  // comparison fails, since the expected text begins with that element.
  EXPECT_EQ(
      lines.mid(lines.indexOf(QStringLiteral("<ADRESSE_ID>42</ADRESSE_ID>"))).join(u'\n'),
      QStringLiteral("<ADRESSE_ID>42</ADRESSE_ID>\n<DATUM_BESUCHT>2023-03-01</DATUM_BESUCHT>\n"
                     "<STUNDE>4.25</STUNDE>\n<DATUM_FAELLIG></DATUM_FAELLIG>\n"
                     "<IS_ABGESCHLOSSEN>true</IS_ABGESCHLOSSEN>\n<NOTIZ>Kurs</NOTIZ>"));
}

}  // namespace test_address_store

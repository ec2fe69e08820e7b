#include "addresses/AddressImport.h"

#include "addresses/uAdresse.h"
#include "base/uCodePage.h"
#include "base/uCommon.h"
#include "base/uTextEncoders.h"
#include "framework/data/uBaseTypes.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/data/uSprache.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>

#include <memory>

namespace addressimport {

// Positions of the fields the import reads (1-based, as the file's description counts them).
constexpr int kFieldCount = 49;
constexpr int kLineNumber = 1;
constexpr int kDistrictText = 13;
constexpr int kBirthDate = 15;
constexpr int kLanguage = 17;
constexpr int kLeftOn = 27;
constexpr int kDisability = 33;
constexpr int kGuestOfHonour = 37;
constexpr int kProspect = 44;

// The raw fields of a line (quotes kept), always kFieldCount of them.
QStringList splitImportLine(const QString& line) {
  QString rest = line;
  QStringList fields;
  fields.reserve(kFieldCount);
  while (!rest.isEmpty() && fields.size() < kFieldCount) fields << SplitCsvField(rest);
  while (fields.size() < kFieldCount) fields << QString();
  return fields;
}

// A text field: quotes removed, outer blanks gone, cut to its column.
QString importText(const QStringList& fields, int position, int length) {
  return UnquoteCsvValue(fields.at(position - 1)).trimmed().left(length);
}

QString importRaw(const QStringList& fields, int position) {
  return fields.at(position - 1).trimmed();
}

bool importFlag(const QStringList& fields, int position) {
  return UpperCaseText(importRaw(fields, position)) == QLatin1String("WAHR");
}

std::unique_ptr<TBaseVKey> importRecordByName(const char* name, db::Connection* connection) {
  const qdl::RecordClass* found =
      qdl::RecordClassRegistry::Instance().Find(QString::fromLatin1(name));
  if (!found) return nullptr;
  std::unique_ptr<TBaseVKey> record = found->create(connection);
  record->SetSkipDetails(true);
  return record;
}

// The country of the current company (its first row), by column name; raises when there is no
// company to read.
int importCompanyCountry(db::Connection* connection) {
  std::unique_ptr<TBaseVKey> firma = importRecordByName("TFirma", connection);
  bool found = false;
  try {
    found = firma && firma->FindFirst({}, QStringLiteral("order by ID"));
  } catch (const std::exception&) {
    found = false;
  }
  if (!found) throw qdl::BaseError(QStringLiteral("Firmadaten konnte nicht geöffnet werden!"));
  return qdl::columnValue(*firma, QStringLiteral("LAND_ID")).toInt();
}

}  // namespace addressimport

namespace aimport = addressimport;

namespace qdl {

QDate readImportDate(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,4})$"));
  const QRegularExpressionMatch match = pattern.match(text.trimmed());
  if (!match.hasMatch()) return {};
  const QString yearText = match.captured(3);
  int year = yearText.toInt();
  if (yearText.length() != 4) year += year < 80 ? 2000 : (year < 1900 ? 1900 : 0);
  const QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
  // Day 0 of the old day count and earlier is no date.
  return date.isValid() && date > QDate(1899, 12, 30) ? date : QDate();
}

AddressImportResult importAddresses(const QByteArray& fileBytes, db::Connection* connection,
                                    const ImportDistrictChooser& chooseDistrict,
                                    const std::function<void(int lines)>& progress) {
  AddressImportResult result;
  const int companyCountry = aimport::importCompanyCountry(connection);
  auto address = qdl::createRecord<TAdresse>(connection);
  std::unique_ptr<TBaseVKey> country = aimport::importRecordByName("TLand", connection);
  auto language = qdl::createRecord<TSprache>(connection);
  language->SetSkipDetails(true);
  // Looked up once per run: every line asks for one of the two.
  const int italian = language->GetIdByDocumentLanguage(1);
  const int otherLanguage = language->GetIdByDocumentLanguage(0);
  QHash<QString, int> countries;
  QHash<QString, int> districts;  // district text (folded) -> chosen district

  // The file is code page 850; the reader takes it as Unicode text.
  qdl::CsvStream stream(qdl::cp850ToUnicode(fileBytes).toUtf8());
  bool endOfFile = stream.AtEnd();
  if (!endOfFile) ReadCsvLine(stream, endOfFile);  // the header line
  int counter = 0;
  while (!endOfFile) {
    const QString line = ReadCsvLine(stream, endOfFile);
    ++counter;
    if (progress) progress(counter);
    // The empty remainder after the last line break is no line.
    if (endOfFile && line.isEmpty()) break;
    const QStringList f = aimport::splitImportLine(line);
    address->Reset();
    const int sourceLine = aimport::importRaw(f, aimport::kLineNumber).toInt();
    const QString name = aimport::importText(f, 4, 50);
    address->ANREDE = aimport::importText(f, 2, 30);
    address->BRIEFANREDE = aimport::importText(f, 3, 100);
    address->TITEL = aimport::importText(f, 5, 100);
    address->NAME1 = aimport::importText(f, 6, 50);
    if (address->NAME1.isEmpty()) address->NAME1 = name;
    address->NAME2 = aimport::importText(f, 7, 50);
    address->VORNAME = aimport::importText(f, 8, 50);
    address->STRASSE = aimport::importText(f, 9, 50);
    const QString countryKey = aimport::importText(f, 10, 3);
    auto knownCountry = countries.constFind(countryKey);
    if (knownCountry == countries.constEnd()) {
      const int id =
          country && !countryKey.isEmpty() && country->FindByVKey(countryKey, false, true)
              ? country->ID
              : 0;
      knownCountry = countries.insert(countryKey, id);
    }
    address->LAND_ID = *knownCountry != 0 ? *knownCountry : companyCountry;
    address->PLZ = aimport::importText(f, 11, 8);
    address->ORT = aimport::importText(f, 12, 50);
    const QString districtText = aimport::importText(f, aimport::kDistrictText, 15);
    const QDate birth = readImportDate(aimport::importRaw(f, aimport::kBirthDate));
    if (birth.isValid()) address->GEBURTS_DATUM = birth;
    address->GEBURTS_ORT = aimport::importText(f, 16, 50);
    address->SPRACHE_ID =
        UpperCaseText(aimport::importRaw(f, aimport::kLanguage)) == QLatin1String("I")
            ? italian
            : otherLanguage;
    address->COFI = aimport::importText(f, 18, 16);
    address->TELEFON = aimport::importText(f, 19, 50);
    address->TELEFON2 = aimport::importText(f, 20, 50);
    address->FAX = aimport::importText(f, 21, 50);
    address->EMAIL = aimport::importText(f, 22, 100);
    address->BEHINDERUNG = aimport::importFlag(f, aimport::kDisability) ? 1 : 0;
    address->EHRENGAST = aimport::importFlag(f, aimport::kGuestOfHonour) ? 1 : 0;
    address->PERSPEKTIVE = aimport::importFlag(f, aimport::kProspect) ? 1 : 0;
    address->INFO = line;
    address->VKey =
        UpperCaseText((u'*' + name + address->NAME1 + u' ' + address->VORNAME).trimmed().left(25)) +
        u' ' + QString::number(sourceLine);
    address->IS_MITGLIED = false;
    address->FREIBERUFLER = 0;

    // The operator is asked once per district text; a cancelled question is asked again.
    const QString districtKey = districtText.toLower();
    if (auto known = districts.constFind(districtKey); known != districts.constEnd()) {
      address->BEZIRK_ID = *known;
    } else if (chooseDistrict) {
      const int chosen = chooseDistrict(districtText);
      if (chosen != 0) {
        address->BEZIRK_ID = chosen;
        districts.insert(districtKey, chosen);
      }
    }

    if (readImportDate(aimport::importRaw(f, aimport::kLeftOn)).isValid()) continue;
    address->SetModified(true);
    const TBaseResult code = address->WriteData();
    if (code == TBaseResult::bcOK)
      ++result.Imported;
    else
      result.Failures << QStringLiteral("Zeile ") + QString::number(counter + 1) +
                             QStringLiteral(": ") + GetResultCodeText(code);
  }
  return result;
}

}  // namespace qdl

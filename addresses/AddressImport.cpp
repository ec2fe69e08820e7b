#include "addresses/AddressImport.h"

#include "addresses/uAdresse.h"
#include "base/uClock.h"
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

// The fields of one line as the address takes them. A text field longer than its column
// refuses the line rather than being cut: it is what a quote left open makes of the rest of the
// file.
class ImportFields {
 public:
  explicit ImportFields(const QString& line) : fields_(splitImportLine(line)) {}

  // Quotes removed, outer blanks gone.
  QString Text(int position, int length) {
    QString value = UnquoteCsvValue(fields_.at(position - 1)).trimmed();
    if (value.size() > length && refusal_.isEmpty())
      refusal_ = QStringLiteral("Feld %1 ist länger als %2 Zeichen.").arg(position).arg(length);
    value.truncate(length);
    return value;
  }
  // Quotes removed, outer blanks gone, cut to `length`: for a text that has no column of its own.
  QString Cut(int position, int length) const {
    return UnquoteCsvValue(fields_.at(position - 1)).trimmed().left(length);
  }
  // As it stands in the file, quotes and blanks kept.
  QString Raw(int position) const { return fields_.at(position - 1); }
  bool Flag(int position) const { return UpperCaseText(Raw(position)) == QLatin1String("WAHR"); }
  // Why the line cannot be taken; empty when it can.
  QString Refusal() const { return refusal_; }

 private:
  QStringList fields_;
  QString refusal_;
};

// The reason a write failed, for the report of the run.
QString writeFailure(TBaseResult code, const QString& key) {
  switch (code) {
    case TBaseResult::bcDoubleKey:
      return QStringLiteral("Der Suchbegriff \"%1\" ist bereits vergeben.").arg(key);
    case TBaseResult::bcForeignKey:
      return QStringLiteral("Ein verknüpfter Datensatz fehlt.");
    case TBaseResult::bcRecordChanged:
      return QStringLiteral("Der Datensatz wurde inzwischen von einem anderen Benutzer geändert.");
    case TBaseResult::bcLostConnection:
      return QStringLiteral("Die Verbindung zur Datenbank wurde getrennt.");
    case TBaseResult::bcCustomError:
      return CustomErrorText;
    default:
      return QStringLiteral("Fehler der Datenbank: ") + LastErrorText;
  }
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

QDate readImportDate(const QString& text, const QDate& latest) {
  static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,4})$"));
  const QRegularExpressionMatch match = pattern.match(text.trimmed());
  if (!match.hasMatch()) return {};
  const QString yearText = match.captured(3);
  int year = yearText.toInt();
  if (yearText.length() != 4) year += year < 80 ? 2000 : (year < 1900 ? 1900 : 0);
  QDate date(year, match.captured(2).toInt(), match.captured(1).toInt());
  if (yearText.length() != 4 && latest.isValid() && date > latest) date = date.addYears(-100);
  // Day 0 of the old day count and earlier is no date.
  return date.isValid() && date > QDate(1899, 12, 30) ? date : QDate();
}

AddressImportResult importAddresses(const QByteArray& fileBytes, db::Connection* connection,
                                    const ImportDistrictChooser& chooseDistrict,
                                    const std::function<bool(int lines)>& progress) {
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
  const QDate today = qdl::currentDateTime().date();
  int counter = 0;
  // Lines count from the header line, which is 1.
  const auto failure = [&counter](const QString& reason) {
    return QStringLiteral("Zeile ") + QString::number(counter + 1) + QStringLiteral(": ") + reason;
  };
  while (!endOfFile) {
    const QString line = ReadCsvLine(stream, endOfFile);
    ++counter;
    if (progress && !progress(counter)) {
      result.Stopped = true;
      break;
    }
    // The empty remainder after the last line break is no line.
    if (endOfFile && line.isEmpty()) break;
    // A quote left open makes the rest of the file this one line.
    if (line.count(u'"') % 2 != 0) {
      result.Failures << failure(QStringLiteral(
          "Ein Anführungszeichen wird nicht geschlossen; der Rest der Datei wurde nicht "
          "eingelesen."));
      break;
    }
    aimport::ImportFields f(line);
    address->Reset();
    const int sourceLine = f.Raw(aimport::kLineNumber).trimmed().toInt();
    const QString name = f.Text(4, 50);
    address->ANREDE = f.Text(2, 30);
    address->BRIEFANREDE = f.Text(3, 100);
    address->TITEL = f.Text(5, 100);
    address->NAME1 = f.Text(6, 50);
    if (address->NAME1.isEmpty()) address->NAME1 = name;
    address->NAME2 = f.Text(7, 50);
    address->VORNAME = f.Text(8, 50);
    address->STRASSE = f.Text(9, 50);
    const QString countryKey = f.Text(10, 3);
    auto knownCountry = countries.constFind(countryKey);
    if (knownCountry == countries.constEnd()) {
      const int id =
          country && !countryKey.isEmpty() && country->FindByVKey(countryKey, false, true)
              ? country->ID
              : 0;
      knownCountry = countries.insert(countryKey, id);
    }
    address->LAND_ID = *knownCountry != 0 ? *knownCountry : companyCountry;
    address->PLZ = f.Text(11, 8);
    address->ORT = f.Text(12, 50);
    // Only looked up and asked for, so a longer district text is cut, not refused.
    const QString districtText = f.Cut(aimport::kDistrictText, 15);
    // Nobody is born in the future: a two-digit year after today is of the century before.
    const QDate birth = readImportDate(f.Raw(aimport::kBirthDate), today);
    if (birth.isValid()) address->GEBURTS_DATUM = birth;
    address->GEBURTS_ORT = f.Text(16, 50);
    address->SPRACHE_ID =
        UpperCaseText(f.Raw(aimport::kLanguage)) == QLatin1String("I") ? italian : otherLanguage;
    address->COFI = f.Text(18, 16);
    address->TELEFON = f.Text(19, 50);
    address->TELEFON2 = f.Text(20, 50);
    address->FAX = f.Text(21, 50);
    address->EMAIL = f.Text(22, 100);
    address->BEHINDERUNG = f.Flag(aimport::kDisability) ? 1 : 0;
    address->EHRENGAST = f.Flag(aimport::kGuestOfHonour) ? 1 : 0;
    address->PERSPEKTIVE = f.Flag(aimport::kProspect) ? 1 : 0;
    address->INFO = line;
    address->VKey =
        UpperCaseText((u'*' + name + address->NAME1 + u' ' + address->VORNAME).trimmed().left(25)) +
        u' ' + QString::number(sourceLine);
    address->IS_MITGLIED = false;
    address->FREIBERUFLER = 0;
    const bool leftOn = readImportDate(f.Raw(aimport::kLeftOn)).isValid();
    if (!f.Refusal().isEmpty()) {
      if (!leftOn) result.Failures << failure(f.Refusal());
      continue;
    }

    // The operator is asked once per district text for the run; a question left without a
    // district leaves the later lines of that text without one too.
    const QString districtKey = districtText.toLower();
    if (auto known = districts.constFind(districtKey); known != districts.constEnd()) {
      address->BEZIRK_ID = *known;
    } else if (chooseDistrict) {
      const ImportDistrictChoice choice = chooseDistrict(districtText);
      if (choice.StopImport) {
        result.Stopped = true;
        break;
      }
      address->BEZIRK_ID = choice.ID;
      districts.insert(districtKey, choice.ID);
    }

    if (leftOn) continue;
    address->SetModified(true);
    const TBaseResult code = address->WriteData();
    if (code == TBaseResult::bcOK)
      ++result.Imported;
    else
      result.Failures << failure(aimport::writeFailure(code, address->VKey));
  }
  return result;
}

}  // namespace qdl

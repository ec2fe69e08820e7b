/*
 * Turns a care case's activities, services and reports into the column texts of their tree rows.
 * Prefetch belongs at the start of each case: it empties the caches and text maps, then reads
 * ahead the address and activity type rows the case names. After that the Fill methods write
 * columns 1 and up, taking names, dates, times and amounts from small helpers that look in a hash
 * first and make the text on a miss. A report comes as a record or as a store snapshot; both end
 * in one template, so their rows look alike. Column 0 is not written here.
 */
#include "care/CareCaseNodeTexts.h"

#include "addresses/AddressesService.h"
#include "base/uCommon.h"
#include "base/uNumberFormat.h"
#include "care/Recurrence.h"
#include "care/uBetreuung.h"
#include "care/uTaetigkeit.h"

#include <QtCore/QDate>
#include <QtWidgets/QTreeWidgetItem>

#include <algorithm>

namespace qdl {

namespace {

// A service report's kinds beside the normal one (0).
constexpr int kMeldungWochenende = 1;
// A report of this kind shows neither a time range nor a duration in its node.
constexpr int kMeldungNacht = 2;

// An invalid date gives an empty text. 7 March 2024 becomes "07.03.2024": 7 / 10 = 0 and 7 % 10 =
// 7 for the day, then 2024 / 1000 = 2, 2024 / 100 % 10 = 0 and so on for the year.
QString careDate(const QDate& date) {
  if (!date.isValid()) return QString();
  int year = 0;
  int month = 0;
  int day = 0;
  date.getDate(&year, &month, &day);
  // The digits below have room for exactly four places of the year and no sign, so other years go
  // through QDate.
  if (year < 1 || year > 9999) return date.toString(QStringLiteral("dd.MM.yyyy"));
  // "dd.MM.yyyy" digit by digit: QDate::toString reads its format anew for each of a list's
  // thousand rows.
  const char16_t text[] = {char16_t(u'0' + day / 10),
                           char16_t(u'0' + day % 10),
                           u'.',
                           char16_t(u'0' + month / 10),
                           char16_t(u'0' + month % 10),
                           u'.',
                           char16_t(u'0' + year / 1000),
                           char16_t(u'0' + year / 100 % 10),
                           char16_t(u'0' + year / 10 % 10),
                           char16_t(u'0' + year % 10)};
  // The length is given because the array has no terminating zero; QString copies the characters,
  // so the local array may go.
  return QString(reinterpret_cast<const QChar*>(text), 10);
}

Qt::CheckState careCheckState(bool on) { return on ? Qt::Checked : Qt::Unchecked; }

// What the node of a service report shows, taken from the report's snapshot.
struct CareReportNodeValues {
  // FillReportNode reads these fields by name from this struct and from TBetreuung_Meldung alike,
  // so both must offer the same names.
  QDate DATUM;
  int ADRESSE_ID_MITARBEITER = 0;
  int ART = 0;
  int UHRZEIT_VON = 0;
  int UHRZEIT_BIS = 0;
  int ZEIT_MIN = 0;
  double MENGE = 0;
  int TAETIGKEIT_ID = 0;
  QString INFO;
  double SPESEN = 0;
  bool IS_ZUVERRECHNENBETREUER = false;
};

}  // namespace

CareCaseNodeTexts::CareCaseNodeTexts()
    : addresses_(createBuffer<CarePrefetchBuffer<TAdresseBuffer>>()),
      types_(createBuffer<CarePrefetchBuffer<TTaetigkeitBuffer>>()) {}

// Defaulted here because the header only forward-declares the two buffer types that the owned
// caches are built over.
CareCaseNodeTexts::~CareCaseNodeTexts() = default;

// The cache is the one AddressName looks in. A name already made stays in `addressNames_` until
// the next Prefetch, whatever is done to the cache meanwhile.
CarePrefetchBuffer<TAdresseBuffer>& CareCaseNodeTexts::Addresses() { return *addresses_; }

CarePrefetchBuffer<TTaetigkeitBuffer>& CareCaseNodeTexts::Types() { return *types_; }

void CareCaseNodeTexts::Prefetch(const TBetreuung& record) {
  // The window's checks take a lookup that shows a cached row's key as found.
  addresses_->Clear();
  // The text maps have to go together with the caches: a name or key kept from the previous case
  // would hide the row read afresh.
  types_->Clear();
  addressNames_.clear();
  typeKeys_.clear();
  dateTexts_.clear();
  minuteTexts_.clear();
  timeRangeTexts_.clear();
  quantityTexts_.clear();
  expenseTexts_.clear();
  recurrenceTexts_.clear();
  QList<int> addresses;
  QList<int> types;
  // The column's position is found once per list: its rows share the list's columns.
  const auto collect = [](const TBaseDetail& list, const char* column, QList<int>& ids) {
    const QString field = QString::fromLatin1(column);
    const ColumnList* columns = nullptr;
    int index = -1;
    for (const auto& row : list.Rows()) {
      if (row->Columns() != columns) {
        columns = row->Columns();
        index = row->ColumnIndex(field);
      }
      // A list without the column yields 0 for its rows, the value AddressName and TypeKey take as
      // "none".
      ids << (index < 0 ? 0 : valueAs<int>(row->ValueAt(index)));
    }
  };
  // The case's own two addresses appear in none of the rows filled here, but are read ahead for
  // users of Addresses().
  addresses << record.ADRESSE_ID_BETREUTER << record.ADRESSE_ID_RECHNUNG;
  collect(*record.Taetigkeiten, "ADRESSE_ID_MITARBEITER", addresses);
  collect(*record.Meldungen, "ADRESSE_ID_MITARBEITER", addresses);
  // Services name their address in a column of their own and show no activity type, so they add
  // nothing to `types`.
  collect(*record.Dienste, "ADRESSE_ID_DIENST", addresses);
  collect(*record.Taetigkeiten, "TAETIGKEIT_ID", types);
  collect(*record.Meldungen, "TAETIGKEIT_ID", types);
  addresses_->Prefetch(addresses);
  types_->Prefetch(types);
}

QString CareCaseNodeTexts::AddressName(int id) {
  if (id == 0) return QString();
  if (const auto known = addressNames_.constFind(id); known != addressNames_.constEnd())
    return *known;
  QString name;
  if (addresses_->FindByID(id)) {
    const TBaseStore* address = addresses_->GetStore();
    name = address->Value(QStringLiteral("NAME1")).toString() + u' ' +
           address->Value(QStringLiteral("VORNAME")).toString();
  }
  // Stored even when the address was not found: the empty name then answers later rows without
  // another lookup.
  addressNames_.insert(id, name);
  return name;
}

// The optional keeps "no such type" apart from a type whose key is empty; TypeOrInfo falls back to
// the row's text only in the first case.
std::optional<QString> CareCaseNodeTexts::TypeKey(int id) {
  if (id == 0) return std::nullopt;
  if (const auto known = typeKeys_.constFind(id); known != typeKeys_.constEnd()) return *known;
  std::optional<QString> key;
  if (types_->FindByID(id)) key = types_->GetStore()->VKey;
  typeKeys_.insert(id, key);
  return key;
}

// Keyed by the Julian day number, one integer per calendar day. Invalid dates leave before the key
// is formed.
QString CareCaseNodeTexts::DateText(const QDate& date) {
  if (!date.isValid()) return QString();
  const qint64 day = date.toJulianDay();
  if (const auto known = dateTexts_.constFind(day); known != dateTexts_.constEnd()) return *known;
  return *dateTexts_.insert(day, careDate(date));
}

QString CareCaseNodeTexts::RecurrenceText(const TBetreuung_Taetigkeit& row, const QString& prefix) {
  // The text is made of the pattern, the times and the prefix; the dates do not show in it.
  const qdl::RecurrencePattern p = qdl::recurrencePatternOf(row);
  // Whatever the text depends on has to be in this key. If a pattern field that shows in the text
  // were left out, two different patterns would share the text made first.
  const int fields[] = {p.SERIENTYP,    p.UHRZEIT_VON,  p.UHRZEIT_BIS,  p.NACHT,
                        p.ST_T_TAGE,    p.ST_W_WOCHE,   p.ST_W_TAGE[0], p.ST_W_TAGE[1],
                        p.ST_W_TAGE[2], p.ST_W_TAGE[3], p.ST_W_TAGE[4], p.ST_W_TAGE[5],
                        p.ST_W_TAGE[6], p.ST_M_TAG,     p.ST_M_MONAT,   p.ST_M_ART,
                        p.ST_M_WTAG,    p.ST_J_ART,     p.ST_J_TAG,     p.ST_J_MONAT,
                        p.ST_J_WTAG};
  // The raw bytes of the numbers come first and have a fixed length, so the prefix after them
  // cannot be mistaken for a number. With 4-byte ints that is 21 * 4 = 84 bytes, and a prefix of 6
  // characters adds 12.
  QByteArray key(reinterpret_cast<const char*>(fields), sizeof fields);
  key.append(reinterpret_cast<const char*>(prefix.constData()),
             static_cast<qsizetype>(prefix.size() * sizeof(QChar)));
  if (const auto known = recurrenceTexts_.constFind(key); known != recurrenceTexts_.constEnd())
    return *known;
  QString text;
  GetRecurrenceText(row, prefix, text);
  return *recurrenceTexts_.insert(key, text);
}

// One map serves times of day and durations, as both are formatted in the same way.
QString CareCaseNodeTexts::MinutesText(int minutes) {
  if (const auto known = minuteTexts_.constFind(minutes); known != minuteTexts_.constEnd())
    return *known;
  return *minuteTexts_.insert(minutes, MinutesToTimeText(minutes, false));
}

QString CareCaseNodeTexts::TimeRangeText(int from, int to) {
  // `from` fills the upper 32 bits and `to` the lower. The cast to quint32 keeps a negative `to`
  // from spreading its sign bits over `from`. 480 and 1020 give 480 * 2^32 + 1020.
  const qint64 key = (static_cast<qint64>(from) << 32) | static_cast<quint32>(to);
  if (const auto known = timeRangeTexts_.constFind(key); known != timeRangeTexts_.constEnd())
    return *known;
  return *timeRangeTexts_.insert(key, MinutesText(from) + QStringLiteral(" - ") + MinutesText(to));
}

QString CareCaseNodeTexts::AmountText(QHash<double, QString>& texts, const QString& format,
                                      double value) {
  if (const auto known = texts.constFind(value); known != texts.constEnd()) return *known;
  return *texts.insert(value, formatFloat(format, value));
}

// A type that is found wins over the row's own text. Trimming comes before the cut, so leading
// blanks do not use up the length.
QString CareCaseNodeTexts::TypeOrInfo(int id, const QString& info, int length) {
  const std::optional<QString> key = TypeKey(id);
  return key ? *key : info.trimmed().left(length);
}

void CareCaseNodeTexts::FillActivity(QTreeWidgetItem* node, const TBetreuung_Taetigkeit& row) {
  node->setText(1, AddressName(row.ADRESSE_ID_MITARBEITER));
  node->setText(2, TypeOrInfo(row.TAETIGKEIT_ID, row.TAETIGKEIT_INFO, 50));
  node->setText(3, DateText(row.BEGINN));
  node->setText(4, DateText(row.ENDE));
  node->setText(5, row.NACHT == 1 ? QStringLiteral("Nachtdienst") : QStringLiteral("Normal"));
  // The pattern's own item text; an unknown value reads as a single appointment.
  static const char* const kinds[] = {"Einmalig",  "Täglich",  "Wöchentlich",
                                      "Monatlich", "Jährlich", "Laut Vereinbarung"};
  // SERIENTYP is the index into `kinds`, so the order of the entries matters: 2 gives
  // "Wöchentlich", while 0 or 7 gives "Einmalig" and never reads past the array.
  node->setText(6, QString::fromUtf8(row.SERIENTYP >= 1 && row.SERIENTYP <= 5 ? kinds[row.SERIENTYP]
                                                                              : kinds[0]));
  // Column 2 serves as the prefix and must already be set at this point.
  node->setText(7, RecurrenceText(row, node->text(2)));
}

void CareCaseNodeTexts::FillService(QTreeWidgetItem* node, const TBetreuung_Dienst& row) {
  node->setText(1, AddressName(row.ADRESSE_ID_DIENST));
  node->setText(2, row.INFO);
}

void CareCaseNodeTexts::FillReport(QTreeWidgetItem* node, const TBetreuung_Meldung& row) {
  FillReportNode(node, row);
}

// Defined in this source file because both uses, the record and the snapshot values, are here too.
template <class Report>
void CareCaseNodeTexts::FillReportNode(QTreeWidgetItem* node, const Report& row) {
  // A kind outside 0 to 2 reads "Normal" in column 3 but, like a night report, leaves columns 4
  // and 5 empty.
  const bool withTimes = row.ART == 0 || row.ART == kMeldungWochenende;
  node->setText(1, DateText(row.DATUM));
  node->setText(2, AddressName(row.ADRESSE_ID_MITARBEITER));
  node->setText(3, row.ART == kMeldungWochenende ? QStringLiteral("Wochenende")
                   : row.ART == kMeldungNacht    ? QStringLiteral("Nacht")
                                                 : QStringLiteral("Normal"));
  // One time above 0 is enough, so a range from 0 to 360 is shown; 0 to 0 counts as not entered.
  node->setText(4, withTimes && (row.UHRZEIT_VON > 0 || row.UHRZEIT_BIS > 0)
                       ? TimeRangeText(row.UHRZEIT_VON, row.UHRZEIT_BIS)
                       : QString());
  node->setText(5, withTimes && row.ZEIT_MIN > 0 ? MinutesText(row.ZEIT_MIN) : QString());
  node->setText(6, AmountText(quantityTexts_, QStringLiteral("0,.##"), row.MENGE));
  node->setText(7, TypeOrInfo(row.TAETIGKEIT_ID, row.INFO, 100));
  node->setText(8, AmountText(expenseTexts_, QStringLiteral("0,.00"), row.SPESEN));
  node->setCheckState(9, careCheckState(row.IS_ZUVERRECHNENBETREUER));
}

bool CareCaseNodeTexts::FillReport(QTreeWidgetItem* node, const TBaseStore& row) {
  // Positions are looked up again only when the column list is a different object, so the rows of
  // one list pay for the search by name once.
  if (row.Columns() != reportColumns_) {
    reportColumns_ = row.Columns();
    // The order must match the numbers passed to `value` below, and the count must match the size
    // of `reportPositions_`, which bounds the loop.
    static const char* const names[] = {"DATUM",
                                        "ADRESSE_ID_MITARBEITER",
                                        "ART",
                                        "UHRZEIT_VON",
                                        "UHRZEIT_BIS",
                                        "ZEIT_MIN",
                                        "MENGE",
                                        "TAETIGKEIT_ID",
                                        "INFO",
                                        "SPESEN",
                                        "IS_ZUVERRECHNENBETREUER"};
    for (std::size_t i = 0; i < reportPositions_.size(); ++i)
      reportPositions_[i] = row.ColumnIndex(QString::fromLatin1(names[i]));
  }
  // Checked before the first write, so the caller can still fill the node from the record. The -1
  // stays remembered, and further rows of the same list return here without a new search.
  if (std::find(reportPositions_.begin(), reportPositions_.end(), -1) != reportPositions_.end())
    return false;
  // The values as the record would hold them: a snapshot keeps each in its column's type.
  const auto value = [&row, this](std::size_t column) -> const QVariant& {
    return row.ValueAt(reportPositions_[column]);
  };
  CareReportNodeValues report;
  report.DATUM = valueAs<QDate>(value(0));
  report.ADRESSE_ID_MITARBEITER = valueAs<int>(value(1));
  report.ART = valueAs<int>(value(2));
  report.UHRZEIT_VON = valueAs<int>(value(3));
  report.UHRZEIT_BIS = valueAs<int>(value(4));
  report.ZEIT_MIN = valueAs<int>(value(5));
  report.MENGE = valueAs<double>(value(6));
  report.TAETIGKEIT_ID = valueAs<int>(value(7));
  report.INFO = valueAs<QString>(value(8));
  report.SPESEN = valueAs<double>(value(9));
  report.IS_ZUVERRECHNENBETREUER = valueAs<bool>(value(10));
  FillReportNode(node, report);
  return true;
}

}  // namespace qdl

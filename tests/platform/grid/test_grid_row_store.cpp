#include "platform/grid/GridRowStore.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace test_grid_row_store {

// Rows enough for several blocks of every array, with the borders in between.
constexpr int kRows = 9000;

// A store beside a plain copy of what went in, so any value can be checked against it.
struct MirroredStore {
  explicit MirroredStore(const QStringList& fields) : store(fields) {}

  void Append(const QVariantList& values) {
    store.AppendRow(values);
    rows.push_back(values);
  }
  void Set(int row, int field, const QVariant& value) {
    store.SetValue(row, field, value);
    rows[static_cast<size_t>(row)][field] = value;
  }
  void Remove(int row) {
    store.RemoveRow(row);
    rows.erase(rows.begin() + row);
  }
  // Stops at the first difference, naming its row and field.
  void ExpectSame() const {
    ASSERT_EQ(store.RowCount(), static_cast<int>(rows.size()));
    for (size_t row = 0; row < rows.size(); ++row)
      for (int field = 0; field < store.FieldCount(); ++field) {
        const QVariant& expected = rows[row][field];
        const int r = static_cast<int>(row);
        ASSERT_EQ(store.IsNull(r, field), expected.isNull()) << "row " << row << " field " << field;
        if (!expected.isNull()) {
          ASSERT_EQ(store.Value(r, field), expected) << "row " << row << " field " << field;
        }
      }
  }

  grid::RowStore store;
  std::vector<QVariantList> rows;
};

// One value of each stored kind for row `i`; every seventh row is NULL throughout.
QVariantList KindsRow(int i) {
  if (i % 7 == 3) return QVariantList(9);
  const QDate day = QDate(2015, 1, 1).addDays(i % 3000);
  return {i,
          qint64(i) * 10000000000LL,
          i * 0.25,
          i % 2 == 0,
          day,
          QDateTime(day, QTime(i % 24, i % 60, i % 60, i % 1000)),
          QTime::fromMSecsSinceStartOfDay(i * 997 % 86400000),
          QStringLiteral("Name %1 äöü€").arg(i),
          QByteArray::number(i)};
}

const QStringList kKindFields = {"I32", "I64", "DBL", "BOOL", "DAT", "STMP", "ZEIT", "TEXT", "RAW"};

TEST(GridRowStore, EveryKindReadsBackAcrossBlocksBeforeAndAfterSqueeze) {
  MirroredStore mirror(kKindFields);
  for (int i = 0; i < kRows; ++i) mirror.Append(KindsRow(i));
  mirror.ExpectSame();
  EXPECT_TRUE(mirror.store.IsNumeric(0) && mirror.store.IsNumeric(2) && mirror.store.IsNumeric(3));
  EXPECT_FALSE(mirror.store.IsNumeric(7));
  EXPECT_DOUBLE_EQ(mirror.store.NumberValue(4097, 2), 4097 * 0.25);

  const size_t before = mirror.store.MemoryBytes();
  mirror.store.Squeeze();
  EXPECT_LT(mirror.store.MemoryBytes(), before);
  for (int i = kRows; i < kRows + 5000; ++i) mirror.Append(KindsRow(i));  // rows after a squeeze
  mirror.ExpectSame();
}

TEST(GridRowStore, RemovedRowsShiftEveryFieldAcrossBlockBorders) {
  MirroredStore mirror(kKindFields);
  for (int i = 0; i < kRows; ++i) mirror.Append(KindsRow(i));
  // the first and last row of a block, a null row, the very first and the very last row
  for (int row : {4095, 4096, 4095, 8191, 3, 0, kRows - 7, 63, 64}) {
    SCOPED_TRACE(row);
    mirror.Remove(row);
  }
  mirror.ExpectSame();
  for (int i = 0; i < 300; ++i) mirror.Append(KindsRow(i));  // refills the freed places
  mirror.ExpectSame();
  while (!mirror.rows.empty()) mirror.Remove(static_cast<int>(mirror.rows.size()) / 2);
  mirror.ExpectSame();
}

TEST(GridRowStore, TextsFillManyChunksAndLongTextsKeepTheirOwn) {
  MirroredStore mirror({"TEXT"});
  const QString longText = QString(QStringLiteral("Grüße 𝄞 ")).repeated(20000);  // > one chunk
  const struct {
    const char* what;
    QVariant value;
  } cases[] = {
      {"an empty text is not NULL", QString(QLatin1String(""))},
      {"a text longer than a chunk", longText},
      {"a text of exactly the largest shared size", QString(21844, QChar(u'x'))},
      {"a text of many bytes per character", QString(QStringLiteral("€")).repeated(21000)},
      {"NULL", QVariant()},
  };
  for (int i = 0; i < 3000; ++i) {  // 3000 texts of ~200 bytes: about ten chunks
    const auto& c = cases[i % std::size(cases)];
    mirror.Append({i % 100 == 0 ? c.value : QVariant(QString(200, QChar(u'a' + i % 26)))});
  }
  mirror.ExpectSame();
  EXPECT_TRUE(mirror.store.Value(0, 0).toString().isEmpty());
  EXPECT_FALSE(mirror.store.IsNull(0, 0));
  mirror.store.Squeeze();
  mirror.Append({longText});
  mirror.Append({QStringLiteral("after the squeeze")});
  mirror.ExpectSame();
}

TEST(GridRowStore, EditedTextsReplaceTheirValueWhetherShorterOrLonger) {
  MirroredStore mirror({"TEXT"});
  const QString longText = QString(70000, QChar(u'L'));
  for (const QVariant& value :
       {QVariant(QStringLiteral("Bozen")), QVariant(longText), QVariant(QStringLiteral("Meran"))})
    mirror.Append({value});
  const struct {
    int row;
    QVariant value;
  } edits[] = {
      {0, QStringLiteral("Bo")},                     // shorter: in place
      {0, QStringLiteral("Bozen-Gries, Südtirol")},  // longer than its place
      {1, QStringLiteral("short now")},              // a long text's own chunk
      {1, longText + longText},                      // and longer again
      {2, QVariant()},                               // to NULL
      {2, QStringLiteral("Meran again")},            // and back
      {0, QString(QLatin1String(""))},               // to empty
  };
  for (const auto& edit : edits) {
    mirror.Set(edit.row, 0, edit.value);
    mirror.ExpectSame();
  }
}

TEST(GridRowStore, FieldsChangeKindWithoutLosingRowsInEarlierBlocks) {
  MirroredStore mirror({"ZAHL", "MIX"});
  for (int i = 0; i < kRows; ++i) mirror.Append({i, QStringLiteral("T%1").arg(i)});
  mirror.Set(kRows - 1, 0, qint64(1) << 40);  // widens the integers
  mirror.Set(5000, 1, 42);                    // text and number: falls back to variants
  mirror.Append({-1, QDate(2024, 2, 29)});
  mirror.ExpectSame();
  EXPECT_DOUBLE_EQ(mirror.store.NumberValue(kRows - 1, 0), double(qint64(1) << 40));
}

// A saved record's value in a row read from the database: one that converts to the field's
// kind without loss keeps the field's kind (numbers stay numbers, right-aligned and in their
// order); one that would lose something is kept as it came.
TEST(GridRowStore, ASavedValueTakesTheFieldsKindOnlyWhereNothingIsLost) {
  struct Case {
    const char* name;
    QVariant read;  // as the query gave it
    QVariant saved;
    QVariant stored;
    bool numeric;
  };
  const Case cases[] = {
      {"number as text", 7, QStringLiteral("12"), 12, true},
      {"whole number, decimals", 2.5, 5, 5.0, true},
      {"large number as text", qint64(1) << 40, QStringLiteral("1099511627777"),
       qint64(1099511627777), true},
      {"text with a leading zero", 7, QStringLiteral("012"), QStringLiteral("012"), false},
      {"a word", 7, QStringLiteral("zwölf"), QStringLiteral("zwölf"), false},
      {"a fraction into whole numbers", 7, 2.5, 2.5, false},
      {"a number into a text", QStringLiteral("A"), 3, QStringLiteral("3"), false},
      {"a null", 7, QVariant(), QVariant(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid::RowStore store({"F"});
    store.AppendRow({c.read});
    store.AppendRow({c.read});
    store.SetValueInKind(1, 0, c.saved);
    EXPECT_EQ(store.Value(1, 0), c.stored);
    EXPECT_EQ(store.Value(0, 0), c.read);
    EXPECT_EQ(store.IsNumeric(0), c.numeric);
  }
}

// A list the program fills itself goes without variants: what each typed setter stores reads back
// as the variant of the same value would, whatever the field has learnt so far (its first value,
// a kind that changes or widens, a value replaced), a text in pieces as their join.
TEST(GridRowStore, TypedSettersStoreWhatTheVariantOfTheValueWould) {
  MirroredStore mirror({"TEXT", "ZAHL", "ZEIT"});
  const auto text = [&mirror](int row, int field, std::initializer_list<QStringView> pieces) {
    mirror.store.SetText(row, field, pieces);
    QString joined;
    for (const QStringView piece : pieces) joined.append(piece);
    mirror.rows[static_cast<size_t>(row)][field] = joined.isNull() ? QStringLiteral("") : joined;
  };
  const auto number = [&mirror](int row, int field, qint64 value) {
    mirror.store.SetInt64(row, field, value);
    mirror.rows[static_cast<size_t>(row)][field] = value;
  };
  const auto stamp = [&mirror](int row, int field, const QDateTime& value) {
    mirror.store.SetDateTime(row, field, value);
    mirror.rows[static_cast<size_t>(row)][field] = value.isValid() ? QVariant(value) : QVariant();
  };
  const QString high(QChar(0xD834)), low(QChar(0xDD1E));  // one character split in two pieces
  const QString longText(70000, QChar(u'L'));             // a chunk of its own
  const QDateTime start(QDate(2024, 2, 29), QTime(23, 59, 58, 999));
  for (int i = 0; i < kRows; ++i) {
    const int row = mirror.store.AppendEmptyRow();
    mirror.rows.push_back(QVariantList(3));
    switch (i % 5) {
      case 0:
        text(row, 0, {u"Grüße", u" aus ", u"Bozen"});
        break;
      case 1:
        text(row, 0, {u"G-Schlüssel ", high, low});
        break;
      case 2:
        text(row, 0, {});
        break;  // an empty text, not NULL
      case 3:
        text(row, 0, {u"/daten/", i % 1000 == 3 ? QStringView(longText) : u"brief.odt"});
        break;
      default:
        break;  // NULL
    }
    if (i % 3 == 0) number(row, 1, i);
    if (i % 3 == 2) number(row, 1, qint64(i) * 10000000000LL);
    stamp(row, 2, i % 4 == 0 ? QDateTime() : start.addSecs(i));
  }
  mirror.ExpectSame();
  text(0, 0, {u"ersetzt, ", u"länger als zuvor"});  // a value replaced
  text(5, 1, {u"keine Zahl"});                      // numbers and a text: variants
  number(kRows - 1, 2, 7);                          // time stamps and a number: variants
  mirror.ExpectSame();

  MirroredStore widened({"ZAHL"});
  widened.Append({7});  // learnt as 32 bits
  widened.store.AppendEmptyRow();
  widened.rows.push_back(QVariantList(1));
  widened.store.SetInt64(1, 0, qint64(1) << 40);
  widened.rows[1][0] = qint64(1) << 40;
  widened.ExpectSame();
}

// A refill with the same fields writes into the storage of the fill before: each field learns its
// kind anew, texts land in kept chunks, and the store holds no more than its last fill needed.
TEST(GridRowStore, ARefillWithTheSameFieldsReusesTheStorageOfTheLastFill) {
  MirroredStore mirror(kKindFields);
  const auto refill = [&mirror](int rows, bool reversed) {
    mirror.store.SetFields(kKindFields);
    mirror.rows.clear();
    ASSERT_EQ(mirror.store.RowCount(), 0);
    for (int i = 0; i < rows; ++i) {
      QVariantList values = KindsRow(i);
      if (reversed) std::reverse(values.begin(), values.end());  // every field another kind
      if (i == 100) values[7] = QString(40000, QChar(u'€'));    // a text of a chunk of its own
      mirror.Append(values);
    }
    mirror.ExpectSame();
  };
  refill(kRows, false);
  const size_t full = mirror.store.MemoryBytes();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    refill(kRows, false);
    // the same rows take no more room again (but for the list of the kept chunks)
    EXPECT_LE(mirror.store.MemoryBytes(), full + full / 100);
  }
  refill(kRows, true);
  refill(10, false);  // still holds what the fill before needed
  refill(10, false);  // no longer
  EXPECT_LT(mirror.store.MemoryBytes(), full / 20);
  mirror.store.SetFields({"ANDERS"});  // other fields start afresh
  EXPECT_EQ(mirror.store.FieldCount(), 1);
  EXPECT_EQ(mirror.store.RowCount(), 0);
}

TEST(GridRowStore, ASmallStoreStaysSmallAndClearKeepsTheFields) {
  grid::RowStore store(kKindFields);
  for (int i = 0; i < 3; ++i) store.AppendRow(KindsRow(i));
  // many small stores live side by side (one per detail level): no full block per field
  EXPECT_LT(store.MemoryBytes(), 4096u);
  store.Clear();
  EXPECT_EQ(store.RowCount(), 0);
  EXPECT_EQ(store.FieldIndex("text"), 7);
  store.AppendRow({1});
  EXPECT_EQ(store.Value(0, 0), QVariant(1));
  EXPECT_TRUE(store.IsNull(0, 7));
}

}  // namespace test_grid_row_store

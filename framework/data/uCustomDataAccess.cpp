/*
 * Runs free SQL text on one connection through a single statement that is kept between calls. A
 * text is first adapted by prepareSql, which also closes the previous result, and then opened or
 * executed; a statement with the same adapted text is reused. Open leaves the cursor on the first
 * row, the getters read that row, and Next or an export moves it on, so a new statement on the
 * same object ends the result being read. Select-only mode takes its own path in openQuery,
 * without reconnecting.
 */
#include "framework/data/uCustomDataAccess.h"

#include "base/ReplacingFile.h"
#include "base/uCodePage.h"
#include "base/uTextEncoders.h"
#include "framework/data/ReaderAccount.h"
#include "framework/data/SpreadsheetCsv.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uBaseTypes.h"
#include "framework/sql/uConnectionGuard.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlErrors.h"
#include "framework/sql/uTransformSql.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTime>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

QString errorText(const std::exception& error) {
  if (const auto* sqlError = dynamic_cast<const db::SqlError*>(&error)) return sqlError->message();
  return QString::fromUtf8(error.what());
}

// The server type every statement is adapted to: that of the default connection, also for an
// object on another connection.
TServerType defaultServerType() {
  return BaseConfig.Connection ? GetServerType(*BaseConfig.Connection)
                               : qdl::resolveServerType(TServerType::stCurrent);
}

// Turns the first column of a count or sum into an int. NULL gives 0 and a double is rounded, with
// halves going away from zero: 2.5 gives 3, -2.5 gives -3.
int valueToInteger(const QVariant& value) {
  if (value.isNull()) return 0;
  switch (value.typeId()) {
    case QMetaType::Double: {
      const double number = std::round(value.toDouble());
      // The range is tested before the cast, because casting a double that does not fit an int is
      // undefined. NaN passes both comparisons, hence the separate isfinite test.
      if (!std::isfinite(number) || number < std::numeric_limits<int>::min() ||
          number > std::numeric_limits<int>::max())
        throw std::runtime_error("The value is no 32-bit integer");
      return static_cast<int>(number);
    }
    case QMetaType::Bool:
      return value.toBool() ? 1 : 0;
    default: {
      bool ok = false;
      // Other types go through their text: " 42 " gives 42, while "12.5" or a 64-bit 3000000000
      // raises.
      const int number = value.toString().trimmed().toInt(&ok);
      if (!ok) throw std::runtime_error("The value is no 32-bit integer");
      return number;
    }
  }
}

// EncodeHtmlCell's text between `open` and `close`, appended as UTF-8 straight into the block
// (a data file may hold hundreds of thousands of values): one growth of the block per cell.
void appendHtmlCellUtf8(QByteArray& out, QStringView value, std::string_view open = {},
                        std::string_view close = {}) {
  const qsizetype n = value.size();
  // The block grows to the worst case first and is cut to the bytes really written at the end. For
  // "ab" between "<td>" and "</td>" it grows by 4 + 5 + 14 = 23 bytes and keeps 11.
  const qsizetype start = out.size();
  // No character takes more than seven bytes ("&szlig;").
  out.resize(start + static_cast<qsizetype>(open.size() + close.size()) + 7 * n);
  // This raw pointer holds only as long as the block is not resized, so everything below writes
  // through it and nothing appends to the block.
  char* p = out.data() + start;
  const auto put = [&p](const char* text, qsizetype length) {
    if (length == 0) return;  // an empty view's data() may be null, which memcpy must not see
    std::memcpy(p, text, static_cast<std::size_t>(length));
    p += length;
  };
  put(open.data(), static_cast<qsizetype>(open.size()));
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t c = value[i].unicode();
    // Most of a data file is plain ASCII, which needs no look-up.
    if (c < 0x80 && c != u'&' && c != u'<' && c != u'>' && c != u'\r' && c != u'\n') {
      *p++ = static_cast<char>(c);
      continue;
    }
    if (const char* replacement = qdl::htmlReplacement(value, i, qdl::HtmlTarget::Cell)) {
      put(replacement, static_cast<qsizetype>(std::strlen(replacement)));
      continue;
    }
    // An ASCII character that was sent to the look-up but has no replacement is copied as it
    // stands.
    if (c < 0x80) {
      *p++ = static_cast<char>(c);
      continue;
    }
    // Other characters as UTF-8; a surrogate pair is one character, a lone one U+FFFD.
    char32_t point = c;
    if (QChar::isHighSurrogate(c) && i + 1 < n && value[i + 1].isLowSurrogate()) {
      point = QChar::surrogateToUcs4(c, value[i + 1].unicode());
      // The low half of the pair is used up here, so the loop must skip it.
      ++i;
    } else if (QChar::isSurrogate(c)) {
      point = 0xFFFD;
    }
    // ASCII is done by now, so at least two bytes follow; the last one is written after the
    // branches. U+00FC gives C3 BC, and U+1F600, from the pair D83D DE00, gives F0 9F 98 80.
    if (point < 0x800) {
      *p++ = static_cast<char>(0xC0 | (point >> 6));
    } else if (point < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (point >> 12));
      *p++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | (point >> 18));
      *p++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (point & 0x3F));
  }
  put(close.data(), static_cast<qsizetype>(close.size()));
  out.truncate(p - out.constData());
}

// A data file's cell: the text of a value as dataValueToText gives it. Text and whole numbers,
// nearly every cell of an address list, are written without a QString made for each value.
void appendHtmlCell(QByteArray& out, const QVariant& value, std::string_view open,
                    std::string_view close) {
  if (!value.isNull()) {
    switch (value.typeId()) {
      case QMetaType::QString:
        // The type test above makes this cast valid; the text is read inside the variant without a
        // copy.
        appendHtmlCellUtf8(out, *static_cast<const QString*>(value.constData()), open, close);
        return;
      case QMetaType::Int:
      case QMetaType::LongLong: {
        const qlonglong number = value.toLongLong();
        // The longest 64-bit number, -9223372036854775808, has 20 characters, so to_chars cannot
        // run out of room.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
        out.append(open.data(), static_cast<qsizetype>(open.size()))
            .append(digits, end - digits)
            .append(close.data(), static_cast<qsizetype>(close.size()));
        return;
      }
      default:
        break;
    }
  }
  // NULL, fractions, dates and the other types end here; NULL still gets its tags around an empty
  // text, which keeps the columns aligned.
  appendHtmlCellUtf8(out, qdl::dataValueToText(value), open, close);
}

// Writes the lines, each ended by CR LF, in UTF-8. Nothing is left behind when it fails; the
// text says so, with the refusal of a link where one was met.
QString writeLines(const QString& fileName, const QStringList& lines) {
  qdl::ReplacingFile file(fileName);
  QByteArray bytes(qdl::kUtf8ByteOrderMark);
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  // The order counts: Commit is reached only after every byte was written, so a short write ends
  // in the failure text.
  if (file.Open() && file.File().write(bytes) == bytes.size() && file.Commit()) return {};
  return file.FailureText(QString::fromUtf8(qdl::kCsvExportWriteError));
}

}  // namespace

namespace qdl {

QString dataValueToText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::QString:
      return value.toString();
    case QMetaType::Double:
      // Fifteen digits hide the binary remainder: 0.1 + 0.2 gives "0.3". From 1e15 on, this format
      // switches to the exponent form, "1e+15".
      return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Float:
      // A float is exact to fewer digits; with 15 of them 0.1f would read "0.100000001490116".
      return QString::number(value.toFloat(), 'g', 7);
    case QMetaType::QDate:
      return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
      return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
      const QDateTime dateTime = value.toDateTime();
      return dateTime.toString(dateTime.time().msec() != 0
                                   ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                   : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Bool:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
      return qdl::decodeFileText(value.toByteArray());
    default:
      return value.toString();
  }
}

}  // namespace qdl

TCustomDataAccess::TCustomDataAccess(db::Connection* connection)
    : connection_(connection ? connection : BaseConfig.Connection) {}

TCustomDataAccess::~TCustomDataAccess() { Close(); }

db::Connection& TCustomDataAccess::requireConnection() const {
  if (!connection_) throw qdl::BaseError(QStringLiteral("Keine Datenbankverbindung vorhanden."));
  return *connection_;
}

QString TCustomDataAccess::prepareSql(const QString& sql) {
  // Closing ends the cursor but keeps the prepared statement, so the same text can run again
  // without a new prepare.
  Close();
  return BaseConfig.Connection ? TransformSql(sql, *BaseConfig.Connection)
                               : TransformSql(sql, defaultServerType());
}

bool TCustomDataAccess::openQuery(const QString& text) {
  db::Connection& connection = requireConnection();
  if (!selectOnly_) return OpenWithReconnect(connection, query_, text);
  const auto refuse = [] {
    return db::SqlError(QString::fromUtf8(qdl::kSelectOnlyError), db::ErrorKind::Misuse);
  };
  // The text is tested before anything is prepared, so a refused statement does not reach the
  // server.
  if (!qdl::startsAsSelect(text)) throw refuse();
  if (!connection.isOpen())
    throw db::SqlError(QStringLiteral("Keine Datenbankverbindung vorhanden."),
                       db::ErrorKind::LostConnection);
  try {
    if (!query_ || query_->sql() != text) {
      // The old statement goes first; if the prepare then throws, query_ is empty instead of
      // holding a statement for another text.
      query_.reset();
      query_ = connection.prepare(text);
    }
    // Preparing runs nothing; the server's statement type decides before the first execution.
    if (connection.kind() == db::ServerKind::Firebird && !query_->isPlainSelect()) {
      query_.reset();
      throw refuse();
    }
    query_->open();
    return query_->next();
  } catch (const db::SqlError& error) {
    // A data source reads under the reader's account: a table it may not read is named.
    throw qdl::readerRefusal(error, connection);
  }
}

bool TCustomDataAccess::openKeepingError(const QString& sql,
                                         const std::function<bool(bool onRow)>& onOpened) {
  lastError_.clear();
  try {
    // The adapting runs inside the try block, so its errors also end in LastError.
    return onOpened(openQuery(prepareSql(sql)));
  } catch (const qdl::BaseError&) {
    // Stands ahead of the general handler, so that a missing connection reaches the caller as an
    // exception.
    throw;
  } catch (const std::exception& error) {
    lastError_ = errorText(error);
    Close();
    return false;
  }
}

bool TCustomDataAccess::Open(const QString& sql) {
  return openKeepingError(sql, [this](bool onRow) {
    onRow_ = onRow;
    empty_ = !onRow;
    return onRow;
  });
}

bool TCustomDataAccess::Next() {
  if (!onRow_ || !query_ || !query_->isOpen()) return false;
  // empty_ stays as Open set it: after the last row IsEmpty still answers false, because the
  // result did have rows.
  onRow_ = query_->next();
  return onRow_;
}

void TCustomDataAccess::Close() {
  if (query_ && query_->isOpen()) {
    try {
      query_->close();
    } catch (const db::SqlError&) {
      // A cursor of a lost connection is gone anyway.
    }
  }
  // Reset even when closing failed, so no getter reads from a cursor that is gone.
  onRow_ = false;
  empty_ = true;
}

bool TCustomDataAccess::IsEmpty() const { return !query_ || !query_->isOpen() || empty_; }

int TCustomDataAccess::GetFieldCount() const {
  // A closed query counts zero fields, which makes the index checks of the getters fail for any
  // index.
  return query_ && query_->isOpen() ? query_->fieldCount() : 0;
}

QString TCustomDataAccess::GetFieldName(int index) const {
  if (index < 0 || index >= GetFieldCount()) return {};
  return query_->fieldName(index);
}

QString TCustomDataAccess::GetValue(const QString& fieldName) const {
  // This test must come first: without a current row query_ may be null.
  if (!onRow_) return {};
  return GetValueByIndex(query_->fieldIndex(fieldName));
}

QString TCustomDataAccess::GetValueByIndex(int index) const {
  if (!onRow_ || index < 0 || index >= GetFieldCount()) return {};
  try {
    return qdl::dataValueToText(query_->valueRef(index));
  } catch (const std::exception&) {
    // A value that cannot be read counts as empty text; GetVariantByIndex lets such an exception
    // through.
    return {};
  }
}

QVariant TCustomDataAccess::GetVariantByIndex(int index) const {
  if (!onRow_ || index < 0 || index >= GetFieldCount()) return {};
  return query_->value(index);
}

int TCustomDataAccess::Execute(const QString& sql) {
  lastError_.clear();
  // An empty text returns before prepareSql, so a result that is open stays open.
  if (sql.isEmpty()) return 0;
  if (selectOnly_) {
    lastError_ = QString::fromUtf8(qdl::kSelectOnlyError);
    return -1;
  }
  // Outside the try block: a missing connection is raised, not reported as -1.
  db::Connection& target = requireConnection();
  try {
    const QString text = prepareSql(sql);
    EnsureConnection(target);
    if (!query_ || query_->sql() != text) query_ = target.prepare(text);
    return query_->execute();
  } catch (const db::SqlError& error) {
    // The error is judged by the server type of the connection used, not of the default one. A
    // lost connection is closed here, and the next Execute calls EnsureConnection before it
    // prepares.
    if (IsConnectionLostError(error, GetServerType(target))) CloseConnection(target);
    lastError_ = error.message();
  } catch (const std::exception& error) {
    lastError_ = errorText(error);
  }
  return -1;
}

int TCustomDataAccess::SelectInteger(const QString& sql) {
  if (sql.isEmpty()) return 0;
  const QString text = prepareSql(sql);
  // onRow_ and empty_ are left alone, so the getters do not see this row. Errors of opening go to
  // the caller and LastError keeps its old text.
  const bool row = openQuery(text);
  try {
    const int result = row ? valueToInteger(query_->value(0)) : 0;
    Close();
    return result;
  } catch (...) {
    // A value that is no integer raises as well, and the cursor must be closed on that way out
    // too.
    Close();
    throw;
  }
}

bool TCustomDataAccess::CheckSql(const QString& sql) {
  if (sql.isEmpty()) {
    lastError_.clear();
    return false;
  }
  // An empty result opens as well.
  return openKeepingError(sql, [this](bool) {
    Close();
    return true;
  });
}

QString TCustomDataAccess::ExportToHtml(const QString& fileName, int maxRows,
                                        bool headerRowWhenEmpty) {
  const int fieldCount = GetFieldCount();
  // A closed query has no fields and gets the same message.
  if (fieldCount <= 1) return QString::fromUtf8(qdl::kHtmlExportFieldsError);

  // Written in blocks straight from the cursor: a mail merge's data file may hold every address.
  qdl::ReplacingFile file(fileName);
  const auto failed = [&file] {
    return file.FailureText(QString::fromUtf8(qdl::kHtmlExportWriteError));
  };
  if (!file.Open()) return failed();
  QByteArray block;
  constexpr qsizetype kBlockSize = 1 << 20;
  block.reserve(kBlockSize + 4096);
  bool written = true;
  const auto flushBlock = [&](bool always) {
    // Tested after whole rows, so a block may exceed the limit of 1048576 bytes by the end of its
    // last row.
    if (!always && block.size() < kBlockSize) return;
    // Once a write has failed, written stays false and later blocks are dropped; the failure is
    // reported after the loop.
    written = written && file.File().write(block) == block.size();
    block.clear();
  };
  const auto namesRow = [&](const char* cellTag) {
    block += " <tr>\r\n";
    for (int i = 0; i < fieldCount; ++i) {
      block += "   <";
      block += cellTag;
      block += '>';
      appendHtmlCellUtf8(block, GetFieldName(i));
      block += "</";
      block += cellTag;
      block += ">\r\n";
    }
    block += " </tr>\r\n";
  };

  block += "<table>\r\n";
  namesRow("th");
  if (onRow_) {
    int rows = 0;
    do {
      // Tested after Next has moved on: with maxRows 2 and five rows, two are written and the
      // cursor stands on the third, where another export would continue. 0 writes just the header,
      // a negative number all rows.
      if (maxRows >= 0 && rows >= maxRows) break;
      // The first and last cell carry the row's own tags. They are different cells, since there
      // are at least two fields.
      for (int i = 0; i < fieldCount; ++i)
        appendHtmlCell(block, query_->valueRef(i), i == 0 ? " <tr>\r\n   <td>" : "   <td>",
                       i + 1 == fieldCount ? "</td>\r\n </tr>\r\n" : "</td>\r\n");
      ++rows;
      flushBlock(false);
    } while (Next());
  } else if (IsEmpty() && headerRowWhenEmpty) {
    // IsEmpty tells a result without rows from one already stepped to its end, which also has no
    // current row but gets no extra row.
    namesRow("td");
  }
  block += "</table>\r\n";
  flushBlock(true);
  if (!written || !file.Commit()) return failed();
  return {};
}

QString TCustomDataAccess::ExportToCsv(const QString& fileName, int maxRows,
                                       const QString& separator, bool withHeader) {
  // QuoteCsvValue knows only ";"; a value holding another separator is enclosed as well.
  auto quote = [&](const QString& value) {
    const QString quoted = QuoteCsvValue(value);
    // With "," as separator, a value such as "North, East" comes back unquoted and is enclosed
    // here; one that already starts with a quote is left as it is.
    if (separator != u";" && !separator.isEmpty() && !quoted.startsWith(u'"') &&
        value.contains(separator))
      return u'"' + quoted + u'"';
    return quoted;
  };

  const int fieldCount = GetFieldCount();
  QStringList lines;
  if (withHeader && fieldCount > 0) {
    QStringList names;
    for (int i = 0; i < fieldCount; ++i) names << quote(qdl::spreadsheetText(GetFieldName(i)));
    lines << names.join(separator);
  }
  if (onRow_) {
    int written = 0;
    do {
      // The same limit as in ExportToHtml, but the lines are collected in memory and written at
      // the end.
      if (maxRows >= 0 && written >= maxRows) break;
      QStringList values;
      for (int i = 0; i < fieldCount; ++i)
        values << quote(qdl::spreadsheetCsvCell(GetVariantByIndex(i)));
      lines << values.join(separator);
      ++written;
    } while (Next());
  }

  QString target = fileName;
  // "list" becomes "list.csv"; "list.txt" stays, and so does "list.v2", whose last part counts as
  // an extension.
  if (QFileInfo(fileName).suffix().isEmpty()) target += QStringLiteral(".csv");
  return writeLines(target, lines);
}

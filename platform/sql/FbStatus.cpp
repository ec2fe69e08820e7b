/*
 * Turns a Firebird status into an SqlError. gdsCodes collects the codes from the status vector,
 * classifyGdsCodes picks one kind from them, and toSqlError joins both with the formatted message
 * and the SQL code. A cancelled call takes its error from stoppedCall instead.
 */
#include "platform/sql/FbClient_p.h"
#include "platform/sql/FbStatus_p.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace db::fb {
namespace {

bool hasAny(const std::vector<std::intptr_t>& codes, std::initializer_list<std::intptr_t> wanted) {
  return std::any_of(codes.begin(), codes.end(), [&](std::intptr_t code) {
    return std::find(wanted.begin(), wanted.end(), code) != wanted.end();
  });
}

}  // namespace

// The first matching group decides, wherever its code stands in the list: {335544345, 335544336}
// gives UpdateConflict, because that group is tested before LockConflict. Moving a test changes
// the result for such mixed lists.
ErrorKind classifyGdsCodes(const std::vector<std::intptr_t>& codes) {
  // Network and shutdown errors first: a dead attachment can report a conflict on its way out.
  if (hasAny(codes, {335544721, 335544726, 335544727, 335544741, 335544528, 335544856, 335544324}))
    return ErrorKind::LostConnection;
  if (hasAny(codes, {335544794})) return ErrorKind::Cancelled;
  if (hasAny(codes, {335544665, 335544349})) return ErrorKind::DuplicateKey;
  if (hasAny(codes, {335544466, 335544839})) return ErrorKind::ForeignKey;
  if (hasAny(codes, {335544451, 335544336})) return ErrorKind::UpdateConflict;
  if (hasAny(codes, {335544345, 335544510})) return ErrorKind::LockConflict;
  return ErrorKind::Other;
}

// Walks the vector by type: most entries take two slots, a counted string three. A wrong step
// would read a value as the next type and could miss the end mark. A null vector gives an empty
// list.
std::vector<std::intptr_t> gdsCodes(const std::intptr_t* vector) {
  std::vector<std::intptr_t> codes;
  if (!vector) return codes;
  const std::intptr_t* item = vector;
  while (*item != isc_arg_end) {
    const std::intptr_t type = item[0];
    if (type == isc_arg_gds) {
      // A zero code stands for success and is no error to report.
      if (item[1] != 0) codes.push_back(item[1]);
      item += 2;
    } else if (type == isc_arg_cstring) {
      item += 3;  // length and text
    } else {
      item += 2;
    }
  }
  return codes;
}

SqlError toSqlError(Firebird::IStatus* status, const QString& statement) {
  const std::intptr_t* vector = status->getErrors();
  std::vector<std::intptr_t> codes = gdsCodes(vector);

  std::array<char, 4096> text{};
  // One byte is held back, so the text stays zero-terminated; the length is then capped at the
  // same 4095.
  const unsigned length = util()->formatStatus(text.data(), text.size() - 1, status);
  QString message = QString::fromUtf8(text.data(), std::min<qsizetype>(length, text.size() - 1));
  if (message.isEmpty()) message = QStringLiteral("Unknown Firebird error");

  const int sqlCode = static_cast<int>(isc_sqlcode(vector));
  // Classified before the codes are moved into the error below.
  const ErrorKind kind = classifyGdsCodes(codes);
  if (kind == ErrorKind::Cancelled) return stoppedCall(std::move(codes), sqlCode, statement);
  return SqlError(message.trimmed(), kind, std::move(codes), sqlCode, statement);
}

SqlError toSqlError(const Firebird::FbException& error, const QString& statement) {
  return toSqlError(error.getStatus(), statement);
}

}  // namespace db::fb

/*
 * Turns order texts from one form into another by string work alone: the clause to run, its
 * descending form, and the bare expression without the prefix. No function keeps state.
 */
#include "framework/ui/SearchOrder.h"

namespace qdl {

QString searchOrderBy(const QString& order, const QString& defaultOrder) {
  QString result = order.isEmpty() ? defaultOrder : order;
  if (!result.isEmpty() && !result.contains(QLatin1String("order by")))
    result.prepend(QLatin1String("order by "));
  return result;
}

// Tracks the open quote and the parenthesis depth, so "a, f(b, c)" becomes "a Desc,  f(b, c)
// Desc": only the first comma splits.
QString descendingOrder(const QString& order) {
  static const QString desc = QStringLiteral(" Desc");
  QString result;
  result.reserve(order.size() + 16);
  int depth = 0;
  QChar quote;
  for (const QChar c : order) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u'(') {
      ++depth;
    } else if (c == u')') {
      if (depth > 0) --depth;
    } else if (c == u',' && depth == 0) {
      // The blank that followed the comma stays after the one written here.
      result += desc + QStringLiteral(", ");
      continue;
    }
    result += c;
  }
  // The last part has no comma after it, so its suffix is added here.
  return result + desc;
}

QString orderExpression(const QString& orderBy) {
  static const QString prefix = QStringLiteral("order by ");
  QString text = orderBy.trimmed();
  if (text.startsWith(prefix, Qt::CaseInsensitive)) text.remove(0, prefix.size());
  return text.trimmed();
}

}  // namespace qdl

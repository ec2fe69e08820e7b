#pragma once
// A due as both the membership's due list and the dues view hold it: the same members and the
// same run of columns, the view's read only.

#include "framework/data/uColumns.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <cstdint>
#include <initializer_list>

namespace qdl {

template <class Base>
class MembershipDueFields : public Base {
 public:
  using Base::Base;

  QString BESCHREIBUNG;
  QDate GUELTIG_VON;
  QDate GUELTIG_BIS;
  QDate FAELLIGKEITSDATUM;
  double FAELLIGKEITSBETRAG = 0;
  QDate BEZAHLT_DATUM;
  double BEZAHLTER_BETRAG = 0;
  int BEZAHLT = 0;

 protected:
  // `head`, the due's columns with `flags`, then `tail`: the column order stays the table's.
  static ColumnList WithDueColumns(ColumnList head, std::uint32_t flags,
                                   std::initializer_list<Column> tail = {}) {
    using Row = MembershipDueFields;
    head.insert(head.end(), {
                                {"BESCHREIBUNG", &Row::BESCHREIBUNG, flags},
                                {"GUELTIG_VON", &Row::GUELTIG_VON, flags},
                                {"GUELTIG_BIS", &Row::GUELTIG_BIS, flags},
                                {"FAELLIGKEITSDATUM", &Row::FAELLIGKEITSDATUM, flags},
                                {"FAELLIGKEITSBETRAG", &Row::FAELLIGKEITSBETRAG, flags},
                                {"BEZAHLT_DATUM", &Row::BEZAHLT_DATUM, flags},
                                {"BEZAHLTER_BETRAG", &Row::BEZAHLTER_BETRAG, flags},
                                {"BEZAHLT", &Row::BEZAHLT, flags},
                            });
    head.insert(head.end(), tail);
    return head;
  }
};

}  // namespace qdl

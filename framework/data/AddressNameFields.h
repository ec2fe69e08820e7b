#pragma once
// The name and postal address of an address as views that join Adresse read them: the same
// members and the same run of columns in each view.

#include "framework/data/uColumns.h"

#include <QtCore/QString>

#include <cstdint>
#include <initializer_list>

namespace qdl {

template <class Base>
class AddressNameFields : public Base {
 public:
  using Base::Base;

  QString NAME1;
  QString NAME2;
  QString VORNAME;
  QString STRASSE;
  QString HAUSNUMMER;
  QString PLZ;
  QString ORT;

 protected:
  // `head`, the address's columns with `flags`, then `tail`: the column order stays the view's.
  static ColumnList WithAddressNameColumns(ColumnList head, std::uint32_t flags,
                                           std::initializer_list<Column> tail = {}) {
    using Row = AddressNameFields;
    head.insert(head.end(), {
                                {"NAME1", &Row::NAME1, flags},
                                {"NAME2", &Row::NAME2, flags},
                                {"VORNAME", &Row::VORNAME, flags},
                                {"STRASSE", &Row::STRASSE, flags},
                                {"HAUSNUMMER", &Row::HAUSNUMMER, flags},
                                {"PLZ", &Row::PLZ, flags},
                                {"ORT", &Row::ORT, flags},
                            });
    head.insert(head.end(), tail);
    return head;
  }
};

}  // namespace qdl

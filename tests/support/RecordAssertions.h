#pragma once
// Assertions on the result codes of record writes. A write, save or delete that fails prints its
// result code, the error text and the statements the record ran last, not a bare enum value:
//
//   ASSERT_PRED_FORMAT2(testsupport::recordOk, adresse->WriteData(), *adresse);
//   EXPECT_PRED_FORMAT2(testsupport::recordOk, telefone->SaveRows(person.get()), *telefone);
//
// Comparisons with other codes print the code with its error text.

#include "framework/data/uBase.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(TBaseResult code, std::ostream* out) {
  *out << GetResultCodeText(code).toStdString();
}

namespace testsupport {

// For EXPECT_PRED_FORMAT2 / ASSERT_PRED_FORMAT2: passes for bcOK.
inline ::testing::AssertionResult recordOk(const char* callText, const char* /*recordText*/,
                                           TBaseResult code, const TCustomBase& record) {
  if (code == TBaseResult::bcOK) return ::testing::AssertionSuccess();
  // The framework's name of the code, without the error text it appends.
  const QString name = GetResultCodeText(code).section(u' ', 0, 0);
  const QString errorText = code == TBaseResult::bcCustomError ? CustomErrorText : LastErrorText;
  const auto sqlOf = [](const db::Statement* statement) {
    return statement ? statement->sql().toStdString() : std::string("(none)");
  };
  return ::testing::AssertionFailure()
         << callText << " gave " << name.toStdString() << " instead of bcOK\n"
         << "  error text: " << (errorText.isEmpty() ? "(none)" : errorText.toStdString()) << '\n'
         << "  last insert or update of " << record.ClassName().toStdString() << ": "
         << sqlOf(record.WriteQuery()) << '\n'
         << "  last delete: " << sqlOf(record.DeleteQuery());
}

}  // namespace testsupport

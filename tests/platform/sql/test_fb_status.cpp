// Classification of Firebird status vectors by their GDS codes.

#include "platform/sql/FbStatus_p.h"

#include <gtest/gtest.h>

#include <ibase.h>

namespace test_fb_status {

using db::ErrorKind;

// The codes stand alone here, without the tags and text of a full status vector, so classification
// is checked apart from the vector reading tested further down.
struct ClassifyCase {
  const char* title;
  std::vector<std::intptr_t> codes;
  ErrorKind expected;
};

// Several cases hold more than one code, so a verdict taken from the first code alone would not
// do: {335544345, 335544726} starts with the code that alone means LockConflict, yet the second
// one must turn the result into LostConnection. An empty list is valid input and gives Other.
TEST(FbStatusTest, ClassifiesByGdsCodesWithLostConnectionFirst) {
  const ClassifyCase cases[] = {
      {"duplicate key with key value", {335544665, 335545072}, ErrorKind::DuplicateKey},
      {"unique index", {335544349}, ErrorKind::DuplicateKey},
      {"foreign key", {335544466}, ErrorKind::ForeignKey},
      {"foreign key on delete", {335544466, 335544839}, ErrorKind::ForeignKey},
      {"update conflict after wait", {335544336, 335544451, 335544878}, ErrorKind::UpdateConflict},
      {"deadlock", {335544336}, ErrorKind::UpdateConflict},
      {"lock conflict", {335544345}, ErrorKind::LockConflict},
      {"lock time-out", {335544510}, ErrorKind::LockConflict},
      {"network read", {335544721}, ErrorKind::LostConnection},
      {"network error", {335544726}, ErrorKind::LostConnection},
      {"network write", {335544727}, ErrorKind::LostConnection},
      {"network lost", {335544741}, ErrorKind::LostConnection},
      {"database shut down", {335544528}, ErrorKind::LostConnection},
      {"attachment shut down", {335544856}, ErrorKind::LostConnection},
      {"dead handle", {335544324}, ErrorKind::LostConnection},
      {"conflict reported while the connection died",
       {335544345, 335544726},
       ErrorKind::LostConnection},
      {"syntax error", {335544569, 335544436, 335544634}, ErrorKind::Other},
      {"empty", {}, ErrorKind::Other},
  };
  for (const ClassifyCase& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(db::fb::classifyGdsCodes(c.codes), c.expected);
  }
}

// Most arguments are a tag and one value, but isc_arg_cstring takes two, a length and a pointer. A
// reader that stepped by two throughout would lose its place there and miss the second GDS code.
TEST(FbStatusTest, ReadsEveryGdsCodeOfAVector) {
  const char text[] = "T";
  const std::intptr_t vector[] = {isc_arg_gds,
                                  335544665,
                                  isc_arg_string,
                                  reinterpret_cast<std::intptr_t>(text),
                                  isc_arg_cstring,
                                  1,
                                  reinterpret_cast<std::intptr_t>(text),
                                  isc_arg_number,
                                  42,
                                  isc_arg_gds,
                                  335545072,
                                  isc_arg_sql_state,
                                  reinterpret_cast<std::intptr_t>(text),
                                  isc_arg_end};
  // Just the values behind isc_arg_gds come back, in vector order; the 42 behind isc_arg_number is
  // an argument of the message and must not be taken for a code.
  EXPECT_EQ(db::fb::gdsCodes(vector), (std::vector<std::intptr_t>{335544665, 335545072}));
}

}  // namespace test_fb_status

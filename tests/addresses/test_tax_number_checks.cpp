// The VAT number and fiscal code checks by the Italian rules, directly and by the country's
// check kind on an edit, as the address window calls them.

#include "addresses/TaxNumberChecks.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace test_tax_number_checks {

// The edits in the cases are widgets, and Qt needs a QApplication before the first widget is
// constructed. The first call creates one unless the process already has it; later calls hand back
// the same object, which stays alive until the process ends.
QApplication& Application() {
  // Static because QApplication keeps a reference to argc and goes on using argv, so both have to
  // outlive this call.
  static int argc = 1;
  static char name[] = "test_addresses";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// The first two take only the text; the two ByKind routines read it from the edit and are the ones
// that look at the kind.
enum class Routine { Vat, Fiscal, VatByKind, FiscalByKind };

// Rows are filled by position, so a new field belongs at the end, with a default, or the existing
// rows shift.
struct TaxCase {
  const char* name;
  Routine routine;
  const char* text;
  bool valid;
  int kind = 2;
  // With 0 the edit's maximum length is the required one: at 12, "123456789012" passes and
  // "12345678901" fails.
  int length = 0;         // the country's MWSTNUMMERLAENGE
  int maxLength = 32767;  // of the edit
};

// The check digit of 01114601006 works out so: the digits at odd places, without the last, add up
// to 0+1+4+0+0 = 5, those at even places are doubled and lose 9 when above 9, 2+2+3+2+0 = 9, and
// 14 needs 6 more to reach a full ten. 00000000125 passes that sum too, so its row fails for the
// leading zeros alone.
const TaxCase kCases[] = {
    {"valid VAT number", Routine::Vat, "01114601006", true},
    {"another valid VAT number", Routine::Vat, "12345678903", true},
    {"last digit changed", Routine::Vat, "01114601007", false},
    {"eleven zeros", Routine::Vat, "00000000000", false},
    {"eight leading zeros, right check digit", Routine::Vat, "00000000125", false},
    {"seven leading zeros", Routine::Vat, "00000001008", true},
    {"letter inside", Routine::Vat, "0111460A006", false},
    {"blank inside", Routine::Vat, "01114 01006", false},
    {"sign in front", Routine::Vat, "+1114601006", false},
    {"ten digits", Routine::Vat, "0111460100", false},
    {"twelve digits", Routine::Vat, "011146010061", false},
    {"fiscal code of a person", Routine::Fiscal, "RSSMRA85T10A562S", true},
    {"another person", Routine::Fiscal, "MRTMTT91D08F205J", true},
    {"digits count like the letters A to J", Routine::Fiscal, "RSSMRAIFT10AF62S", true},
    {"wrong check letter", Routine::Fiscal, "RSSMRA85T10A562T", false},
    {"lower case", Routine::Fiscal, "rssmra85t10a562s", false},
    {"blank among the first fifteen", Routine::Fiscal, "RSSMRA85T10 562S", false},
    {"sign among the first fifteen", Routine::Fiscal, "RSSMRA-5T10A562S", false},
    {"fifteen characters", Routine::Fiscal, "RSSMRA85T10A562", false},
    {"seventeen characters", Routine::Fiscal, "RSSMRA85T10A562SX", false},
    {"eleven characters are a VAT number", Routine::Fiscal, "01114601006", true},
    {"eleven characters, wrong check digit", Routine::Fiscal, "01114601007", false},
    {"eleven zeros as fiscal code", Routine::Fiscal, "00000000000", false},
    // By the country's kind.
    {"kind 0 takes anything", Routine::VatByKind, "xyz", true, 0},
    {"kind 1, the country's length", Routine::VatByKind, "ATU1234567", true, 1, 10},
    {"kind 1, other length", Routine::VatByKind, "ATU123456", false, 1, 10},
    {"kind 1, no country length: the edit's", Routine::VatByKind, "123456789012", true, 1, 0, 12},
    {"kind 1, no country length, shorter", Routine::VatByKind, "12345678901", false, 1, 0, 12},
    {"kind 1, blanks only", Routine::VatByKind, "   ", true, 1, 10},
    {"kind 1, untrimmed length counts", Routine::VatByKind, " ATU123456", true, 1, 10},
    {"kind 2, valid", Routine::VatByKind, "01114601006", true, 2},
    {"kind 2, invalid", Routine::VatByKind, "01114601007", false, 2},
    {"kind 3", Routine::VatByKind, "01114601006", false, 3},
    {"negative kind", Routine::VatByKind, "01114601006", false, -1},
    {"kind 3, empty", Routine::VatByKind, "", true, 3},
    {"fiscal kind 0", Routine::FiscalByKind, "nonsense", true, 0},
    {"fiscal kind 1", Routine::FiscalByKind, "nonsense", true, 1},
    {"fiscal kind 2, valid", Routine::FiscalByKind, "RSSMRA85T10A562S", true, 2},
    {"fiscal kind 2, invalid", Routine::FiscalByKind, "RSSMRA85T10A562T", false, 2},
    {"fiscal kind 2, blanks are no empty text", Routine::FiscalByKind, "   ", false, 2},
    {"fiscal kind 3", Routine::FiscalByKind, "RSSMRA85T10A562S", false, 3},
    {"fiscal kind 3, empty", Routine::FiscalByKind, "", true, 3},
};

// The ByKind routines see only what the edit holds, so the caller sets c.text there first. The
// direct ones ignore the edit and clearOnError.
bool check(const TaxCase& c, TEnhEdit& edit, bool clearOnError) {
  switch (c.routine) {
    case Routine::Vat:
      return CheckVatNumber(QString::fromLatin1(c.text));
    case Routine::Fiscal:
      return CheckFiscalCode(QString::fromLatin1(c.text));
    case Routine::VatByKind:
      return CheckVatNumberByKind(&edit, c.kind, c.length, clearOnError);
    case Routine::FiscalByKind:
      return CheckFiscalCodeByKind(&edit, c.kind, clearOnError);
  }
  return false;
}

// Both runs of a row share one edit, and the run without clearing has to come first, as the other
// may empty it.
TEST(AddressCoreTaxChecks, EachRoutineAndKindJudgesTheNumber) {
  Application();
  for (const TaxCase& c : kCases) {
    // All rows run in one test, so a failure needs the row's name to be found.
    SCOPED_TRACE(c.name);
    TEnhEdit edit;
    edit.setMaxLength(c.maxLength);
    edit.setText(QString::fromLatin1(c.text));
    EXPECT_EQ(check(c, edit, false), c.valid);
    // A failed check leaves the text alone when clearing is off, which also gives the second run
    // its input.
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));

    // Emptied on failure only where the kind checked something (1 and 2 for the VAT number, 2
    // for the fiscal code).
    const bool checking =
        c.routine == Routine::VatByKind ? c.kind == 1 || c.kind == 2 : c.kind == 2;
    EXPECT_EQ(check(c, edit, true), c.valid);
    if (c.routine == Routine::VatByKind || c.routine == Routine::FiscalByKind) {
      // "01114601007" under kind 2 is emptied, while "01114601006" under kind 3 fails and yet
      // stays. The first half of the condition covers the rows whose text was empty from the
      // start.
      EXPECT_EQ(edit.text().isEmpty(),
                QString::fromLatin1(c.text).isEmpty() || (!c.valid && checking));
    }
  }
}

}  // namespace test_tax_number_checks

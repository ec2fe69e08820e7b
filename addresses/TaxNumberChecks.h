#pragma once
// The checks of an address's two tax numbers: the VAT number (PIVA) and the fiscal code (COFI),
// by the Italian rules (partita IVA: eleven digits with a check digit; codice fiscale: sixteen
// characters with a check letter, or a company's eleven-digit VAT number). The country record
// chooses the check (MWSTNUMMERPRUEFART) and the expected length (MWSTNUMMERLAENGE). The
// routines show nothing; the address window says which number is wrong.

#include <QtCore/QString>

class TEnhEdit;

// The values of MWSTNUMMERPRUEFART; any other stored value makes every non-empty number invalid.
enum class VatCheckKind : int { None = 0, Length = 1, Italian = 2 };

// Eleven digits, not eight leading zeros, and the check digit of the Italian rule.
bool CheckVatNumber(const QString& Text);
// Eleven characters: as a VAT number; sixteen: the check letter over the first fifteen, which
// must all be digits or upper-case letters. Neither trimmed nor upper-cased here.
bool CheckFiscalCode(const QString& Text);
// The edit's text by the country's check: an empty (trimmed) text passes; a `Length` below 1
// means the edit's maximum length. Kinds 1 and 2 empty the edit on failure with `ClearOnError`.
bool CheckVatNumberByKind(TEnhEdit* Edit, int Kind, int Length, bool ClearOnError);
// Likewise for the fiscal code: only kind 2 checks; an empty (untrimmed) text passes.
bool CheckFiscalCodeByKind(TEnhEdit* Edit, int Kind, bool ClearOnError);

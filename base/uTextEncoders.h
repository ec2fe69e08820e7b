#pragma once
// Turns values into text for three outside forms and reads one of them back: XML elements for
// the value snapshots of records, ";"-separated text files (exports, dictionaries, the database
// list, address import) and HTML (table export, texts for the accounting system). Also the
// letters of DOS files (code page 850) read as Windows text.
//
// All texts are Unicode. The rules that name a character by its Windows-1252 byte apply to the
// character that byte stands for (byte 196 is "Ä").

#include <QtCore/QByteArray>
#include <QtCore/QChar>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringView>

class QIODevice;

// --- XML element writers (one element, no line break; the name is used as given) ---

// "&", "'", "<", ">" and the double quote as entities; the euro sign, the pound sign and the
// letters from "À" to "ÿ" (without "×" and "÷") as numeric references. Characters that XML 1.0
// does not allow (controls other than TAB, LF and CR, unpaired surrogates, U+FFFE, U+FFFF) are
// left out, so that the document stays readable.
QString EncodeXmlText(const QString& text);
namespace qdl {
// Whether XML 1.0 can hold the code point: TAB, LF, CR and everything from the blank up, but the
// surrogate halves, U+FFFE and U+FFFF.
bool isXmlCharacter(char32_t code);
// The text without what XML 1.0 cannot hold (NULs and the other controls but TAB, LF and CR,
// unpaired surrogate halves, U+FFFE, U+FFFF), for a writer that takes a text as it is.
QString xmlSafeText(const QString& text);
}  // namespace qdl
QString BuildXmlElement(const QString& name, const QString& value);
QString BuildXmlElementInt(const QString& name, int value);
// At most six decimals, no trailing zeros, "." as decimal point whatever the locale.
QString BuildXmlElementFloat(const QString& name, double value);
QString BuildXmlElementBool(const QString& name, bool value);
// yyyy-MM-dd at midnight (milliseconds do not count), else yyyy-MM-ddThh:mm:ss. A value not
// after day zero of the old day count (30.12.1899 00:00) gives an empty element as well.
QString BuildXmlElementDate(const QString& name,
                            const QDateTime& value);  // null/invalid -> empty element

// --- ";"-separated values ---

// The value ready to stand between separators: enclosed in double quotes (inner quotes doubled)
// when it holds ";", a line break or a double quote, is "ID" in any case, is empty, is a number
// with a leading zero or ends in a blank or control character. NULs are removed; each CR LF
// becomes a lone LF (but stays whole after a lone CR, so the reader keeps that CR), a lone CR
// stays.
QString QuoteCsvValue(const QString& value);
// A text cell of a file for spreadsheets: a text that begins with "=", "+", "-", "@", a tab or
// CR (after NULs, which the file drops), which a spreadsheet would run as a formula, gets an
// apostrophe in front, unless it is a plain number ("-12,5"); so does a text that begins with
// apostrophes before such a text, so that fromSpreadsheetText gives every text back. Numbers
// and dates are no text cells.
namespace qdl {
QString spreadsheetText(const QString& text);
// Undoes spreadsheetText, for the program's own reading of such a file.
QString fromSpreadsheetText(const QString& cell);
}  // namespace qdl
// Undoes QuoteCsvValue: a value enclosed in double quotes loses them, its doubled quotes become
// single ones, each LF and CR LF becomes CR LF and a lone CR stays. Other values come back
// unchanged.
QString UnquoteCsvValue(const QString& value);
// Takes the raw first field (quotes kept) off the front of `line`, together with the separator
// after it. A separator inside double quotes belongs to the field; CR, LF and NUL outside quotes
// are dropped.
QString SplitCsvField(QString& line, QChar separator = u';');

namespace qdl {

// A separated text file read field by field. It accepts both forms that files carried over from
// Windows have: UTF-8 or Windows-1252, with lines ending in CR LF, LF or CR.
class CsvStream {
 public:
  // Takes the rest of an open device (a file opened for reading). Throws std::runtime_error when
  // the device cannot be read.
  explicit CsvStream(QIODevice& device);
  explicit CsvStream(const QByteArray& bytes);

  bool AtEnd() const { return position_ >= text_.size(); }
  // False at the end of the stream.
  bool ReadChar(QChar& character);
  bool PeekChar(QChar& character) const;

 private:
  QString text_;
  qsizetype position_ = 0;
};

}  // namespace qdl

// The raw text of the next field (quotes kept). Outside double quotes the separator ends the
// field, and a line break ends the field and the line; inside quotes everything belongs to the
// field. `endOfLine` tells that the field was the last of its line, `endOfFile` that nothing is
// left to read after it.
QString ReadCsvField(qdl::CsvStream& stream, bool& endOfLine, bool& endOfFile,
                     QChar separator = u';');
// The raw fields of the next line (quotes kept), empty ones included, joined by ";"; split it
// again with SplitCsvField.
QString ReadCsvLine(qdl::CsvStream& stream, bool& endOfFile);

// --- HTML ---

// For a cell of the HTML table export: "&", "<", ">" as entities, line breaks as <BR>, the German
// umlauts and "ß" as named entities.
QString EncodeHtmlCell(const QString& value);
// For an HTML page, keeping blanks and line breaks visible: "&", "<", ">" and the double quote
// as entities, a TAB as eight blanks, runs of blanks with &nbsp;, line breaks as <BR>.
QString EncodeHtml(const QString& text);

namespace qdl {

// Which characters an HTML text names by entity: a table cell (EncodeHtmlCell) or a page
// (EncodeHtml).
enum class HtmlTarget { Cell, Page };

// What the character at `i` of `text` is written as in HTML for `target` ("&amp;", "<BR>" for a
// line break), or null where it stands as it is. A CR LF is one line break: `i` then moves onto
// the LF.
const char* htmlReplacement(QStringView text, qsizetype& i, HtmlTarget target);

}  // namespace qdl

// --- DOS text ---

// The German and Italian letters of a code page 850 text that was read as Windows-1252 turned
// into the letters they stand for ("\u201E" read from byte 0x84 becomes "ä"); every other
// character stays.
QString ConvertDosText(const QString& text);

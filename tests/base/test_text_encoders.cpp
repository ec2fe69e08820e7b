// The text encoders: XML elements of the record snapshots, ";"-separated values written and read
// back from real files, HTML escaping, DOS and Windows code pages, and the RTF builder.

#include "base/uCodePage.h"
#include "base/uRTFCreator.h"
#include "base/uTextEncoders.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

#include <climits>

namespace test_text_encoders {

// The text ends at its first NUL byte, so tests that need a NUL in a value append QChar(0) to the
// result.
QString u8(const char* text) { return QString::fromUtf8(text); }

// --- XML ---

TEST(XmlElements, EncodeEscapesMarkupAndWritesLettersAsReferences) {
  // Markup is escaped without looking for earlier escapes, so "&amp;" becomes "&amp;amp;" and
  // reads back as typed. References are decimal: the euro sign, U+20AC, is written as 8364.
  const std::pair<const char*, const char*> cases[] = {
      {"Tom & Jerry's", "Tom &amp; Jerry&apos;s"},
      {"<a href=\"x\">", "&lt;a href=&quot;x&quot;&gt;"},
      {"&amp;", "&amp;amp;"},
      {"5 €, 3 £", "5 &#8364;, 3 &#163;"},
      {"Ärger über Öl", "&#196;rger &#252;ber &#214;l"},
      {"À ÿ", "&#192; &#255;"},
      {"2 × 3 ÷ 4", "2 × 3 ÷ 4"},      // multiplication and division signs stay
      {"„Zitat“ – ¿", "„Zitat“ – ¿"},  // other characters pass unchanged
      {"a\tb\r\nc", "a\tb\r\nc"},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(EncodeXmlText(u8(text)), u8(expected)) << text;
  }
}

TEST(XmlElements, CharactersXmlForbidsAreLeftOutAndTheDocumentStaysReadable) {
  // A code point above U+FFFF takes two UTF-16 units, a high surrogate and a low one. Building it
  // from UTF-32 gives a valid pair.
  const QString surrogatePair = QString::fromUcs4(U"\U0001F600");
  const std::pair<QString, QString> cases[] = {
      {u8("a") + QChar(0x01) + u8("b") + QChar(0x1F) + u8("c"), u8("abc")},
      {u8("x") + QChar(0x0B) + QChar(0x0C) + QChar(0) + u8("y"), u8("xy")},
      {u8("n") + QChar(0xFFFE) + QChar(0xFFFF) + u8("m"), u8("nm")},
      {u8("h") + QChar(0xD800) + u8("i"), u8("hi")},  // unpaired high surrogate
      {u8("l") + QChar(0xDC00), u8("l")},             // unpaired low surrogate
      {surrogatePair, surrogatePair},                 // a pair is kept
  };
  for (const auto& [text, expected] : cases) {
    // The message shows hex, since control characters and unpaired surrogates would be unreadable
    // or lost in print.
    EXPECT_EQ(EncodeXmlText(text), expected) << text.toUtf8().toHex().toStdString();
  }

  // Every UTF-16 code unit in one value: an XML reader accepts the element and reads back
  // everything except the forbidden characters.
  QString all;
  // Built in step with the full text: it receives just what should survive the writing and the
  // reading.
  QString allowed;
  // The counter is wider than 16 bits on purpose. A char16_t would wrap from 0xFFFF to 0 and the
  // loop would not end.
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const QChar character(static_cast<char16_t>(unit));
    all += character;
    // The dot goes into both texts but the surrogate only into the input. Without the dot, 0xDBFF
    // and 0xDC00 would meet and form a valid character, which is kept.
    if (character.isSurrogate()) {
      // Each one alone: a high surrogate followed by a low one would be a valid pair.
      all += u'.';
      allowed += u'.';
      continue;
    }
    // Below the blank, XML 1.0 allows only TAB, LF and CR. The last two code units of the range
    // are no characters in XML either.
    const bool forbidden = (unit < 0x20 && unit != 0x09 && unit != 0x0A && unit != 0x0D) ||
                           unit == 0xFFFE || unit == 0xFFFF;
    if (!forbidden) allowed += character;
  }
  // A valid pair at the very end shows that the writer still keeps pairs after all the single
  // surrogates before it.
  all += surrogatePair;
  allowed += surrogatePair;
  QXmlStreamReader reader(BuildXmlElement(u8("Text"), all));
  // Without a start element there is no text to read, so the test stops here with the reader's own
  // message.
  ASSERT_TRUE(reader.readNextStartElement()) << reader.errorString();
  const QString read = reader.readElementText();
  ASSERT_FALSE(reader.hasError()) << reader.errorString();
  // An XML reader turns a lone CR and CR LF into LF.
  QString expected = allowed;
  // Replacing one for one is enough. With 0x0B and 0x0C left out, the allowed text holds LF, CR
  // and then the blank, so no CR LF occurs that would have to shrink to one LF.
  expected.replace(u8("\r"), u8("\n"));
  // The first difference, not both texts of 64K characters.
  qsizetype differs = 0;
  // The walk stops at the end of the shorter text, so neither index runs out of range.
  while (differs < read.size() && differs < expected.size() &&
         read.at(differs) == expected.at(differs))
    ++differs;
  // Reaching the end of the expected text means it was read in full. A reading that is too short
  // or differs somewhere stops the walk earlier.
  EXPECT_EQ(differs, expected.size())
      << "read " << read.mid(differs, 3).toUtf8().toHex().toStdString() << ", expected "
      << expected.mid(differs, 3).toUtf8().toHex().toStdString();
  // Extra characters after a full match would pass the check above; the length catches them.
  EXPECT_EQ(read.size(), expected.size());
}

TEST(XmlElements, TypedElementsWriteTheirInvariantForms) {
  // Day zero stands for no date. Its midnight and anything earlier, such as 1850 with a time of
  // 8:00, give an empty element, while noon of the same day is written with its time.
  const QDateTime dayZero(QDate(1899, 12, 30), QTime(0, 0));
  // Numbers get at most six decimals without trailing zeros: 0.1234567 becomes 0.123457, and
  // -0.0000001 becomes 0 without a sign. Large ones keep all digits instead of an exponent. Dates
  // drop a time of midnight, judged in whole seconds, so half a second past midnight still gives
  // the bare date.
  const std::pair<QString, const char*> cases[] = {
      {BuildXmlElement(u8("Name"), u8("a<b")), "<Name>a&lt;b</Name>"},
      {BuildXmlElement(u8("Name"), QString()), "<Name></Name>"},
      {BuildXmlElementInt(u8("ID"), 42), "<ID>42</ID>"},
      {BuildXmlElementInt(u8("ID"), INT_MIN), "<ID>-2147483648</ID>"},
      {BuildXmlElementBool(u8("Aktiv"), true), "<Aktiv>true</Aktiv>"},
      {BuildXmlElementBool(u8("Aktiv"), false), "<Aktiv>false</Aktiv>"},
      {BuildXmlElementFloat(u8("F"), 1234.5), "<F>1234.5</F>"},
      {BuildXmlElementFloat(u8("F"), 3.0), "<F>3</F>"},
      {BuildXmlElementFloat(u8("F"), -0.25), "<F>-0.25</F>"},
      {BuildXmlElementFloat(u8("F"), 0.1234567), "<F>0.123457</F>"},
      {BuildXmlElementFloat(u8("F"), 0.0000001), "<F>0</F>"},
      {BuildXmlElementFloat(u8("F"), -0.0000001), "<F>0</F>"},
      {BuildXmlElementFloat(u8("F"), 1234567.0), "<F>1234567</F>"},
      {BuildXmlElementDate(u8("D"), QDateTime()), "<D></D>"},
      {BuildXmlElementDate(u8("D"), dayZero), "<D></D>"},
      {BuildXmlElementDate(u8("D"), QDateTime(QDate(1850, 6, 1), QTime(8, 0))), "<D></D>"},
      {BuildXmlElementDate(u8("D"), dayZero.addSecs(12 * 3600)), "<D>1899-12-30T12:00:00</D>"},
      {BuildXmlElementDate(u8("D"), QDateTime(QDate(2024, 3, 5), QTime(0, 0, 0, 500))),
       "<D>2024-03-05</D>"},
      {BuildXmlElementDate(u8("D"), QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3))),
       "<D>2024-03-05T09:07:03</D>"},
  };
  for (const auto& [written, expected] : cases) {
    EXPECT_EQ(written, u8(expected));
  }
}

TEST(XmlElements, FloatsKeepThePointUnderAGermanLocale) {
  // A default-constructed QLocale copies the current default, so it has to be made before the
  // change below.
  const QLocale saved;
  // German writes 1234,5 with a comma. A conversion that followed the default locale would show up
  // here.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(BuildXmlElementFloat(u8("F"), 1234.5), u8("<F>1234.5</F>"));
  // The default holds for the whole process, so later tests would inherit German. The check above
  // is an EXPECT, which lets a failure still reach this line.
  QLocale::setDefault(saved);
}

// --- ";"-separated values ---

TEST(CsvValues, QuotingEnclosesWhatASeparatedFileCannotHoldBare) {
  // A CR LF inside quotes is shortened to LF. The exception is a CR LF right after a lone CR:
  // shortening "a\r\r\nb" would leave "a\r\nb", which reads back as a single line break and loses
  // the lone CR.
  const std::pair<QString, QString> cases[] = {
      {u8("plain"), u8("plain")},
      {u8("0123"), u8("\"0123\"")},  // leading zero kept for the reader
      {u8("0"), u8("0")},            // a lone 0 is bare
      {u8("-0123"), u8("-0123")},    // starts with the sign, not with 0
      {u8("12 "), u8("\"12 \"")},    // padded
      {u8("a\t"), u8("\"a\t\"")},    // ends in a control character
      {u8("id"), u8("\"id\"")},      // "ID" in any case
      {u8("Id"), u8("\"Id\"")},
      {u8("IDs"), u8("IDs")},
      {QString(), u8("\"\"")},  // empty
      {u8("say \"hi\""), u8("\"say \"\"hi\"\"\"")},
      {u8("a;b"), u8("\"a;b\"")},
      {u8("Zeile 1\r\nZeile 2"), u8("\"Zeile 1\nZeile 2\"")},
      {u8("a\rb"), u8("\"a\rb\"")},          // a lone CR stays
      {u8("a\r\r\nb"), u8("\"a\r\r\nb\"")},  // and a CR LF after it is written whole
      {u8("n") + QChar(0) + u8("ul"), u8("nul")},
      {QString(QChar(0)), u8("\"\"")},  // empty once the NUL is gone
      {u8("Grüße"), u8("Grüße")},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(QuoteCsvValue(value), expected) << value;
  }
}

TEST(CsvValues, UnquotingUndoesQuoting) {
  // These values must return unchanged. Texts with a lone LF are missing because unquoting turns
  // it into CR LF.
  const QString roundTrips[] = {u8("Zeile 1\r\nZeile 2"),
                                u8("a\r\r\nb"),
                                u8("say \"hi\""),
                                u8("a;b"),
                                u8("0123"),
                                u8("12 "),
                                u8("ID"),
                                u8("plain"),
                                QString()};
  for (const QString& value : roundTrips) {
    EXPECT_EQ(UnquoteCsvValue(QuoteCsvValue(value)), value) << value;
  }
  // Quotes are undone only when the text both begins and ends with one. A single quote character
  // meets both conditions by itself and gives an empty value.
  const std::pair<const char*, const char*> cases[] = {
      {"\"abc", "\"abc"},                        // begins with a quote but does not end with one
      {"abc\"", "abc\""}, {"a\"\"b", "a\"\"b"},  // not enclosed: nothing undone
      {"\"", ""},         {"\"\"", ""},         {"\"a\nb\"", "a\r\nb"},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(UnquoteCsvValue(u8(value)), u8(expected)) << value;
  }
}

// Written as the exports write them, read back from a real file as the imports read them.
TEST(CsvValues, ValuesWrittenToAFileReadBackWithEveryCharacter) {
  // The value read back is listed apart from the value written, since the two differ for a lone
  // LF: "a\nb" returns as "a\r\nb".
  struct Case {
    const char* name;
    QString value;
    QString readBack;
  };
  // The lone CRs stand at the edges, next to quotes, separators and line breaks, where a reader
  // could mistake them for a line end.
  const Case cases[] = {
      {"plain", u8("Bozen"), u8("Bozen")},
      {"empty", QString(), QString()},
      {"separator and quotes", u8("a;\"b\";"), u8("a;\"b\";")},
      {"CR LF", u8("Zeile 1\r\nZeile 2\r\n"), u8("Zeile 1\r\nZeile 2\r\n")},
      {"lone CR inside", u8("a\rb"), u8("a\rb")},
      {"lone CR alone", u8("\r"), u8("\r")},
      {"lone CRs at both ends", u8("\ra\r"), u8("\ra\r")},
      {"lone CR after CR LF", u8("a\r\n\rb"), u8("a\r\n\rb")},
      {"lone CR before a quote and a separator", u8("\r\";\r"), u8("\r\";\r")},
      {"lone LF becomes CR LF", u8("a\nb"), u8("a\r\nb")},
      {"LF CR", u8("a\n\rb"), u8("a\r\n\rb")},
      {"lone CR right before CR LF", u8("a\r\r\nb"), u8("a\r\r\nb")},
      {"two lone CRs before CR LF", u8("a\r\r\r\nb\r\r\n"), u8("a\r\r\r\nb\r\r\n")},
      {"leading zero", u8("0123"), u8("0123")},
      {"ID", u8("id"), u8("id")},
      {"trailing blank", u8("12 "), u8("12 ")},
      {"letters beyond ASCII", u8("Grüße € 😀"), u8("Grüße € 😀")},
  };
  QString content;
  // The fixed second field after each value marks the position. If a value swallowed its separator
  // or ended too early, the next reading would not give "Ende".
  for (const Case& c : cases)
    content += QuoteCsvValue(c.value) + u';' + QuoteCsvValue(u8("Ende")) + u8("\r\n");
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(u8("werte.csv")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file is opened without the Text flag and receives bytes, so no line end is translated on
  // the way to the disk.
  file.write(content.toUtf8());
  file.close();

  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The stream takes a file that is already open; building it on an unopened one throws.
  qdl::CsvStream stream(file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool endOfLine = false;
    bool endOfFile = false;
    // The field arrives with its quotes and doubled quotes still in place. Reading and unquoting
    // are separate steps, and the second is needed to get the value.
    EXPECT_EQ(UnquoteCsvValue(ReadCsvField(stream, endOfLine, endOfFile)), c.readBack);
    // A separator ended this field, so line breaks inside its quotes must not have counted as the
    // end of the line.
    EXPECT_FALSE(endOfLine);
    EXPECT_EQ(UnquoteCsvValue(ReadCsvField(stream, endOfLine, endOfFile)), u8("Ende"));
    EXPECT_TRUE(endOfLine);
  }
  // The CR LF after the last field is consumed with it and leaves nothing to read.
  EXPECT_TRUE(stream.AtEnd());
}

// The function returns the first field and shortens the line it was given, so repeated calls walk
// through it. An empty rest does not tell whether another field follows: "a;" leaves the same rest
// as a line without a separator.
TEST(CsvValues, SplitTakesTheFirstFieldOffTheLine) {
  struct Case {
    const char* line;
    char16_t separator;
    const char* field;
    const char* rest;
  };
  const Case cases[] = {
      {"\"a;b\";c;d", u';', "\"a;b\"", "c;d"},
      {"ohne Trenner", u';', "ohne Trenner", ""},
      {";b", u';', "", "b"},
      {"a;", u';', "a", ""},
      {"a\r\nb;c", u';', "ab", "c"},              // line breaks outside quotes dropped
      {"\"x\r\ny\";z", u';', "\"x\r\ny\"", "z"},  // kept inside
      {"\"say \"\"hi\"\"\";n", u';', "\"say \"\"hi\"\"\"", "n"},
      {"\"offen;bis zum Ende", u';', "\"offen;bis zum Ende", ""},
      {"1,\"2,3\",4", u',', "1", "\"2,3\",4"},
  };
  for (const Case& c : cases) {
    // A changeable copy, since the call cuts the field and its separator off this string.
    QString line = u8(c.line);
    // Quotes stay on the returned field, as "\"a;b\"" shows. They keep the separator inside from
    // ending the field.
    EXPECT_EQ(SplitCsvField(line, QChar(c.separator)), u8(c.field)) << c.line;
    EXPECT_EQ(line, u8(c.rest)) << c.line;
  }
}

// --- Reading separated files ---

struct FieldRead {
  // The expected text is the raw field, quotes included.
  const char* field;
  // Also true for the last field of the file, even when no line break follows it.
  bool endOfLine;
  bool endOfFile;
};

// Reads as many fields as are listed and compares text and both flags after each. It does not look
// for more, so a list should end with a field whose endOfFile is true.
void expectFields(const QByteArray& bytes, std::initializer_list<FieldRead> expected) {
  qdl::CsvStream stream(bytes);
  for (const FieldRead& read : expected) {
    // Both flags start out false for each reading, so a true value can only come from the call
    // being checked.
    bool endOfLine = false;
    bool endOfFile = false;
    EXPECT_EQ(ReadCsvField(stream, endOfLine, endOfFile), u8(read.field)) << bytes.toStdString();
    EXPECT_EQ(endOfLine, read.endOfLine) << read.field;
    EXPECT_EQ(endOfFile, read.endOfFile) << read.field;
  }
}

TEST(CsvReading, FieldsTellTheEndOfTheirLineAndOfTheFile) {
  // An empty file still gives one empty field, which ends its line and the file at once. A loop
  // that reads until endOfFile therefore runs once for it.
  expectFields("", {{"", true, true}});
  expectFields("a;b\r\nc", {{"a", false, false}, {"b", true, false}, {"c", true, true}});
  // The last LF ends the file together with "c"; no empty field follows it.
  expectFields("a;b\nc\n", {{"a", false, false}, {"b", true, false}, {"c", true, true}});
  expectFields("a;", {{"a", false, false}, {"", true, true}});  // the empty last field counts
  // Separator and line break inside the quotes belong to the field, so "z" is still on the same
  // line.
  expectFields("\"x;\r\ny\";z\r\n", {{"\"x;\r\ny\"", false, false}, {"z", true, true}});
  // The length is given because the array would otherwise end at the NUL. Its six bytes are n,
  // NUL, u, l, CR and LF, and the NUL is dropped in reading.
  expectFields(QByteArray("n\0ul\r\n", 6), {{"nul", true, true}});
  // A blank line in the middle counts: it gives one empty field that ends its line but not the
  // file.
  expectFields("a\r\n\r\nb", {{"a", true, false}, {"", true, false}, {"b", true, true}});
}

// The same lines written as Windows and Linux programs write them, read back from real files.
TEST(CsvReading, LinesReadAlikeFromWindows1252AndUtf8FilesWithCrLfOrLf) {
  // The marker inside the quotes is replaced by the line end of the form being tested, so the
  // quoted break matches the rest of the file. The first line begins with an empty field and the
  // last ends with one.
  const char* rawLines[] = {
      ";a;\"x;y\"",
      "Grüße;\"Zeile 1<EOL>Zeile 2\";\"sagte \"\"hi\"\"\"",
      "€ 5;",
  };
  struct Form {
    const char* name;
    const char* lineEnd;
    // A plain function pointer suffices, since lambdas without captures convert to it.
    QByteArray (*encode)(const QString&);
  };
  // The first two forms hold bytes that are not valid UTF-8, such as 0xFC for ü, so the reader has
  // to tell the encoding from the content. The byte-order mark of the last must not show up in its
  // first line.
  const Form forms[] = {
      {"Windows-1252, CR LF", "\r\n", &qdl::unicodeToWindows1252},
      {"Windows-1252, LF", "\n", &qdl::unicodeToWindows1252},
      {"UTF-8, CR LF", "\r\n", [](const QString& text) { return text.toUtf8(); }},
      {"UTF-8 with byte-order mark, LF", "\n",
       [](const QString& text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }},
  };
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    QStringList expected;
    // The replacement differs per form: a raw line keeps the break inside its quotes just as the
    // file has it.
    for (const char* line : rawLines) expected << u8(line).replace(u8("<EOL>"), u8(form.lineEnd));
    // The last line has no line end, as files written by hand often do.
    const QString content = expected.join(u8(form.lineEnd));

    const QString path = folder.filePath(u8("import.csv"));
    QFile out(path);
    // The same path serves all forms, and truncating removes what the previous one wrote.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(form.encode(content));
    out.close();

    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    qdl::CsvStream stream(in);
    QStringList lines;
    // The flag is set by the reading that returns the last line, so the loop appends that line
    // before it stops. An initial true would skip the whole file.
    bool endOfFile = false;
    while (!endOfFile) lines << ReadCsvLine(stream, endOfFile);
    // Raw lines are compared, with quotes, doubled quotes and the file's own quoted line ends.
    EXPECT_EQ(lines, expected);

    // value() gives an empty string when the line is missing, so a wrong count fails the checks
    // below without an index out of range.
    QString second = lines.value(1);
    // The three calls depend on their order, since each takes one field off the front. The
    // separator defaults to a semicolon.
    EXPECT_EQ(UnquoteCsvValue(SplitCsvField(second)), u8("Grüße"));
    // CR LF comes out for all four forms. In the LF files unquoting adds the CR, so callers see
    // one kind of line break.
    EXPECT_EQ(UnquoteCsvValue(SplitCsvField(second)), u8("Zeile 1\r\nZeile 2"));
    EXPECT_EQ(UnquoteCsvValue(SplitCsvField(second)), u8("sagte \"hi\""));
  }
}

TEST(CsvReading, ATrailingLineBreakAddsNoEmptyLine) {
  // Two line ends and two lines: the second break ends the file together with "c;d".
  qdl::CsvStream stream(QByteArray("a;b\r\nc;d\r\n"));
  QStringList lines;
  bool endOfFile = false;
  while (!endOfFile) lines << ReadCsvLine(stream, endOfFile);
  EXPECT_EQ(lines, (QStringList{u8("a;b"), u8("c;d")}));
}

TEST(CsvReading, AFileThatCannotBeReadRaises) {
  // The file is only named, not opened. The stream raises an error instead of passing for an empty
  // file, which would look like an import without rows.
  QFile notOpened(u8("/nonexistent/import.csv"));
  EXPECT_THROW(qdl::CsvStream stream(notOpened), std::runtime_error);
}

// --- HTML ---

TEST(Html, CellEncodingEscapesMarkupBreaksLinesAndNamesUmlauts) {
  // In a cell only umlauts and ß get names; é and the euro sign stay as they are. Double quotes
  // stay too, so the result fits between tags but not inside a quoted attribute.
  const std::pair<const char*, const char*> cases[] = {
      {"a & b", "a &amp; b"},
      {"<b>fett</b>", "&lt;b&gt;fett&lt;/b&gt;"},
      {"1\r\n2\r3\n4", "1<BR>2<BR>3<BR>4"},
      {"Äpfel, Öl, Übel, äöüß", "&Auml;pfel, &Ouml;l, &Uuml;bel, &auml;&ouml;&uuml;&szlig;"},
      {"\"é\" €", "\"é\" €"},
      {"", ""},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(EncodeHtmlCell(u8(value)), u8(expected)) << value;
  }
}

TEST(Html, PageEncodingKeepsBlanksAndLineBreaksVisible) {
  // A TAB counts as eight blanks. Blanks alternate between &nbsp; and plain ones, and a run ends
  // in a plain one so that the line can wrap there. In an odd run the last two before it are both
  // &nbsp;: seven blanks give two pairs, then two &nbsp; and a blank. A single blank stays plain.
  const std::pair<const char*, const char*> cases[] = {
      {"a\tb", "a&nbsp; &nbsp; &nbsp; &nbsp; b"},
      {"a b", "a b"},
      {"a  b", "a&nbsp; b"},
      {"a   b", "a&nbsp;&nbsp; b"},
      {"a    b", "a&nbsp; &nbsp; b"},
      {"a       b", "a&nbsp; &nbsp; &nbsp;&nbsp; b"},       // seven
      {"a \t b", "a&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; b"},  // a TAB joins the blanks around it
      {"  \r\n ", "&nbsp; <BR> "},
      {"x\ny", "x<BR>y"},
      {"x\r\ny", "x<BR>y"},
      {"x\ry", "x<BR>y"},
      {"x\r\n\r\ny", "x<BR><BR>y"},
      {"<\"&>", "&lt;&quot;&amp;&gt;"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(EncodeHtml(u8(text)), u8(expected)) << text;
  }
}

TEST(Html, ReplacementNamesTheCharacterForItsTargetAndTakesCrLfAsOneBreak) {
  struct Case {
    const char* text;
    qdl::HtmlTarget target;
    const char* expected;  // null: the character stands as it is
    qsizetype next;        // where the reading goes on
  };
  // For "\r\nx" the index moves to 1, the LF, so that the caller's own step to the next character
  // lands on x. A lone CR leaves it at 0. The same character may differ by target: ß is named in a
  // cell and stays on a page.
  const Case cases[] = {
      {"\r\nx", qdl::HtmlTarget::Cell, "<BR>", 1}, {"\rx", qdl::HtmlTarget::Page, "<BR>", 0},
      {"\"", qdl::HtmlTarget::Cell, nullptr, 0},   {"\"", qdl::HtmlTarget::Page, "&quot;", 0},
      {"ß", qdl::HtmlTarget::Cell, "&szlig;", 0},  {"ß", qdl::HtmlTarget::Page, nullptr, 0},
      {"é", qdl::HtmlTarget::Cell, nullptr, 0},    {">", qdl::HtmlTarget::Page, "&gt;", 0},
  };
  for (const Case& c : cases) {
    const QString text = u8(c.text);
    // Goes in as the position of the character and comes out as the last position the replacement
    // covers.
    qsizetype i = 0;
    const char* replacement = qdl::htmlReplacement(text, i, c.target);
    // Both sides become strings so that contents are compared, not addresses. A null pointer turns
    // into an empty string.
    EXPECT_EQ(replacement ? QString::fromLatin1(replacement) : QString(),
              c.expected ? QString::fromLatin1(c.expected) : QString())
        << c.text;
    EXPECT_EQ(i, c.next) << c.text;
  }
}

// --- Code pages ---

TEST(CodePages, Cp850RoundTripsLettersAndBoxCharacters) {
  const QString text = u8("Grüße ÄÖÜ äöü ß é à ╔═╗║╚╝ ░▒▓ ┌─┐");
  const QByteArray bytes = qdl::unicodeToCp850(text);
  // 0x81 is ü and 0xE1 is ß in code page 850. The literal is split because the e that follows
  // would be taken as a further digit of the hex escape.
  EXPECT_EQ(bytes.left(6), QByteArray("Gr\x81\xE1"
                                      "e "));
  // One byte per character: twenty characters come before the box, so byte 20 is its upper left
  // corner.
  EXPECT_EQ(bytes.mid(20, 3), QByteArray("\xC9\xCD\xBB"));
  EXPECT_EQ(qdl::cp850ToUnicode(bytes), text);

  QByteArray every(256, Qt::Uninitialized);
  // Fills all 256 places, which were created without a value.
  for (int byte = 0; byte < 256; ++byte) every[byte] = static_cast<char>(byte);
  // This can hold only if no two bytes decode to the same character, control bytes included.
  EXPECT_EQ(qdl::unicodeToCp850(qdl::cp850ToUnicode(every)), every);
  EXPECT_EQ(qdl::windows1252ToUnicode(every).size(), 256);
  EXPECT_EQ(qdl::unicodeToWindows1252(qdl::windows1252ToUnicode(every)),
            every);  // undefined bytes too
}

TEST(CodePages, CharactersThePageLacksBecomeQuestionMarks) {
  // The second character takes two UTF-16 units but must give one question mark, not two.
  const std::pair<QString, QByteArray> cp850[] = {
      {u8("5 €"), "5 ?"},
      {u8("a") + QString::fromUcs4(U"\U0001F600") + u8("b"), "a?b"},
  };
  for (const auto& [text, expected] : cp850) EXPECT_EQ(qdl::unicodeToCp850(text), expected) << text;
  // Polish ó exists in Windows-1252 as 0xF3 and is kept, while Ł and ź become question marks. No
  // similar letter is put in their place.
  const std::pair<QString, QByteArray> windows[] = {
      {u8("5 €"), "5 \x80"},
      {u8("Łódź"),
       "?\xF3"
       "d?"},
      {u8("–"), "\x96"},
  };
  for (const auto& [text, expected] : windows) {
    EXPECT_EQ(qdl::unicodeToWindows1252(text), expected) << text;
  }
}

TEST(CodePages, FileTextIsUtf8WhenValidElseWindows1252) {
  // The decision covers the text as a whole. 0xFC 0xDF is not valid UTF-8, so all bytes of that
  // case are read as Windows-1252, including 0x80 as the euro sign. A byte-order mark is dropped.
  const std::pair<QByteArray, const char*> cases[] = {
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Grüße"},
      {"\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F"
       "e",
       "Grüße"},
      {"Gr\xFC\xDF"
       "e \x80",
       "Grüße €"},
      {"plain", "plain"},
      {"", ""},
  };
  for (const auto& [bytes, expected] : cases) {
    EXPECT_EQ(qdl::decodeFileText(bytes), u8(expected)) << bytes.toHex().toStdString();
  }
}

TEST(DosText, LettersOfCodePage850ReadAsWindowsTextAreRepaired) {
  // What a DOS file's bytes look like when read as Windows-1252.
  auto readAsWindows = [](const QString& dosText) {
    // For example ä is 0x84 in code page 850, and that byte reads as a low double quotation mark
    // in Windows-1252.
    return qdl::windows1252ToUnicode(qdl::unicodeToCp850(dosText));
  };
  const QString letters = u8("ßäöüÄÖÜéàèìòùáíóú");
  EXPECT_EQ(ConvertDosText(readAsWindows(letters)), letters);
  EXPECT_EQ(ConvertDosText(readAsWindows(u8("Größe"))), u8("Größe"));
  EXPECT_EQ(ConvertDosText(qdl::windows1252ToUnicode("\xA0")), u8("á"));
  // Byte 0xE1 is á in Windows-1252 and ß in code page 850. The conversion therefore suits only
  // text known to come from DOS, and only once: the á gained from 0xA0 above would turn into ß in
  // a second pass.
  EXPECT_EQ(ConvertDosText(qdl::windows1252ToUnicode("\xE1")), u8("ß"));
  // These bytes mean Ç and a box corner in code page 850, yet they stay as Windows reads them.
  EXPECT_EQ(ConvertDosText(qdl::windows1252ToUnicode("\x80 \xC9")), u8("€ É"));  // not in the table
  EXPECT_EQ(ConvertDosText(QString()), QString());
}

// --- RTF ---

TEST(RtfCreator, WritesTheDocumentAsARichEditWouldWriteIt) {
  TRTFCreator creator;
  creator.AddText(u8("Hallo"), u8("Arial"), 10, clWindowText, true, false, false, false);
  creator.AddLineBreak();
  creator.AddText(u8("Grüße {x} \\ € Ω"), u8("Courier New"), 8, 0xFFFF0000, false, true, false,
                  true);
  creator.AddText(u8("weg"), u8("Courier New"), 8, 0xFFFF0000, false, false, true, false);
  const QString expected =
      u8("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031"
         "{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil\\fcharset0 Courier New;}}\r\n"
         "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
         "\\viewkind4\\uc1\\pard\\b\\f0\\fs20 Hallo\\par\r\n"
         "\\cf1\\ul\\b0\\i\\f1\\fs16 Gr\\'fc\\'dfe \\{x\\} \\\\ \\'80 \\u937?"
         "\\ulnone\\i0\\strike weg\\par\r\n"
         "}\r\n");
  EXPECT_EQ(creator.GetRtfText(), expected);
  EXPECT_EQ(creator.CopyToRichEdit(), expected);
  // The last two texts share a paragraph, so nothing separates them. The \par at the end of the
  // RTF adds no break here.
  EXPECT_EQ(creator.GetPlainText(), u8("Hallo\r\nGrüße {x} \\ € Ωweg"));
}

TEST(RtfCreator, PlainTextHasNoBreakAfterTheLastLineAndTextBreaksMakeParagraphs) {
  TRTFCreator creator;
  EXPECT_EQ(creator.GetPlainText(), QString());
  // A document without text is still one paragraph, written in the first font at 8 points.
  EXPECT_TRUE(creator.GetRtfText().contains(u8("\\pard\\f0\\fs16\\par\r\n}")));  // empty document
  // CR LF, LF and CR each start one new paragraph; CR LF must not count twice.
  creator.AddText(u8("eins\r\nzwei\nfünf\rsechs"), u8("Arial"), 8, clWindowText, false, false,
                  false, false);
  creator.AddLineBreak();
  EXPECT_EQ(creator.GetPlainText(), u8("eins\r\nzwei\r\nfünf\r\nsechs\r\n"));
  // Four lines of text and the empty paragraph opened by the line break.
  EXPECT_EQ(creator.Paragraphs().size(), 5u);
  creator.Clear();
  EXPECT_EQ(creator.GetPlainText(), QString());
  // Clearing leaves one empty paragraph, so there is still a place for the next text.
  EXPECT_EQ(creator.Paragraphs().size(), 1u);
}

TEST(RtfCreator, ItsOwnRtfReadsBackToTheSameDocument) {
  TRTFCreator creator;
  // The doubled blank must survive. RTF drops one blank after a control word, and only that one.
  creator.AddText(u8("Mitglied 2024  17"), u8("Arial"), 8, clWindowText, true, false, false, false);
  creator.AddLineBreak();
  creator.AddLineBreak();
  // Braces and backslash are RTF's own signs and need escaping. The blank at the end stands right
  // before the next run's control words.
  creator.AddText(u8("Müller {\\} "), u8("Times New Roman"), 12, 0xFF0000FF, false, true, true,
                  true);
  creator.AddText(u8("Straße\t1 ☺"), u8("Arial"), 9, 0xFF008000, false, false, false, false);
  // Leaves an empty last paragraph, which must still be there after reading although the RTF ends
  // in \par anyway.
  creator.AddLineBreak();

  TRTFCreator copy;
  copy.CopyFromRichEdit(creator.GetRtfText());
  // The counts are checked with ASSERT before the loops index both documents in step.
  ASSERT_EQ(copy.Paragraphs().size(), creator.Paragraphs().size());
  for (std::size_t p = 0; p < creator.Paragraphs().size(); ++p) {
    const auto& expected = creator.Paragraphs()[p].Runs;
    const auto& read = copy.Paragraphs()[p].Runs;
    ASSERT_EQ(read.size(), expected.size()) << "paragraph " << p;
    for (std::size_t r = 0; r < expected.size(); ++r) {
      EXPECT_EQ(read[r].Text, expected[r].Text);
      EXPECT_TRUE(read[r].Format == expected[r].Format) << read[r].Text;
    }
  }
  // Writing the copy again gives the same text, so fonts and colours were also met in the same
  // order.
  EXPECT_EQ(copy.GetRtfText(), creator.GetRtfText());
  EXPECT_EQ(copy.GetPlainText(), creator.GetPlainText());
}

TEST(RtfCreator, ReadsWhatAWindowsRichEditWrote) {
  // Holds what this class does not write itself: a generator note and a list number, both of which
  // must vanish from the text, and a \line break. After \i0 come two blanks: the first ends the
  // control word and the second is text.
  const QString rtf =
      u8("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
         "{\\f1\\fnil\\fcharset0 Times New Roman;}}\r\n"
         "{\\colortbl ;\\red0\\green0\\blue255;}\r\n"
         "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs20 Titel"
         "\\cf0\\b0\\par\r\n"
         "\\i\\f1\\fs24 zweite\\i0  Zeile mit \\'e4 und \\u8364?\\line weiter\\tab Ende\\par\r\n"
         "{\\pntext\\f0 1.\\tab}\\ul unterstrichen\\ulnone  \\strike weg\\strike0\\par\r\n"
         "}\r\n");
  TRTFCreator creator;
  creator.SetRtfText(rtf);
  EXPECT_EQ(creator.GetPlainText(),
            u8("Titel\r\nzweite Zeile mit ä und €\r\nweiter\tEnde\r\nunterstrichen weg"));

  const auto& paragraphs = creator.Paragraphs();
  // Three paragraphs although the plain text has four lines: \line breaks a line inside its
  // paragraph, so "weiter" belongs to the second.
  ASSERT_EQ(paragraphs.size(), 3u);
  ASSERT_EQ(paragraphs[0].Runs.size(), 1u);
  const qdl::RtfFormat& title = paragraphs[0].Runs[0].Format;
  EXPECT_EQ(title.FontName, u8("Arial"));
  EXPECT_EQ(title.HalfPoints, 20);
  // Blue from the colour table, with full alpha added in the top byte.
  EXPECT_EQ(title.Color, 0xFF0000FFu);
  EXPECT_TRUE(title.Bold);
  ASSERT_EQ(paragraphs[1].Runs.size(), 2u);
  EXPECT_EQ(paragraphs[1].Runs[0].Text, u8("zweite"));
  EXPECT_TRUE(paragraphs[1].Runs[0].Format.Italic);
  EXPECT_EQ(paragraphs[1].Runs[0].Format.FontName, u8("Times New Roman"));
  // \cf0 picks the empty first entry of the colour table, which stands for the window's text
  // colour.
  EXPECT_EQ(paragraphs[1].Runs[1].Format.Color, clWindowText);
  EXPECT_FALSE(paragraphs[1].Runs[1].Format.Italic);
  ASSERT_EQ(paragraphs[2].Runs.size(), 3u);
  EXPECT_TRUE(paragraphs[2].Runs[0].Format.Underline);
  EXPECT_FALSE(paragraphs[2].Runs[1].Format.Underline);
  EXPECT_TRUE(paragraphs[2].Runs[2].Format.StrikeOut);
}

// Alignment is a paragraph's: written as \pard with \qc or \qr where it changes, kept by the
// paragraphs that follow, and read back from what this class and a rich edit write (\pard
// resets it, \plain does not, justified reads as left).
TEST(RtfCreator, ParagraphAlignmentRoundTrips) {
  // All texts share one format, so after the first paragraph only alignment can cause control
  // words.
  const auto add = [](TRTFCreator& creator, const char* text) {
    creator.AddText(u8(text), u8("Arial"), 8, clWindowText, false, false, false, false);
  };
  using A = qdl::RtfAlignment;
  TRTFCreator creator;
  creator.SetAlignment(A::Center);
  add(creator, "Mitte");
  creator.AddLineBreak();
  add(creator, "auch Mitte");
  creator.AddLineBreak();
  // Called after the line break so that it acts on the new paragraph. One call earlier it would
  // have moved "auch Mitte" to the right.
  creator.SetAlignment(A::Right);
  add(creator, "rechts");
  creator.AddLineBreak();
  creator.SetAlignment(A::Left);
  add(creator, "links");
  const QString rtf = creator.GetRtfText();
  // The second centred paragraph has no \pard, since nothing changed. Left has no word of its own:
  // \pard alone returns to it. Font and size are not repeated, so \pard must leave the character
  // format alone.
  EXPECT_TRUE(
      rtf.contains(u8("\\viewkind4\\uc1\\pard\\qc\\f0\\fs16 Mitte\\par\r\nauch Mitte"
                      "\\par\r\n\\pard\\qr rechts\\par\r\n\\pard links\\par\r\n}")))
      << rtf.toStdString();

  TRTFCreator copy;
  copy.SetRtfText(rtf);
  const std::vector<A> expected{A::Center, A::Center, A::Right, A::Left};
  for (const TRTFCreator* document : {&creator, &copy}) {
    std::vector<A> alignments;
    for (const qdl::RtfParagraph& paragraph : document->Paragraphs())
      alignments.push_back(paragraph.Alignment);
    EXPECT_EQ(alignments, expected);
  }
  EXPECT_EQ(copy.GetRtfText(), rtf);

  // The last paragraph ends with the closing brace instead of \par and still counts, with its
  // alignment.
  copy.SetRtfText(
      u8("{\\rtf1\\ansi\\pard\\qr\\plain eins\\par\\pard zwei\\par\\qj drei\\par\\qc vier}"));
  std::vector<A> read;
  for (const qdl::RtfParagraph& paragraph : copy.Paragraphs()) read.push_back(paragraph.Alignment);
  EXPECT_EQ(read, (std::vector<A>{A::Right, A::Left, A::Left, A::Center}));
  copy.Clear();
  // The last paragraph was centred before; clearing must not carry that over to the new text.
  EXPECT_EQ(copy.Paragraphs().front().Alignment, A::Left);
}

TEST(RtfCreator, TextThatIsNoRtfLoadsAsPlainText) {
  TRTFCreator creator;
  creator.AddText(u8("alt"), u8("Arial"), 8, clWindowText, false, false, false, false);
  // Loading replaces the old text. Without an RTF header the braces are ordinary characters, and
  // the final CR LF leaves an empty last line, which the plain text shows as a break at its end.
  creator.SetRtfText(u8("Zeile 1\r\nZeile {2}\r\n"));
  EXPECT_EQ(creator.GetPlainText(), u8("Zeile 1\r\nZeile {2}\r\n"));
  creator.SetRtfText(QString());
  EXPECT_EQ(creator.GetPlainText(), QString());
  // The \par that ends the last paragraph starts no new one: appending continues that line.
  creator.SetRtfText(u8("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 A\\par}"));
  creator.AddText(u8("B"), u8("Arial"), 8, clWindowText, false, false, false, false);
  EXPECT_EQ(creator.GetPlainText(), u8("AB"));
}

// A text a spreadsheet would run as a formula gets an apostrophe; numbers and plain texts stay,
// and every text reads back as itself.
TEST(SpreadsheetText, FormulaTextsAreMarkedAndEveryTextReadsBack) {
  // A leading =, @, +, -, TAB or CR marks a formula, unless the whole text is a signed number:
  // "+5" stays but "+43 471 123" does not. A text that already has an apostrophe before a formula
  // gets a second one, so that reading removes just the added one. "'Text" needs none, as no
  // formula follows.
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {
      {"=HYPERLINK(\"http://x.example\";\"Hier\")", "'=HYPERLINK(\"http://x.example\";\"Hier\")"},
      {"@SUMME(A1)", "'@SUMME(A1)"},
      {"+43 471 123", "'+43 471 123"},
      {"-Bitte wählen-", "'-Bitte wählen-"},
      {"\t=1+1", "'\t=1+1"},
      {"\r=1+1", "'\r=1+1"},
      {"-12,5", "-12,5"},
      {"+5", "+5"},
      {"-1.234,50", "-1.234,50"},
      {"Müller = Meier", "Müller = Meier"},
      {"'=1+1", "''=1+1"},
      {"'Text", "'Text"},
      {"'", "'"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qdl::spreadsheetText(u8(c.text)), u8(c.cell));
    // Only an apostrophe before a formula is taken off; "'Text" and a lone apostrophe come back
    // whole.
    EXPECT_EQ(qdl::fromSpreadsheetText(u8(c.cell)), u8(c.text));
  }
}

// The file drops NULs (QuoteCsvValue): a formula behind them is judged as the file holds it.
TEST(SpreadsheetText, FormulaBehindNulsIsMarkedAsWritten) {
  const QChar nul(0);
  // NULs are joined on as characters, because a literal would end at them. The second member is
  // the field after unquoting, still with its apostrophe.
  const struct {
    QString text;
    QString written;
  } cases[] = {
      {QString(nul) + u8("=HYPERLINK(\"http://x.example\")"),
       u8("'=HYPERLINK(\"http://x.example\")")},
      {QString(nul) + nul + u8("@SUMME(A1)"), u8("'@SUMME(A1)")},
      {u8("'") + nul + u8("=1+1"), u8("''=1+1")},
      {QString(nul) + u8("-12,5"), u8("-12,5")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // Marking comes first, while the NULs are still there, and quoting then drops them. For a NUL
    // before "=HYPERLINK" the check has to look past the NUL; judged by its first character alone,
    // the text would reach the file as a bare formula.
    const QString cell = QuoteCsvValue(qdl::spreadsheetText(c.text));
    EXPECT_EQ(UnquoteCsvValue(cell), c.written);
    QString read = c.text;
    // The NULs are lost in the file, so the value read back can only equal the input without them.
    read.remove(nul);
    EXPECT_EQ(qdl::fromSpreadsheetText(UnquoteCsvValue(cell)), read);
  }
}

}  // namespace test_text_encoders

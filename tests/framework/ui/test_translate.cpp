// The translation service on real dictionary files: reading the forms translators write, looking
// texts up, collecting new ones and writing them back only over an unchanged file.

#include "base/uDebugLog.h"
#include "base/uMessageTranslation.h"
#include "framework/config/uDictionary.h"
#include "framework/ui/uTranslate.h"
#include "tests/framework/ui/test_translate_support.h"
#include "tests/framework/ui/WidgetTestSupport.h"
#include "tests/support/QtPrinting.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>

#include <thread>
#include <utility>
#include <vector>

namespace test_translate {
using Entries = std::vector<std::pair<QString, QString>>;

// Copies the entries in dictionary order, starting at the given index. With the count taken right
// after loading as the start, it returns just what was added since.
Entries entriesOf(const qdl::Dictionary& dictionary, qsizetype from = 0) {
  Entries entries;
  for (qsizetype i = from; i < dictionary.Count(); ++i)
    entries.emplace_back(dictionary.Source(i), dictionary.Target(i));
  return entries;
}

// Provides the paths of the two ITA files in the data folder and a service that has no language
// loaded until Load is called. Tests that need another language, or a service to give away, create
// their own.
class DictionaryFileTest : public uitest::DataFolderTest {
 protected:
  QString FormFile() const { return FilePath(QStringLiteral("Quendorlast.ITA")); }
  QString MessageFile() const { return FilePath(QStringLiteral("Quendorlast_message.ITA")); }

  // A service loaded with ITA over the given files.
  void Load(const QByteArray& forms, const QByteArray& messages = {}) {
    // Both files must be in place before LoadLanguage reads them. A test that passes no messages
    // gets an empty message file.
    uitest::WriteBytes(FormFile(), forms);
    uitest::WriteBytes(MessageFile(), messages);
    ASSERT_EQ(translator_.LoadLanguage(QStringLiteral("ITA")), QStringLiteral("ITA"));
  }

  tTranslate translator_;
};

// The content is kept as raw bytes because the encoding and the line ends are part of what is
// tested.
struct FileCase {
  const char* name;
  QByteArray bytes;
  Entries expected;
};

TEST_F(DictionaryFileTest, ReadsTheFormsTranslatorsWrite) {
  // Dictionary holds a line break inside a text as #13#10. A quoted CR LF, a quoted bare LF and a
  // marker spelled out in the file must therefore all load as the same text.
  const QString marker = QStringLiteral("Zeile 1#13#10Zeile 2");
  const QString markerTarget = QStringLiteral("Riga 1#13#10Riga 2");
  // The literals are split after \xDC and \xC3\x9C because a hex escape swallows every hex digit
  // that follows, and the b and e of "bersicht" are such digits.
  const std::vector<FileCase> cases = {
      {"Windows-1252 with CR LF",
       "Adresse;Indirizzo\r\n\xDC"
       "bersicht;Panoramica\r\n",
       {{"Adresse", "Indirizzo"}, {QStringLiteral("Übersicht"), "Panoramica"}}},
      {"UTF-8 with LF",
       "Adresse;Indirizzo\n\xC3\x9C"
       "bersicht;Panoramica\n",
       {{"Adresse", "Indirizzo"}, {QStringLiteral("Übersicht"), "Panoramica"}}},
      {"UTF-8 with byte-order mark",
       "\xEF\xBB\xBF\xC3\x9C"
       "bersicht;Panoramica\r\n",
       {{QStringLiteral("Übersicht"), "Panoramica"}}},
      {"quoted line breaks, separators and quotes",
       "\"Zeile 1\r\nZeile 2\";\"Riga 1\nRiga 2\"\r\n\"a;b\";\"x\"\"y\"\r\n",
       {{marker, markerTarget}, {"a;b", "x\"y"}}},
      {"line break markers",
       "Zeile 1#13#10Zeile 2;Riga 1#13#10Riga 2\r\n",
       {{marker, markerTarget}}},
      {"missing translation, empty source, extra fields",
       "Nur Quelle\r\n;verwaist\r\nDrei;Tre;extra;mehr\r\n\r\n",
       {{"Nur Quelle", ""}, {"Drei", "Tre"}}},
      {"last line without separator or line end",
       "Adresse;Indirizzo\r\nLetzte",
       {{"Adresse", "Indirizzo"}, {"Letzte", ""}}},
      {"last line with translation but no line end",
       "Adresse;Indirizzo",
       {{"Adresse", "Indirizzo"}}},
      {"the same source twice",
       "Name;Nome\r\nNAME;Cognome\r\n",
       {{"Name", "Nome"}, {"NAME", "Cognome"}}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    uitest::WriteBytes(FormFile(), c.bytes);
    qdl::Dictionary dictionary;
    ASSERT_TRUE(dictionary.Load(FormFile()));
    EXPECT_EQ(entriesOf(dictionary), c.expected);
    // The count covers the entries kept: blank lines and ";verwaist", which has no source, are
    // left out, while Name and NAME count as two.
    EXPECT_EQ(dictionary.CountAtLoad(), static_cast<qsizetype>(c.expected.size()));
  }
}

TEST_F(DictionaryFileTest, LooksUpTextsAndCollectsTheUnknownOnes) {
  Load(
      "Adresse;Indirizzo\r\nName;Nome\r\nSpeichern;Salva\r\nName;Cognome\r\nLeer;\r\n"
      "\"Zeile 1\r\nZeile 2\";Riga 1#13#10Riga 2\r\n");
  // Entries from this index on were collected by the lookups, which lets the check after the loop
  // ignore the loaded ones.
  const qsizetype loaded = translator_.FormDictionary().Count();
  struct Case {
    QString text;
    QString expected;
  };
  // Outer blanks return only around a translation that was found: " Name  " gives " Nome  ", while
  // "Leer " comes back trimmed. A marker in the target turns into the kind of line break the
  // looked-up text used. Texts without anything to translate, such as " -3 ", come back exactly as
  // they were.
  const std::vector<Case> cases = {
      {"Adresse", "Indirizzo"},
      {"ADRESSE", "Indirizzo"},       // without regard to case
      {" Name  ", " Nome  "},         // blanks kept; the first entry wins
      {"&Speichern", "&Speichern"},   // the accelerator is part of the key
      {"Leer ", "Leer"},              // known, not translated yet: trimmed
      {"\tUnbekannt ", "Unbekannt"},  // unknown: trimmed and collected
      {"Zeile 1\r\nZeile 2", "Riga 1\r\nRiga 2"},
      {"Zeile 1\nZeile 2", "Riga 1\nRiga 2"},  // line breaks as the text had them
      {"12.05.2020", "12.05.2020"},            // dates, amounts, numbers and signs ...
      {"1.250,00", "1.250,00"},
      {"7", "7"},
      {" -3 ", " -3 "},
      {":", ":"},
      {"()", "()"},
      {"<>", "<>"},
      {"   ", "   "},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(translator_.TranslateText(c.text, qdl::kFormTexts), c.expected) << c.text;
  // ... are never collected; the unknown texts are, once each, in the order met.
  EXPECT_EQ(entriesOf(translator_.FormDictionary(), loaded),
            (Entries{{"&Speichern", ""}, {"Unbekannt", ""}}));
  // Form lookups must not spill into the message dictionary, which was loaded from an empty file.
  EXPECT_EQ(translator_.MessageDictionary().Count(), 0);
}

TEST_F(DictionaryFileTest, MessagesUseTheirOwnDictionaryAlsoThroughTheFrameworkHook) {
  Load("Fehler;Errore form\r\n", "Fehler;Errore\r\n");
  EXPECT_EQ(translator_.TranslateText(QStringLiteral("Fehler"), qdl::kMessageTexts), u"Errore");
  EXPECT_EQ(translator_.TranslateText(QStringLiteral("Fehler"), qdl::kFormTexts), u"Errore form");

  // setTranslator takes ownership, and translator_ belongs to the fixture, so a second service is
  // loaded from the same files to be handed over.
  auto service = std::make_unique<tTranslate>();
  ASSERT_EQ(service->LoadLanguage(QStringLiteral("ITA")), u"ITA");
  qdl::setTranslator(std::move(service));
  EXPECT_EQ(qdl::translateMessageText(QStringLiteral("Fehler")), u"Errore");
  // Removing the service resets the global Translator to null, and messages then come back
  // untranslated. It also keeps the service from reaching later tests.
  qdl::setTranslator(nullptr);
  EXPECT_EQ(Translator, nullptr);
  EXPECT_EQ(qdl::translateMessageText(QStringLiteral("Fehler")), u"Fehler");
}

// A message made on a helper thread (a bounded call's lost link) neither reads nor fills the
// dictionaries, which the window's thread uses meanwhile: it stays German.
TEST_F(DictionaryFileTest, AMessageMadeOnAHelperThreadLeavesTheDictionariesAlone) {
  TestApplication();
  Load("", "Fehler;Errore\r\n");
  auto service = std::make_unique<tTranslate>();
  ASSERT_EQ(service->LoadLanguage(QStringLiteral("ITA")), u"ITA");
  qdl::setTranslator(std::move(service));
  // The installed service is global, so the guard removes it however the test is left.
  const auto noTranslator = qScopeGuard([] { qdl::setTranslator(nullptr); });
  QStringList onHelper;
  // The helper is joined at once, so onHelper is never touched by two threads at a time and needs
  // no lock.
  std::thread([&onHelper] {
    for (const char* text : {"Fehler", "Die Datenbankverbindung ging verloren."})
      onHelper << qdl::translateMessageText(QString::fromUtf8(text));
  }).join();
  // "Fehler" has a translation in the loaded file, so getting it back in German shows that the
  // lookup was skipped. The second text is unknown and would have been collected on the window's
  // thread.
  EXPECT_EQ(onHelper, QStringList({"Fehler", "Die Datenbankverbindung ging verloren."}));
  EXPECT_EQ(Translator->MessageDictionary().Count(), 1) << "nothing collected";
  // The same text is translated on this thread, which proves the service was installed and working
  // all along.
  EXPECT_EQ(qdl::translateMessageText(QStringLiteral("Fehler")), u"Errore");
}

TEST_F(DictionaryFileTest, NoTranslationAndUnknownCodesTouchNoFile) {
  // STD stands for no translation, and every other code here must fall back to it. "ita" shows
  // that letter case matters, and the path shows that a code is not simply put into a file name.
  for (const QString& code :
       {QStringLiteral("STD"), QStringLiteral("../../etc/x"), QStringLiteral("ita"), QString()}) {
    SCOPED_TRACE(code.toStdString());
    tTranslate translator;
    EXPECT_EQ(translator.LoadLanguage(code), u"STD");
    EXPECT_EQ(translator.TranslateText(QStringLiteral("Adresse"), qdl::kFormTexts), u"Adresse");
    translator.SaveDictionaries();
    // Hidden files are listed as well, so a leftover dot file would also fail the test.
    EXPECT_TRUE(QDir(FilePath(QString())).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
}

TEST_F(DictionaryFileTest, MissingFilesAreCreatedEmptyAndFilledAtShutDown) {
  tTranslate translator;
  ASSERT_EQ(translator.LoadLanguage(QStringLiteral("FRA")), u"FRA");
  const QString forms = FilePath(QStringLiteral("Quendorlast.FRA"));
  const QString messages = FilePath(QStringLiteral("Quendorlast_message.FRA"));
  ASSERT_TRUE(QFile::exists(forms));
  ASSERT_TRUE(QFile::exists(messages));
  // Loading creates the file but puts nothing in it, not even a byte-order mark.
  EXPECT_EQ(QFileInfo(forms).size(), 0);

  // The lookup itself adds the entry, so the result is not needed. Without it the form file would
  // stay at zero bytes, as the message file does.
  translator.TranslateText(QStringLiteral("Adresse"), qdl::kFormTexts);
  translator.SaveDictionaries();
  EXPECT_EQ(uitest::ReadBytes(forms), QByteArray("Adresse;\"\"\r\n"));
  EXPECT_EQ(uitest::ReadBytes(messages), QByteArray());  // gained nothing: not written
}

TEST_F(DictionaryFileTest, RewriteKeepsEveryEntryInOrderAndQuotesWhereNeeded) {
  // The input is Windows-1252 with bare LF line ends, so the rewrite has to convert both the
  // encoding and the line ends.
  Load(
      "Name;Nome\nNAME;Cognome\n\xDC"
      "bersicht;Panoramica\n\"Zwei\r\nZeilen\";Due#13#10righe\n");
  // The last text repeats the first and must not add a second entry.
  for (const char* text :
       {"Neu; mit Semikolon", "Ende ", "ID", "Adresse\nzweite Zeile", "Neu; mit Semikolon"})
    translator_.TranslateText(QString::fromUtf8(text), qdl::kFormTexts);
  translator_.SaveDictionaries();
  // The file is rewritten as UTF-8 without a byte-order mark, each entry ending in CR LF. A line
  // break inside a text becomes a bare LF within quotes, so it differs from the end of an entry.
  // Quotes also go around texts with a semicolon, around empty targets and around ID. "Ende " had
  // already lost its blank when it was collected.
  EXPECT_EQ(uitest::ReadBytes(FormFile()), QByteArray("Name;Nome\r\n"
                                                      "NAME;Cognome\r\n"
                                                      "\xC3\x9C"
                                                      "bersicht;Panoramica\r\n"
                                                      "\"Zwei\nZeilen\";\"Due\nrighe\"\r\n"
                                                      "\"Neu; mit Semikolon\";\"\"\r\n"
                                                      "Ende;\"\"\r\n"
                                                      "\"ID\";\"\"\r\n"
                                                      "\"Adresse\nzweite Zeile\";\"\"\r\n"));

  // What was written reads back to the same entries.
  qdl::Dictionary reread;
  ASSERT_TRUE(reread.Load(FormFile()));
  EXPECT_EQ(entriesOf(reread), entriesOf(translator_.FormDictionary()));
}

// Only the first bytes of a file can be a byte-order mark: a first text that begins with U+FEFF
// keeps it.
TEST_F(DictionaryFileTest, AFirstTextBeginningWithAByteOrderMarkSurvives) {
  // As the first text of the file, this one could put its U+FEFF just where a reader looks for a
  // mark. A reader that strips it would return "Anfang" without it.
  const QString source = QChar(0xFEFF) + QStringLiteral("Anfang");
  const QString target = QChar(0xFEFF) + QStringLiteral("Inizio");
  qdl::Dictionary dictionary;
  // Nothing has written the file yet. Load still succeeds, starts out empty and remembers the
  // path, which Save uses below.
  ASSERT_TRUE(dictionary.Load(FormFile()));
  dictionary.Append(source, target);
  QString error;
  ASSERT_TRUE(dictionary.Save(&error)) << error.toStdString();
  qdl::Dictionary reread;
  ASSERT_TRUE(reread.Load(FormFile()));
  EXPECT_EQ(entriesOf(reread), Entries({{source, target}}))
      << uitest::ReadBytes(FormFile()).toHex().toStdString();
}

TEST_F(DictionaryFileTest, AFileChangedOrDeletedMeanwhileIsNotOverwritten) {
  struct Case {
    const char* name;
    // Runs between the lookup and the save, in the place of another workstation.
    std::function<void(const QString&)> change;
    bool exists;
  };
  const std::vector<Case> cases = {
      {"changed by another workstation",
       [](const QString& file) { uitest::WriteBytes(file, "Adresse;Indirizzo\r\nOrt;Luogo\r\n"); },
       true},
      {"deleted", [](const QString& file) { QFile::remove(file); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList log;
    // The sink captures log by reference, so it is taken out again after the save, before log goes
    // out of scope at the end of the pass.
    qdl::setDebugLogSink([&](const QString&, const QString& text) { log << text; });
    // Writes the file anew and reloads the service, so each case starts from the same state.
    Load("Adresse;Indirizzo\r\n");
    // Gives the save something to write. Without a new entry the file would be left alone for that
    // reason, and the case would prove nothing.
    translator_.TranslateText(QStringLiteral("Neu"), qdl::kFormTexts);
    c.change(FormFile());
    translator_.SaveDictionaries();
    qdl::setDebugLogSink({});

    // A deleted file must not be brought back by the save.
    EXPECT_EQ(QFile::exists(FormFile()), c.exists);
    if (c.exists) {
      EXPECT_EQ(uitest::ReadBytes(FormFile()), QByteArray("Adresse;Indirizzo\r\nOrt;Luogo\r\n"));
    }
    // The message dictionary gained nothing and adds no line. The check has to stop the test on
    // failure, since front() needs a non-empty list.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().contains(FormFile())) << log.front();
  }
}

TEST_F(DictionaryFileTest, AnUnreadableDictionarySwitchesTranslationOff) {
  // A folder where the file should be cannot be read as a dictionary.
  ASSERT_TRUE(QDir().mkpath(FilePath(QStringLiteral("Quendorlast_message.ITA"))));
  uitest::WriteBytes(FormFile(), "Adresse;Indirizzo\r\n");
  tTranslate translator;
  // The form file loads, but the failure of the message file alone makes the service report STD.
  EXPECT_EQ(translator.LoadLanguage(QStringLiteral("ITA")), u"STD");
  // What was loaded before the failure still serves lookups, but nothing is written.
  EXPECT_EQ(translator.TranslateText(QStringLiteral("Adresse"), qdl::kFormTexts), u"Indirizzo");
  // After a successful load this new text would make the form file due for writing. The unchanged
  // bytes below show that the save is off.
  translator.TranslateText(QStringLiteral("Neu"), qdl::kFormTexts);
  translator.SaveDictionaries();
  EXPECT_EQ(uitest::ReadBytes(FormFile()), QByteArray("Adresse;Indirizzo\r\n"));
}
// --- A workstation reading a dictionary while another one rewrites it ---

const char* const kRewritingSeatFile = "QDL_DICTIONARY_REWRITING_FILE";
// The size the file starts with. The child only ever adds entries, so no complete read can find
// fewer.
constexpr int kDictionaryEntries = 50;
constexpr int kRewrites = 200;

// Runs only as a child of the test below: adds an entry and saves, again and again.
TEST(DictionaryRewritingSeatChild, SavesAgainAndAgain) {
  // The child is a separate process, so the path reaches it through the environment. In an
  // ordinary run the variable is not set and the test skips itself.
  const QString path = qEnvironmentVariable(kRewritingSeatFile);
  if (path.isEmpty()) GTEST_SKIP() << "started by AReaderNeitherEmptiesNorMissesADictionary";
  // Save goes only over an unchanged file, so each pass loads the current state first. "Neu 0" to
  // "Neu 199" are all different, and each pass adds exactly one entry.
  for (int i = 0; i < kRewrites; ++i) {
    qdl::Dictionary dictionary;
    QString error;
    ASSERT_TRUE(dictionary.Load(path, &error)) << error.toStdString();
    dictionary.Append(QStringLiteral("Neu %1").arg(i), QString());
    ASSERT_TRUE(dictionary.Save(&error)) << error.toStdString();
  }
}

TEST_F(DictionaryFileTest, AReaderNeitherEmptiesNorMissesADictionary) {
  QByteArray content;
  for (int i = 0; i < kDictionaryEntries; ++i)
    content += "Text " + QByteArray::number(i) + ";Testo " + QByteArray::number(i) + "\r\n";
  // Has to be written before the child starts, because its first pass loads this content.
  uitest::WriteBytes(FormFile(), content);
  QProcess writer;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kRewritingSeatFile), FormFile());
  writer.setProcessEnvironment(environment);
  // Merging the channels lets readAll show both kinds of output if the child fails.
  writer.setProcessChannelMode(QProcess::MergedChannels);
  // /proc/self/exe links to the running program, so the child is this same test binary, wherever
  // it was started from; this needs Linux. The filter keeps the child to the rewriting test, so it
  // does not start children of its own.
  writer.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
               {QStringLiteral("--gtest_filter=DictionaryRewritingSeatChild.*")});
  ASSERT_TRUE(writer.waitForStarted());

  int reads = 0;
  // Counts reads that succeeded but held fewer than the 50 starting entries, the sign of a file
  // seen empty or half written. The underscore is there because short is a keyword.
  int short_ = 0;
  const QDeadlineTimer deadline(120000);
  while (writer.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    qdl::Dictionary dictionary;
    if (!dictionary.Load(FormFile())) continue;  // a failed read is reported, never content
    ++reads;
    if (dictionary.Count() < kDictionaryEntries) ++short_;
    // No event loop runs here, so this call lets QProcess notice that the child has ended. A
    // timeout of 0 keeps it from blocking the reads.
    writer.waitForFinished(0);
  }
  // The child may still be running when the deadline ends the loop, and then gets another minute.
  // The state is asked first because waitForFinished returns false for a process that has already
  // ended.
  if (writer.state() != QProcess::NotRunning) {
    ASSERT_TRUE(writer.waitForFinished(60000));
  }
  EXPECT_EQ(writer.exitCode(), 0) << writer.readAll().toStdString();
  // Without a single good read, the check for short reads would pass without having tested
  // anything.
  EXPECT_GT(reads, 0);
  EXPECT_EQ(short_, 0) << "of " << reads << " reads";
  qdl::Dictionary last;
  ASSERT_TRUE(last.Load(FormFile()));
  // 50 + 200 = 250 shows that no save lost an entry. It also shows that the child really did its
  // work, since a skipped test exits with 0 too.
  EXPECT_EQ(last.Count(), kDictionaryEntries + kRewrites);
}
}  // namespace test_translate

/*
 * Keeps the component texts in one constexpr table with three languages per row and hands them out
 * through componentText, which uses the identifier as the row index. currentSet names the language
 * in force for the whole process; it starts as English and changes only through the two
 * SetComponentTexts functions and resetComponentTexts. Each of these sets currentSet first and
 * then swaps the translator for Qt's own dialogs. applyComponentTexts picks one of the three from
 * a language code. Texts are copied out at the call, so one fetched before a switch keeps its old
 * language.
 */
#include "base/uComponentTexts.h"

#include "base/uDebugLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>

#include <array>
#include <memory>

namespace {
using T = qdl::ComponentText;

// clang-format off
constexpr std::array<qdl::ComponentTextEntry, static_cast<std::size_t>(T::Count)> kTexts = {{
    {T::foEqual, "equals", "gleich", "uguale"},
    {T::foNotEqual, "does not equal", "ungleich", "diverso"},
    {T::foLess, "is less than", "kleiner als", "minore di"},
    {T::foLessEqual, "is less than or equal to", "kleiner oder gleich", "minore o uguale a"},
    {T::foGreater, "is greater than", "größer als", "maggiore di"},
    {T::foGreaterEqual, "is greater than or equal to", "größer oder gleich", "maggiore o uguale a"},
    {T::foLike, "like", "wie", "come"},
    {T::foNotLike, "not like", "nicht wie", "non come"},
    {T::foBetween, "between", "zwischen", "tra"},
    {T::foNotBetween, "not between", "nicht zwischen", "non tra"},
    {T::foInList, "in", "in", "in"},
    {T::foNotInList, "not in", "nicht in", "non in"},
    {T::foBlank, "is blank", "ist leer", "è vuoto"},
    {T::foNonBlank, "is not blank", "ist nicht leer", "non è vuoto"},
    {T::foBeginsWith, "begins with", "beginnt mit", "inizia con"},
    {T::foEndsWith, "ends with", "endet mit", "finisce con"},
    {T::foContains, "contains", "enthält", "contiene"},
    {T::foDoesNotContain, "does not contain", "enthält nicht", "non contiene"},
    {T::foYesterday, "is yesterday", "ist gestern", "è ieri"},
    {T::foToday, "is today", "ist heute", "è oggi"},
    {T::foTomorrow, "is tomorrow", "ist morgen", "è domani"},
    {T::foLastWeek, "is last week", "ist letzte Woche", "è la settimana scorsa"},
    {T::foLastMonth, "is last month", "ist letzter Monat", "è il mese scorso"},
    {T::foLastYear, "is last year", "ist letztes Jahr", "è l'anno scorso"},
    {T::foThisWeek, "is this week", "ist diese Woche", "è questa settimana"},
    {T::foThisMonth, "is this month", "ist dieser Monat", "è questo mese"},
    {T::foThisYear, "is this year", "ist dieses Jahr", "è quest'anno"},
    {T::foNextWeek, "is next week", "ist nächste Woche", "è la settimana prossima"},
    {T::foNextMonth, "is next month", "ist nächster Monat", "è il mese prossimo"},
    {T::foNextYear, "is next year", "ist nächstes Jahr", "è l'anno prossimo"},
    {T::foLast7Days, "is last 7 days", "ist in den letzten 7 Tagen", "è negli ultimi 7 giorni"},
    {T::foNext30Days, "is next 30 days", "ist in den nächsten 30 Tagen", "è nei prossimi 30 giorni"},

    {T::edInvalidDate, "Invalid Date", "Ungültiges Datum", "Data non valida"},
    {T::edInvalidNumber, "Invalid number", "Ungültige Zahl", "Numero non valido"},
    {T::edCut, "Cu&t", "&Ausschneiden", "&Taglia"},
    {T::edCopy, "&Copy", "&Kopieren", "&Copia"},
    {T::edPaste, "&Paste", "E&infügen", "&Incolla"},
    {T::edDelete, "&Delete", "&Löschen", "&Elimina"},
    {T::edSelectAll, "Select &All", "&Alles markieren", "Seleziona &tutto"},
    {T::edUndo, "&Undo", "&Rückgängig", "&Annulla"},

    {T::dwToday, "today", "heute", "oggi"},
    {T::dwTomorrow, "tomorrow", "morgen", "domani"},
    {T::dwYesterday, "yesterday", "gestern", "ieri"},
    {T::dwMonday, "Monday", "Montag", "lunedì"},
    {T::dwTuesday, "Tuesday", "Dienstag", "martedì"},
    {T::dwWednesday, "Wednesday", "Mittwoch", "mercoledì"},
    {T::dwThursday, "Thursday", "Donnerstag", "giovedì"},
    {T::dwFriday, "Friday", "Freitag", "venerdì"},
    {T::dwSaturday, "Saturday", "Samstag", "sabato"},
    {T::dwSunday, "Sunday", "Sonntag", "domenica"},
    {T::dwFirst, "first", "erster", "primo"},
    {T::dwSecond, "second", "zweiter", "secondo"},
    {T::dwThird, "third", "dritter", "terzo"},
    {T::dwFourth, "fourth", "vierter", "quarto"},
    {T::dwFifth, "fifth", "fünfter", "quinto"},
    {T::dwSixth, "sixth", "sechster", "sesto"},
    {T::dwSeventh, "seventh", "siebter", "settimo"},

    {T::grNoDataToDisplay, "<No data to display>", "<Keine Daten vorhanden>", "<Nessun dato da visualizzare>"},
    {T::grGroupByBox, "Drag a column header here to group by that column",
     "Ziehen Sie eine Spaltenüberschrift hierher, um nach dieser Spalte zu gruppieren",
     "Trascinare qui l'intestazione di una colonna per raggruppare per quella colonna"},
    {T::grFilterCustomize, "Customize...", "Anpassen...", "Personalizza..."},
    {T::grFilterClear, "Clear filter", "Filter löschen", "Cancella filtro"},
    {T::grFilterEmpty, "<empty>", "<leer>", "<vuoto>"},
    {T::grDateToday, "Today", "Heute", "Oggi"},
    {T::grDateYesterday, "Yesterday", "Gestern", "Ieri"},
    {T::grDateThisWeek, "This week", "Diese Woche", nullptr},
    {T::grDateLastWeek, "Last week", "Letzte Woche", nullptr},
    {T::grDateThisMonth, "This month", "Dieser Monat", nullptr},
    {T::grDateOlder, "Older", "Älter", nullptr},
    {T::grDeleteRecordQuestion, "Delete record?", "Datensatz löschen?", "Eliminare il record?"},
    {T::grFilterBarNone, "<no filter>", "<kein Filter>", "<nessun filtro>"},
    {T::grFilterAnd, "and", "und", "e"},
    {T::grBlanks, "(Blanks)", "(Leer)", "(Vuoti)"},
    {T::grCustomizeCaption, "Customize", "Anpassen", "Personalizza"},
    {T::grCustomizeHint, "Choose the columns shown", "Angezeigte Spalten wählen",
     "Scegliere le colonne visualizzate"},

    {T::fbCaption, "Filter builder", "Filterdialog", "Generatore di filtri"},
    {T::fbAnd, "AND", "UND", "E"},
    {T::fbOr, "OR", "ODER", "O"},
    {T::fbNotAnd, "NOT AND", "NICHT UND", "NON E"},
    {T::fbNotOr, "NOT OR", "NICHT ODER", "NON O"},
    {T::fbAddCondition, "Add condition", "Bedingung hinzufügen", "Aggiungi condizione"},
    {T::fbAddGroup, "Add group", "Gruppe hinzufügen", "Aggiungi gruppo"},
    {T::fbRemoveRow, "Remove row", "Zeile entfernen", "Rimuovi riga"},
    {T::fbClearAll, "Clear all", "Alles löschen", "Cancella tutto"},
    {T::fbOpen, "&Open...", "Ö&ffnen...", "&Apri..."},
    {T::fbSaveAs, "Save &As...", "Speichern &unter...", "Salva &con nome..."},
    {T::fbFileFilter, "Filters (*.flt)", "Filter (*.flt)", "Filtri (*.flt)"},
    {T::fbOk, "OK", "OK", "OK"},
    {T::fbCancel, "Cancel", "Abbrechen", "Annulla"},
    {T::fbApply, "&Apply", "Ü&bernehmen", "&Applica"},

    {T::exCaption, "Export", "Export", "Esporta"},
    {T::exExcelFiles, "Excel files (*.xlsx)", "Excel-Dateien (*.xlsx)", "File Excel (*.xlsx)"},
    {T::exHtmlFiles, "HTML files (*.html)", "HTML-Dateien (*.html)", "File HTML (*.html)"},
    {T::exTextFiles, "Text files (*.txt)", "Textdateien (*.txt)", "File di testo (*.txt)"},
    {T::exPdfFiles, "PDF files (*.pdf)", "PDF-Dateien (*.pdf)", "File PDF (*.pdf)"},
    {T::exCannotWrite, "The file %1 cannot be written.", "Die Datei %1 kann nicht geschrieben werden.",
     "Impossibile scrivere il file %1."},
    {T::exNoRows, "There is nothing to export.", "Es gibt nichts zu exportieren.",
     "Non c'è nulla da esportare."},
    {T::exXmlFiles, "XML files (*.xml)", "XML-Dateien (*.xml)", "File XML (*.xml)"},

    {T::gmSortAscending, "Sort Ascending", "Aufsteigend sortieren", "Ordinamento crescente"},
    {T::gmSortDescending, "Sort Descending", "Absteigend sortieren", "Ordinamento decrescente"},
    {T::gmClearSorting, "Clear Sorting", "Sortierung aufheben", "Rimuovi ordinamento"},
    {T::gmGroupByThisField, "Group By This Field", "Nach diesem Feld gruppieren", "Raggruppa per questo campo"},
    {T::gmRemoveFromGrouping, "Remove from grouping", "Aus Gruppierung entfernen", "Rimuovi dal raggruppamento"},
    {T::gmGroupByBox, "Group By Box", "Gruppierungsfeld", "Casella di raggruppamento"},
    {T::gmAlignment, "Alignment", "Ausrichtung", "Allineamento"},
    {T::gmAlignLeft, "Align Left", "Linksbündig", "Allinea a sinistra"},
    {T::gmAlignRight, "Align Right", "Rechtsbündig", "Allinea a destra"},
    {T::gmAlignCenter, "Center", "Zentriert", "Centrato"},
    {T::gmRemoveColumn, "Remove This Column", "Diese Spalte entfernen", "Rimuovi questa colonna"},
    {T::gmFieldChooser, "Field Chooser", "Spaltenauswahl", "Selezione colonne"},
    {T::gmBestFit, "Best Fit", "Optimale Breite", "Larghezza ottimale"},
    {T::gmBestFitAllColumns, "Best Fit (all columns)", "Optimale Breite (alle Spalten)",
     "Larghezza ottimale (tutte le colonne)"},
    {T::gmFooter, "Footer", "Fußzeile", "Piè di pagina"},
    {T::gmGroupFooters, "Group Footers", "Gruppenfußzeilen", nullptr},
    {T::gmSum, "Sum", "Summe", "Somma"},
    {T::gmMin, "Min", "Min", "Min"},
    {T::gmMax, "Max", "Max", "Max"},
    {T::gmCount, "Count", "Anzahl", "Conteggio"},
    {T::gmAverage, "Average", "Durchschnitt", "Media"},
    {T::gmNone, "None", "Keine", "Nessuno"},

    {T::pvCaption, "Print Preview", "Druckvorschau", nullptr},
    {T::pvPrint, "&Print...", "&Drucken...", nullptr},
    {T::pvPageSetup, "Page Set&up...", "&Seite einrichten...", nullptr},
    {T::pvZoom, "&Zoom", "&Zoom", nullptr},
    {T::pvWholePage, "Whole Page", "Ganze Seite", nullptr},
    {T::pvPageWidth, "Page Width", "Seitenbreite", nullptr},
    {T::pvFirstPage, "First Page", "Erste Seite", nullptr},
    {T::pvPriorPage, "Previous Page", "Vorherige Seite", nullptr},
    {T::pvNextPage, "Next Page", "Nächste Seite", nullptr},
    {T::pvLastPage, "Last Page", "Letzte Seite", nullptr},
    {T::pvFind, "&Find...", "&Suchen...", nullptr},
    {T::pvFindNext, "Find &Next", "&Weitersuchen", nullptr},
    {T::pvClose, "&Close", "S&chließen", nullptr},
    {T::pvPageOf, "Page %1 of %2", "Seite %1 von %2", nullptr},
    {T::pvExport, "E&xport...", "E&xportieren...", nullptr},
    {T::pvTextNotFound, "The text was not found.", "Der Text wurde nicht gefunden.", nullptr},

    {T::grFilterAll, "(All)", "(Alle)", "(Tutti)"},
    {T::grFilterCustom, "(Custom...)", "(Benutzerdefiniert...)", "(Personalizzato...)"},
    {T::grFilterNonBlanks, "(NonBlanks)", "(Nicht leer)", "(Non vuoti)"},
    {T::grFilterCustomCaption, "Custom Filter", "Benutzerdefinierter Filter", "Filtro personalizzato"},
    {T::grFilterCustomPrompt, "Show rows where:", "Zeilen anzeigen, in denen:", "Mostra righe in cui:"},

    {T::mbYesButton, "&Yes", "&Ja", "&Sì"},
    {T::mbNoButton, "&No", "&Nein", "&No"},
    {T::mbAbortButton, "Abort", "Abbrechen", "Interrompi"},
    {T::mbRetryButton, "&Retry", "&Wiederholen", "&Riprova"},
}};
// clang-format on

constexpr bool tableInIdentifierOrder() {
  // Compares each row's id with its position: with the rows of foNotEqual and foLess swapped,
  // index 1 holds id 2 and the result is false. A forgotten row is caught too. The array has Count
  // elements, so the later rows move up and the last element is zero-initialised, with id 0 where
  // the highest index is expected. One row too many does not compile at all.
  for (std::size_t i = 0; i < kTexts.size(); ++i)
    if (static_cast<std::size_t>(kTexts[i].id) != i) return false;
  return true;
}
// componentText never looks at the id of the row it reads, so a misplaced row would show the wrong
// text at run time; here it stops the build instead. A new text needs its enumerator and its row
// at the same place in both lists.
static_assert(tableInIdentifierOrder(), "component texts must follow the order of ComponentText");

// Initialised with a constant, so it already holds its value during static initialisation; English
// applies until a setter runs.
qdl::ComponentTextSet currentSet = qdl::ComponentTextSet::English;

// Owns the installed Qt translator and is empty while Qt shows its built-in texts.
// QCoreApplication keeps only a plain pointer to a translator, so the object must live here for as
// long as it is installed.
std::unique_ptr<QTranslator>& qtTranslator() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

// Qt's own dialogs and standard buttons ("Ja", "Abbrechen") come from Qt's translation files.
void installQtTranslation(const QString& locale) {
  // The previous translator goes first, whatever the new locale is, so at most one from this unit
  // is installed at a time.
  if (auto& installed = qtTranslator()) {
    // Unregistered before it is destroyed, because the application holds a pointer to it until
    // then.
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  // resetComponentTexts passes an empty locale. Qt's source texts are English, so taking the old
  // translator out is enough.
  if (locale.isEmpty()) return;
  auto translator = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // load adds the ".qm" suffix itself: "de" asks for qtbase_de.qm in Qt's translations folder.
  if (!translator->load(QStringLiteral("qtbase_") + locale, folder)) {
    // A missing translation is not treated as an error. The setters have already switched
    // currentSet, so the component texts change while Qt's dialogs stay with their built-in texts,
    // and this log entry is the only sign of it.
    qdl::debugLog(QStringLiteral("ComponentTexts"),
                  QStringLiteral("Qt translation qtbase_%1 not found in %2").arg(locale, folder));
    return;
  }
  // Reached only after a successful load. The call does not take ownership.
  QCoreApplication::installTranslator(translator.get());
  // Moving the unique_ptr leaves the object at the same address, so the pointer just registered
  // stays valid. Without the move the translator would be destroyed at the end of this function
  // and its translation would go with it.
  qtTranslator() = std::move(translator);
}
}  // namespace

namespace qdl {

QString componentText(ComponentText id) {
  // at() checks the range, so passing ComponentText::Count throws std::out_of_range instead of
  // reading past the table.
  const ComponentTextEntry& entry = kTexts.at(static_cast<std::size_t>(id));
  const char* text = currentSet == ComponentTextSet::German    ? entry.german
                     : currentSet == ComponentTextSet::Italian ? entry.italian
                                                               : entry.english;
  // The fallback works per text, not per set, and only for a null pointer: in the Italian set
  // pvCaption is null and gives "Print Preview", while fbCaption gives "Generatore di filtri".
  // "%1" and "%2" are returned unfilled, for the caller to replace.
  return QString::fromUtf8(text ? text : entry.english);
}

ComponentTextSet currentComponentTexts() { return currentSet; }

// The span views the static table and stays valid for the whole run. Rows come as stored: a caller
// sees the null Italian pointers and has to apply the English fallback itself.
std::span<const ComponentTextEntry> componentTextTable() { return kTexts; }

void resetComponentTexts() {
  currentSet = ComponentTextSet::English;
  installQtTranslation(QString());
}

void applyComponentTexts(const QString& language) {
  // Codes are compared exactly, including case, so "deu" or an empty code ends in the last branch
  // and gives English. Each branch replaces both the set and the Qt translator, so after several
  // calls the last one counts.
  if (language == QStringLiteral("ITA"))
    SetComponentTextsItalian();
  else if (language == QStringLiteral("STD") || language == QStringLiteral("DEU"))
    SetComponentTextsGerman();
  else
    resetComponentTexts();
}

}  // namespace qdl

void SetComponentTextsGerman() {
  // Switched before the translator because installing or removing one raises a LanguageChange
  // event; a handler that calls componentText then already gets the new texts.
  currentSet = qdl::ComponentTextSet::German;
  installQtTranslation(QStringLiteral("de"));
}

// Texts without an Italian entry, such as those of the print preview, stay English even when Qt's
// own dialogs turn Italian.
void SetComponentTextsItalian() {
  currentSet = qdl::ComponentTextSet::Italian;
  installQtTranslation(QStringLiteral("it"));
}

#pragma once
// The texts of the program's grid, filter, print preview and export components and of the
// buttons of its questions, in English as built, and the German and Italian sets that replace
// them at start-up. The grid and the report
// engine ask for every text of theirs here. Qt's own dialogs get the matching Qt translation.

#include <QtCore/QString>

#include <cstdint>
#include <span>

namespace qdl {

enum class ComponentText : std::uint16_t {
  // filter operators
  foEqual,
  foNotEqual,
  foLess,
  foLessEqual,
  foGreater,
  foGreaterEqual,
  foLike,
  foNotLike,
  foBetween,
  foNotBetween,
  foInList,
  foNotInList,
  foBlank,
  foNonBlank,
  foBeginsWith,
  foEndsWith,
  foContains,
  foDoesNotContain,
  foYesterday,
  foToday,
  foTomorrow,
  foLastWeek,
  foLastMonth,
  foLastYear,
  foThisWeek,
  foThisMonth,
  foThisYear,
  foNextWeek,
  foNextMonth,
  foNextYear,
  foLast7Days,
  foNext30Days,
  // editor texts
  edInvalidDate,
  edInvalidNumber,
  edCut,
  edCopy,
  edPaste,
  edDelete,
  edSelectAll,
  edUndo,
  // date words of the smart date input
  dwToday,
  dwTomorrow,
  dwYesterday,
  dwMonday,
  dwTuesday,
  dwWednesday,
  dwThursday,
  dwFriday,
  dwSaturday,
  dwSunday,
  dwFirst,
  dwSecond,
  dwThird,
  dwFourth,
  dwFifth,
  dwSixth,
  dwSeventh,
  // grid texts
  grNoDataToDisplay,
  grGroupByBox,
  grFilterCustomize,
  grFilterClear,
  grFilterEmpty,
  grDateToday,
  grDateYesterday,
  grDateThisWeek,
  grDateLastWeek,
  grDateThisMonth,
  grDateOlder,
  grDeleteRecordQuestion,
  grFilterBarNone,
  grFilterAnd,
  grBlanks,
  grCustomizeCaption,
  grCustomizeHint,
  // filter builder dialog
  fbCaption,
  fbAnd,
  fbOr,
  fbNotAnd,
  fbNotOr,
  fbAddCondition,
  fbAddGroup,
  fbRemoveRow,
  fbClearAll,
  fbOpen,
  fbSaveAs,
  fbFileFilter,
  fbOk,
  fbCancel,
  fbApply,
  // export texts
  exCaption,
  exExcelFiles,
  exHtmlFiles,
  exTextFiles,
  exPdfFiles,
  exCannotWrite,
  exNoRows,
  exXmlFiles,
  // header, footer and group menus of the grid
  gmSortAscending,
  gmSortDescending,
  gmClearSorting,
  gmGroupByThisField,
  gmRemoveFromGrouping,
  gmGroupByBox,
  gmAlignment,
  gmAlignLeft,
  gmAlignRight,
  gmAlignCenter,
  gmRemoveColumn,
  gmFieldChooser,
  gmBestFit,
  gmBestFitAllColumns,
  gmFooter,
  gmGroupFooters,
  gmSum,
  gmMin,
  gmMax,
  gmCount,
  gmAverage,
  gmNone,
  // print preview
  pvCaption,
  pvPrint,
  pvPageSetup,
  pvZoom,
  pvWholePage,
  pvPageWidth,
  pvFirstPage,
  pvPriorPage,
  pvNextPage,
  pvLastPage,
  pvFind,
  pvFindNext,
  pvClose,
  pvPageOf,
  pvExport,
  pvTextNotFound,
  // column filter drop-down of the grid
  grFilterAll,
  grFilterCustom,
  grFilterNonBlanks,
  grFilterCustomCaption,
  grFilterCustomPrompt,
  // buttons of the program's questions and messages (OK and Cancel: fbOk, fbCancel)
  mbYesButton,
  mbNoButton,
  mbAbortButton,
  mbRetryButton,
  Count
};

enum class ComponentTextSet : std::uint8_t { English, German, Italian };

struct ComponentTextEntry {
  ComponentText id;
  const char* english;  // UTF-8
  const char* german;
  const char* italian;  // null: the component keeps its English text
};

// The text of the set in force ("%1" and "%2" stand for numbers where a text has them).
QString componentText(ComponentText id);
ComponentTextSet currentComponentTexts();
// The whole table, in the order of the identifiers.
std::span<const ComponentTextEntry> componentTextTable();

// Back to the built-in English texts (no start-up path needs it; tests do).
void resetComponentTexts();
// The start-up rule after the login: "ITA" the Italian set, "STD" and "DEU" the German set,
// other codes the built-in English texts. Before the login the German set is in force.
void applyComponentTexts(const QString& language);

}  // namespace qdl

// Replace the components' texts process-wide; Qt's dialogs follow with Qt's own translation.
void SetComponentTextsGerman();
void SetComponentTextsItalian();

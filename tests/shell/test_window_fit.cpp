// Every list, edit window, overview, report dialog and dialog the program registers, opened
// offscreen with the room a laptop's screen of 1366 x 768 leaves a window under a plain window
// manager, on the program's database: its frame lies on the screen,
// a window stored as maximised opens maximised and stays so, no control's caption is cut, no text
// clipped at top and bottom, no list scrolls sideways where the window could grow, no date,
// number, key or other short field is stretched far beyond its value, every button is in reach,
// a window keeps its width from page to page, no page's controls stand apart in empty bands and
// no edit window has empty room below its last line, and no panel scrolls up and down for a
// sliver.

#include "framework/config/uIniFiles.h"
#include "framework/config/uIniWindowPositions.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uFormInterfaces.h"
#include "framework/data/uProgrammhilfe.h"
#include "framework/data/uVorbelegung.h"
#include "framework/ui/FieldCaptions.h"
#include "framework/ui/ScreenFit.h"
#include "framework/ui/WidgetWindow.h"
#include "framework/ui/fBase.h"
#include "framework/ui/fBaseChecks.h"
#include "framework/ui/fBaseEdit.h"
#include "framework/ui/fBaseReportStart.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uMultiLangEdit.h"
#include "platform/grid/GridView.h"
#include "shell/uBenutzerRechte.h"
#include "shell/uMainActions.h"
#include "shell/uOperator.h"
#include "shell/uProgramStart.h"
#include "tests/shell/StartupTestSupport.h"
#include "tests/support/FormTestSupport.h"
#include "tests/support/QuarnStandIn.h"
#include "tests/support/RecordConfig.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <limits>
#include <map>

namespace test_window_fit {

// A user's laptop: a screen of 1366 x 768, whose window manager's frame (a title bar and thin
// borders) and panel leave a window's client 1358 x 732.
constexpr int kLaptopHeight = 768;
constexpr int kClientWidth = 1358;
constexpr int kClientHeight = 732;
// The offscreen platform has no panel and a frame of 2 pixels a side: its screen is the client's
// room and that frame.
constexpr int kOffscreenFrame = 2;
constexpr int kScreenWidth = kClientWidth + 2 * kOffscreenFrame;
constexpr int kScreenHeight = kClientHeight + 2 * kOffscreenFrame;

// The offscreen platform's screen, with window frames; it must be set before the application
// object exists, which each case (a process of its own) makes first.
void UseSmallScreen() {
  if (QCoreApplication::instance()) return;
  static QTemporaryDir folder;
  const QString file = QDir(folder.path()).filePath(QStringLiteral("screen.json"));
  QFile config(file);
  if (!config.open(QIODevice::WriteOnly)) return;
  config.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "Laptop",
      "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96,
      "dpr": 1}]})")
                   .arg(kScreenWidth)
                   .arg(kScreenHeight)
                   .toUtf8());
  config.close();
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(file));
}

QString Describe(const QWidget* widget) {
  QString text;
  if (const auto* label = qobject_cast<const QLabel*>(widget))
    text = label->text();
  else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
    text = button->text();
  else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
    text = box->title();
  return widget->objectName() + QStringLiteral(" \"") + text + QLatin1Char('"');
}

bool InScrollArea(const QWidget* widget, const QWidget* window) {
  for (const QWidget* parent = widget->parentWidget(); parent && parent != window;
       parent = parent->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(parent)) return true;
  return false;
}

// The longest caption of the window's labels, as the messages about its fields name them.
QString LongestCaption(QWidget* window) {
  QString longest;
  for (const QLabel* label : window->findChildren<QLabel*>()) {
    const QString caption = StripAccelerator(label->text());
    if (label->objectName() != QLatin1String("laErrorMessage") &&
        label->textFormat() != Qt::RichText && !caption.contains(u'\n') &&
        caption.size() > longest.size())
      longest = caption;
  }
  return longest;
}

// The captions of the window's shown controls that have less room than they ask for, or that
// reach past the window's edge.
QStringList CutCaptions(QWidget* window) {
  QStringList faults;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window)) continue;
    int needed = -1;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      // A message line shows its texts later: a field's message whole in it.
      if (label->objectName() == QLatin1String("laErrorMessage")) {
        const QString message = LongestCaption(window) + QStringLiteral(" darf nicht leer sein.");
        const int height =
            label->fontMetrics()
                .boundingRect(QRect(0, 0, label->width(), 1000), Qt::TextWordWrap, message)
                .height();
        if (label->height() < height)
          faults << QStringLiteral("message \"%1\" clipped at top and bottom: %2 < %3")
                        .arg(message)
                        .arg(label->height())
                        .arg(height);
      }
      if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
        continue;
      needed = label->minimumSizeHint().width();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      if (button->text().isEmpty()) continue;
      // Check boxes and radio buttons with their mark; push and tool buttons their text.
      if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        needed = button->sizeHint().width();
      else
        needed = button->fontMetrics().horizontalAdvance(StripAccelerator(button->text())) + 4;
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      if (box->title().isEmpty()) continue;
      needed = box->minimumSizeHint().width();
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      if (tabs->count() > 1 && tabs->width() < tabs->sizeHint().width())
        faults << QStringLiteral("tabs of %1 cut: %2 < %3")
                      .arg(widget->parentWidget()->objectName())
                      .arg(tabs->width())
                      .arg(tabs->sizeHint().width());
      // Each caption whole in its tab, not elided to its first letters.
      for (int tab = 0; tab < tabs->count(); ++tab) {
        const int captionWidth =
            tabs->fontMetrics().horizontalAdvance(StripAccelerator(tabs->tabText(tab)));
        if (tabs->isTabVisible(tab) && tabs->tabRect(tab).width() < captionWidth)
          faults << QStringLiteral("tab \"%1\" of %2 cut: %3 < %4")
                        .arg(tabs->tabText(tab), widget->parentWidget()->objectName())
                        .arg(tabs->tabRect(tab).width())
                        .arg(captionWidth);
      }
      continue;
    } else {
      continue;
    }
    if (widget->width() < needed)
      faults << QStringLiteral("%1 cut: %2 < %3")
                    .arg(Describe(widget))
                    .arg(widget->width())
                    .arg(needed);
    // A line of its text whole from top to bottom.
    const int lineHeight = widget->fontMetrics().height();
    if (widget->height() < lineHeight)
      faults << QStringLiteral("%1 clipped at top and bottom: %2 < %3")
                    .arg(Describe(widget))
                    .arg(widget->height())
                    .arg(lineHeight);
    const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (!InScrollArea(widget, window) && !window->rect().contains(place))
      faults << QStringLiteral("%1 outside the window").arg(Describe(widget));
  }
  return faults;
}

// The rows of the multi-language fields: each shown language with its name, its edit right
// after it.
QStringList UnlabelledLanguages(QWidget* window) {
  QStringList faults;
  for (tMultiLangEdit* field : window->findChildren<tMultiLangEdit*>()) {
    if (!field->isVisibleTo(window)) continue;
    for (int i = 1; i <= tMultiLangEdit::kLanguageCount; ++i) {
      const QLineEdit* edit = field->LanguageEdit(i);
      const QLabel* label = field->LanguageLabel(i);
      if (!edit->isVisibleTo(window)) continue;
      if (label->text().isEmpty())
        faults << QStringLiteral("%1: language %2 without a name").arg(field->objectName()).arg(i);
      else if (edit->x() > label->geometry().right() + 12)
        faults << QStringLiteral("%1: language %2 pushed right").arg(field->objectName()).arg(i);
    }
  }
  return faults;
}

// What a user has to scroll sideways to find: a panel whose content is wider than what it
// shows ("Abbruch Abrechnung" cut to "Al" at the page's edge), or a page laid out narrower than
// its content needs.
QStringList SidewaysScrolling(QWidget* window) {
  QStringList faults;
  for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
    if (!area->isVisibleTo(window) || !area->widget()) continue;
    const int needed = area->widget()->minimumSizeHint().width();
    if (needed > area->viewport()->width() || area->horizontalScrollBar()->maximum() > 0)
      faults << QStringLiteral("%1 scrolls sideways: %2 wide in %3")
                    .arg(area->objectName())
                    .arg(needed)
                    .arg(area->viewport()->width());
  }
  for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
    QWidget* page = pages->currentWidget();
    if (!pages->isVisibleTo(window) || !page) continue;
    if (page->minimumSizeHint().width() > page->width())
      faults << QStringLiteral("page %1 cut: %2 < %3")
                    .arg(page->objectName())
                    .arg(page->width())
                    .arg(page->minimumSizeHint().width());
  }
  return faults;
}

// Date, time, number, key and other short fields far wider than their value: a filter row or a form
// that stretches them across the window ("Bezahldatum" fields of 330 pixels, a country's key of
// three letters in a field of 400 beside a place squeezed to a few letters, a year of four
// digits as wide as a line of text).
QStringList WideShortFields(QWidget* window) {
  QStringList faults;
  for (TEnhEdit* edit : window->findChildren<TEnhEdit*>()) {
    const CheckEdit::tCheckMode mode = edit->CheckMode();
    // Dates, times and numbers ("Jahr", "Dauer", "Betrag") have a length of their own.
    if (!edit->isVisibleTo(window) || (mode == CheckEdit::cNone && edit->maxLength() > 8)) continue;
    const int value = edit->minimumSizeHint().width();
    if (edit->width() > 3 * value)
      faults << QStringLiteral("short field %1 %2 wide for a value of %3")
                    .arg(edit->objectName())
                    .arg(edit->width())
                    .arg(value);
  }
  // An edit window's key, and a list's filter on its key, no wider than the longest key and a
  // little room ("Kürzel" of 20 characters 555 pixels wide, "Suchbegriff" of 50 across 1,185,
  // "Länderkennzeichen" of 10 across the filter's line).
  for (TEnhEdit* key : window->findChildren<TEnhEdit*>(
           QRegularExpression(QStringLiteral("^ed(vKey|VKey|Vkey)$")))) {
    if (!key->isVisibleTo(window) || key->CheckMode() != CheckEdit::cNone) continue;
    const int longest =
        key->fontMetrics().averageCharWidth() * std::clamp(key->maxLength(), 8, 50) * 3 / 2 + 40;
    if (key->width() > longest)
      faults << QStringLiteral("key field %1 wide for a key of %2 characters")
                    .arg(key->width())
                    .arg(key->maxLength());
  }
  return faults;
}

// The pages and panels whose controls stand apart with large empty bands between them (a
// form whose rows share out the page's height). Each page of a page control and each scrolled
// panel counts on its own, a page control or list as one block of its parent's.
QWidget* BandOwner(QWidget* widget, QWidget* window) {
  for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
    if (parent == window) return window;
    QWidget* above = parent->parentWidget();
    if (above && above->parentWidget() && qobject_cast<QTabWidget*>(above->parentWidget()))
      return parent;  // a page (in the page control's stack)
    if (above && above->parentWidget() && qobject_cast<QScrollArea*>(above->parentWidget()) &&
        static_cast<QScrollArea*>(above->parentWidget())->widget() == parent)
      return parent;
    if (qobject_cast<QAbstractScrollArea*>(parent) || qobject_cast<QTabWidget*>(parent))
      return nullptr;  // part of a block
  }
  return nullptr;
}

// A control that fills its place: a caption, a field, a button, a list, a box.
bool IsBlock(const QWidget* widget) {
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return !label->text().isEmpty();
  return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
         qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QComboBox*>(widget) ||
         qobject_cast<const QAbstractScrollArea*>(widget) ||
         qobject_cast<const QTabWidget*>(widget) || qobject_cast<const QGroupBox*>(widget);
}

QStringList EmptyBands(QWidget* window) {
  QStringList faults;
  // Two rows of fields.
  const int band = 2 * QLineEdit().sizeHint().height() + 12;
  struct Span {
    int top, bottom;
    bool button;
  };
  std::map<QWidget*, std::vector<Span>> spans;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    if (!widget->isVisibleTo(window) || !IsBlock(widget)) continue;
    QWidget* owner = BandOwner(widget, window);
    if (!owner) continue;
    const int top = widget->mapTo(owner, QPoint(0, 0)).y();
    spans[owner].push_back(
        {top, top + widget->height(), qobject_cast<QAbstractButton*>(widget) != nullptr});
  }
  for (auto& [owner, list] : spans) {
    std::sort(list.begin(), list.end(), [](const Span& a, const Span& b) { return a.top < b.top; });
    // The lines of controls, each with whether it holds buttons only.
    std::vector<Span> lines;
    for (const Span& span : list) {
      if (!lines.empty() && span.top <= lines.back().bottom) {
        lines.back().bottom = std::max(lines.back().bottom, span.bottom);
        lines.back().button = lines.back().button && span.button;
      } else {
        lines.push_back(span);
      }
    }
    // Above the first line too; below the last one the spare room may lie, and so above a
    // last line of buttons (a dialog's, at its bottom edge by design).
    int bottom = 0;
    for (std::size_t line = 0; line < lines.size(); ++line) {
      const bool lastButtons = line + 1 == lines.size() && lines[line].button;
      if (lines[line].top - bottom > band && !lastButtons)
        faults << QStringLiteral("%1: empty band of %2 pixels at %3")
                      .arg(owner->objectName())
                      .arg(lines[line].top - bottom)
                      .arg(bottom);
      bottom = lines[line].bottom;
    }
  }
  return faults;
}

// The columns of the window's lists whose caption or cell text is wider than the column
// ("Kur…", "Oberhofer Th…"): captions always, cells of the rows a first look shows.
QStringList CutColumns(QWidget* window) {
  QStringList faults;
  for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
    if (!view->isVisibleTo(window) || !view->model()) continue;
    auto* tree = qobject_cast<QTreeView*>(view);
    auto* table = qobject_cast<QTableView*>(view);
    QHeaderView* header = tree ? tree->header() : table ? table->horizontalHeader() : nullptr;
    if (!header || header->isHidden()) continue;
    const QAbstractItemModel* model = view->model();
    const QString name =
        view->parentWidget() && qobject_cast<grid::View*>(view->parentWidget()->parentWidget())
            ? view->parentWidget()->parentWidget()->objectName()
            : view->objectName();
    // Columns that run past the list's right edge while the window could still grow to show
    // them ("Status" showing "ang" at the edge of a list in a window half the screen's width).
    const int overflow = header->length() - view->viewport()->width();
    const int room =
        window->screen()->availableGeometry().width() - window->frameGeometry().width();
    if (overflow > 0 && overflow <= room)
      faults << QStringLiteral("%1 scrolls sideways by %2 with %3 to spare beside the window")
                    .arg(name)
                    .arg(overflow)
                    .arg(room);
    std::vector<QModelIndex> rows;
    for (QModelIndex row = model->index(0, 0); row.isValid() && rows.size() < 50;
         row = tree ? tree->indexBelow(row) : model->index(row.row() + 1, 0))
      rows.push_back(row);
    for (int section = 0; section < header->count(); ++section) {
      if (header->isSectionHidden(section) || header->sectionSize(section) == 0) continue;
      const QString caption = model->headerData(section, Qt::Horizontal).toString();
      if (!caption.isEmpty() && header->sectionSize(section) < header->sectionSizeHint(section))
        faults << QStringLiteral("%1: caption \"%2\" cut: %3 < %4")
                      .arg(name, caption)
                      .arg(header->sectionSize(section))
                      .arg(header->sectionSizeHint(section));
      for (const QModelIndex& row : rows) {
        if (tree && tree->isFirstColumnSpanned(row.row(), row.parent())) continue;
        const QModelIndex cell = row.siblingAtColumn(section);
        const QString text = cell.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        const int needed = view->fontMetrics().horizontalAdvance(text) + 6;
        if (needed > view->visualRect(cell).width())
          faults << QStringLiteral("%1: \"%2\" cut in column \"%3\": %4 < %5")
                        .arg(name, text, caption)
                        .arg(view->visualRect(cell).width())
                        .arg(needed);
      }
    }
  }
  return faults;
}

// The messages of the window's checks that say a field must not be empty and name it otherwise
// than its caption reads ("Name1 darf nicht leer sein." beside "Nachname").
QStringList MisnamedFields(QWidget* window) {
  QStringList faults;
  const auto* checks = dynamic_cast<const TfmBaseChecks*>(window);
  if (!checks) return faults;
  const QString empty = QStringLiteral(" darf nicht leer sein.");
  for (const auto& [key, message] : checks->ControlMessages) {
    const auto* control = window->findChild<QWidget*>(key);
    if (!control || !message.endsWith(empty)) continue;
    const QString caption = qdl::fieldCaption(control);
    QString named = message.chopped(empty.size());
    if (named.startsWith(QStringLiteral("Die ")) || named.startsWith(QStringLiteral("Der ")) ||
        named.startsWith(QStringLiteral("Das ")))
      named = named.mid(4);
    // A caption of several fields ("Zeitraum von - bis") names none alone.
    if (!caption.isEmpty() && !caption.contains(QStringLiteral(" - ")) && named != caption)
      faults << QStringLiteral("%1: \"%2\" beside \"%3\"").arg(key, message, caption);
  }
  return faults;
}

// Buttons out of reach: behind a tool bar's "»", or cut off by the panel that holds them.
QStringList HiddenButtons(QWidget* window) {
  QStringList faults;
  for (QToolBar* bar : window->findChildren<QToolBar*>()) {
    const auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
    if (bar->isVisibleTo(window) && more && more->isVisibleTo(window))
      faults << QStringLiteral("%1 hides buttons behind \u00bb").arg(bar->objectName());
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    QWidget* holder = button->parentWidget();
    if (!button->isVisibleTo(window) || button->text().isEmpty() || !holder ||
        InScrollArea(button, window))
      continue;
    if (!holder->rect().contains(button->geometry()))
      faults << QStringLiteral("%1 cut off by %2").arg(Describe(button), holder->objectName());
  }
  return faults;
}

// The last line of an edit window's page (of the page that reaches lowest, where it has several)
// with more than a line of empty room below it: the window is taller than what it shows.
QStringList EmptyBelow(QWidget* window) {
  QStringList faults;
  if (!dynamic_cast<TfmBaseEdit*>(window)) return faults;
  const int line = QLineEdit().sizeHint().height() + 12;
  for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
    if (!pages->isVisibleTo(window)) continue;
    int least = std::numeric_limits<int>::max();
    for (int page = 0; page < pages->count(); ++page) {
      QWidget* content = pages->widget(page);
      if (!pages->isTabVisible(page) || !content->layout()) continue;
      // Each page laid out as it shows in the window, shown or not.
      content->layout()->setGeometry(QRect(QPoint(), pages->currentWidget()->size()));
      int bottom = 0;
      for (QWidget* widget : content->findChildren<QWidget*>()) {
        // A label without a text yet holds the line of a text to come (an account's name).
        if (!widget->isVisibleTo(content) || widget->isWindow() ||
            !(IsBlock(widget) || qobject_cast<QLabel*>(widget)))
          continue;
        bottom = std::max(bottom, widget->mapTo(content, QPoint(0, widget->height())).y());
      }
      least = std::min(least, pages->currentWidget()->height() - bottom);
    }
    if (least != std::numeric_limits<int>::max() && least > line)
      faults << QStringLiteral("%1: %2 pixels empty below the last line")
                    .arg(pages->objectName())
                    .arg(least);
  }
  return faults;
}

// A panel that scrolls up and down for a sliver ("Adresse Detail" by 57 pixels, less than two
// lines of fields), or though the screen's free area below the window has room for what it lacks.
QStringList NeedlessScrolling(QWidget* window) {
  QStringList faults;
  const int room =
      std::max(2 * (QLineEdit().sizeHint().height() + 12),
               window->screen()->availableGeometry().height() - window->frameGeometry().height());
  for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
    if (!area->isVisibleTo(window) || !area->widget()) continue;
    const int lacking = area->widget()->minimumSizeHint().height() - area->viewport()->height();
    if (lacking <= 0 || lacking > room) continue;
    faults << QStringLiteral("%1 scrolls up and down: %2 high in %3")
                  .arg(area->objectName())
                  .arg(area->widget()->minimumSizeHint().height())
                  .arg(area->viewport()->height());
  }
  return faults;
}

QStringList Faults(QWidget* window) {
  return CutCaptions(window) + UnlabelledLanguages(window) + SidewaysScrolling(window) +
         CutColumns(window) + WideShortFields(window) + EmptyBands(window) + HiddenButtons(window) +
         NeedlessScrolling(window);
}

// The window as a picture in the folder QDL_WINDOWFIT_SHOTS names, where it names one: a person
// looks at what the checks passed.
void SaveShot(QWidget* window, const QString& name) {
  if (const QByteArray shots = qgetenv("QDL_WINDOWFIT_SHOTS"); !shots.isEmpty())
    window->grab().save(
        QDir(QString::fromLocal8Bit(shots)).filePath(name + QStringLiteral(".png")));
}

// Every page of every page control in turn, so that the controls of hidden pages are laid out.
// A window keeps the width it opened with on each of its pages ("Kurs Detail" grew from 558 to
// 869 pixels on "Teilnehmer").
QStringList CutCaptionsOnEveryPage(QWidget* window) {
  QStringList faults = Faults(window) + EmptyBelow(window);
  const int width = window->width();
  for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
    if (!pages->isVisibleTo(window)) continue;
    const int current = pages->currentIndex();
    for (int page = 0; page < pages->count(); ++page) {
      if (!pages->isTabVisible(page) || page == current) continue;
      pages->setCurrentIndex(page);
      // The page laid out, and the window grown where it asks for room.
      QCoreApplication::sendPostedEvents();
      QCoreApplication::sendPostedEvents();
      if (window->width() != width)
        faults << QStringLiteral("page %1 changes the window's width from %2 to %3")
                      .arg(pages->widget(page)->objectName())
                      .arg(width)
                      .arg(window->width());
      faults << Faults(window);
      SaveShot(window,
               QStringLiteral("%1-%2-%3").arg(window->objectName(), pages->objectName()).arg(page));
    }
    pages->setCurrentIndex(current);
  }
  faults.removeDuplicates();
  return faults;
}

class WindowFit : public testing::Test {
 protected:
  void SetUp() override {
    UseSmallScreen();
    shelltest::TestApplication();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(),
              QRect(0, 0, kScreenWidth, kScreenHeight));
    ASSERT_TRUE(config_.isValid() && data_.isValid());
    qdl::setDataFolder(data_.path());
    database_ = std::make_unique<testsupport::TestDatabase>();
    QFile::remove(database_->path());
    ASSERT_TRUE(QFile::copy(startuptest::TemplateDatabase().path(), database_->path()));
    qdl::registerProgramParts();
    QFile::setPermissions(database_->path(), QFile::ReadOwner | QFile::WriteOwner);
    connection_ = database_->connect();
    testsupport::UseForRecords(connection_.get());
    BaseConfig.Supervisor = true;
    BaseConfig.CurrentYear = 2026;
    // The accounting's record classes belong to a company there.
    BaseConfig.FirmaID = QStringLiteral("1");

    qdl::setIniConfigFolder(config_.path());
    qdl::installQtScreenLayout();
    qdl::installScreenFit();
    qdl::initializeIniFiles();
    WriteSettings({});
    qdl::setMessageDialogService(dialogs_);
  }
  void TearDown() override {
    testsupport::processDeletes();
    shelltest::PutBackProgramHooks();
    sport_.reset();
    qdl::setMessageDialogService(nullptr);
    BaseConfig = TBaseConfig{};
    if (connection_) connection_->close();
    qdl::finalizeIniFiles();
    qdl::setIniConfigFolder({});
    qdl::setScreenLayout(nullptr);
    qdl::setDataFolder({});
  }

  // Setting.Ini with the given window positions, loaded as the program loads it.
  void WriteSettings(const QByteArray& positions) {
    QFile setting(QDir(config_.path()).filePath(QStringLiteral("Setting.Ini")));
    ASSERT_TRUE(setting.open(QIODevice::WriteOnly | QIODevice::Truncate));
    setting.write("[Fensterpositionen]\n" + positions);
    setting.close();
    QFile global(QDir(config_.path()).filePath(GlobalIniFileName()));
    ASSERT_TRUE(global.open(QIODevice::WriteOnly | QIODevice::Truncate));
    global.close();
    ASSERT_TRUE(OpenIniFiles());
    LoadLayoutSettings();
    ASSERT_NE(qdl::windowPositionList(), nullptr);
  }

  // Checks the shown window and closes it.
  void Check(QWidget* window, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_NE(window, nullptr);
    checked_ << name;
    // The window settles: its layout, its size where its content asks for more, and its place
    // once its frame is known; what its timers held while it read runs now.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    const QRect screen = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << QStringLiteral("frame %1,%2 %3x%4, at least %5x%6")
                                               .arg(frame.x())
                                               .arg(frame.y())
                                               .arg(frame.width())
                                               .arg(frame.height())
                                               .arg(window->minimumSizeHint().width())
                                               .arg(window->minimumSizeHint().height())
                                               .toStdString();
    const QStringList misnamed = MisnamedFields(window);
    EXPECT_TRUE(misnamed.isEmpty()) << misnamed.join(QLatin1Char('\n')).toStdString();
    const QStringList cut = CutCaptionsOnEveryPage(window);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    // Every page seen, the lists of each fitted: still on the screen.
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << "after the pages: " << window->frameGeometry().width() << "x"
        << window->frameGeometry().height();
    SaveShot(window, name);
    // Made as large as the screen, as a user may make it or a stored size opens it: the spare
    // room lies below or beside the controls, not in bands between them.
    if (!window->isMaximized()) {
      const QSize frameMargins = window->frameGeometry().size() - window->size();
      window->resize(window->size().expandedTo(screen.size() - frameMargins));
      QCoreApplication::sendPostedEvents();
      QCoreApplication::sendPostedEvents();
      const QStringList bands = EmptyBands(window);
      SaveShot(window, name + QStringLiteral("-enlarged"));
      EXPECT_TRUE(bands.isEmpty()) << "enlarged: " << bands.join(QLatin1Char('\n')).toStdString();
    }
    QPointer<QWidget> guard = window;
    window->close();
    testsupport::processDeletes();
    if (guard && !guard->testAttribute(Qt::WA_DeleteOnClose)) delete guard.data();
    testsupport::processDeletes();
  }

  QWidget* OpenedWindow(qdl::BaseForm* form) { return dynamic_cast<QWidget*>(form); }

  // The list and, where it has one, the new-record window of the record class.
  // The accounting system's records (their tables are not in the program's database) open on its
  // stand-in, as the program opens them on its Quarn link.
  void CheckRecordClass(const QString& name) {
    const qdl::RecordClass* recordClass = qdl::RecordClassRegistry::Instance().Find(name);
    ASSERT_NE(recordClass, nullptr) << name.toStdString();
    std::unique_ptr<TBaseVKey> record = recordClass->create(connection_.get());
    if (!HasTable(*connection_, record->GetTableName())) {
      if (!quarn_) {
        quarnDatabase_ = std::make_unique<testsupport::QuarnStandIn>();
        quarn_ = quarnDatabase_->connect();
      }
      ASSERT_TRUE(HasTable(*quarn_, record->GetTableName())) << name.toStdString();
      record = recordClass->create(quarn_.get());
    }
    CheckRecord(std::move(record));
  }
  static bool HasTable(db::Connection& connection, const QString& table) {
    auto query = connection.prepare(
        QStringLiteral("select 1 from rdb$relations where rdb$relation_name = upper('%1')")
            .arg(table));
    query->open();
    return query->next();
  }
  void CheckRecord(std::unique_ptr<TBaseVKey> record) {
    qdl::FormRegistry& forms = qdl::FormRegistry::Instance();
    if (forms.IsRegistered(record->SearchFormClass) &&
        !checked_.contains(record->SearchFormClass)) {
      qdl::guarded([&] { record->ShowForm(0); });
      Check(OpenedWindow(record->fmSearchForm()), record->SearchFormClass);
    }
    if (record->HasEditForm() && forms.IsRegistered(record->EditFormClass) &&
        !checked_.contains(record->EditFormClass)) {
      qdl::guarded([&] { record->ShowEditForm(TEditMode::emNew, false); });
      Check(OpenedWindow(record->fmEditForm()), record->EditFormClass);
    }
  }

  // A sports event with three sportsmen and three expenses, in its edit window.
  QWidget* OpenSportWithRows();

  QTemporaryDir config_;
  QTemporaryDir data_;
  std::unique_ptr<TBaseVKey> sport_;
  std::unique_ptr<testsupport::TestDatabase> database_;
  std::unique_ptr<db::Connection> connection_;
  std::unique_ptr<testsupport::QuarnStandIn> quarnDatabase_;
  std::unique_ptr<db::Connection> quarn_;
  std::shared_ptr<testsupport::RecordingMessages> dialogs_ =
      std::make_shared<testsupport::RecordingMessages>();
  QStringList checked_;
};

TEST_F(WindowFit, EveryWindowFitsTheScreen) {
  TClassCollector collector;
  for (const qdl::MainMenuEntry& entry : qdl::mainMenuTable()) {
    const QString target = QString::fromLatin1(entry.target);
    const qdl::MainTargets& targets = qdl::MainTargets::Instance();
    switch (entry.way) {
      case qdl::OpenWay::Record:
        if (qdl::RecordClassRegistry::Instance().Find(target)) CheckRecordClass(target);
        break;
      case qdl::OpenWay::Overview:
        if (qdl::FormRegistry::Instance().IsRegistered(target) && !checked_.contains(target)) {
          qdl::guarded([&] { collector.ShowForm(target); });
          Check(OpenedWindow(qdl::FormRegistry::Instance().FindOpenForm(target)), target);
        }
        break;
      case qdl::OpenWay::Window:
        if (const qdl::WindowFactory* factory = targets.Window(target)) {
          QWidget* window = (*factory)();
          window->show();
          Check(window, target);
        }
        break;
      case qdl::OpenWay::Dialog:
        if (const qdl::WindowFactory* factory = targets.Dialog(target)) {
          QWidget* dialog = (*factory)();
          dialog->show();
          Check(dialog, target);
        }
        break;
      case qdl::OpenWay::Report:
        if (const qdl::ReportFactory* factory = targets.Report(target)) {
          std::unique_ptr<TfmBaseReportStart> report = (*factory)();
          report->FormCreate();
          qdl::guarded([&] { report->InitForm(); });
          report->show();
          Check(report.release(), target);
        }
        break;
      default:
        break;
    }
  }
  // The windows reached through lookups and other windows.
  for (const QString& name : qdl::RecordClassRegistry::Instance().Names()) CheckRecordClass(name);
  CheckRecord(qdl::createRecord<TOperator>(connection_.get()));
  CheckRecord(qdl::createRecord<TProgrammhilfe>(connection_.get()));
  CheckRecord(qdl::createRecord<TVorbelegung>(connection_.get()));
  QStringList unchecked;
  for (const QString& formClass : qdl::FormRegistry::Instance().RegisteredClasses())
    if (!checked_.contains(formClass)) unchecked << formClass;
  // The plain list is opened too: the accounting system's addresses have no list of their own.
  EXPECT_EQ(unchecked, (QStringList{"TfmBaseEditMaster"})) << "every registered window is opened";
}

// The address window and the member overview, stored as maximised: they open maximised on the
// screen, and the overview, which keeps its size, stores the state again when it closes.
TEST_F(WindowFit, AWindowStoredMaximisedOpensMaximisedAndStaysSo) {
  WriteSettings("fmAdresseEdit=0,0,M\nfmMitgliedschaftUebersicht=0,0,M\n");
  const qdl::RecordClass* addresses =
      qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TAdresse"));
  ASSERT_NE(addresses, nullptr);
  std::unique_ptr<TBaseVKey> address = addresses->create(connection_.get());
  qdl::guarded([&] { address->ShowEditForm(TEditMode::emNew, false); });
  TClassCollector collector;
  qdl::guarded([&] { collector.ShowForm(QStringLiteral("TfmMitgliedschaftUebersicht")); });
  QCoreApplication::sendPostedEvents();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (QWidget* window : {OpenedWindow(address->fmEditForm()),
                          OpenedWindow(qdl::FormRegistry::Instance().FindOpenForm(
                              QStringLiteral("TfmMitgliedschaftUebersicht")))}) {
    ASSERT_NE(window, nullptr);
    SCOPED_TRACE(window->objectName().toStdString());
    // The platform hands the maximised geometry over in an event of its own, after the window's
    // own work at its showing; the deadline only bounds a hang.
    for (QDeadlineTimer deadline(60000);
         window->frameGeometry().width() != screen.width() && !deadline.hasExpired();)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(screen.contains(window->frameGeometry()));
    EXPECT_EQ(window->frameGeometry().width(), screen.width()) << "it takes the screen's width";
    window->close();
  }
  testsupport::processDeletes();
  EXPECT_EQ(
      qdl::iniListValue(*qdl::windowPositionList(), QStringLiteral("fmMitgliedschaftUebersicht")),
      QStringLiteral("0,0,M"));
}

// A window nearly as large as the screen whose stored place lies off the desktop is centred:
// its client area at 1,20 put the title bar above the screen, out of reach of the mouse. Placed,
// not yet moved by anything after, its title bar lies on the screen.
TEST_F(WindowFit, AWindowPlacedFromItsEntryKeepsItsTitleBarOnTheScreen) {
  WriteSettings("fmGross=-3000,-3000\n");
  QWidget window;
  window.setObjectName(QStringLiteral("fmGross"));
  window.resize(kScreenWidth - 2, kScreenHeight - 40);
  window.show();
  QCoreApplication::sendPostedEvents();
  qdl::WidgetWindow placeable(&window, qdl::WidgetWindow::Kind::Window);
  RestoreWindowPosition(placeable);
  const QRect frame = window.frameGeometry();
  const QRect screen = window.screen()->availableGeometry();
  EXPECT_GE(frame.top(), screen.top()) << "the title bar on the screen, at " << frame.y();
  EXPECT_GE(frame.left(), screen.left()) << frame.x();
}

// A shown window that grows past the screen's edge (its lists filled after it was placed) or
// is put with its title bar above the screen comes back onto the screen: the membership window
// opened with its title bar out of reach.
TEST_F(WindowFit, AShownWindowThatLeavesTheScreenComesBack) {
  QWidget window;
  window.setObjectName(QStringLiteral("fmWaechst"));
  window.resize(500, 300);
  window.move(200, 400);
  window.show();
  QCoreApplication::sendPostedEvents();
  const QRect screen = window.screen()->availableGeometry();
  ASSERT_TRUE(screen.contains(window.frameGeometry()));
  window.resize(500, kScreenHeight - 100);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(screen.contains(window.frameGeometry()))
      << "grown: " << window.frameGeometry().y() << "+" << window.frameGeometry().height();
  window.move(200, -20);
  QCoreApplication::sendPostedEvents();
  EXPECT_GE(window.frameGeometry().top(), screen.top()) << "the title bar on the screen";
  window.move(300, 50);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(window.pos(), QPoint(300, 50)) << "a place on the screen stays";
  // Pushed partly past the screen's left or right edge (to see what lies beneath, or on the way
  // to another screen), its title bar still on the screen: it stays where it was put.
  for (const QPoint place : {QPoint(screen.left() - 250, 60), QPoint(screen.right() - 200, 70)}) {
    window.move(place);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window.pos(), place) << "a place the user chose stays";
  }
}

// The overviews open with room for rows, the course list's and the contract overview's filters
// in two lines without a scroll bar, and the services overview's columns as wide as their
// captions.
TEST_F(WindowFit, OverviewsOpenWithRoomAndTheirFiltersInSight) {
  TClassCollector collector;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const char* overview : {"TfmKurs_TeilnehmerUebersicht", "TfmKurs_BetreuerUebersicht",
                               "TfmSport_TeilnehmerUebersicht", "TfmSport_BetreuerUebersicht",
                               "TfmPersonal_VertragUebersicht", "TfmDiensteUebersicht"}) {
    SCOPED_TRACE(overview);
    const QString name = QString::fromLatin1(overview);
    QWidget* window = nullptr;
    if (const qdl::WindowFactory* factory = qdl::MainTargets::Instance().Window(name)) {
      window = (*factory)();
      window->show();
    } else {
      qdl::guarded([&] { collector.ShowForm(name); });
      window = OpenedWindow(qdl::FormRegistry::Instance().FindOpenForm(name));
    }
    ASSERT_NE(window, nullptr);
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(window->height(), screen.height() * 2 / 3) << "rows to work with";
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("paFiltersScroll")), nullptr)
        << "the filters need no scrolling";
    if (auto* header = window->findChild<QHeaderView*>();
        header && name == "TfmDiensteUebersicht") {
      for (int section = 0; section < header->count(); ++section) {
        if (!header->isSectionHidden(section)) {
          EXPECT_GE(header->sectionSize(section), header->sectionSizeHint(section)) << section;
        }
      }
    }
    Check(window, name);
  }
  auto kurs =
      qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TKurs"))->create(connection_.get());
  qdl::guarded([&] { kurs->ShowForm(0); });
  QWidget* list = OpenedWindow(kurs->fmSearchForm());
  ASSERT_NE(list, nullptr);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(list->findChild<QWidget*>(QStringLiteral("paFiltersScroll")), nullptr)
      << "the course list's filters need no scrolling";
  Check(list, QStringLiteral("TfmKursSearch"));
}

// A sports event with participants and expenses, opened as the user opens it: its lists show
// their columns and cells whole ("Status" read "ang", "Honorar" "150," at the edge of lists
// that scrolled sideways in a window of half the screen's width).
TEST_F(WindowFit, AnEventWithRowsShowsItsListsWhole) {
  QWidget* window = OpenSportWithRows();
  ASSERT_NE(window, nullptr);
  // The amounts' captions stand over them, at the right ("Honorar" stood 770 px to their left
  // at the start of the stretched last column).
  auto* expenses = window->findChild<QTreeWidget*>(QStringLiteral("dxAbrechnung"));
  ASSERT_NE(expenses, nullptr);
  for (int column = 0; column < expenses->columnCount(); ++column) {
    if (!(expenses->topLevelItem(0)->textAlignment(column) & Qt::AlignRight)) continue;
    EXPECT_TRUE(expenses->headerItem()->textAlignment(column) & Qt::AlignRight)
        << expenses->headerItem()->text(column).toStdString();
  }
  Check(window, QStringLiteral("TfmSportEdit with rows"));
}

// The window opens as wide as the list of the sportsmen needs, on whichever page; the window the
// user then narrowed keeps his width when he comes back to that page (it grew back to the
// screen's width every time).
TEST_F(WindowFit, AWindowTheUserNarrowedKeepsItsWidthWhenItsWideListShowsAgain) {
  QWidget* window = OpenSportWithRows();
  ASSERT_NE(window, nullptr);
  const QPointer<QWidget> guard(window);
  auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pcDetail"));
  QWidget* sportsmen = window->findChild<QWidget*>(QStringLiteral("tsTeilnehmer"));
  ASSERT_TRUE(pages && sportsmen);
  QCoreApplication::sendPostedEvents();
  const int opened = window->width();
  pages->setCurrentWidget(sportsmen);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(window->width(), opened) << "the list's columns widened the window as it opened";
  const int narrowed = window->minimumSizeHint().width();
  ASSERT_LT(narrowed, opened);
  window->resize(narrowed, window->height());
  QCoreApplication::sendPostedEvents();
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QCoreApplication::sendPostedEvents();
    pages->setCurrentWidget(sportsmen);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(window->width(), narrowed) << "back from page " << page;
  }
  if (guard) guard->close();
  testsupport::processDeletes();
}

// With the one data language a site starts with, the windows of names in several languages
// have no empty room where the other languages' lines would be ("Land Detail" had 115 pixels
// below "Ländervorwahl").
TEST_F(WindowFit, WindowsOfOneDataLanguageHaveNoEmptyRoom) {
  BaseConfig.LanguageActive = {true, false, false, false, false};
  for (const char* name :
       {"TLand", "TWaehrung", "TFunktion", "TTaetigkeit", "TVerwandschaftsgrad", "TEigenschaft"}) {
    const qdl::RecordClass* recordClass =
        qdl::RecordClassRegistry::Instance().Find(QString::fromLatin1(name));
    ASSERT_NE(recordClass, nullptr) << name;
    std::unique_ptr<TBaseVKey> record = recordClass->create(connection_.get());
    qdl::guarded([&] { record->ShowEditForm(TEditMode::emNew, false); });
    Check(OpenedWindow(record->fmEditForm()), QString::fromLatin1(name));
  }
}

QWidget* WindowFit::OpenSportWithRows() {
  connection_->executeImmediate(QStringLiteral(
      "execute block as declare i integer = 0; begin "
      "insert into SPORT (ID, RVS, VKEY, DATUM_VON, DATUM_BIS) values (900003, 0, "
      "  'Schwimmen im Hallenbad Meran', date '2026-03-02', date '2026-03-30'); "
      "while (i < 3) do begin "
      "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME) values (901000 + :i, 0, "
      "    'OBERHOFER' || :i, 'Oberhofer-Tschurtschenthaler', 'Maximilian Thomas'); "
      "  insert into SPORT_ABRECHNUNG (ID, RVS, SPORT_ID, ADRESSE_ID, DATUM, SPESEN_ART, MENGE, "
      "    PREIS, BETRAG, IS_ABGERECHNET) values (904000 + :i, 0, 900003, 901000 + :i, "
      "    date '2026-03-02', 0, 10, 15, 150, 0); "
      "  insert into SPORT_TEILNEHMER (ID, RVS, SPORT_ID, ADRESSE_ID, BETRAG, IS_BEZAHLT, "
      "    STATUS) values (905000 + :i, 0, 900003, 901000 + :i, 1250.5, 0, :i); "
      "  i = i + 1; end end"));
  const qdl::RecordClass* sports =
      qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TSport"));
  if (!sports) return nullptr;
  sport_ = sports->create(connection_.get());
  if (!sport_->FindByID(900003)) return nullptr;
  qdl::guarded([&] { sport_->ShowEditForm(TEditMode::emChange, false); });
  return OpenedWindow(sport_->fmEditForm());
}

// Typing in the country window, field after field, with the messages the checks show on the
// way (the empty key at the start, an unknown currency key): the window keeps its size and
// every field its place. The message line once sized the window, so the fields moved sideways
// with each message.
TEST_F(WindowFit, TheCountryWindowStaysStillWhileTheUserTypes) {
  const qdl::RecordClass* countries =
      qdl::RecordClassRegistry::Instance().Find(QStringLiteral("TLand"));
  ASSERT_NE(countries, nullptr);
  std::unique_ptr<TBaseVKey> land = countries->create(connection_.get());
  qdl::guarded([&] { land->ShowEditForm(TEditMode::emNew, false); });
  QWidget* window = OpenedWindow(land->fmEditForm());
  ASSERT_NE(window, nullptr);
  const QPointer<QWidget> guard(window);
  QCoreApplication::sendPostedEvents();
  QList<QLineEdit*> fields;
  for (QLineEdit* edit : window->findChildren<QLineEdit*>())
    if (edit->isVisibleTo(window)) fields << edit;
  ASSERT_GE(fields.size(), 10);
  const auto places = [&] {
    QStringList texts{QStringLiteral("window %1,%2 %3x%4")
                          .arg(window->x())
                          .arg(window->y())
                          .arg(window->width())
                          .arg(window->height())};
    for (const QLineEdit* edit : fields) {
      const QPoint at = edit->mapTo(window, QPoint(0, 0));
      texts << QStringLiteral("%1 %2,%3 %4x%5")
                   .arg(edit->objectName())
                   .arg(at.x())
                   .arg(at.y())
                   .arg(edit->width())
                   .arg(edit->height());
    }
    return texts;
  };
  const QStringList before = places();
  const auto* message = window->findChild<QLabel*>(QStringLiteral("laErrorMessage"));
  ASSERT_NE(message, nullptr);
  QStringList messages{message->text()};
  for (QLineEdit* edit : fields) {
    SCOPED_TRACE(edit->objectName().toStdString());
    edit->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(places(), before) << "on entering the field";
    QTest::keyClicks(edit, QStringLiteral("Ab1"));
    QCoreApplication::processEvents();
    EXPECT_EQ(places(), before) << "after typing";
    messages << message->text();
  }
  messages.removeAll(QString());
  messages.removeDuplicates();
  EXPECT_EQ(messages, (QStringList{"Länderkennzeichen darf nicht leer sein.",
                                   "Der eingegebene Schlüssel existiert nicht!"}))
      << "the messages that once moved the fields";
  if (guard) guard->close();
  testsupport::processDeletes();
}

// The sports event's and the holiday turn's windows, each on its participants' page, and the
// escort service's window need no scrolling on a desktop of 1366 x 768 that keeps a title bar and
// a panel of its own: their pages scrolled there, the window asking for 760 of the screen's 768
// pixels.
TEST_F(WindowFit, TheEventWindowsFitBesideATitleBarAndAPanel) {
  constexpr int kTitleBar = 36;
  constexpr int kPanel = 32;
  const struct {
    const char* recordClass;
    const char* page;
  } windows[] = {{"TSport", "tsTeilnehmer"},
                 {"TFerienturnus", "tsTeilnehmer"},
                 {"TBegleitdienst", "tsBegleitdienst"}};
  for (const auto& window : windows) {
    SCOPED_TRACE(window.recordClass);
    const qdl::RecordClass* recordClass =
        qdl::RecordClassRegistry::Instance().Find(QString::fromLatin1(window.recordClass));
    ASSERT_NE(recordClass, nullptr);
    std::unique_ptr<TBaseVKey> record = recordClass->create(connection_.get());
    qdl::guarded([&] { record->ShowEditForm(TEditMode::emNew, false); });
    QWidget* form = OpenedWindow(record->fmEditForm());
    ASSERT_NE(form, nullptr);
    auto* page = form->findChild<QWidget*>(QString::fromLatin1(window.page));
    ASSERT_NE(page, nullptr);
    if (auto* pages = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
      pages->setCurrentWidget(page);
    QCoreApplication::sendPostedEvents();
    EXPECT_LE(form->minimumSizeHint().height(), kLaptopHeight - kTitleBar - kPanel);
    EXPECT_TRUE(form->findChildren<QScrollArea*>().isEmpty());
    Check(form, QString::fromLatin1(window.recordClass));
  }
}

}  // namespace test_window_fit

// The operator's button bar: its rows of Rechte_Speedmenu, its buttons tied to their actions,
// and their placement in wrapping rows.

#include "framework/data/uBaseConfig.h"
#include "framework/sql/uSqlConditions.h"
#include "shell/uBenutzerRechte.h"
#include "shell/uRechteTables.h"

#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QPalette>
#include <QtWidgets/QFrame>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace {

constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 54;
// A button is as wide as its caption; only a caption beyond this width is shortened.
constexpr int kCaptionWidth = 200;
constexpr int kGapWidth = 8;
constexpr int kRowHeight = 60;
constexpr int kMargin = 6;
// Dynamic property that marks the widgets the bar created, so that a rebuild deletes these and
// leaves the panel's other children alone.
const char* const kBarControl = "qdlBarControl";

// The rule of the bar: characters go from the end until the text and "..." fit.
QString shortenCaption(const QString& caption, const QFontMetrics& metrics) {
  // A caption of exactly 200 stays whole; one of 201 loses characters until it fits together with
  // the dots. When not even one character fits, the dots alone remain.
  if (metrics.horizontalAdvance(caption) <= kCaptionWidth) return caption;
  QString text = caption;
  const QString dots = QStringLiteral("...");
  while (!text.isEmpty() && metrics.horizontalAdvance(text + dots) > kCaptionWidth) text.chop(1);
  return text + dots;
}

// An "&" in a caption is shown as itself, never as the accelerator of the next character.
QString displayText(const QString& caption) {
  QString text = caption;
  return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

QWidget* GetOwnerForm(QWidget* Control) {
  for (QWidget* widget = Control; widget; widget = widget->parentWidget())
    if (widget->isWindow() && widget != Control) return widget;
  return Control;
}

std::vector<QPointer<QWidget>>& tBenutzerRechte::GetBarControlList(QWidget* Panel) {
  const QString key = GetOwnerForm(Panel)->objectName() + u'.' + Panel->objectName();
  // The first access creates an empty list. References into a std::map survive later insertions,
  // so BuildButtonBar can hold one throughout. Panels that share both object names share one list.
  return ButtonPanels[key];
}

void tBenutzerRechte::BuildButtonBar(const TActionList& ActionList, QWidget* Panel,
                                     const QStringList& DefaultButtons, const QIcon& DefaultImage) {
  auto& controls = GetBarControlList(Panel);
  controls.clear();
  // Deletion goes by the property and not by the list, because the top bevel is a bar control that
  // is not entered in the list. findChildren returns a list of its own, so the loop can delete as
  // it goes.
  for (QWidget* child : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->property(kBarControl).toBool()) delete child;

  std::map<int, QString> actionKeys;
  for (bool row = ActionTable->Open(BuildSqlCondition(
           QStringLiteral("actionlist"), QStringLiteral("="), QStringLiteral("1"), false, true));
       row; row = ActionTable->Next())
    actionKeys.emplace(ActionTable->ID, ActionTable->VKey);
  ActionTable->Close();

  struct Entry {
    QString name;  // normalised, "-" for a separator
    QString caption;
  };
  std::vector<Entry> entries;
  for (bool row = SpeedmenuTable->Open(
           BuildSqlConditionInt(QStringLiteral("Operator_ID"), QStringLiteral("="), OperatorID),
           BuildOrderByClause(QStringLiteral("Reihenfolge"), QStringLiteral("id")));
       row; row = SpeedmenuTable->Next()) {
    QString name = QStringLiteral("-");
    // -1 stands for a separator. An ID that is not in actionKeys yields an empty name, which gets
    // no button below but still counts as an entry, so the defaults are not seeded over it.
    if (SpeedmenuTable->RechteActionID != -1) {
      const auto found = actionKeys.find(SpeedmenuTable->RechteActionID);
      name = found == actionKeys.end() ? QString() : NormalizeActionName(found->second);
    }
    entries.push_back({name, SpeedmenuTable->Ersatzbeschreibung});
  }
  SpeedmenuTable->Close();

  if (entries.empty()) {
    for (const QString& defaultName : DefaultButtons) {
      const QString name = NormalizeActionName(defaultName);
      int actionID = -1;
      if (name != QLatin1String("-")) {
        actionID = 0;
        for (const auto& [id, vkey] : actionKeys)
          if (NormalizeActionName(vkey) == name) {
            actionID = id;
            break;
          }
      }
      SpeedmenuTable->Reset();
      SpeedmenuTable->OperatorID = OperatorID;
      SpeedmenuTable->RechteActionID = actionID;
      // The seeded rows share position 0, so reading them back by Reihenfolge and then id falls to
      // the id alone.
      SpeedmenuTable->Reihenfolge = 0;
      SpeedmenuTable->Ersatzbeschreibung.clear();
      SpeedmenuTable->WriteData();
      entries.push_back({name, QString()});
    }
  }

  const bool flat = !BaseConfig.NormalMenuStyle;
  QPalette palette = Panel->palette();
  palette.setColor(QPalette::Window, palette.color(flat ? QPalette::Button : QPalette::Dark));
  Panel->setPalette(palette);
  Panel->setAutoFillBackground(true);
  if (flat) {
    auto* top = new QFrame(Panel);
    top->setObjectName(QStringLiteral("BarTopBevel"));
    top->setProperty(kBarControl, true);
    top->setFrameShape(QFrame::HLine);
    top->setFrameShadow(QFrame::Sunken);
    top->setGeometry(0, 0, Panel->width(), 4);
    top->show();
  }

  const QFontMetrics metrics(Panel->font());
  for (const Entry& entry : entries) {
    if (entry.name == QLatin1String("-")) {
      if (!flat) {
        controls.emplace_back(nullptr);
        continue;
      }
      auto* bevel = new QFrame(Panel);
      bevel->setProperty(kBarControl, true);
      bevel->setFrameShape(QFrame::VLine);
      bevel->setFrameShadow(QFrame::Sunken);
      bevel->resize(2, kButtonHeight);
      bevel->hide();
      controls.emplace_back(bevel);
      continue;
    }
    QAction* action = nullptr;
    for (QAction* candidate : ActionList)
      if (candidate->isVisible() && NormalizeActionName(candidate->objectName()) == entry.name) {
        action = candidate;
        break;
      }
    // An action without an object name would match an empty entry name, hence the second test. An
    // action hidden at this moment gets no button until the bar is built again.
    if (!action || entry.name.isEmpty()) continue;
    auto* button = new QToolButton(Panel);
    button->setProperty(kBarControl, true);
    button->setAutoRaise(flat);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Besides tying clicks to the action, this writes the action's own text and icon into the
    // button, so it must come before apply().
    button->setDefaultAction(action);
    button->resize(kButtonWidth, kButtonHeight);
    button->hide();
    const QString caption = entry.caption;
    // The button takes text, hint and image from its action whenever the action changes;
    // the bar's own caption and the visibility of the action are put back after that.
    const auto apply = [button, action, caption, metrics, DefaultImage] {
      const QString hint = StripAccelerator(action->text());
      const QString text = caption.isEmpty() ? hint : caption;
      // Shortening works on the caption as it is seen, before displayText doubles each "&":
      // otherwise the doubled characters would count in the width and a cut could split a pair.
      const QString shown = shortenCaption(text, metrics);
      button->setText(displayText(shown));
      // What the style needs for the caption; never narrower than the bar's usual button.
      button->resize(std::max(kButtonWidth, button->sizeHint().width()), kButtonHeight);
      button->setToolTip(hint.isEmpty() ? text : hint);
      button->setIcon(action->icon().isNull() ? DefaultImage : action->icon());
    };
    apply();
    // The button is the connection's context, so deleting it in a rebuild also ends the
    // connection. The captures are copies because the lambdas outlive this call.
    QObject::connect(action, &QAction::changed, button, [apply, button, action] {
      apply();
      if (button->property("qdlArranged").toBool()) button->setVisible(action->isVisible());
    });
    controls.emplace_back(button);
  }
  ArrangeButtonBar(Panel);
}

// With a client width of 200 and buttons of 64, three stand at x = 6, 70 and 134. The fourth would
// end at 198 + 64 = 262, so it goes to x = 6, y = 66, and the panel needs a height of 66 + 60 =
// 126.
void tBenutzerRechte::ArrangeButtonBar(QWidget* Panel) {
  const int clientWidth = Panel->contentsRect().width();
  int x = kMargin;
  int y = kMargin;
  for (const QPointer<QWidget>& entry : GetBarControlList(Panel)) {
    QWidget* control = entry.data();
    const auto* button = qobject_cast<QToolButton*>(control);
    const int width = button ? button->width() : kGapWidth;
    // The bevel is 2 wide, so an offset of 3 centres it in the gap of 8.
    const int offset = control && !button ? 3 : 0;
    // Only a row that already holds something wraps; a narrow bar keeps its first row.
    if (x > kMargin && clientWidth < x + width) {
      x = kMargin;
      y += kRowHeight;
    }
    if (control != nullptr) {
      if (control->pos() != QPoint(x + offset, y)) control->move(x + offset, y);
      control->setProperty("qdlArranged", true);
      const QAction* action = button ? button->defaultAction() : nullptr;
      control->setVisible(action == nullptr || action->isVisible());
    }
    // A button whose action is hidden still takes up its width, so it can reappear without moving
    // the others.
    x += width;
  }
  // The height is only raised here: a panel that becomes wider and needs fewer rows keeps the
  // height it has.
  const int needed = y + kRowHeight;
  if (Panel->minimumHeight() < needed) Panel->setMinimumHeight(needed);
  if (Panel->height() < needed) Panel->resize(Panel->width(), needed);
}

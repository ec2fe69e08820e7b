/*
 * Moves values between the controls of a filter panel and the rows of a preset, as text under each
 * control's object name. presetControls decides which widgets count and in which order;
 * GetPresetValue and SetPresetValue translate between a control and its text. ApplyPreset finds
 * the preset, resets the panel and then fills it, while StorePanelValues goes the other way.
 * PanelPresets binds both to one panel and the operator logged in.
 */
#include "framework/ui/PresetPanels.h"

#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uVorbelegung.h"
#include "framework/ui/RadioGroup.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uEnhEditParse.h"

#include <QtCore/QSet>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

namespace {

bool IsKeptKind(const QWidget* control) {
  return qobject_cast<const QLineEdit*>(control) || qobject_cast<const QComboBox*>(control) ||
         qobject_cast<const qdl::RadioGroup*>(control) || qobject_cast<const QCheckBox*>(control);
}

// Combo boxes and spin boxes hold edits of their own, which are no controls of the panel.
bool IsInnerPart(const QWidget* widget, const QWidget* panel) {
  // Climbs from the parent up to the panel, which is not tested itself. The line edit inside an
  // editable combo box meets the combo box on the way and counts as inner; an edit in a plain
  // group box does not.
  for (const QWidget* outer = widget->parentWidget(); outer && outer != panel;
       outer = outer->parentWidget())
    if (IsKeptKind(outer) || qobject_cast<const QAbstractSpinBox*>(outer)) return true;
  return false;
}

// "2" gives 2; an empty text or one that is no number gives -1, which means no item chosen.
int IndexOf(const QString& text) {
  bool ok = false;
  const int index = text.toInt(&ok);
  return ok ? index : -1;
}

void SetEnhEditValue(TEnhEdit* edit, const QString& value) {
  // Typed fields show the separators of their own settings, so a kept number is read without
  // them.
  switch (edit->CheckMode()) {
    case CheckEdit::cInteger:
      // 0 is treated like no value: "15" sets 15, while "0", an empty text and an unreadable one
      // all clear the field.
      if (const auto number = qdl::parseInteger(RemoveThousandSeparators(value));
          number && *number != 0)
        edit->SetIntValue(*number);
      else
        edit->Clear();
      break;
    case CheckEdit::cReal:
      if (const auto number = qdl::parseFloat(RemoveThousandSeparators(value));
          number && *number != 0)
        edit->SetFloatValue(*number);
      else
        edit->Clear();
      break;
    case CheckEdit::cDate:
      if (const QDate date = qdl::parseDate(value); date.isValid())
        edit->SetDateValue(date);
      else
        edit->Clear();
      break;
    default:
      edit->SetStringValue(value);
      break;
  }
}

}  // namespace

QString GetPresetValue(QWidget* Control) {
  // The typed control is asked before QLineEdit, so that its checked text is taken and not the raw
  // text an edit would give.
  if (auto* enhEdit = qobject_cast<TEnhEdit*>(Control)) return enhEdit->GetStringValue();
  if (auto* edit = qobject_cast<QLineEdit*>(Control)) return edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(Control))
    return QString::number(combo->currentIndex());
  if (auto* group = qobject_cast<qdl::RadioGroup*>(Control))
    return QString::number(group->itemIndex());
  if (auto* check = qobject_cast<QCheckBox*>(Control))
    return check->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  return {};
}

void SetPresetValue(QWidget* Control, const QString& Value) {
  // Same order of kinds as in GetPresetValue, so a text goes back the way it was read. A check box
  // is ticked by exactly "TRUE"; any other text, the empty one included, clears it.
  if (auto* enhEdit = qobject_cast<TEnhEdit*>(Control))
    SetEnhEditValue(enhEdit, Value);
  else if (auto* edit = qobject_cast<QLineEdit*>(Control))
    edit->setText(Value);
  else if (auto* combo = qobject_cast<QComboBox*>(Control))
    combo->setCurrentIndex(IndexOf(Value));
  else if (auto* group = qobject_cast<qdl::RadioGroup*>(Control))
    group->setItemIndex(IndexOf(Value));
  else if (auto* check = qobject_cast<QCheckBox*>(Control))
    check->setChecked(Value == QLatin1String("TRUE"));
}

QList<QWidget*> qdl::presetControls(QWidget* panel) {
  QList<QWidget*> controls;
  if (!panel) return controls;
  // The focus chain of the window is a ring in tab order; the panel's controls may lie spread
  // over the ring when the tab order was changed.
  QSet<const QWidget*> seen{panel};
  // Starts behind the panel and ends at the first widget seen before, at the latest the panel
  // itself, so the ring is walked once.
  for (QWidget* widget = panel->nextInFocusChain(); widget && !seen.contains(widget);
       widget = widget->nextInFocusChain()) {
    seen.insert(widget);
    // Popup windows are left out even if their parent lies in the panel. Labels and buttons do get
    // into the list, but reading them gives an empty text and writing to them does nothing.
    if (!widget->isWindow() && panel->isAncestorOf(widget) && !IsInnerPart(widget, panel))
      controls << widget;
  }
  return controls;
}

bool ApplyPreset(TVorbelegung& Vorbelegung, QWidget* Panel, const QString& Operator,
                 qdl::PresetPick Pick, int PresetID) {
  if (!Panel) return false;
  const QString container = GetComponentPath(Panel);
  if (Pick == qdl::PresetPick::Choose) {
    if (!Vorbelegung.ShowSearchModal(QString(), TVorbelegung::ChoiceCondition(container, Operator)))
      return false;
    // The chosen record's ID goes through the Given branch, so a chosen preset and the standard
    // one fill the panel by the same steps.
    return ApplyPreset(Vorbelegung, Panel, Operator, qdl::PresetPick::Given, Vorbelegung.ID);
  }
  // Searched before any control is touched, so a miss leaves the operator's entries alone.
  if (!Vorbelegung.FindPreset(container, Operator, PresetID)) return false;

  const QList<QWidget*> controls = qdl::presetControls(Panel);
  // Empty values are not stored, so a preset has no row for a field that was empty when it was
  // saved. Without this reset such a field would keep its old content.
  for (QWidget* control : controls) SetPresetValue(control, QString());
  for (const auto& row : Vorbelegung.Komponenten->Rows()) {
    const QString name = row->Value(QStringLiteral("KOMPONENTENNAME")).toString();
    for (QWidget* control : controls) {
      if (control->objectName() == name) {
        SetPresetValue(control, row->Value(QStringLiteral("KOMPONENTENWERT")).toString());
        break;
      }
    }
  }
  return true;
}

void StorePanelValues(TVorbelegung& Vorbelegung, QWidget* Panel) {
  TVorbelegung_Komponente& rows = *Vorbelegung.Komponenten;
  for (QWidget* control : qdl::presetControls(Panel)) {
    const QString name = control->objectName();
    if (name.isEmpty()) continue;
    const QString value = GetPresetValue(control).trimmed();
    // Combo boxes, radio groups and check boxes never end here: they give at least "-1" or
    // "FALSE", so their unset state is stored too.
    if (value.isEmpty()) continue;
    int found = -1;
    for (int i = 0; i < rows.GetRowCount() && found < 0; ++i)
      if (rows.Rows()[i]->Value(QStringLiteral("KOMPONENTENNAME")).toString() == name) found = i;
    if (found >= 0) {
      // The row must be the current one before its fields are compared or changed; an unchanged
      // value is then not posted again.
      rows.GotoRow(found);
      if (rows.KOMPONENTENWERT == value) continue;
    } else {
      rows.NewRow();
      rows.KOMPONENTENNAME = name;
    }
    rows.KOMPONENTENWERT = value;
    rows.PostRow();
  }
}

namespace qdl {

PanelPresets::PanelPresets(QWidget* panel, db::Connection* connection)
    : panel_(panel), vorbelegung_(createRecord<TVorbelegung>(connection)) {}

PanelPresets::~PanelPresets() = default;

bool PanelPresets::ApplyStandard() {
  // ID 0 asks for the standard preset.
  return ApplyPreset(*vorbelegung_, panel_, BaseConfig.OperatorName, PresetPick::Given, 0);
}

void PanelPresets::SaveCurrent() {
  // The panel may have been deleted since; a new preset would have nothing to save.
  if (!panel_) return;
  auto parameters = std::make_unique<TVorbelegungStartParameter>();
  parameters->Operator = BaseConfig.OperatorName;
  parameters->Panel = panel_;
  vorbelegung_->ShowEditForm(TEditMode::emNew, true, std::move(parameters));
}

bool PanelPresets::Choose() {
  return ApplyPreset(*vorbelegung_, panel_, BaseConfig.OperatorName, PresetPick::Choose, 0);
}

}  // namespace qdl

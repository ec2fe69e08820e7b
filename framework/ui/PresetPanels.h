#pragma once
// Presets of filter panels (TVorbelegung): the values of a panel's input controls saved under a
// name and put back later. Typed input controls, plain edits, combo boxes, radio groups and
// check boxes are kept, under their component names; other controls are left alone. The
// controls are taken in tab order, nested ones included, but never the inner parts of another
// control (the edit of a combo box or spin box).
//
// An overview with a filter panel uses qdl::PanelPresets: on create it fills the panel from the
// operator's standard preset, "Filter abspeichern" saves the panel as a new preset and "Filter
// auswählen" lets the operator choose one.

#include "framework/data/uBaseParameters.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class TVorbelegung;

namespace db {
class Connection;
}

// Handed to TfmVorbelegungEdit: the operator a new preset belongs to and the panel whose values
// it saves. The panel may go while the window is open; it is then no longer read.
class TVorbelegungStartParameter : public TBaseParameters {
 public:
  QString Operator;
  QPointer<QWidget> Panel;
};

// The text a preset keeps for the control: the checked text of a typed input control (empty when
// invalid), the text of an edit, the item index of a combo box or radio group ("-1": none),
// "TRUE" or "FALSE" for a check box; empty for every other kind.
QString GetPresetValue(QWidget* Control);
// Puts a kept text back; an empty text resets the control (edits emptied, no item chosen, check
// box cleared). Integer, decimal and date fields take only a text that converts to a value other
// than 0 (numbers with or without thousands separators) and are emptied otherwise.
void SetPresetValue(QWidget* Control, const QString& Value);

namespace qdl {

// Where ApplyPreset takes its preset from: the given ID (else the standard preset), or the
// operator's choice from the list of the panel's presets.
enum class PresetPick { Given, Choose };

// The panel's controls in tab order, nested ones included, without inner parts of controls.
QList<QWidget*> presetControls(QWidget* panel);

}  // namespace qdl

// Fills the panel from a preset: every control is reset, then each stored value goes to the first
// control of its name (a value whose control is no longer on the panel is skipped). Without a
// preset the panel stays as it is. True when a preset was applied.
bool ApplyPreset(TVorbelegung& Vorbelegung, QWidget* Panel, const QString& Operator,
                 qdl::PresetPick Pick, int PresetID = 0);
// Copies the values of the panel's named controls into the preset's value rows: a row of the
// same name gets the new value, else a row is appended. Empty values are skipped and leave their
// rows as they are.
void StorePanelValues(TVorbelegung& Vorbelegung, QWidget* Panel);

namespace qdl {

// The presets of one filter panel as its window offers them, for the operator logged in
// (BaseConfig.OperatorName), on the main connection unless another is given.
class PanelPresets {
 public:
  explicit PanelPresets(QWidget* panel, db::Connection* connection = nullptr);
  ~PanelPresets();
  PanelPresets(const PanelPresets&) = delete;
  PanelPresets& operator=(const PanelPresets&) = delete;

  // Fills the panel from the operator's standard preset; true when there was one.
  bool ApplyStandard();
  // "Filter abspeichern": the new-preset window for the panel's values, run modally.
  void SaveCurrent();
  // "Filter auswählen": the list of the panel's presets; the chosen one fills the panel.
  bool Choose();

  TVorbelegung& Vorbelegung() { return *vorbelegung_; }

 private:
  QPointer<QWidget> panel_;
  std::unique_ptr<TVorbelegung> vorbelegung_;
};

}  // namespace qdl

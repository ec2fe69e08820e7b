/*
 * Saves and restores a control's value in the local settings, with the control's object name as
 * the key. Loading and saving both go through TransferControlValue, so the two directions agree on
 * how a kind of control is recognised and stored. Controls of one section need distinct object
 * names, or they share one entry.
 */
#include "framework/ui/ControlValueSettings.h"

#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>

namespace qdl {

namespace {

// A group box of radio buttons stands for a radio group; its item index is the checked button's.
QList<QRadioButton*> RadioItems(QWidget* control) {
  auto* group = qobject_cast<QGroupBox*>(control);
  // The search goes through all levels, so buttons of nested boxes count too. A button's place in
  // this list is its saved index; adding or reordering buttons changes what saved values mean.
  return group ? group->findChildren<QRadioButton*>() : QList<QRadioButton*>();
}

int RadioIndex(const QList<QRadioButton*>& items) {
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return i;
  // No button is checked; saved as -1, which a later load passes over.
  return -1;
}

void TransferControlValue(QWidget* control, const QString& section,
                          ControlValueTransfer direction) {
  const QString key = control->objectName();
  const bool save = direction == ControlValueTransfer::Save;
  // Tested in this order, so a typed input control is never taken for a plain edit.
  if (auto* enhEdit = qobject_cast<TEnhEdit*>(control)) {
    if (save)
      LocalIniWriteString(section, key, enhEdit->GetStringValue());
    else
      enhEdit->SetStringValue(LocalIniReadString(section, key, enhEdit->GetStringValue()));
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // The position is kept, not the text, so an item inserted further up shifts what a saved value
    // selects.
    if (save)
      LocalIniWriteInteger(section, key, combo->currentIndex());
    else
      combo->setCurrentIndex(LocalIniReadInteger(section, key, combo->currentIndex()));
  } else if (const QList<QRadioButton*> items = RadioItems(control); !items.isEmpty()) {
    if (save) {
      LocalIniWriteInteger(section, key, RadioIndex(items));
    } else {
      const int index = LocalIniReadInteger(section, key, RadioIndex(items));
      // With three buttons 0 to 2 are accepted; -1 or an index from a formerly longer group leaves
      // the buttons as they are.
      if (index >= 0 && index < items.size()) items[index]->setChecked(true);
    }
  } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
    if (save)
      LocalIniWriteBool(section, key, check->isChecked());
    else
      check->setChecked(LocalIniReadBool(section, key, check->isChecked()));
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    if (save)
      LocalIniWriteString(section, key, edit->text());
    else
      edit->setText(LocalIniReadString(section, key, edit->text()));
  } else {
    // A group box without radio buttons ends up here as well.
    messageDlg(QStringLiteral("Control vom Typ %1 kann nicht gespeichert werden")
                   .arg(QString::fromLatin1(control->metaObject()->className())),
               MsgDlgType::mtError, mbOK);
  }
}

}  // namespace

void loadControlValue(QWidget* control, const QString& section) {
  TransferControlValue(control, section, ControlValueTransfer::Load);
}

void saveControlValue(QWidget* control, const QString& section) {
  TransferControlValue(control, section, ControlValueTransfer::Save);
}

}  // namespace qdl

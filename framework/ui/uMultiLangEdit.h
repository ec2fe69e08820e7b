#pragma once
// One text in the five data languages of the program: a caption and five rows, one per data
// language, each a language label and a single-line edit. It shows only the first visible
// language while it does not hold the focus and unfolds while the user works in it: in a layout
// its size hint grows by the rows, so that the fields below move down; placed by hand it grows
// over the controls below.
//
// The rows stand in a grid layout (caption, language labels, edits), so that the control reports
// the size its rows need in the form's font and never clips them.

#include <QtWidgets/QFrame>

#include <array>
#include <stdexcept>

class QGridLayout;
class QLabel;
class QLineEdit;

// A language index outside 1 to 5.
class EMultiLangEdit : public std::runtime_error {
 public:
  EMultiLangEdit();
};

class tMultiLangEdit : public QFrame {
  Q_OBJECT
  Q_PROPERTY(bool AutoHide READ AutoHide WRITE SetAutoHide)
  Q_PROPERTY(int EditLeft READ EditLeft WRITE SetEditLeft)
  Q_PROPERTY(QString LabelCaption READ LabelCaption WRITE SetLabelCaption)
  Q_PROPERTY(TEditCharCase CharCase READ CharCase WRITE SetCharCase)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
  Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)

 public:
  enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
  Q_ENUM(TEditCharCase)

  static constexpr int kLanguageCount = 5;
  // The height of the original design; the real one follows the font (sizeHint()).
  static constexpr int kCollapsedHeight = 29;

  explicit tMultiLangEdit(QWidget* parent = nullptr);

  // Index 1 to 5; any other raises EMultiLangEdit and changes nothing.
  QString GetLanguageText(int index) const;
  void SetLanguageText(int index, const QString& text);
  // These two take effect at the next resize, font change or focus change.
  void SetLanguageCaption(int index, const QString& caption);
  void SetLanguageVisible(int index, bool visible);

  bool AutoHide() const { return autoHide_; }
  // Off: the control stays unfolded. On: it folds at the next focus exit.
  void SetAutoHide(bool autoHide);
  // The least distance of the edits from the left edge; further right where caption and
  // language names need it.
  int EditLeft() const { return editLeft_; }
  void SetEditLeft(int left);
  QString LabelCaption() const { return labelCaption_; }
  void SetLabelCaption(const QString& caption);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase charCase);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // 0: no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int maxLength);

  bool Expanded() const { return expanded_; }
  QLineEdit* LanguageEdit(int index) const;
  QLabel* LanguageLabel(int index) const;
  QLabel* CaptionLabel() const { return caption_; }

  void UpdateLayout();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // The focus came into the control or left it (the form checks the value then).
  void entered();
  void exited();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Where it stands (by hand or in a layout) is known once it is shown.
  void showEvent(QShowEvent* event) override;

 private:
  struct Row {
    QLineEdit* edit = nullptr;
    QLabel* label = nullptr;
    bool visible = true;
  };
  const Row& RowAt(int index) const;
  void FillEmptyLanguages(const QLineEdit* source);
  void ApplyCharCase(QLineEdit* edit);
  bool HoldsFocus() const;

  QGridLayout* grid_ = nullptr;
  QLabel* caption_ = nullptr;
  std::array<Row, kLanguageCount> rows_;
  bool autoHide_ = true;
  int editLeft_ = 120;
  QString labelCaption_;
  bool expanded_ = false;
  TEditCharCase charCase_ = ecNormal;
  bool readOnly_ = false;
  int maxLength_ = 0;
  bool inLayout_ = false;
  bool focusInside_ = false;
};

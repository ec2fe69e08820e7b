#pragma once
// Pop-up windows shown just below a control (above it near the bottom of the screen), and the
// drop-down calendar of the date fields, which hands the chosen date back when it closes.

#include <QtCore/QDate>
#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

class TBmCalendar;

class TPopUpWindow : public QFrame {
  Q_OBJECT

 public:
  // The owner places the pop-up and keeps it between drop-downs.
  explicit TPopUpWindow(QWidget* owner);

  // Shows the pop-up under the owner's bottom edge.
  void PopUp();
  // Places the pop-up at the owner's point and shows it, not modal.
  virtual void ShowAt(int x, int y);
  // Moves the pop-up to the owner's point, kept on the owner's screen.
  virtual void PositionAt(int x, int y);
  bool Cancelled() const { return cancelled_; }

 signals:
  // Once per drop-down, when it closes with a choice (not on Esc, cancel or a click outside).
  void OnPopUpClose();

 protected:
  // Marks the drop-down as chosen; the next close reports it.
  void MarkChosen() { cancelled_ = false; }
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPointer<QWidget> owner_;
  bool cancelled_ = true;
  bool fired_ = false;
};

class tCalendarPopUpWindow : public TPopUpWindow {
  Q_OBJECT

 public:
  explicit tCalendarPopUpWindow(QWidget* owner);

  // The date shown on opening and chosen on closing.
  QDate Date() const { return date_; }
  void SetDate(const QDate& date) { date_ = date; }
  TBmCalendar* Calendar() const { return calendar_; }

  void ShowAt(int x, int y) override;

 private:
  void choose();

  TBmCalendar* calendar_;
  QDate date_;
};

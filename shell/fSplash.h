#pragma once
// The splash window shown while the program starts: the program's picture with "Lade
// Programm ...". It is no main window and does not stay on top, so the dialogs of the start-up
// (database choice, login, company) come up in front of it.

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QSplashScreen>

class QFrame;
class QLabel;

class TfmSplash : public QSplashScreen {
  Q_OBJECT

 public:
  TfmSplash();
  ~TfmSplash() override;

  QFrame* Shape1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* imSplash = nullptr;
};

// The splash while it exists.
extern QPointer<TfmSplash> fmSplash;

// Creates the splash and, when its picture is visible, shows it and lets it paint.
void ShowSplash();
// Hides and frees the splash.
void HideSplash();

namespace qdl {

// The program's picture, drawn here so that it needs no file.
QPixmap splashPicture();
// Whether the splash's picture is visible; false starts without a splash (--no-splash).
void setSplashPictureVisible(bool visible);

}  // namespace qdl

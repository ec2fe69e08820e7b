// The other side of bench_start: a bare Qt program that shows a main window and ends as soon as it
// has painted, as the program does with --quit-when-shown. The window has a menu and a line of
// text in the regular and the bold face: fontconfig's start (its configuration files, the
// machine's fonts) and the two font files the program's start loads weigh on both sides instead
// of on ours alone.

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>

namespace {

class QuitAfterFirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return false;
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Quendorlast"));
  window.resize(800, 600);
  window.menuBar()->addMenu(QStringLiteral("&Datei"));
  window.setCentralWidget(
      new QLabel(QStringLiteral("<b>Quendorlast</b> Mitglieder, Dienste, Kurse und Personal")));
  QuitAfterFirstPaint quit;
  window.installEventFilter(&quit);
  window.show();
  return QApplication::exec();
}

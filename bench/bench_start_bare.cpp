// The other side of bench_start: a bare Qt program that shows an empty main window and ends as
// soon as it has painted, as the program does with --quit-when-shown.

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>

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
  QuitAfterFirstPaint quit;
  window.installEventFilter(&quit);
  window.show();
  return QApplication::exec();
}

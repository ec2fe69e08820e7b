// The attendance entry's load, opened from the main menu on the single seat: the progress window
// paints and counts while the course is read, its "Abbrechen" ends the load at the next row and
// leaves the entry on the course it showed, and the entry's fields refuse what is typed
// meanwhile visibly (greyed), the focus back where it was afterwards.

#include "base/uProgress.h"
#include "courses/fKurs_Teilnehmer_Anwesend.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridDetailLevel.h"
#include "platform/grid/GridMemoryModel.h"
#include "tests/shell/ProgramRunSupport.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace test_attendance_load {

using programrun::VisibleWindow;

// Course 11 with two participants; course 12 with three, each on four days with a helper.
const char* const kCourses =
    "execute block as declare r integer = 0; declare d integer; begin "
    "while (r < 6) do begin "
    "  insert into ADRESSE (ID, RVS, VKEY, NAME1, VORNAME, ORT) values (950000 + :r, 0, "
    "    'P' || :r, 'Name ' || :r, 'Vorname', 'Meran'); "
    "  r = r + 1; end "
    "insert into FUNKTION (ID, RVS, VKEY, PFERDEWART) values (951000, 0, 'Trainer', 0); "
    "insert into KURS (ID, RVS, VKEY, SEMINARORT, BEGINN) values (952011, 0, 11, 'Halle', "
    "  date '2026-01-01'); "
    "insert into KURS (ID, RVS, VKEY, SEMINARORT, BEGINN) values (952012, 0, 12, 'Stall', "
    "  date '2026-02-01'); "
    "insert into KURS_BETREUER (ID, RVS, KURS_ID, ADRESSE_ID, FUNKTION_ID) values (953000, 0, "
    "  952012, 950005, 951000); "
    "r = 0; while (r < 2) do begin "
    "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values (954000 + :r, 0, 952011, "
    "    950000 + :r); "
    "  r = r + 1; end "
    "r = 0; while (r < 3) do begin "
    "  insert into KURS_TEILNEHMER (ID, RVS, KURS_ID, ADRESSE_ID) values (955000 + :r, 0, 952012, "
    "    950002 + :r); "
    "  d = 0; while (d < 4) do begin "
    "    insert into KURS_TEILNEHMER_ANWESEND (ID, RVS, VKEY, KURS_TEILNEHMER_ID, DATUM, "
    "      UHRZEIT_VON, UHRZEIT_BIS, ABGERECHNET_TN) values (956000 + :r * 10 + :d, 0, '', "
    "      955000 + :r, dateadd(:d * 7 day to date '2026-02-02'), 540, 600, 0); "
    "    insert into KURS_BETREUER_ANWESEND (ID, RVS, KURS_BETREUER_ID, "
    "      KURS_TEILNEHMER_ANWESEND_ID, ABGERECHNET, IS_KM_HINFAHRT, IS_KM_RUECKFAHRT, KILOMETER) "
    "      values (957000 + :r * 10 + :d, 0, 953000, 956000 + :r * 10 + :d, 0, 0, 0, 0); "
    "    d = d + 1; end "
    "  r = r + 1; end end";

// What happened to the progress window while a load ran.
class ProgressPaints final : public QObject {
 public:
  // The filter sits on the application object, so it sees events for the objects of the main
  // thread before they do, without knowing the progress window beforehand. The application has to
  // exist by now, and the destructor takes the filter off again.
  ProgressPaints() { QCoreApplication::instance()->installEventFilter(this); }
  ~ProgressPaints() override { QCoreApplication::instance()->removeEventFilter(this); }
  ProgressPaints(const ProgressPaints&) = delete;
  ProgressPaints& operator=(const ProgressPaints&) = delete;

  // The positions it was painted at, before the load's end.
  std::vector<int> positions;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Events of objects of many kinds pass here, so isWidgetType() has to hold before the cast.
    // window() climbs to the top-level window, so the paint of a label or bar inside "fmProgress"
    // counts too, and one refresh may add the same position several times.
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window()->objectName() == QLatin1String("fmProgress"))
      positions.push_back(qdl::progressPosition());
    // False passes the event on; true would swallow it and the window would stay unpainted.
    return false;
  }
};

// Counts the rows of the dataset, not painted lines. Course 11 gives 2 and course 12 gives 3, so
// the number also tells which course is loaded.
int ParticipantsShown(const TfmKurs_Teilnehmer_Anwesend& form) {
  return form.cdsTeilnehmer->Store().RowCount();
}

class AttendanceLoad : public programrun::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The base's SetUp has to come first, as the script runs on its database. Attendance ids are
    // 956000 + r * 10 + d, so participant 2 on day 3 has 956023; with d below 4 no two collide.
    database_.execute(QString::fromLatin1(kCourses));
  }

  // The course number typed and the key field left, as an event of its own: the driver goes on
  // within the load's events.
  static void Choose(TfmKurs_Teilnehmer_Anwesend& form, const char* number) {
    form.edKurs_Id->setText(QString::fromLatin1(number));
    // A direct call would run the whole load before the step calling Choose could set its next
    // state. The form is the timer's context, so the call is dropped if the form is destroyed
    // first.
    QTimer::singleShot(0, &form, [&form] { form.edKurs_IdExit(); });
  }
};

// The driver function is a state machine: false asks for another call, true ends the run. A step
// whose condition does not hold yet returns false without changing the step, so an early call does
// no harm.
TEST_F(AttendanceLoad, TheProgressWindowPaintsAndCountsAndAbbrechenLeavesTheCourseShownBefore) {
  enum class Step { Open, First, Second, Stopping, Stopped, Again } step = Step::Open;
  QPointer<TfmKurs_Teilnehmer_Anwesend> form;
  // Filled just before the load that is to be stopped and reset after it, so the paints of the
  // first and last load are not recorded.
  std::optional<ProgressPaints> paints;
  int stoppedAt = -1;
  QPointer<QWidget> focused;
  const int exitCode = RunProgram([&](TfmMain& main) {
    switch (step) {
      case Step::Open:
        TriggerSoon(main, "AcKurs_Teilnehmer_Anwesend_Erfassung");
        step = Step::First;
        return false;
      case Step::First:
        form = qobject_cast<TfmKurs_Teilnehmer_Anwesend*>(
            VisibleWindow("TfmKurs_Teilnehmer_Anwesend"));
        if (!form) return false;
        Choose(*form, "11");
        step = Step::Second;
        return false;
      case Step::Second:
        // The count shows that course 11 has arrived, the enabled form that its load is over; a
        // form waiting for the posted load may be enabled too, so one condition is not enough.
        if (!form->isEnabled() || ParticipantsShown(*form) != 2) return false;
        focused = form->focusWidget();
        EXPECT_NE(focused, nullptr);
        paints.emplace();
        Choose(*form, "12");
        step = Step::Stopping;
        return false;
      case Step::Stopping: {
        // Within the load: the names are read, the attendances not yet.
        QDialog* progress = qdl::progressWindow();
        // This call comes from events handled inside the load. Until a first row is counted there
        // is nothing to compare, so it waits.
        if (!progress || qdl::progressPosition() < 1) return false;
        EXPECT_LT(qdl::progressPosition(), qdl::progressMax());
        EXPECT_FALSE(paints->positions.empty()) << "painted before the load ends";
        EXPECT_FALSE(form->edDatum->isEnabled()) << "the fields refuse input visibly";
        // Typed into the disabled field on purpose; the next step checks that the field is still
        // empty.
        QTest::keyClicks(form->edDatum, QStringLiteral("0903"));
        auto* abbrechen = progress->findChild<QPushButton*>(QStringLiteral("btCancel"));
        if (!abbrechen) {
          ADD_FAILURE() << "no Abbrechen in the progress window";
          return true;
        }
        // Read before the click, as the limit for the paints that follow.
        stoppedAt = qdl::progressPosition();
        abbrechen->click();
        EXPECT_EQ(progress->findChild<QLabel*>(QStringLiteral("laMSG"))->text(),
                  QStringLiteral("Wird abgebrochen …"));
        step = Step::Stopped;
        return false;
      }
      case Step::Stopped:
        if (!form->isEnabled()) return false;
        // Repainting at the same position is allowed, a further row is not: stopped at 2, a paint
        // at 2 passes and one at 3 fails.
        EXPECT_TRUE(std::all_of(paints->positions.begin(), paints->positions.end(),
                                [stoppedAt](int position) { return position <= stoppedAt; }))
            << "no step after Abbrechen";
        paints.reset();
        // Number, date and rows must all belong to course 11 again, although "12" was put into the
        // key field.
        EXPECT_EQ(ParticipantsShown(*form), 2) << "the course shown before";
        EXPECT_EQ(form->edKurs_Id->text(), QStringLiteral("11"));
        EXPECT_EQ(form->laKurs_Datum_Zeit->text(), QStringLiteral("Vom 01.01.2026"));
        EXPECT_TRUE(form->edDatum->isEnabled());
        EXPECT_TRUE(form->edDatum->text().isEmpty()) << "nothing typed during the load kept";
        EXPECT_EQ(form->focusWidget(), focused.data());
        Choose(*form, "12");
        step = Step::Again;
        return false;
      case Step::Again:
        if (!form->isEnabled() || ParticipantsShown(*form) != 3) return false;
        // Three participants on four days each make 12 attendances.
        EXPECT_EQ(form->cdsAnwesend->Store().RowCount(), 12);
        EXPECT_EQ(form->laKurs_Datum_Zeit->text(), QStringLiteral("Vom 01.02.2026"));
        QTest::keyClicks(form->edDatum, QStringLiteral("09"));
        EXPECT_EQ(form->edDatum->text(), QStringLiteral("09")) << "usable after the load";
        return true;
    }
    return true;
  });
  EXPECT_EQ(exitCode, 0);
  // No message may have appeared in the whole run, not even for the stopped load; a failure prints
  // the texts.
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
}

}  // namespace test_attendance_load

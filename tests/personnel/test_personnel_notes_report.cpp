// The notes report's rows on a real database: the period's bounds, the heading of each employee,
// the note kind in the language of the employee's address, and the sorting.

#include "base/uClock.h"
#include "personnel/PersonnelNotes.h"
#include "personnel/rDruckPersonal_Notizen.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPdfDevice.h"
#include "tests/personnel/PersonnelTestDatabase.h"
#include "tests/personnel/PersonnelTestSupport.h"
#include "tests/support/FormTestSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_personnel_notes_report {

using personneltest::addNote;
using personneltest::newEmployee;
using testing::ElementsAreArray;

// Each test stores employees with notes in its own database and reads them back. The first two
// compare the query's rows as text through rows(); the last goes through the dialog to a PDF. The
// where clauses name the employees by ID, so an employee has to be written before its clause is
// built.
class PersonnelNotesReport : public testing::Test {
 protected:
  // An address whose language has the number; returns the address's ID.
  int speaker(const QString& key, int sprachenummer) {
    // The key serves as the address's name and as the language's key as well, which is why the
    // headings read "C3 - C3" when the employee has the same key.
    const int address = db.addAddress(key, key);
    const int sprache = db.nextID();
    db.execute(QStringLiteral("insert into SPRACHE (ID, RVS, VKEY, SPRACHENUMMER) values (%1, 0, "
                              "'%2', %3)")
                   .arg(sprache)
                   .arg(key)
                   .arg(sprachenummer));
    // The address is created without a language and linked only now, once the language row exists.
    db.execute(QStringLiteral("update ADRESSE set SPRACHE_ID = %1 where ID = %2")
                   .arg(sprache)
                   .arg(address));
    return address;
  }
  // The rows as "PERSONAL|dd.mm.yyyy|NOTIZART|NOTIZ".
  QStringList rows(const QString& where, const QDate& von, const QDate& bis) {
    // The lines keep the order of the query, so comparing them also checks the sorting. The time
    // of day is dropped from DATUM, and a missing note kind leaves two separators side by side, as
    // in "D - D|02.05.2024||ohne".
    const report::RowSet table = qdl::readPersonnelNotes(nullptr, where, von, bis);
    QStringList lines;
    for (int r = 0; r < table.RowCount(); ++r)
      lines << QStringList{table.Value(r, QStringLiteral("PERSONAL")).toString(),
                           table.Value(r, QStringLiteral("DATUM"))
                               .toDateTime()
                               .toString(QStringLiteral("dd.MM.yyyy")),
                           table.Value(r, QStringLiteral("NOTIZART")).toString(),
                           table.Value(r, QStringLiteral("NOTIZ")).toString()}
                   .join(u'|');
    return lines;
  }

  personneltest::PersonnelDatabase db;
};

TEST_F(PersonnelNotesReport, PeriodBoundsAreInclusiveAndOpenWhenEmpty) {
  const int kind = db.addCatalogueEntry(QStringLiteral("Notizart"), QStringLiteral("TEL"),
                                        QStringLiteral("Telefonat"));
  auto employee = newEmployee(QStringLiteral("ROSSI"), db.addAddress("ROSSI", "Rossi"));
  // The days lie in pairs on either side of the two bounds used below. Each note is written at
  // 15:30, so an upper bound taken as midnight would lose the notes of the last day. The text is
  // the ISO date, which tells the notes apart.
  for (const QDate& day :
       {QDate(2023, 12, 31), QDate(2024, 1, 1), QDate(2024, 6, 30), QDate(2024, 7, 1)})
    addNote(*employee, kind, QDateTime(day, QTime(15, 30)), day.toString(Qt::ISODate));
  ASSERT_EQ(employee->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
  const QString where = QStringLiteral("where Personal.id in (%1)").arg(employee->ID);

  struct Case {
    QDate von, bis;
    QStringList days;
  };
  // An invalid QDate leaves that side open. With only the upper bound 01.01.2024, the note of that
  // day at 15:30 still counts, which gives two rows; with only the lower bound 01.01.2024 there
  // are three.
  for (const Case& c : {Case{{}, {}, {"31.12.2023", "01.01.2024", "30.06.2024", "01.07.2024"}},
                        Case{QDate(2024, 1, 1), QDate(2024, 6, 30), {"01.01.2024", "30.06.2024"}},
                        Case{QDate(2024, 1, 1), {}, {"01.01.2024", "30.06.2024", "01.07.2024"}},
                        Case{{}, QDate(2024, 1, 1), {"31.12.2023", "01.01.2024"}}}) {
    SCOPED_TRACE(c.von.toString(Qt::ISODate) + " " + c.bis.toString(Qt::ISODate));
    QStringList expected;
    // The day "31.12.2023" becomes "Rossi - ROSSI|31.12.2023|Telefonat|2023-12-31".
    for (const QString& day : c.days)
      expected << QStringLiteral("Rossi - ROSSI|%1|Telefonat|%2")
                      .arg(day, QDate::fromString(day, QStringLiteral("dd.MM.yyyy"))
                                    .toString(Qt::ISODate));
    EXPECT_THAT(rows(where, c.von, c.bis), ElementsAreArray(expected));
  }
  // Each part of the text brings its own leading blank and is left out when its date is empty.
  EXPECT_EQ(qdl::personnelNotesPeriodText(QDate(2024, 1, 1), QDate(2024, 6, 30)),
            " vom 01.01.2024 bis 30.06.2024");
  EXPECT_EQ(qdl::personnelNotesPeriodText({}, QDate(2024, 6, 30)), " bis 30.06.2024");
}

// Language number 3 gives the third description; 0, 6 and an address without language the
// first; a note without kind an empty one. Employees sort by their heading.
TEST_F(PersonnelNotesReport, NoteKindInTheLanguageOfTheAddress) {
  // Inserted by hand, because the test needs five different descriptions to see which one was
  // chosen.
  const int kind = db.nextID();
  db.execute(QStringLiteral("insert into NOTIZART (ID, RVS, VKEY, BESCHREIBUNG_1, "
                            "BESCHREIBUNG_2, BESCHREIBUNG_3, BESCHREIBUNG_4, BESCHREIBUNG_5) "
                            "values (%1, 0, 'K', 'eins', 'zwei', 'drei', 'vier', 'fuenf')")
                 .arg(kind));
  QList<int> ids;
  // C3 is stored first but expected third, so the result cannot pass by insertion order. The whole
  // list is built before the first pass, so the addresses exist before any employee is written.
  for (const auto& [key, address] : {std::pair{"C3", speaker("C3", 3)},
                                     {"A0", speaker("A0", 0)},
                                     {"B6", speaker("B6", 6)},
                                     {"D", db.addAddress("D", "D")}}) {
    auto employee = newEmployee(QString::fromLatin1(key), address);
    addNote(*employee, kind, QDateTime(QDate(2024, 5, 1), QTime()), QStringLiteral("n"));
    // QLatin1String compares the characters, where == on the bare key would compare pointers. Only
    // D gets a second note, with kind 0 for none.
    if (QLatin1String(key) == QLatin1String("D"))
      addNote(*employee, 0, QDateTime(QDate(2024, 5, 2), QTime()), QStringLiteral("ohne"));
    ASSERT_EQ(employee->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();
    ids << employee->ID;
  }
  QStringList keys;
  // The IDs are joined by commas into a single "in (...)" list, so one query covers the four
  // employees.
  for (int id : ids) keys << QString::number(id);
  EXPECT_THAT(rows(QStringLiteral("where Personal.id in (%1)").arg(keys.join(u',')), {}, {}),
              ElementsAreArray({"A0 - A0|01.05.2024|eins|n", "B6 - B6|01.05.2024|eins|n",
                                "C3 - C3|01.05.2024|drei|n", "D - D|01.05.2024|eins|n",
                                "D - D|02.05.2024||ohne"}));
}

// The dialog starts at the year's first day, prints the period in its header and one employee
// per page group, white on black.
TEST_F(PersonnelNotesReport, DialogPrintsThePeriodAndEachEmployeesNotes) {
  // Needed here because this test creates a window; the two tests above only read rows.
  testsupport::formsApplication("test_personnel");
  // The clock is fixed in August 2024, so the dialog's first day is 01.01.2024 whenever the test
  // runs. It is a global setting and is reset at the end.
  qdl::setClock([] { return QDateTime(QDate(2024, 8, 20), QTime(9, 0)); });
  const int kind = db.addCatalogueEntry(QStringLiteral("Notizart"), QStringLiteral("TEL"),
                                        QStringLiteral("Telefonat"));
  auto employee = newEmployee(QStringLiteral("ROSSI"), db.addAddress("ROSSI", "Rossi", "Anna"));
  addNote(*employee, kind, QDateTime(QDate(2024, 3, 1), QTime()), QStringLiteral("Rückruf"));
  // Lies before the default start date and must be missing from the printed text, while the note
  // of 01.03.2024 appears.
  addNote(*employee, kind, QDateTime(QDate(2023, 3, 1), QTime()), QStringLiteral("Vorjahresnotiz"));
  ASSERT_EQ(employee->WriteData(), TBaseResult::bcOK) << LastErrorText.toStdString();

  // The dialog keeps only a pointer to these parameters, so they are declared before it and
  // outlive it.
  TDruckPersonal_NotizenStartParameter start;
  start.WhereClause = QStringLiteral("where Personal.id in (%1)").arg(employee->ID);
  TrptDruckPersonal_Notizen form;
  form.Parameters = &start;
  // Fills the start date, so it has to run before the dates are read and the report is built.
  form.InitForm();
  EXPECT_EQ(form.edDatum_von->GetDateValue(), QDate(2024, 1, 1));
  EXPECT_FALSE(form.edDatum_bis->GetDateValue().isValid());
  bool again = false;
  QString overrideFile;
  // On failure the result is null and ErrorText holds the reason.
  report::Report* built = form.BuildReport(again, overrideFile);
  ASSERT_NE(built, nullptr) << form.ErrorText.toStdString();
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("notizen.pdf"));
  // The device is a temporary that ends with this statement, before pdftotext opens the file.
  report::PdfDevice(file).Render(report::layoutReport(*built));
  QProcess tool;
  // pdftotext has to be on the search path. The final "-" sends the text to standard output, where
  // it is read below.
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  // Waits up to 60 seconds; the result is also false when the program could not be started.
  ASSERT_TRUE(tool.waitForFinished(60000));
  const QString text = QString::fromUtf8(tool.readAllStandardOutput());
  for (const char* expected : {"Druck Personalnotizen", "vom 01.01.2024", "Rossi Anna - ROSSI",
                               "01.03.2024", "Telefonat", "Rückruf", "Seite 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                            << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Vorjahresnotiz"))) << "before the period";
  qdl::setClock(nullptr);
}

}  // namespace test_personnel_notes_report

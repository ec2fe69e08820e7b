// The look-up windows of the Quarn records on the stand-in: what each window carries, the
// customer window's empty start, filters, preset, zone and red rows, and the account windows'
// movement-type texts.

#include "accounting/AccountingService.h"
#include "accounting/QuarnSearchSupport.h"
#include "accounting/fKlassifizierungenSearch.h"
#include "accounting/fKontenSearch.h"
#include "accounting/fKundenSearch.h"
#include "accounting/uKonten.h"
#include "accounting/uKunden.h"
#include "framework/config/uIniDaten.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/SearchForms.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridView.h"
#include "tests/support/AreaDatabase.h"
#include "tests/support/FormComponents.h"
#include "tests/support/QuarnStandIn.h"
#include "tests/support/RecordConfig.h"

#include <QtCore/QTimer>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace test_quarn_windows {

QApplication& Application() {
  // Static because QApplication keeps a reference to argc and uses argv for as long as it lives.
  static int argc = 1;
  static char name[] = "test_accounting";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// The values of one field of the rows the grid holds, in grid order.
QStringList gridValues(TfmBaseSearch& form, const char* field) {
  const grid::RowStore& store = form.dxDBGrid->QueryModel()->Store();
  // A negative index skips the loop and gives an empty list, so an empty result can mean an
  // unknown field as well as no rows. Values are trimmed, so padding from fixed-width columns
  // doesn't matter in comparisons.
  const int index = store.FieldIndex(QString::fromLatin1(field));
  QStringList values;
  for (int row = 0; index >= 0 && row < store.RowCount(); ++row)
    values << store.Value(row, index).toString().trimmed();
  return values;
}

// Over both ways to the stand-in: the program's own Firebird backend and Qt SQL (QIBASE).
class QuarnWindows : public ::testing::TestWithParam<testsupport::ConnectionKind> {
 protected:
  void SetUp() override {
    // Comes first because Qt needs the application object before any widget is created.
    Application();
    quarn = standIn.connect(testsupport::connectionKindOf(*this));
    testsupport::UseForRecords(nullptr);
    // The rows below are written for company 001, so this must be set before a test opens a
    // window. Customer 1237 belongs to 002 and serves as the counterexample.
    BaseConfig.FirmaID = QStringLiteral("001");
    BaseConfig.AlphaIDPrefix = QStringLiteral("001");
    BaseConfig.CurrentYear = 2024;
    // Copied before the test body runs, so that a test may change IniDaten, as the zone test does,
    // and TearDown can put it back.
    savedIniDaten = IniDaten;
    qdl::registerSearchForms();
    qdl::registerAccountingClasses();
    // Three customers of 001 and one of 002; ROSSI blocked since a date, MURA inactive.
    for (const char* sql : {
             "insert into ADRESSEN (ADRID, FIRMAID, ADRBEZEICHNUNG, ADRSUCHBEGRIFF, ADRORT) values "
             "('00100000000201', '001', 'Müller Anna', 'MUELLER', 'Bozen')",
             "insert into ADRESSEN (ADRID, FIRMAID, ADRBEZEICHNUNG, ADRSUCHBEGRIFF, ADRORT) values "
             "('00100000000202', '001', 'Mura Luca', 'mura', 'Meran')",
             "insert into ADRESSEN (ADRID, FIRMAID, ADRBEZEICHNUNG, ADRSUCHBEGRIFF, ADRORT) values "
             "('00100000000203', '001', 'Rossi Mario', 'ROSSI', 'Bozen')",
             "insert into ADRESSEN (ADRID, FIRMAID, ADRBEZEICHNUNG, ADRSUCHBEGRIFF) values "
             "('00200000000204', '002', 'Murer Max', 'MURER')",
             "insert into KUNDEN (KUNID, FIRMAID, KUNNUMMER, ADRID, KUNINAKTIV, UPDATECNT) values "
             "('00100000000301', '001', 1234, '00100000000201', 0, 0)",
             "insert into KUNDEN (KUNID, FIRMAID, KUNNUMMER, ADRID, KUNINAKTIV, UPDATECNT) values "
             "('00100000000302', '001', 1235, '00100000000202', 1, 0)",
             "insert into KUNDEN (KUNID, FIRMAID, KUNNUMMER, ADRID, KUNINAKTIV, KUNGESPERRT, "
             "UPDATECNT) values ('00100000000303', '001', 1236, '00100000000203', 0, "
             "'2023-06-01', 0)",
             "insert into KUNDEN (KUNID, FIRMAID, KUNNUMMER, ADRID, KUNINAKTIV, UPDATECNT) values "
             "('00200000000304', '002', 1237, '00200000000204', 0, 0)",
         })
      quarn->executeImmediate(QString::fromUtf8(sql));
  }
  void TearDown() override {
    IniDaten = savedIniDaten;
    // Goes back to default values, not to those found before SetUp.
    BaseConfig = TBaseConfig{};
  }

  // Opens the record's window modally on `preset`; `work` runs in it and closes it.
  template <class Form, class Record>
  bool inWindow(Record& record, const QString& preset, const QString& fixed,
                const std::function<void(Form&)>& work) {
    // Shows that the work was really reached. An ASSERT inside the lambda leaves only the lambda,
    // so without this flag a window of the wrong class could pass unnoticed by the caller.
    bool ran = false;
    // Queued before the modal call, because ShowSearchModal blocks until the window closes. The
    // timer fires inside the window's own event loop, when fmSearchForm() can hand out the form.
    // Capturing by reference works because this function is still waiting at that point.
    QTimer::singleShot(0, [&] {
      auto* form = dynamic_cast<Form*>(record.fmSearchForm());
      ASSERT_NE(form, nullptr);
      ran = true;
      work(*form);
    });
    // Returns only after work has closed the window: true after chooseRow, false after
    // acCancelExecute, as the tests below expect.
    const bool chosen = record.ShowSearchModal(preset, fixed);
    EXPECT_TRUE(ran);
    return chosen;
  }
  static void chooseRow(TfmBaseSearch& form, int row) {
    // The row must be current before OK is executed, since that is how the choice reaches the
    // form. Rows count from 0 in grid order, the same order gridValues returns.
    form.dxDBGrid->ActiveView()->setCurrentIndex(form.dxDBGrid->QueryModel()->index(row, 0));
    form.acOKExecute();
  }

  testsupport::QuarnStandIn standIn;
  std::unique_ptr<db::Connection> quarn;
  TIniDaten savedIniDaten;
};

TEST_P(QuarnWindows, EachWindowOpensByItsClassWithItsFilterFields) {
  // Maps each form class name to the names of the filter components it has to carry. A renamed or
  // dropped field fails here before the tests that type into it become hard to read.
  const std::map<QString, QStringList> components{
      {"TfmKundenSearch",
       {"edKunnummer", "edSuchbegriff", "edName", "edPlz", "edOrt", "edFilter_Zone_id"}},
      {"TfmKontenSearch", {"edSuchbegriff", "edBeschreibung"}},
      {"TfmKontenKontennummernSearch", {"edKontonummer", "edBeschreibung"}},
      {"TfmWaehrungenSearch", {"edWaehrung"}},
      {"TfmBuchungsschablonenSearch", {"edSuchbegriff"}},
      {"TfmKlassifizierungenSearch", {"edKlassifizierung"}},
  };
  testsupport::expectFormsCarry(components);
}

TEST_P(QuarnWindows, CustomerWindowStartsEmptyFiltersAnyCaseAndOffersNoRecordActions) {
  auto customers = qdl::createRecord<TKunden>(quarn.get());
  EXPECT_FALSE(
      inWindow<TfmKundenSearch>(*customers, QString(), QString(), [](TfmKundenSearch& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Übersicht Kunden"));
        EXPECT_FALSE(form.acNew->isVisible());
        EXPECT_FALSE(form.acChange->isEnabled());
        EXPECT_FALSE(form.acDelete->isVisible());
        // Without a preset the window loads nothing, although company 001 has three customers;
        // rows appear only once a filter is started.
        EXPECT_TRUE(gridValues(form, "KUNID").isEmpty());
        form.edSuchbegriff->setText(QStringLiteral("mu"));
        form.sbStartFilterClick();
        // "mu" matches the start of both MUELLER and mura whatever their case. ROSSI doesn't
        // match, and MURER would, but belongs to company 002. The inactive customer mura is still
        // listed.
        EXPECT_THAT(gridValues(form, "ADRSUCHBEGRIFF"),
                    testing::UnorderedElementsAre("MUELLER", "mura"));
        form.acCancelExecute();
      }));
}

TEST_P(QuarnWindows, PresetNumberFillsTheFieldAndTheChoicePositionsTheCustomer) {
  auto customers = qdl::createRecord<TKunden>(quarn.get());
  // The condition is split up for the window: its value 1234 lands in the number field and also
  // filters the grid at once, so row 0 is the wanted customer.
  EXPECT_TRUE(inWindow<TfmKundenSearch>(
      *customers, QStringLiteral("kunnummer = 1234"), QString(), [](TfmKundenSearch& form) {
        EXPECT_EQ(form.edKunnummer->text(), QStringLiteral("1234"));
        EXPECT_THAT(gridValues(form, "KUNNUMMER"), testing::ElementsAre("1234"));
        chooseRow(form, 0);
      }));
  // After the choice the record itself stands on the customer, with the KUNID as its ID and the
  // customer number as its visible key.
  EXPECT_EQ(customers->IDAlpha, QStringLiteral("00100000000301"));
  EXPECT_EQ(customers->VKey, QStringLiteral("1234"));
}

TEST_P(QuarnWindows, BlockedOrInactiveCustomersAreRedOthersOfAnotherCompanyAbsent) {
  auto customers = qdl::createRecord<TKunden>(quarn.get());
  // A pattern that accepts any town makes the window open with rows instead of empty.
  inWindow<TfmKundenSearch>(*customers, QStringLiteral("Adressen.Adrort like '%'"), QString(),
                            [](TfmKundenSearch& form) {
                              const QStringList numbers = gridValues(form, "KUNNUMMER");
                              EXPECT_THAT(numbers, testing::ElementsAre("1234", "1235", "1236"));
                              QStringList red;
                              // Relies on numbers being in grid order, so the same row index
                              // serves the list and the style function.
                              for (int row = 0; row < numbers.size(); ++row)
                                if (form.dxDBGridStylesGetContentStyle(row) == QColor(Qt::red))
                                  red << numbers[row];
                              // 1235 is red because it is inactive. 1236 is active but has a
                              // blocking date, 2023-06-01, in the past. 1234 has neither and stays
                              // uncoloured.
                              EXPECT_THAT(red, testing::ElementsAre("1235", "1236"));
                              form.acCancelExecute();
                            });
}

TEST_P(QuarnWindows, ZoneLookupChoosesAGermanClassificationOfTheZoneDefinitionAndFilters) {
  // Names the definition whose classifications count as zones; set before the window opens because
  // the look-up is limited by it.
  IniDaten.BHQuarn.ZoneKlassifizierungDefID = QStringLiteral("ZONE");
  // All three codes begin with NOR, so the typed text alone can't tell them apart. NORDIT differs
  // from NORD by its Italian text, NORDB by its definition. Customer 1236 is tied to NORD and
  // customer 1234 to NORDB, which gives the final filter one customer to find and one to leave
  // out.
  for (const char* sql : {
           "insert into TEXTE (TXTID, FIRMAID, SPRID, TXTTEXT) values ('00100000000401', '001', "
           "'DE', 'Nord')",
           "insert into TEXTE (TXTID, FIRMAID, SPRID, TXTTEXT) values ('00100000000402', '001', "
           "'IT', 'Nord')",
           "insert into TEXTE (TXTID, FIRMAID, SPRID, TXTTEXT) values ('00100000000403', '001', "
           "'DE', 'Branche')",
           "insert into KLASSIFIZIERUNGEN (KLAID, FIRMAID, KLADEFID, KLAKODE1, TXTID) values "
           "('00100000000501', '001', 'ZONE', 'NORD', '00100000000401')",
           "insert into KLASSIFIZIERUNGEN (KLAID, FIRMAID, KLADEFID, KLAKODE1, TXTID) values "
           "('00100000000502', '001', 'ZONE', 'NORDIT', '00100000000402')",
           "insert into KLASSIFIZIERUNGEN (KLAID, FIRMAID, KLADEFID, KLAKODE1, TXTID) values "
           "('00100000000503', '001', 'BRANCHE', 'NORDB', '00100000000403')",
           "insert into KUNDENKLASSIFIZIERUNG (KUNKLAID, FIRMAID, KUNID, KLAID) values "
           "('00100000000601', '001', '00100000000303', '00100000000501')",
           "insert into KUNDENKLASSIFIZIERUNG (KUNKLAID, FIRMAID, KUNID, KLAID) values "
           "('00100000000602', '001', '00100000000301', '00100000000503')",
       })
    quarn->executeImmediate(QString::fromUtf8(sql));
  auto customers = qdl::createRecord<TKunden>(quarn.get());
  inWindow<TfmKundenSearch>(*customers, QString(), QString(), [](TfmKundenSearch& form) {
    form.edFilter_Zone_id->setText(QStringLiteral("nor"));
    QStringList offered;
    // The zone window is a second modal loop inside the first, so its work must also be queued
    // before the button click. The active modal widget is then the inner window, not the customer
    // window.
    QTimer::singleShot(0, [&offered] {
      auto* zones = qobject_cast<TfmKlassifizierungenSearch*>(QApplication::activeModalWidget());
      ASSERT_NE(zones, nullptr);
      // The typed "nor" arrives in upper case as the inner window's preset.
      EXPECT_EQ(zones->edKlassifizierung->text(), QStringLiteral("NOR"));
      offered = gridValues(*zones, "KLAKODE1");
      EXPECT_THAT(gridValues(*zones, "TXTTEXT"), testing::ElementsAre("Nord"));
      chooseRow(*zones, 0);
    });
    form.edFilter_Zone_idButtonClick();
    EXPECT_THAT(offered, testing::ElementsAre("NORD"));  // German, zone definition only
    EXPECT_EQ(form.edFilter_Zone_id->text(), QStringLiteral("NORD"));
    // The field shows the code but also keeps the KLAID of the chosen row, which identifies the
    // classification beyond its text.
    EXPECT_EQ(form.edFilter_Zone_id->LookupIDAlpha, QStringLiteral("00100000000501"));
    form.sbStartFilterClick();
    // Only customer 1236 is linked to classification 00100000000501; 1234 has a link too, but to
    // the BRANCHE entry.
    EXPECT_THAT(gridValues(form, "KUNNUMMER"), testing::ElementsAre("1236"));
    form.acCancelExecute();
  });
}

// The cell is read as a whole number of the integer range; anything else counts as 0, and a
// number without a name shows as it stands.
TEST_P(QuarnWindows, AccountTypeShowsTheMovementTypeText) {
  const char* const none = "kein Bewegungskonto (Summenkonto)";
  // Pairs of cell text and expected display. The limits show the rule: 2147483647 still fits and
  // appears as itself, while 2147483648 is one too large, counts as 0 and gets the text for 0.
  // "5.0" and "1e0" are numbers but not written as whole ones, so they count as 0 as well.
  const std::pair<const char*, const char*> texts[] = {{"5", "Erlöse"},
                                                       {"9", "9"},
                                                       {"1", "Aktiva"},
                                                       {"0", none},
                                                       {"8", "Ordnung"},
                                                       {"-1", "-1"},
                                                       {"2147483647", "2147483647"},
                                                       {"x", none},
                                                       {"", none},
                                                       {"5.0", none},
                                                       {"5,0", none},
                                                       {"1e0", none},
                                                       {"2147483648", none},
                                                       {"-2147483649", none}};
  for (const auto& [cell, text] : texts)
    EXPECT_EQ(qdl::accountMovementTypeText(QString::fromLatin1(cell)), QString::fromUtf8(text))
        << cell;

  // Type 9 has no name, so this account shows the bare number in the grid next to a seeded account
  // of type 5.
  quarn->executeImmediate(QStringLiteral(
      "insert into KONTEN (KONTOID, FIRMAID, KONTOSUCHBEGRIFF, KONTOBEZEICHNUNG1, "
      "KONTOBEWEGUNGSTYP) values ('00100000000010', '001', 'ERLOES9', 'Sonder', 9)"));
  auto accounts = qdl::createRecord<TKonten>(quarn.get());
  inWindow<TfmKontenSearch>(
      *accounts, QStringLiteral("Konten.kontosuchbegriff like 'ERL%'"), QString(),
      [](TfmKontenSearch& form) {
        // The pattern's trailing % is dropped when the preset fills the field.
        EXPECT_EQ(form.edSuchbegriff->text(), QStringLiteral("ERL"));
        EXPECT_FALSE(form.acNew->isEnabled());
        grid::QueryModel& model = *form.dxDBGrid->QueryModel();
        QStringList shown;
        int type = 0;
        // Finds the column by its caption, so the test doesn't depend on column order. The cells
        // are then read through the display role, because the type text is made for display, while
        // gridValues reads the stored values.
        while (type < model.columnCount() &&
               model.headerData(type, Qt::Horizontal, Qt::DisplayRole).toString() !=
                   QStringLiteral("Typ"))
          ++type;
        for (int row = 0; row < model.rowCount(); ++row)
          shown << model.data(model.index(row, type), Qt::DisplayRole).toString();
        EXPECT_THAT(shown, testing::ElementsAre("Erlöse", "9"));
        form.acCancelExecute();
      });
}

// The two instantiations need different prefixes, here none and QtSql, to keep their test names
// apart. The name function adds the connection kind to each test name.
INSTANTIATE_TEST_SUITE_P(, QuarnWindows, testsupport::ownBackend(),
                         testsupport::connectionKindName);
INSTANTIATE_TEST_SUITE_P(QtSql, QuarnWindows, testsupport::throughQtSql(),
                         testsupport::connectionKindName);

}  // namespace test_quarn_windows

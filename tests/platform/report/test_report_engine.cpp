// The element model, layout files, display formats and the preview, without files on disk.

#include "base/uClock.h"
#include "base/uFormatSettings.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFormat.h"
#include "platform/report/ReportLayoutFile.h"
#include "platform/report/ReportLayouter.h"
#include "platform/report/ReportPreview.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QtCore/QMetaProperty>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <functional>

using namespace report;
using namespace report_test;

namespace test_report_engine {

// Feeds layouts, written as JSON or built in code, through the loader, the layouter and the
// preview, and checks the elements, error texts and draw commands that come out. loadReportLayout
// fills a Report, SetData attaches the rows, and layoutReport turns both into a Document whose
// pages hold the draw commands; PreviewWindow takes such a document and shows it. Hooks have to be
// set between loading and layout, because they are attached to elements that the loader creates.
// The German format settings are shared by the process and set before each test, since expected
// texts such as 1.234,50 depend on them.
class ReportEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    qdl::setFormatSettings(qdl::germanFormatSettings());
  }
};

TEST_F(ReportEngineTest, DisplayFormatsFormatNumbersAndDates) {
  struct Case {
    QVariant Value;
    const char* Format;
    bool BlankWhenZero;
    const char* Expected;
  };
  // A comma in the format switches grouping on wherever it stands, so 0,.00 turns 1234.5 into
  // 1.234,50. A 0 forces a digit and a # drops it when not needed: with #,.## the value 0.5
  // becomes ,5 and 1234 loses its decimals. Semicolons separate the forms for positive, negative
  // and zero; the negative form supplies its own sign, hence (3,00) without a minus. In times nn
  // stands for minutes. An empty format falls back to the plain number or the German date, and a
  // null value gives empty text whatever the format.
  const Case cases[] = {
      {1234.5, "0,.00", false, "1.234,50"},
      {-1234567.891, "0,.00", false, "-1.234.567,89"},
      {0.005, "0.00", false, "0,01"},  // half away from zero
      {1234.0, "#,.##", false, "1.234"},
      {0.5, "#,.##", false, ",5"},
      {-3.0, "0.00;(0.00);Null", false, "(3,00)"},
      {0.0, "0.00;(0.00);Null", false, "Null"},
      {12.0, "0.00 \"Eh.\"", false, "12,00 Eh."},
      {0.0, "0.00", true, ""},
      {42, "", false, "42"},
      {QDate(2024, 3, 1), "dd.mm.yyyy", false, "01.03.2024"},
      {QDateTime(QDate(2024, 3, 1), QTime(7, 5)), "dd.mm.yy hh:nn", false, "01.03.24 07:05"},
      {QDate(2024, 3, 1), "", false, "01.03.2024"},
      {QVariant(), "0.00", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatDisplayValue(c.Value, QString::fromUtf8(c.Format), c.BlankWhenZero),
              QString::fromUtf8(c.Expected))
        << c.Format << " " << c.Value.toString();
}

// The override files address these keys on every element; each must be a property.
TEST_F(ReportEngineTest, ElementsCarryTheOverrideFileKeysAsProperties) {
  // The short names are the keys by which the table below finds each element. The group's bands
  // are declared under groups, not in the list of bands, and the child report sits inside its
  // subreport element.
  const char* layout = R"({"name": "r", "bands": [
    {"kind": "Title", "name": "ti"}, {"kind": "PageHeader", "name": "ph"},
    {"kind": "Detail", "name": "de", "components": [
      {"type": "Label", "name": "la"}, {"type": "DBText", "name": "db"},
      {"type": "Memo", "name": "me"}, {"type": "RichText", "name": "rt"},
      {"type": "Variable", "name": "va"}, {"type": "SystemVariable", "name": "sv"},
      {"type": "Calc", "name": "dc"}, {"type": "Image", "name": "im"},
      {"type": "Shape", "name": "sh"}, {"type": "Line", "name": "li"},
      {"type": "Region", "name": "re", "components": [{"type": "Label", "name": "inner"}]},
      {"type": "SubReport", "name": "sr", "report": {"name": "child"}}]},
    {"kind": "PageFooter", "name": "pf"}, {"kind": "Summary", "name": "su"}],
    "groups": [{"name": "gr", "header": {"name": "gh"}, "footer": {"name": "gf"}}]})";
  Report report;
  loadReportLayout(report, layout);
  // The trailing blanks let the lists be joined with +; the empty part they may leave is dropped
  // when the keys are split.
  const QString component = QStringLiteral("Visible Left Top Width Height ShiftWithParent ");
  const QString font = QStringLiteral(
      "Font_Color Font_Size Font_Name Font_Bold Font_Italic Font_Underline Font_Strikeout "
      "Alignment Color AutoSize ");
  struct Case {
    const char* Name;
    const char* ClassName;
    QString Keys;
  };
  const Case cases[] = {
      {"r", "TppReport",
       "Units MarginBottom MarginLeft MarginRight MarginTop Orientation PaperName"},
      {"child", "TppChildReport", "Units MarginTop Orientation PaperName"},
      {"ti", "TppTitleBand", "Height Visible PrintHeight BottomOffset PrintPosition NewPage"},
      {"ph", "TppHeaderBand", "Height BottomOffset PrintPosition PrintOnFirstPage PrintOnLastPage"},
      {"pf", "TppFooterBand", "Height Visible PrintOnFirstPage PrintOnLastPage"},
      {"gh", "TppGroupHeaderBand", "Height Visible PrintHeight BottomOffset PrintPosition"},
      {"gf", "TppGroupFooterBand", "Height BottomOffset PrintPosition"},
      {"su", "TppSummaryBand", "Height NewPage BottomOffset"},
      {"la", "TppLabel", component + font + "Caption"},
      {"db", "TppDBText", component + font + "BlankWhenZero DisplayFormat"},
      {"me", "TppMemo", component + font + "BottomOffset"},
      {"rt", "TppRichText", component + "Color BottomOffset"},
      {"va", "TppVariable", component + font + "DisplayFormat"},
      {"sv", "TppSystemVariable", component + font + "DisplayFormat VarType"},
      {"dc", "TppDBCalc", component + font + "BlankWhenZero DisplayFormat"},
      {"im", "TppImage",
       component + "AutoSize Center MaintainAspectRatio Stretch Filename DirectDraw"},
      {"sh", "TppShape", component + "ParentWidth ParentHeight Pen_Color Pen_Width Brush_Color"},
      {"li", "TppLine", component + "ParentWidth ParentHeight Pen_Color Pen_Width"},
      {"re", "TppRegion",
       component + "BottomOffset Pen_Width Transparent Brush_Color Pen_Color KeepTogether "
                   "ParentWidth"},
      {"sr", "TppSubReport", component + "BottomOffset ParentWidth"},
  };
  for (const Case& c : cases) {
    // Searched from the outer report, child and the group bands included, so the lookup has to
    // descend into nested parts.
    QObject* element = report.FindElement(QString::fromLatin1(c.Name));
    ASSERT_NE(element, nullptr) << c.Name;
    QString className;
    // ClassName is reached through three separate types, so each is tried in turn. An element that
    // is none of them leaves the name empty and fails the comparison.
    if (auto* comp = qobject_cast<Component*>(element)) className = comp->ClassName();
    if (auto* band = qobject_cast<Band*>(element)) className = band->ClassName();
    if (auto* rep = qobject_cast<Report*>(element)) className = rep->ClassName();
    EXPECT_EQ(className, QString::fromLatin1(c.ClassName)) << c.Name;
    // indexOfProperty gives -1 for a name the class does not declare; properties added at run time
    // do not count.
    for (const QString& key : c.Keys.split(u' ', Qt::SkipEmptyParts))
      EXPECT_GE(element->metaObject()->indexOfProperty(key.toLatin1().constData()), 0)
          << c.Name << "." << key;
  }
  // The label named inner belongs to the region's own list, not to that of the band around it.
  EXPECT_EQ(report.Get<Region>(QStringLiteral("re")).Components.size(), 1u);
}

// Every fault names the element and the key; enumerations take only their values' names,
// numbers stay within a sheet of paper, every key its own JSON type.
TEST_F(ReportEngineTest, FaultyLayoutFilesNameElementAndKey) {
  struct Case {
    const char* Json;
    const char* Message;  // after "Berichtslayout probe.json: "
  };
  // Wraps one component in a Detail band by putting it in place of %1.
  const auto inDetail = [](const char* component) {
    return QStringLiteral(R"({"name": "r", "bands": [{"kind": "Detail", "name": "de",
        "components": [%1]}]})")
        .arg(QString::fromUtf8(component))
        .toUtf8();
  };
  // Names are matched by case: Barcode is refused as a type, while BarCode further down is
  // accepted and only its BarCodeType is at fault. An element without a name appears as a question
  // mark, and a name used twice is reported with the word doppelt instead of its value. Numbers
  // are printed in their shorter spelling, 1000000 as 1e+06 but 38888888 in full. An enumeration
  // refuses its ordinal, as a number or as text, and also two names joined by a bar, as Qt writes
  // combined flags.
  const Case cases[] = {
      {R"({"name": "r", "Margin": 3})", R"(Element r, Eigenschaft Margin = "3" ist ungültig)"},
      {R"({"name": "r", "bands": [{"kind": "Middle", "name": "b"}]})",
       R"(Element b, Eigenschaft kind = "Middle" ist ungültig)"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "b", "components": [
          {"type": "Barcode", "name": "bc"}]}]})",
       R"(Element bc, Eigenschaft type = "Barcode" ist ungültig)"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "b", "components": [
          {"type": "Label", "name": "b"}]}]})",
       R"(Element b, Eigenschaft name = "doppelt" ist ungültig)"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "components": []}]})",
       R"(Element ?, Eigenschaft name = "" ist ungültig)"},
      // Geometry far beyond any page.
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "Height": 5.9e55}]})",
       R"(Element de, Eigenschaft Height = "5.9e+55" ist ungültig (erlaubt: -10000 bis 10000))"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "components": [
          {"type": "Memo", "name": "meText", "Top": 38888888, "Stretch": true}]}]})",
       R"(Element meText, Eigenschaft Top = "38888888" ist ungültig (erlaubt: -10000 bis 10000))"},
      {R"({"name": "r", "MarginTop": -20000})",
       R"(Element r, Eigenschaft MarginTop = "-20000" ist ungültig (erlaubt: -10000 bis 10000))"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "components": [
          {"type": "Label", "name": "la", "Font_Size": 1000000}]}]})",
       R"(Element la, Eigenschaft Font_Size = "1e+06" ist ungültig (erlaubt: 0 bis 1000))"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "components": [
          {"type": "Shape", "name": "sh", "Pen_Width": 2.5}]}]})",
       R"(Element sh, Eigenschaft Pen_Width = "2.5" ist ungültig (erlaubt: 0 bis 1000, ganzzahlig))"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "components": [
          {"type": "Label", "name": "la", "Font_Color": 1e12}]}]})",
       R"(Element la, Eigenschaft Font_Color = "1e+12" ist ungültig )"
       R"((erlaubt: -2147483648 bis 2147483647, ganzzahlig))"},
      // Enumerations by the names of their values only.
      {R"({"name": "r", "Orientation": "poSideways"})",
       R"(Element r, Eigenschaft Orientation = "poSideways" ist ungültig )"
       R"((erlaubt: poPortrait, poLandscape))"},
      {R"({"name": "r", "Orientation": "1"})",
       R"(Element r, Eigenschaft Orientation = "1" ist ungültig (erlaubt: poPortrait, poLandscape))"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "PrintHeight": 1}]})",
       R"(Element de, Eigenschaft PrintHeight = "1" ist ungültig (erlaubt: phStatic, phDynamic))"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "components": [
          {"type": "Label", "name": "la", "Alignment": 7}]}]})",
       R"(Element la, Eigenschaft Alignment = "7" ist ungültig )"
       R"((erlaubt: taLeftJustify, taRightJustify, taCenter))"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "components": [
          {"type": "Label", "name": "la", "Alignment": "taLeftJustify|taCenter"}]}]})",
       R"(Element la, Eigenschaft Alignment = "taLeftJustify|taCenter" ist ungültig )"
       R"((erlaubt: taLeftJustify, taRightJustify, taCenter))"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "components": [
          {"type": "BarCode", "name": "bc", "BarCodeType": "bcEAN_8"}]}]})",
       R"(Element bc, Eigenschaft BarCodeType = "bcEAN_8" ist ungültig )"
       R"((erlaubt: bcCode128, bcEAN_13))"},
      // Each key its own JSON type.
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "Visible": "nein"}]})",
       R"(Element de, Eigenschaft Visible = "nein" ist ungültig (erlaubt: true, false))"},
      {R"({"name": "r", "bands": [{"kind": "Detail", "name": "de", "Height": null}]})",
       R"(Element de, Eigenschaft Height = "null" ist ungültig (erlaubt: -10000 bis 10000))"},
  };
  for (const Case& c : cases) {
    // A new report for each case, so that elements from a load that broke off cannot cause a
    // duplicate name in the next.
    Report report;
    try {
      loadReportLayout(report, c.Json, QStringLiteral("probe.json"));
      ADD_FAILURE() << "accepted: " << c.Json;
    } catch (const std::runtime_error& error) {
      // The whole text is compared, so a change to the wording, the printed range or the order of
      // the allowed names shows up here.
      EXPECT_EQ(QString::fromUtf8(error.what()),
                QStringLiteral("Berichtslayout probe.json: ") + QString::fromUtf8(c.Message));
    }
  }
  Report broken;
  try {
    // The JSON ends in the middle of the object. Only the start of the message is fixed here,
    // which must still name the file.
    loadReportLayout(broken, R"({"name": "r", )", QStringLiteral("probe.json"));
    ADD_FAILURE() << "accepted a broken file";
  } catch (const std::runtime_error& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(u"Berichtslayout probe.json: "))
        << error.what();
  }
  // The bounds themselves are values of a layout.
  Report edge;
  // A refused bound would throw and fail the test at this call. The range is inclusive at both
  // ends, 10000 for Top and -10000 for Left, and a colour may be negative.
  loadReportLayout(edge, inDetail(R"({"type": "Label", "name": "la", "Top": 10000, "Left": -10000,
      "Font_Size": 1000, "Font_Color": -16777201, "Alignment": "taCenter"})"));
  EXPECT_EQ(edge.Get<Label>(QStringLiteral("la")).Top, 10000);
  EXPECT_EQ(edge.Get<Label>(QStringLiteral("la")).Alignment, taCenter);
}

// A band whose size or content reaches far below what it prints would lay out blank page
// after blank page; the layout stops with the band and the element instead. A page header
// counting the pages stops a runaway layout for the test.
TEST_F(ReportEngineTest, BandLeavingAWholePageBlankEndsTheLayoutWithAnError) {
  struct Case {
    const char* Name;
    std::function<void(Band&)> Build;
    const char* Message;
  };
  // The bands are built in code because the loader refuses such values: lengths there end at
  // 10000. In the first case the band's own height is too large although its label sits at the
  // top; in the second the height is modest and the content lies too deep.
  const Case cases[] = {
      {"band 5.9e55 mm high",
       [](Band& band) {
         band.Height = 5.9e55;
         auto* label = new Label(&band);
         label->setObjectName(QStringLiteral("laOben"));
         label->Width = 40, label->Height = 5, label->Caption = QStringLiteral("oben");
         band.Components.push_back(label);
       },
       "Berichtslayout r: Band de ließe eine ganze Seite leer"},
      {"memo at 38,888,888 mm",
       [](Band& band) {
         band.Height = 5;
         // With a dynamic height the band follows its content, so the memo's Top counts and not
         // the 5 mm set above.
         band.PrintHeight = phDynamic;
         auto* memo = new Memo(&band);
         memo->setObjectName(QStringLiteral("meText"));
         memo->Top = 38888888, memo->Width = 40, memo->Height = 5, memo->Stretch = true;
         memo->Lines = QStringLiteral("ganz unten");
         band.Components.push_back(memo);
       },
       "Berichtslayout r: Band de ließe eine ganze Seite leer (das Element meText liegt "
       "38888888 mm tiefer)"},
  };
  for (const Case& c : cases) {
    Report report;
    // The report's name and the band's name de below appear in the expected message, so both must
    // be set by hand here.
    report.setObjectName(QStringLiteral("r"));
    Band& header = report.GetBand(BandKind::PageHeader);
    header.Height = 10;
    int pages = 0;
    header.BeforePrint = [&pages](Band&) {
      // A logic_error on purpose: it is no runtime_error, so it passes the first handler and
      // cannot be mistaken for the layouter's own message.
      if (++pages > 1000) throw std::logic_error("1000 pages laid out");
    };
    Band& band = report.GetBand(BandKind::Detail);
    band.setObjectName(QStringLiteral("de"));
    c.Build(band);
    try {
      layoutReport(report);
      ADD_FAILURE() << c.Name << ": laid out";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(QString::fromUtf8(error.what()), QString::fromUtf8(c.Message)) << c.Name;
      // The error has to come early; a layouter that put out hundreds of blank pages before giving
      // up would fail here despite the right text.
      EXPECT_LE(pages, 3) << c.Name;
    } catch (const std::logic_error& error) {
      ADD_FAILURE() << c.Name << ": " << error.what();
    }
  }
}

TEST_F(ReportEngineTest, MissingBreakFieldIsReportedByName) {
  Report report;
  // The group breaks on the field Fehlt, while the rows below only have Da. Loading succeeds, as
  // no data is attached yet; the fault can show only during layout.
  loadReportLayout(report, R"({"name": "r", "groups": [{"name": "g", "BreakName": "Fehlt",
      "header": {"name": "gh"}, "footer": {"name": "gf"}}]})");
  RowSet rows({QStringLiteral("Da")});
  rows.AddRow({1});
  // The report is handed a pointer, so the rows must live until layoutReport is done.
  report.SetData(&rows);
  try {
    layoutReport(report);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("Fehlt")));
  }
}

TEST_F(ReportEngineTest, HooksChangeElementsAndVariablesSumWhatTheCodeComputes) {
  Report report;
  loadReportLayout(report, R"({"name": "r", "bands": [
    {"kind": "Detail", "name": "de", "Height": 5, "components": [
      {"type": "DBText", "name": "dbName", "Width": 50, "Height": 5, "DataField": "Name"},
      {"type": "Variable", "name": "vaLaenge", "Left": 60, "Width": 30, "Height": 5}]}]})");
  RowSet rows({QStringLiteral("Name")});
  for (const char* name : {"Ida", "Otto", "Xaver"}) rows.AddRow({QString::fromLatin1(name)});
  report.SetData(&rows);
  // The value is carried from row to row: it starts empty, which toInt reads as 0, and so becomes
  // 1, 2 and 3. A second call for the same row would show as a skipped number.
  report.Get<Variable>(QStringLiteral("vaLaenge")).OnCalc = [&](Variable&, QVariant& value) {
    value = value.toInt() + 1;
  };
  // Flips the font at each printing of the element, so the change made for one row is still there
  // for the next: bold, plain, bold. The cast holds because the hook is attached to a DBText.
  report.Get<DBText>(QStringLiteral("dbName")).BeforePrint = [](Component& component) {
    auto& text = static_cast<DBText&>(component);
    text.Font_Bold = !text.Font_Bold;
  };
  const Document document = layoutReport(report);
  // Three rows of 5 mm fit on one page. The test must stop otherwise, since only the commands of
  // the first page are read.
  ASSERT_EQ(document.Pages.size(), 1u);
  std::vector<QString> texts;
  std::vector<bool> bold;
  // The commands come in printing order, name and counter of one row before those of the next,
  // which gives six texts. The font is noted for dbName only, once for each row.
  for (const DrawCommand& command : document.Pages[0].Commands) {
    texts.push_back(command.Text());
    if (command.Element == QLatin1String("dbName")) bold.push_back(command.Font.bold());
  }
  EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("Ida"), QStringLiteral("1"),
                                         QStringLiteral("Otto"), QStringLiteral("2"),
                                         QStringLiteral("Xaver"), QStringLiteral("3")}));
  EXPECT_EQ(bold, (std::vector<bool>{true, false, true}));
}

TEST_F(ReportEngineTest, PreviewShowsTheSamePagesAsAnyOtherLayoutRun) {
  // Two layout runs are compared and the date is searched for later, so both runs must see the
  // same time.
  qdl::setClock([] { return QDateTime(QDate(2024, 3, 15), QTime(9, 30)); });
  Report report;
  loadReportLayout(report, R"({"name": "r", "bands": [
    {"kind": "PageHeader", "name": "ph", "Height": 8, "components": [
      {"type": "SystemVariable", "name": "svDatum", "Width": 40, "Height": 5}]},
    {"kind": "Detail", "name": "de", "Height": 5, "PrintHeight": "phDynamic", "components": [
      {"type": "Memo", "name": "me", "Width": 40, "Height": 5, "DataField": "T", "Stretch": true}]},
    {"kind": "PageFooter", "name": "pf", "Height": 6, "components": [
      {"type": "SystemVariable", "name": "sv", "Width": 60, "Height": 5,
       "VarType": "vtPageSetDesc"}]}]})");
  RowSet rows({QStringLiteral("T")});
  // 120 rows of at least 5 mm make 600 mm or more, which needs several pages. The text is wider
  // than the memo's 40 mm, so wrapping and growing bands are part of the comparison. The rows
  // count from 0, which puts Zeile 119 in the last one.
  for (int i = 0; i < 120; ++i)
    rows.AddRow({QStringLiteral("Zeile %1 mit etwas mehr Text, der umbricht").arg(i)});
  report.SetData(&rows);
  const Document forPdf = layoutReport(report);
  // Lays the same report out a second time; anything the first run left behind in the report would
  // make the pages differ.
  PreviewWindow preview(layoutReport(report));
  // The clock can be released already, as the date is fixed in the finished documents. Doing it
  // before the first ASSERT keeps a failure from leaving the clock set for later tests.
  qdl::setClock({});

  ASSERT_EQ(preview.GetDocument().Pages.size(), forPdf.Pages.size());
  EXPECT_TRUE(preview.GetDocument().Pages == forPdf.Pages);
  const int last = static_cast<int>(forPdf.Pages.size());
  // With a single page, the search for the last page and the wrap to the first would prove
  // nothing.
  ASSERT_GT(last, 1);
  EXPECT_EQ(preview.PageCaption(), QStringLiteral("Seite 1 von %1").arg(last));
  // FindText counts pages from 0 and the caption from 1. A hit also turns the preview to its page,
  // as the caption shows next.
  EXPECT_EQ(preview.FindText(QStringLiteral("Zeile 119")), last - 1);
  // Both places named %1 are filled by the one arg call, so this reads as the last page of as
  // many.
  EXPECT_EQ(preview.PageCaption(), QStringLiteral("Seite %1 von %1").arg(last));
  EXPECT_EQ(preview.FindText(QStringLiteral("15.03.2024")), 0);  // wraps round to the first page
  // A text found on no page gives -1, which cannot be confused with the first page, 0.
  EXPECT_EQ(preview.FindText(QStringLiteral("gibt es nicht")), -1);
  preview.SetZoom(2.0);
  const QPixmap page = preview.findChild<QLabel*>(QStringLiteral("PageCanvas"))->pixmap();
  // A sheet 210 mm wide at 96 dots per inch and zoom 2 measures 210 / 25.4 * 96 * 2, about 1587
  // pixels. The pixmap's width is divided by the device pixel ratio first, so the check also holds
  // on a high-resolution screen; 2 pixels are left for rounding.
  EXPECT_NEAR(page.width() / page.devicePixelRatio(), 210 / 25.4 * 96 * 2, 2);
}

}  // namespace test_report_engine

#include "platform/report/ReportConfigFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaEnum>
#include <QtPrintSupport/QPrinterInfo>
#include <stdexcept>
#include <utility>
#include <vector>

#include "framework/data/uDataPaths.h"
#include "framework/data/uFormatSettings.h"
#include "framework/data/uIniFiles.h"

namespace report {

namespace {

const QString kNil = QStringLiteral("#Nil");
const QString kUnnamed = QStringLiteral("?");
constexpr int kTestModeGrey = 8421504;  // red, green and blue 128 each
constexpr int kSilver = 0xC0C0C0;

QString SectionName(const QString& name) {
  if (name.startsWith(u'[')) return name.mid(1, name.endsWith(u']') ? name.size() - 2 : -1);
  return name;
}

QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

QString FloatText(double value) {
  QString text = QString::number(value, 'g', 15);
  return text.replace(u'.', FormatSettings().DecimalSeparator);
}

template <class E>
QString EnumText(E value) {
  const char* key = QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value));
  return key ? QString::fromLatin1(key) : kUnnamed;
}

QDateTime ProgramFileTime() {
  const QString program = QCoreApplication::instance()
                              ? QCoreApplication::applicationFilePath()
                              : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QFileInfo(program).lastModified();
}

QString DefaultPaperName() {
  const QPageSize size = QPrinterInfo::defaultPrinter().defaultPageSize();
  return size.isValid() ? size.name() : QString();
}

// Components of a band with the name of the element holding each: the region, else the band.
void CollectComponents(const std::vector<Component*>& components, const QString& owner,
                       std::vector<std::pair<Component*, QString>>& out) {
  for (Component* component : components) {
    out.emplace_back(component, owner);
    if (auto* region = qobject_cast<Region*>(component))
      CollectComponents(region->Components, region->objectName(), out);
  }
}

}  // namespace

TReportBuilderConfigFile::TReportBuilderConfigFile() : ProgramTime(ProgramFileTime()) {}

TReportBuilderConfigFile::~TReportBuilderConfigFile() { CloseFile(); }

bool TReportBuilderConfigFile::ApplyToReport(const QString& reportFileName, Report& report) {
  QString folder;
  if (OpenIniFiles()) {
    folder = GlobalIniReadString(QStringLiteral("Reports"), QStringLiteral("Verzeichnis"), {});
    TestMode = GlobalIniReadBool(QStringLiteral("Reports"), QStringLiteral("TestModus"), false);
    if (folder.isEmpty()) {
      const QString fallback = DataFolder() + QStringLiteral("/Reports");
      if (QDir().mkpath(fallback) &&
          GlobalIniWriteString(QStringLiteral("Reports"), QStringLiteral("Verzeichnis"), fallback))
        folder = fallback;
    }
  }
  CloseIniFiles();
  if (folder.isEmpty()) return false;
  return ApplyToReportInFolder(folder, reportFileName, report);
}

bool TReportBuilderConfigFile::ApplyToReportInFolder(const QString& folder,
                                                     const QString& reportFileName,
                                                     Report& report) {
  OpenFile(QDir(folder).filePath(reportFileName), false);
  const QFileInfo org(FileName + QStringLiteral(".Org"));
  OrgModified = Writable && (!org.exists() || org.lastModified() < ProgramTime);

  Visited.clear();
  WalkReport(report, report, {});
  if (HasWriteAccess()) {
    const QStringList sections = Sections;
    for (const QString& section : sections)
      if (!Visited.count(section.toLower())) DeleteSection(section);
  }
  CloseFile();
  return true;
}

void TReportBuilderConfigFile::OpenFile(const QString& basePath, bool readOnly) {
  CloseFile();
  ReadOnlyMode = readOnly;
  Modified = false;
  OrgModified = false;
  CurrentSection.clear();
  const QString rcfName = basePath + QStringLiteral(".RCF");
  const QFileInfo rcf(rcfName);
  Rcf = std::make_unique<TIniFile>(rcfName, TIniFile::TWriteMode::Deferred);
  if (!Rcf->Load() || (!rcf.exists() && !QFileInfo(rcf.absolutePath()).isDir())) {
    Rcf.reset();
    throw std::runtime_error((QStringLiteral("Die RCF-Datei ") + rcfName +
                              QStringLiteral(" konnte weder geöffnet noch erstellt werden."))
                                 .toStdString());
  }
  // A file we cannot write (read-only medium, foreign owner) still gives its overrides.
  const bool canWrite =
      rcf.exists() ? rcf.isWritable() : QFileInfo(rcf.absolutePath()).isWritable();
  Writable = !readOnly && canWrite;
  if (!rcf.exists() && !Writable && !readOnly) {
    Rcf.reset();
    throw std::runtime_error((QStringLiteral("Die RCF-Datei ") + rcfName +
                              QStringLiteral(" konnte weder geöffnet noch erstellt werden."))
                                 .toStdString());
  }
  FileName = basePath;
  Sections = Rcf->SectionNames();
  Sections.removeAll(QString());
  Org =
      std::make_unique<TIniFile>(basePath + QStringLiteral(".Org"), TIniFile::TWriteMode::Deferred);
  Org->Load();  // an unreadable ".Org" is simply rewritten
}

void TReportBuilderConfigFile::CloseFile() {
  if (FileName.isEmpty()) return;
  if (Writable && OrgModified && !Org->Flush())
    qWarning("Override file %s.Org not written: %s", qPrintable(FileName),
             qPrintable(Org->LastError()));
  if (Writable && Modified && !Rcf->Flush())
    qWarning("Override file %s.RCF not written: %s", qPrintable(FileName),
             qPrintable(Rcf->LastError()));
  OrgModified = false;
  Modified = false;
  Writable = false;
  Rcf.reset();
  Org.reset();
  Sections.clear();
  CurrentSection.clear();
  FileName.clear();
}

void TReportBuilderConfigFile::RequireWriteAccess() const {
  if (!HasWriteAccess()) throw std::runtime_error("Kein Schreibzugriff verfügbar");
}

bool TReportBuilderConfigFile::SelectSection(const QString& name) {
  CurrentSection.clear();
  const QString section = SectionName(name);
  if (section.isEmpty() || !Rcf) return false;
  if (!Rcf->SectionExists(section)) {
    if (!HasWriteAccess()) return false;
    Rcf->CreateSection(section);
    Sections << section;
    Modified = true;
  }
  CurrentSection = section;
  return true;
}

bool TReportBuilderConfigFile::DeleteSection(const QString& name) {
  RequireWriteAccess();
  const QString section = SectionName(name);
  if (section.isEmpty() || !Rcf->SectionExists(section)) return false;
  Rcf->EraseSection(section);
  Modified = true;
  if (Org->SectionExists(section)) {
    Org->EraseSection(section);
    OrgModified = true;
  }
  Sections.removeIf([&](const QString& s) { return s.compare(section, Qt::CaseInsensitive) == 0; });
  CurrentSection.clear();
  return true;
}

bool TReportBuilderConfigFile::ReadValue(const QString& key, QString& value, bool addMissing) {
  const std::optional<QString> stored =
      CurrentSection.isEmpty() ? std::nullopt : Rcf->Value(CurrentSection, key);
  if (!stored) {
    if (addMissing && !CurrentSection.isEmpty() && HasWriteAccess()) WriteValue(key, kNil);
    value = kNil;
    return false;
  }
  value = *stored;
  return value != kNil;
}

void TReportBuilderConfigFile::WriteValue(const QString& key, const QString& value) {
  RequireWriteAccess();
  if (CurrentSection.isEmpty()) return;
  if (Rcf->Value(CurrentSection, key) == value) return;
  Rcf->SetValue(CurrentSection, key, value);
  Modified = true;
}

void TReportBuilderConfigFile::WriteOrgValue(const QString& key, const QString& value) {
  if (!OrgModified || CurrentSection.isEmpty()) return;
  Org->SetValue(CurrentSection, key, value);
}

void TReportBuilderConfigFile::WriteIfDifferent(const QString& key, const QString& value) {
  QString current;
  if (!ReadValue(key, current, false) || current != value) WriteValue(key, value);
}

void TReportBuilderConfigFile::WriteInformation(const QString& key, const QString& value) {
  if (HasWriteAccess()) WriteIfDifferent(key, value);
}

bool TReportBuilderConfigFile::ReadBoolean(const QString& key, bool designed) {
  WriteOrgValue(key, BoolText(designed));
  QString value;
  if (!ReadValue(key, value, true)) return designed;
  if (value.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0) return true;
  if (value.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0) return false;
  return designed;
}

double TReportBuilderConfigFile::ReadFloat(const QString& key, double designed) {
  WriteOrgValue(key, FloatText(designed));
  QString value;
  if (!ReadValue(key, value, true)) return designed;
  const QChar separator = FormatSettings().DecimalSeparator;
  value = value.trimmed();
  if (separator != u'.') {
    if (value.contains(u'.')) return designed;
    value.replace(separator, u'.');
  }
  bool ok = false;
  const double result = QLocale::c().toDouble(value, &ok);
  return ok ? result : designed;
}

QString TReportBuilderConfigFile::ReadText(const QString& key, const QString& designed) {
  WriteOrgValue(key, designed);
  QString value;
  return ReadValue(key, value, true) ? value : designed;
}

int TReportBuilderConfigFile::ReadInteger(const QString& key, int designed) {
  WriteOrgValue(key, QString::number(designed));
  QString value;
  if (!ReadValue(key, value, true)) return designed;
  bool ok = false;
  const int result = value.trimmed().toInt(&ok);
  return ok ? result : designed;
}

template <class E>
E TReportBuilderConfigFile::ReadEnum(const QString& key, E designed) {
  WriteOrgValue(key, EnumText(designed));
  QString value;
  if (!ReadValue(key, value, true)) return designed;
  const QMetaEnum meta = QMetaEnum::fromType<E>();
  for (int i = 0; i < meta.keyCount(); ++i)
    if (value.compare(QLatin1String(meta.key(i)), Qt::CaseInsensitive) == 0)
      return static_cast<E>(meta.value(i));
  return designed;
}

TAlignment TReportBuilderConfigFile::ReadAlignment(const QString& key, TAlignment designed) {
  return ReadEnum(key, designed);
}
TOrientation TReportBuilderConfigFile::ReadOrientation(const QString& key, TOrientation designed) {
  return ReadEnum(key, designed);
}
TPrintHeight TReportBuilderConfigFile::ReadPrintHeight(const QString& key, TPrintHeight designed) {
  return ReadEnum(key, designed);
}
TVarType TReportBuilderConfigFile::ReadVarType(const QString& key, TVarType designed) {
  return ReadEnum(key, designed);
}

void TReportBuilderConfigFile::Visit(const QObject& element) {
  if (!element.objectName().isEmpty()) Visited.insert(element.objectName().toLower());
  SelectSection(element.objectName());
}

void TReportBuilderConfigFile::WalkReport(Report& report, Report& root, const QString& owner) {
  Visit(report);
  WriteInformation(QStringLiteral("ClassName"), report.ClassName());
  if (report.IsChild()) WriteInformation(QStringLiteral("Owner"), owner);
  WriteInformation(QStringLiteral("Units"), EnumText(report.Units));
  report.MarginBottom = ReadFloat(QStringLiteral("MarginBottom"), report.MarginBottom);
  report.MarginLeft = ReadFloat(QStringLiteral("MarginLeft"), report.MarginLeft);
  report.MarginRight = ReadFloat(QStringLiteral("MarginRight"), report.MarginRight);
  report.MarginTop = ReadFloat(QStringLiteral("MarginTop"), report.MarginTop);
  report.Orientation = ReadOrientation(QStringLiteral("Orientation"), report.Orientation);
  QString paper = ReadText(QStringLiteral("PaperName"), report.PaperName);
  if (paper == QStringLiteral("#Default")) {
    paper = DefaultPaperName();
    if (paper.isEmpty()) paper = report.PaperName;  // no printer: keep the designed paper
  }
  report.PaperName = paper;
  for (Band* band : report.Bands()) WalkBand(*band, report, root);
}

void TReportBuilderConfigFile::WalkBand(Band& band, Report& report, Report& root) {
  Visit(band);
  WriteInformation(QStringLiteral("ClassName"), band.ClassName());
  WriteInformation(QStringLiteral("Owner"), report.objectName());
  band.Height = ReadFloat(QStringLiteral("Height"), band.Height);
  band.Visible = ReadBoolean(QStringLiteral("Visible"), band.Visible);
  const BandKind kind = band.Kind;
  if (kind != BandKind::ColumnFooter && kind != BandKind::PageFooter)
    band.PrintHeight = ReadPrintHeight(QStringLiteral("PrintHeight"), band.PrintHeight);
  if (kind != BandKind::ColumnFooter && kind != BandKind::PageFooter) {
    band.BottomOffset = ReadFloat(QStringLiteral("BottomOffset"), band.BottomOffset);
    band.PrintPosition = ReadFloat(QStringLiteral("PrintPosition"), band.PrintPosition);
  }
  if (kind == BandKind::PageHeader || kind == BandKind::PageFooter) {
    band.PrintOnFirstPage = ReadBoolean(QStringLiteral("PrintOnFirstPage"), band.PrintOnFirstPage);
    band.PrintOnLastPage = ReadBoolean(QStringLiteral("PrintOnLastPage"), band.PrintOnLastPage);
  }
  if (kind == BandKind::Summary || kind == BandKind::Title)
    band.NewPage = ReadBoolean(QStringLiteral("NewPage"), band.NewPage);

  std::vector<std::pair<Component*, QString>> components;
  CollectComponents(band.Components, band.objectName(), components);
  for (auto& [component, owner] : components) WalkComponent(*component, owner, root);
  for (auto& [component, owner] : components)
    if (auto* sub = qobject_cast<SubReport*>(component))
      WalkReport(sub->ChildReport(), root, band.objectName());
}

void TReportBuilderConfigFile::WalkComponent(Component& c, const QString& owner, Report& root) {
  Visit(c);
  WriteInformation(QStringLiteral("ClassName"), c.ClassName());
  WriteInformation(QStringLiteral("Owner"), owner);
  c.Visible = ReadBoolean(QStringLiteral("Visible"), c.Visible);
  c.Left = ReadFloat(QStringLiteral("Left"), c.Left);
  c.Top = ReadFloat(QStringLiteral("Top"), c.Top);
  c.Width = ReadFloat(QStringLiteral("Width"), c.Width);
  c.Height = ReadFloat(QStringLiteral("Height"), c.Height);
  c.ShiftWithParent = ReadBoolean(QStringLiteral("ShiftWithParent"), c.ShiftWithParent);

  auto* text = qobject_cast<TextComponent*>(&c);
  auto* memo = qobject_cast<Memo*>(&c);
  auto* rich = qobject_cast<RichText*>(&c);
  auto* image = qobject_cast<Image*>(&c);
  auto* graphic = qobject_cast<Graphic*>(&c);
  auto* region = qobject_cast<Region*>(&c);
  auto* sub = qobject_cast<SubReport*>(&c);
  const bool plainText = text && !memo;
  const bool plainImage = image && image->DataField.isEmpty();

  if (plainText) text->AutoSize = ReadBoolean(QStringLiteral("AutoSize"), text->AutoSize);
  if (plainImage) image->AutoSize = ReadBoolean(QStringLiteral("AutoSize"), image->AutoSize);
  if (text) {
    text->Font_Color = ReadInteger(QStringLiteral("Font_Color"), text->Font_Color);
    // The engine keeps fractional sizes; a whole-point override replaces them.
    const int designedSize = qRound(text->Font_Size);
    const int size = ReadInteger(QStringLiteral("Font_Size"), designedSize);
    if (size != designedSize) text->Font_Size = size;
    text->Font_Name = ReadText(QStringLiteral("Font_Name"), text->Font_Name);
    text->Font_Bold = ReadBoolean(QStringLiteral("Font_Bold"), text->Font_Bold);
    text->Font_Italic = ReadBoolean(QStringLiteral("Font_Italic"), text->Font_Italic);
    text->Font_Underline = ReadBoolean(QStringLiteral("Font_Underline"), text->Font_Underline);
    text->Font_Strikeout = ReadBoolean(QStringLiteral("Font_Strikeout"), text->Font_Strikeout);
    text->Alignment = ReadAlignment(QStringLiteral("Alignment"), text->Alignment);
  }
  if (auto* label = qobject_cast<Label*>(&c))
    label->Caption = ReadText(QStringLiteral("Caption"), label->Caption);
  if (text) text->Color = ReadInteger(QStringLiteral("Color"), text->Color);
  if (rich) rich->Color = ReadInteger(QStringLiteral("Color"), rich->Color);
  if (auto* dbText = qobject_cast<DBText*>(&c)) {
    dbText->BlankWhenZero = ReadBoolean(QStringLiteral("BlankWhenZero"), dbText->BlankWhenZero);
    dbText->DisplayFormat = ReadText(QStringLiteral("DisplayFormat"), dbText->DisplayFormat);
  }
  if (auto* variable = qobject_cast<Variable*>(&c))
    variable->DisplayFormat = ReadText(QStringLiteral("DisplayFormat"), variable->DisplayFormat);
  if (auto* sysVar = qobject_cast<SystemVariable*>(&c)) {
    sysVar->DisplayFormat = ReadText(QStringLiteral("DisplayFormat"), sysVar->DisplayFormat);
    sysVar->VarType = ReadVarType(QStringLiteral("VarType"), sysVar->VarType);
    if (sysVar->NeedsPageCount()) root.TwoPass = true;
  }
  if (image) {
    image->Center = ReadBoolean(QStringLiteral("Center"), image->Center);
    image->MaintainAspectRatio =
        ReadBoolean(QStringLiteral("MaintainAspectRatio"), image->MaintainAspectRatio);
    image->Stretch = ReadBoolean(QStringLiteral("Stretch"), image->Stretch);
  }
  if (plainImage) {
    WriteOrgValue(QStringLiteral("Filename"), kUnnamed);
    QString file;
    if (ReadValue(QStringLiteral("Filename"), file, true) && file != kUnnamed &&
        QFileInfo(file).isFile()) {
      QImage picture(file);
      if (!picture.isNull()) {
        image->Filename = file;
        image->Picture = picture;
      }
    }
    image->DirectDraw = ReadBoolean(QStringLiteral("DirectDraw"), image->DirectDraw);
  }
  if (memo) memo->BottomOffset = ReadFloat(QStringLiteral("BottomOffset"), memo->BottomOffset);
  if (rich) rich->BottomOffset = ReadFloat(QStringLiteral("BottomOffset"), rich->BottomOffset);
  if (sub) sub->BottomOffset = ReadFloat(QStringLiteral("BottomOffset"), sub->BottomOffset);
  if (region) {
    region->BottomOffset = ReadFloat(QStringLiteral("BottomOffset"), region->BottomOffset);
    region->Pen_Width = ReadInteger(QStringLiteral("Pen_Width"), region->Pen_Width);
    region->Transparent = ReadBoolean(QStringLiteral("Transparent"), region->Transparent);
    region->Brush_Color = ReadInteger(QStringLiteral("Brush_Color"), region->Brush_Color);
    region->Pen_Color = ReadInteger(QStringLiteral("Pen_Color"), region->Pen_Color);
    region->KeepTogether = ReadBoolean(QStringLiteral("KeepTogether"), region->KeepTogether);
    region->ParentWidth = ReadBoolean(QStringLiteral("ParentWidth"), region->ParentWidth);
  }
  if (sub) sub->ParentWidth = ReadBoolean(QStringLiteral("ParentWidth"), sub->ParentWidth);
  if (graphic) {
    graphic->ParentWidth = ReadBoolean(QStringLiteral("ParentWidth"), graphic->ParentWidth);
    graphic->ParentHeight = ReadBoolean(QStringLiteral("ParentHeight"), graphic->ParentHeight);
    graphic->Pen_Color = ReadInteger(QStringLiteral("Pen_Color"), graphic->Pen_Color);
    graphic->Pen_Width = ReadInteger(QStringLiteral("Pen_Width"), graphic->Pen_Width);
  }
  if (auto* shape = qobject_cast<Shape*>(&c))
    shape->Brush_Color = ReadInteger(QStringLiteral("Brush_Color"), shape->Brush_Color);
  if (TestMode) ApplyTestMode(c);
}

// Grey texts and silver regions show where each element lies in the output.
void TReportBuilderConfigFile::ApplyTestMode(Component& c) {
  if (qobject_cast<BarCode*>(&c)) return;  // not a text: a grey ground would spoil the bars
  if (auto* memo = qobject_cast<Memo*>(&c)) {
    memo->Color = kTestModeGrey;
    memo->Transparent = false;
    memo->Stretch = false;
  } else if (auto* text = qobject_cast<TextComponent*>(&c)) {
    text->Color = kTestModeGrey;
    text->Transparent = false;
  } else if (auto* rich = qobject_cast<RichText*>(&c)) {
    rich->Color = kTestModeGrey;
    rich->Transparent = false;
    rich->Stretch = false;
  } else if (auto* region = qobject_cast<Region*>(&c)) {
    region->Brush_Color = kSilver;
    region->Transparent = false;
  }
}

}  // namespace report

#include "shell/fAboutBox.h"

#include "framework/config/uIniFiles.h"
#include "platform/office/uShellOpen.h"
#include "shell/uMakerContact.h"
#include "shell/uShellDialogs.h"
#include "shell/uSystemInformation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {
template <typename T>
T* named(T* widget, const char* name) {
  widget->setObjectName(QLatin1String(name));
  return widget;
}

QLabel* label(QWidget* parent, const QString& text, const char* name = nullptr) {
  auto* result = new QLabel(text, parent);
  if (name) result->setObjectName(QLatin1String(name));
  return result;
}
}  // namespace

TfmAboutBox::TfmAboutBox(QWidget* parent) : TfmBase(parent) {
  setObjectName(QStringLiteral("fmAboutBox"));
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmAboutBox"));
  setWindowTitle(QStringLiteral("Informationen"));
  resize(460, 380);
  const qdl::MakerContact& maker = qdl::makerContact();

  auto* layout = new QVBoxLayout(this);
  PageControl = named(new QTabWidget(this), "PageControl");
  layout->addWidget(PageControl, 1);

  tsProdukt = named(new QWidget, "tsProdukt");
  auto* product = new QGridLayout(tsProdukt);
  laFileDescription = label(tsProdukt, {}, "laFileDescription");
  QFont big = laFileDescription->font();
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  laFileDescription->setFont(big);
  Label10 = label(tsProdukt, QStringLiteral("Version"), "Label10");
  laFileVersion = label(tsProdukt, {}, "laFileVersion");
  Label11 = label(tsProdukt, QStringLiteral("Datum"), "Label11");
  laFileDateTime = label(tsProdukt, {}, "laFileDateTime");
  laURL = label(tsProdukt, QStringLiteral("<a href=\"#\">%1</a>").arg(maker.WebUrl.toHtmlEscaped()),
                "laURL");
  laEmail =
      label(tsProdukt, QStringLiteral("<a href=\"#\">%1</a>").arg(maker.Email.toHtmlEscaped()),
            "laEmail");
  int row = 0;
  product->addWidget(laFileDescription, row++, 0, 1, 2);
  product->addWidget(Label10, row, 0);
  product->addWidget(laFileVersion, row++, 1);
  product->addWidget(Label11, row, 0);
  product->addWidget(laFileDateTime, row++, 1);
  product->setRowMinimumHeight(row++, 16);
  product->addWidget(label(tsProdukt, maker.Street, "laStrasse"), row++, 0, 1, 2);
  product->addWidget(label(tsProdukt, maker.Town, "laOrt"), row++, 0, 1, 2);
  product->addWidget(label(tsProdukt, QStringLiteral("Tel.:")), row, 0);
  product->addWidget(label(tsProdukt, maker.Phone, "laTelefon"), row++, 1);
  product->addWidget(label(tsProdukt, QStringLiteral("Fax:")), row, 0);
  product->addWidget(label(tsProdukt, maker.Fax, "laFax"), row++, 1);
  product->addWidget(label(tsProdukt, QStringLiteral("Internet:")), row, 0);
  product->addWidget(laURL, row++, 1);
  product->addWidget(label(tsProdukt, QStringLiteral("EMail:")), row, 0);
  product->addWidget(laEmail, row++, 1);
  product->setRowStretch(row, 1);
  product->setColumnStretch(1, 1);
  PageControl->addTab(tsProdukt, QStringLiteral("Produkt"));

  tsSystem = named(new QWidget, "tsSystem");
  auto* system = new QVBoxLayout(tsSystem);
  auto* memory = new QGroupBox(QStringLiteral("Speicherauslastung"), tsSystem);
  auto* grid = new QGridLayout(memory);
  laMemTotal = label(memory, {}, "laMemTotal");
  laMemAvailable = label(memory, {}, "laMemAvailable");
  laMemUsage = label(memory, {}, "laMemUsage");
  laSwapFileSetting = label(memory, {}, "laSwapFileSetting");
  laSwapFileSize = label(memory, {}, "laSwapFileSize");
  laSwapFileUsage = label(memory, {}, "laSwapFileUsage");
  grid->addWidget(label(memory, QStringLiteral("Physischer Speicher")), 0, 1);
  grid->addWidget(label(memory, QStringLiteral("Auslagerungsdatei")), 0, 2);
  const QLabel* rows[3][2] = {{laMemTotal, laSwapFileSetting},
                              {laMemAvailable, laSwapFileSize},
                              {laMemUsage, laSwapFileUsage}};
  const QString captions[3] = {QStringLiteral("Verfügbar"), QStringLiteral("Verwendet"),
                               QStringLiteral("Frei ")};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(label(memory, captions[i]), i + 1, 0);
    grid->addWidget(const_cast<QLabel*>(rows[i][0]), i + 1, 1);
    grid->addWidget(const_cast<QLabel*>(rows[i][1]), i + 1, 2);
  }
  system->addWidget(memory);

  auto* application = new QGroupBox(QStringLiteral("Anwendungsdaten"), tsSystem);
  auto* form = new QFormLayout(application);
  edPrgPath = named(new QLineEdit(application), "edPrgPath");
  edWorkingDir = named(new QLineEdit(application), "edWorkingDir");
  edIniDatei = named(new QLineEdit(application), "edIniDatei");
  for (QLineEdit* edit : {edPrgPath, edWorkingDir, edIniDatei}) edit->setReadOnly(true);
  sbOpenLocal = named(new QToolButton(application), "sbOpenLocal");
  sbOpenLocal->setText(QStringLiteral("Lokal"));
  sbOpenLocal->setToolTip(QStringLiteral("Öffnet die lokale Inidatei"));
  sbOpenGlobal = named(new QToolButton(application), "sbOpenGlobal");
  sbOpenGlobal->setText(QStringLiteral("Global"));
  sbOpenGlobal->setToolTip(QStringLiteral("Öffnet die globale Inidatei"));
  auto* iniRow = new QHBoxLayout;
  iniRow->addWidget(edIniDatei, 1);
  iniRow->addWidget(sbOpenLocal);
  iniRow->addWidget(sbOpenGlobal);
  form->addRow(QStringLiteral("Programmpfad"), edPrgPath);
  form->addRow(QStringLiteral("Arbeitsverz."), edWorkingDir);
  form->addRow(QStringLiteral("Inidatei"), iniRow);
  system->addWidget(application);
  system->addStretch();
  PageControl->addTab(tsSystem, QStringLiteral("System"));

  auto* buttons = new QHBoxLayout;
  sbClose = named(new QToolButton(this), "sbClose");
  sbClose->setText(QStringLiteral("&OK"));
  buttons->addStretch();
  buttons->addWidget(sbClose);
  layout->addLayout(buttons);

  SysTimer = new QTimer(this);
  SysTimer->setObjectName(QStringLiteral("SysTimer"));
  SysTimer->setInterval(2000);

  connect(sbClose, &QToolButton::clicked, this, &QWidget::close);
  connect(sbOpenLocal, &QToolButton::clicked, this, [this] { sbOpenClick(sbOpenLocal); });
  connect(sbOpenGlobal, &QToolButton::clicked, this, [this] { sbOpenClick(sbOpenGlobal); });
  connect(laURL, &QLabel::linkActivated, this, [this] { laURLClick(); });
  connect(laEmail, &QLabel::linkActivated, this, [this] { laEmailClick(); });
  connect(SysTimer, &QTimer::timeout, this, [this] { UpdateMemoryStatus(); });
  FormCreate();
}

void TfmAboutBox::FormCreate() {
  TfmBase::FormCreate();
  PageControl->setCurrentWidget(tsProdukt);
  UpdateMemoryStatus();

  const TSystemInformation info;
  const QString program = info.GetProgramFileName();
  QString description = QCoreApplication::applicationName();
  if (description.isEmpty()) description = QFileInfo(program).fileName();
  laFileDescription->setText(description);
  laFileVersion->setText(qdl::programVersion());
  const QFileInfo file(program);
  laFileDateTime->setText(file.exists()
                              ? QLocale().toString(file.lastModified(), QLocale::ShortFormat)
                              : QStringLiteral("?"));
  edPrgPath->setText(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
  edWorkingDir->setText(QDir::toNativeSeparators(QDir::currentPath()));
  edIniDatei->setText(GlobalIniFileName());
  SysTimer->start();
}

void TfmAboutBox::UpdateMemoryStatus() {
  const qdl::MemoryLabels labels = qdl::memoryLabels(qdl::currentMemoryStatus());
  laMemTotal->setText(labels.MemTotal);
  laMemAvailable->setText(labels.MemAvailable);
  laMemUsage->setText(labels.MemUsage);
  laSwapFileSetting->setText(labels.SwapFileSetting);
  laSwapFileSize->setText(labels.SwapFileSize);
  laSwapFileUsage->setText(labels.SwapFileUsage);
}

void TfmAboutBox::sbOpenClick(QToolButton* sender) {
  const QString path = sender == sbOpenLocal ? GetSettingIniFileName() : GetGlobalIniFileName();
  if (!path.isEmpty() && QFileInfo(path).isFile()) ShellOpen(path);
}

void TfmAboutBox::laURLClick() {
  const QUrl url = qdl::webAddress(qdl::makerContact().WebUrl);
  if (!url.isEmpty()) office::shellOpenUrl(url);
}

void TfmAboutBox::laEmailClick() {
  office::shellOpenUrl(QUrl(QStringLiteral("mailto:") + qdl::makerContact().Email));
}

TfmAbout::TfmAbout(QWidget* parent) : TfmAboutBox(parent) {
  setObjectName(QStringLiteral("fmAbout"));
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmAbout"));
  setWindowTitle(QStringLiteral("About"));
}

void ShowAboutBox() {
  auto* form = new TfmAbout;
  qdl::runModal(form);
  delete form;
}

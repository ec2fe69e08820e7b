/*
 * Fills a window with the program's file data, paths, contact data and memory figures. The
 * constructor copies the widgets out of the generated form, sets the contact texts, wires the
 * signals and then runs FormCreate itself, which fills in the remaining values and starts the
 * timer. After that the memory labels are the part that keeps changing, read afresh on each tick.
 * The links and the two open buttons hand their address or file to the system's shell.
 * ShowAboutBox makes the form, runs it and deletes it.
 */
#include "shell/fAboutBox.h"

#include "base/uDisplayValue.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/uTranslate.h"
#include "platform/office/uShellOpen.h"
#include "shell/uMakerContact.h"
#include "shell/uShellDialogs.h"
#include "shell/uSystemInformation.h"
#include "ui_fAboutBox.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

TfmAboutBox::TfmAboutBox(QWidget* parent)
    : TfmBase(parent), ui_(std::make_unique<Ui::TfmAboutBox>()) {
  // Must come first: the pointers copied below come from ui_ and stay null until this has built
  // the widgets.
  ui_->setupUi(this);
  sbClose = ui_->sbClose;
  PageControl = ui_->PageControl;
  tsProdukt = ui_->tsProdukt;
  tsSystem = ui_->tsSystem;
  laFileDescription = ui_->laFileDescription;
  Label10 = ui_->Label10;
  laFileVersion = ui_->laFileVersion;
  Label11 = ui_->Label11;
  laFileDateTime = ui_->laFileDateTime;
  laURL = ui_->laURL;
  laEmail = ui_->laEmail;
  laMemTotal = ui_->laMemTotal;
  laMemAvailable = ui_->laMemAvailable;
  laMemUsage = ui_->laMemUsage;
  laSwapFileSetting = ui_->laSwapFileSetting;
  laSwapFileSize = ui_->laSwapFileSize;
  laSwapFileUsage = ui_->laSwapFileUsage;
  edPrgPath = ui_->edPrgPath;
  edWorkingDir = ui_->edWorkingDir;
  edIniDatei = ui_->edIniDatei;
  sbOpenLocal = ui_->sbOpenLocal;
  sbOpenGlobal = ui_->sbOpenGlobal;

  const qdl::MakerContact& maker = qdl::makerContact();
  QFont title = laFileDescription->font();
  title.setPointSizeF(title.pointSizeF() * 1.5);
  title.setBold(true);
  laFileDescription->setFont(title);
  ui_->laStrasse->setText(maker.Street);
  ui_->laOrt->setText(maker.Town);
  ui_->laTelefon->setText(maker.Phone);
  ui_->laFax->setText(maker.Fax);
  // The "#" target is a placeholder; laURLClick and laEmailClick take the real address from
  // makerContact again. Escaping keeps a "&" or "<" in the data from being read as markup.
  laURL->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(maker.WebUrl.toHtmlEscaped()));
  laEmail->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(maker.Email.toHtmlEscaped()));

  // A child of the form, so Qt deletes it with the form. It is started at the end of FormCreate,
  // once the labels it refreshes are filled.
  SysTimer = new QTimer(this);
  SysTimer->setObjectName(QStringLiteral("SysTimer"));
  SysTimer->setInterval(2000);

  connect(sbClose, &QToolButton::clicked, this, &QWidget::close);
  connect(sbOpenLocal, &QToolButton::clicked, this, [this] { sbOpenClick(sbOpenLocal); });
  connect(sbOpenGlobal, &QToolButton::clicked, this, [this] { sbOpenClick(sbOpenGlobal); });
  connect(laURL, &QLabel::linkActivated, this, [this] { laURLClick(); });
  connect(laEmail, &QLabel::linkActivated, this, [this] { laEmailClick(); });
  connect(SysTimer, &QTimer::timeout, this, [this] { UpdateMemoryStatus(); });
  // Needs the widget pointers and SysTimer set above. Called from a constructor, it resolves to
  // this class's version even while a TfmAbout is being built.
  FormCreate();
  EscapeCloses = true;
}

// Defined here because the header merely forward-declares Ui::TfmAboutBox, and unique_ptr needs
// the complete type to delete it.
TfmAboutBox::~TfmAboutBox() = default;

void TfmAboutBox::FormCreate() {
  // Values and the maker's data stay as they are in every language.
  if (Translator)
    for (const QObject* control : std::initializer_list<const QObject*>{
             laMemTotal, laMemAvailable, laMemUsage, laSwapFileSetting, laSwapFileSize,
             laSwapFileUsage, laFileVersion, laFileDateTime, ui_->laStrasse, ui_->laOrt,
             ui_->laURLCaption, laURL, ui_->laEmailCaption, laEmail, ui_->laFax, ui_->laFaxCaption,
             ui_->laTelCaption, ui_->laTelefon})
      Translator->ExcludeControl(this, control);
  // Runs after the exclusions, so that they are already registered with the Translator when the
  // base class does its part.
  TfmBase::FormCreate();
  PageControl->setCurrentWidget(tsProdukt);
  // Without this first call the labels would show the form file's texts until the first tick, two
  // seconds later.
  UpdateMemoryStatus();

  const TSystemInformation info;
  const QString program = info.GetProgramFileName();
  QString description = QCoreApplication::applicationName();
  if (description.isEmpty()) description = QFileInfo(program).fileName();
  laFileDescription->setText(description);
  laFileVersion->setText(qdl::programVersion());
  const QFileInfo file(program);
  laFileDateTime->setText(file.exists()
                              ? qdl::formatDisplayValue(file.lastModified(), QString())
                              : QStringLiteral("?"));
  edPrgPath->setText(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()));
  edWorkingDir->setText(QDir::toNativeSeparators(QDir::currentPath()));
  edIniDatei->setText(GlobalIniFileName());
  SysTimer->start();
}

// All six labels come from one reading, so the totals and the usage shown together belong to the
// same moment.
void TfmAboutBox::UpdateMemoryStatus() {
  const qdl::MemoryLabels labels = qdl::memoryLabels(qdl::currentMemoryStatus());
  laMemTotal->setText(labels.MemTotal);
  laMemAvailable->setText(labels.MemAvailable);
  laMemUsage->setText(labels.MemUsage);
  laSwapFileSetting->setText(labels.SwapFileSetting);
  laSwapFileSize->setText(labels.SwapFileSize);
  laSwapFileUsage->setText(labels.SwapFileUsage);
}

// Any sender but sbOpenLocal selects the global file. An empty path or a file that does not exist
// is passed over without a message.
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
  // The base constructor has already run FormCreate by now, so nothing in there sees this name,
  // class property or title.
  setObjectName(QStringLiteral("fmAbout"));
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmAbout"));
  setWindowTitle(QStringLiteral("About"));
}

void ShowAboutBox() {
  auto* form = new TfmAbout;
  qdl::runModal(form);
  delete form;
}

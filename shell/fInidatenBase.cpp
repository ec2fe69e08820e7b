/*
 * Carries the framework's display and behaviour options between the INI files, the global
 * BaseConfig and the controls of a dialog. One pair of methods moves values between the files and
 * BaseConfig, a second pair between BaseConfig and the controls, so the controls have no direct
 * contact with a file. Saving checks the input, copies the controls to BaseConfig, then opens,
 * writes and closes the files. Key names and stored words have to agree within the first pair,
 * combo box indexes within the second. Derived windows supply their own writer through a virtual
 * method.
 */
#include "shell/fInidatenBase.h"

#include "base/uMessageDialogs.h"
#include "base/uMessageTranslation.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/ui/ColorComboBox.h"
#include "ui_fInidatenBase.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

namespace {

// Serves as the INI section and also as the caption of the first tab; changing it for the caption
// would make the reader look in another section.
const QString kAllgemein = QStringLiteral("Allgemein");
// These four words are stored in the INI file and compared on reading, so they are data rather
// than display text. If one is changed, files written earlier no longer match it.
const QString kChange = QStringLiteral("Ändern");
const QString kShow = QStringLiteral("Anzeige");
const QString kNormal = QStringLiteral("Normal");
const QString kFlat = QStringLiteral("Flach");

bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// Finishes the window itself, as no derived constructor will follow. A derived class takes the
// other constructor: virtual calls made from a base constructor reach only the base's versions, so
// FormCreate would miss its overrides of InitForm and SettingsToControls.
TfmInidatenBase::TfmInidatenBase(QWidget* parent) : TfmInidatenBase(Derived{}, parent) {
  FormCreate();
}

TfmInidatenBase::TfmInidatenBase(Derived, QWidget* parent)
    : TfmBaseChecks(parent), ui_(std::make_unique<Ui::TfmInidatenBase>()) {
  ui_->setupUi(this);
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmInidatenBase"));
  AdoptPages(ui_->pcDesigned);
  pc->setTabText(0, kAllgemein);
  SetUpControls();
}

TfmInidatenBase::~TfmInidatenBase() = default;

// Copies the designed controls from the private ui_ to the public members, through which derived
// classes and the methods below reach them. It has to run after setupUi, which creates the
// controls.
void TfmInidatenBase::SetUpControls() {
  gbBaseSearchForms = ui_->gbBaseSearchForms;
  laDoubleClick = ui_->laDoubleClick;
  cbDoubleClick = ui_->cbDoubleClick;
  laFilterOnTop = ui_->laFilterOnTop;
  cbFilterOnTop = ui_->cbFilterOnTop;
  cbCloseAllSearchWithEsc = ui_->cbCloseAllSearchWithEsc;
  cbNoFocusOnGrid = ui_->cbNoFocusOnGrid;
  gbEditForms = ui_->gbEditForms;
  cbAskBeforDeleteDetail = ui_->cbAskBeforDeleteDetail;
  laErrorColor = ui_->laErrorColor;
  cbErrorColor = ui_->cbErrorColor;
  laErrorTextColor = ui_->laErrorTextColor;
  cbErrorTextColor = ui_->cbErrorTextColor;
  laReadOnlyColor = ui_->laReadOnlyColor;
  cbReadOnlyColor = ui_->cbReadOnlyColor;
  cbEnterGotToNextControl = ui_->cbEnterGotToNextControl;
  gbBaseAllgemein = ui_->gbBaseAllgemein;
  laMenuMode = ui_->laMenuMode;
  cbMenuMode = ui_->cbMenuMode;
  cbButtonsFlat = ui_->cbButtonsFlat;
  cbShowFirmaInFormCaption = ui_->cbShowFirmaInFormCaption;

  // "Speichern" stands before the inherited "Abbruch".
  sbSave = new QToolButton(paButton);
  sbSave->setObjectName(QStringLiteral("sbSave"));
  sbSave->setText(QStringLiteral("Speichern"));
  sbSave->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The button is inserted at the index of sbAbort, which moves that one to the right. This relies
  // on paButton having a QHBoxLayout; if sbAbort were not in it, indexOf would give -1 and the
  // button would go to the end.
  auto* buttons = qobject_cast<QHBoxLayout*>(paButton->layout());
  buttons->insertWidget(buttons->indexOf(sbAbort), sbSave);
  connect(sbSave, &QToolButton::clicked, this, [this] { qdl::guarded([this] { sbSaveClick(); }); });
}

// The values are loaded last, into controls that InitForm has prepared. InitForm and
// SettingsToControls are virtual, so a derived window that calls this from its own constructor
// gets its own controls filled too.
void TfmInidatenBase::FormCreate() {
  TfmBaseChecks::FormCreate();
  InitForm();
  SettingsToControls();
}

void TfmInidatenBase::InitForm() {
  TfmBaseChecks::InitForm();
  CheckMasterControls(tsMaster, qdl::Interaction::Silent);
  MsgWriteError = qdl::translateMessageText(
      QStringLiteral("Die Ini-Dateien konnten nicht geschrieben werden!"));
}

// The last argument of each read is the default for a missing entry. With none of the entries
// present, the filter stands on top, Esc closes overviews, a double click shows the record and the
// menu is flat.
void TfmInidatenBase::ReadSettings() {
  BaseConfig.ErrorColor =
      GlobalIniReadInteger(kAllgemein, QStringLiteral("FehlerFarbe"), qdl::kColorInfoBk);
  BaseConfig.ErrorTextColor =
      GlobalIniReadInteger(kAllgemein, QStringLiteral("FehlerTextFarbe"), qdl::kColorWindowText);
  BaseConfig.ReadOnlyColor = GlobalIniReadInteger(kAllgemein, QStringLiteral("NurLesenFarbe"),
                                                  qdl::kColorGradientInactiveCaption);
  BaseConfig.AskDeleteDetail =
      GlobalIniReadBool(kAllgemein, QStringLiteral("NachfragenDetailLöschen"), true);
  BaseConfig.FlatButtons = GlobalIniReadBool(kAllgemein, QStringLiteral("ButtonsFlat"), false);
  BaseConfig.FilterOnTop = GlobalIniReadBool(kAllgemein, QStringLiteral("FilterOben"), true);
  BaseConfig.EscClosesOverviews =
      GlobalIniReadBool(kAllgemein, QStringLiteral("ÜbersichtenMitEscSchliessen"), true);
  BaseConfig.NoGridFocusInOverviews =
      GlobalIniReadBool(kAllgemein, QStringLiteral("ÜbersichtenKeinFocusAufGrid"), false);
  BaseConfig.ShowFirmaInCaption =
      GlobalIniReadBool(kAllgemein, QStringLiteral("ShowFirmaInFormCaption"), false);
  // Each workstation has its own.
  BaseConfig.EnterNextField =
      LocalIniReadBool(kAllgemein, QStringLiteral("EnterSpringZumNaechstenFeld"), false);
  // Only "Ändern", in upper or lower case, gives true. Any other word, a misspelt one included,
  // counts as "Anzeige".
  BaseConfig.DoubleClickChanges = SameText(
      GlobalIniReadString(kAllgemein, QStringLiteral("DoppelClickÖffnet"), kShow), kChange);
  BaseConfig.NormalMenuStyle =
      SameText(GlobalIniReadString(kAllgemein, QStringLiteral("MenuStyle"), kFlat), kNormal);
}

bool TfmInidatenBase::WriteSettings() {
  bool ok = true;
  // The write is the argument of this call, so it has run before its result is combined: a failure
  // does not keep later values from being written. Once false, ok stays false; results of true,
  // false, true give false.
  const auto written = [&ok](bool result) { ok = result && ok; };
  written(GlobalIniWriteInteger(kAllgemein, QStringLiteral("FehlerFarbe"), BaseConfig.ErrorColor));
  written(GlobalIniWriteInteger(kAllgemein, QStringLiteral("FehlerTextFarbe"),
                                BaseConfig.ErrorTextColor));
  written(
      GlobalIniWriteInteger(kAllgemein, QStringLiteral("NurLesenFarbe"), BaseConfig.ReadOnlyColor));
  written(GlobalIniWriteBool(kAllgemein, QStringLiteral("NachfragenDetailLöschen"),
                             BaseConfig.AskDeleteDetail));
  written(GlobalIniWriteBool(kAllgemein, QStringLiteral("ButtonsFlat"), BaseConfig.FlatButtons));
  written(GlobalIniWriteBool(kAllgemein, QStringLiteral("FilterOben"), BaseConfig.FilterOnTop));
  written(GlobalIniWriteBool(kAllgemein, QStringLiteral("ÜbersichtenMitEscSchliessen"),
                             BaseConfig.EscClosesOverviews));
  written(GlobalIniWriteBool(kAllgemein, QStringLiteral("ÜbersichtenKeinFocusAufGrid"),
                             BaseConfig.NoGridFocusInOverviews));
  written(GlobalIniWriteBool(kAllgemein, QStringLiteral("ShowFirmaInFormCaption"),
                             BaseConfig.ShowFirmaInCaption));
  // Uses the local file like its counterpart in ReadSettings; written to the global one, the value
  // would not be found again on reading.
  written(LocalIniWriteBool(kAllgemein, QStringLiteral("EnterSpringZumNaechstenFeld"),
                            BaseConfig.EnterNextField));
  written(GlobalIniWriteString(kAllgemein, QStringLiteral("DoppelClickÖffnet"),
                               BaseConfig.DoubleClickChanges ? kChange : kShow));
  written(GlobalIniWriteString(kAllgemein, QStringLiteral("MenuStyle"),
                               BaseConfig.NormalMenuStyle ? kNormal : kFlat));
  return ok;
}

// SaveSettings calls the function returned here. A derived class with settings of its own has to
// override this, or saving would write only the options above.
TfmInidatenBase::SettingsWriter TfmInidatenBase::WriteSettingsOfClass() const {
  return &TfmInidatenBase::WriteSettings;
}

void TfmInidatenBase::SettingsToControls() {
  cbErrorColor->SetColorValue(BaseConfig.ErrorColor);
  cbErrorTextColor->SetColorValue(BaseConfig.ErrorTextColor);
  cbReadOnlyColor->SetColorValue(BaseConfig.ReadOnlyColor);
  cbAskBeforDeleteDetail->setChecked(BaseConfig.AskDeleteDetail);
  cbButtonsFlat->setChecked(BaseConfig.FlatButtons);
  // Index 0 means on top here, whereas in the two combo boxes below index 1 stands for true. The
  // order of the designed items has to match, as does the reverse step in ControlsToSettings.
  cbFilterOnTop->setCurrentIndex(BaseConfig.FilterOnTop ? 0 : 1);
  cbCloseAllSearchWithEsc->setChecked(BaseConfig.EscClosesOverviews);
  cbNoFocusOnGrid->setChecked(BaseConfig.NoGridFocusInOverviews);
  cbShowFirmaInFormCaption->setChecked(BaseConfig.ShowFirmaInCaption);
  cbEnterGotToNextControl->setChecked(BaseConfig.EnterNextField);
  cbDoubleClick->setCurrentIndex(BaseConfig.DoubleClickChanges ? 1 : 0);
  cbMenuMode->setCurrentIndex(BaseConfig.NormalMenuStyle ? 1 : 0);
}

// Overwrites BaseConfig at once, before anything is written to a file, so it is to be called only
// after the input has passed its checks.
void TfmInidatenBase::ControlsToSettings() {
  BaseConfig.ErrorColor = cbErrorColor->ColorValue();
  BaseConfig.ErrorTextColor = cbErrorTextColor->ColorValue();
  BaseConfig.ReadOnlyColor = cbReadOnlyColor->ColorValue();
  BaseConfig.AskDeleteDetail = cbAskBeforDeleteDetail->isChecked();
  BaseConfig.FlatButtons = cbButtonsFlat->isChecked();
  // A combo box without a selection has index -1, which yields false here and in the two
  // comparisons below.
  BaseConfig.FilterOnTop = cbFilterOnTop->currentIndex() == 0;
  BaseConfig.EscClosesOverviews = cbCloseAllSearchWithEsc->isChecked();
  BaseConfig.NoGridFocusInOverviews = cbNoFocusOnGrid->isChecked();
  BaseConfig.ShowFirmaInCaption = cbShowFirmaInFormCaption->isChecked();
  BaseConfig.EnterNextField = cbEnterGotToNextControl->isChecked();
  BaseConfig.DoubleClickChanges = cbDoubleClick->currentIndex() == 1;
  BaseConfig.NormalMenuStyle = cbMenuMode->currentIndex() == 1;
}

// This window holds no lookup records; the method is a hook for derived windows that do.
void TfmInidatenBase::FreeLookups() {}

bool TfmInidatenBase::SaveSettings() {
  bool ok = OpenIniFiles();
  if (ok) {
    ok = WriteSettingsOfClass()();
    // CloseIniFiles stands first so that it also runs after a failed write; with ok in front, the
    // && would skip it and leave the files open. If opening failed, neither writing nor closing is
    // tried.
    ok = CloseIniFiles() && ok;
  }
  if (!ok) qdl::messageDlg(MsgWriteError, qdl::MsgDlgType::mtError, qdl::mbOK);
  return ok;
}

void TfmInidatenBase::sbSaveClick() {
  // When a check fails, BaseConfig and the files stay untouched and the window stays open for
  // correction.
  if (CheckAll()) {
    ControlsToSettings();
    // A failed write has been shown; the new values stay in force for this run.
    SaveSettings();
    close();
  } else {
    FocusErrorControl();
    qdl::messageDlg(MsgCheckInput, qdl::MsgDlgType::mtError, qdl::mbOK);
  }
}

// The inherited "Abbruch" closes the window: BaseConfig and IniDaten keep their values.
void TfmInidatenBase::sbAbortClick() { close(); }

void TfmInidatenBase::ShowModal() {
  modalLoop_.Run(*this);
}


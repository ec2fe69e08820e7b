/*
 * Extends the settings window with the insurance premium, the membership fees and the keys for
 * Quarn. ReadSettings fills the shared IniDaten, SettingsToControls and ControlsToSettings carry
 * values between it and the edits, and WriteSettings stores what IniDaten holds. InitForm creates
 * the two lookup records only while the Quarn connection is open, and the other methods test those
 * pointers to see whether keys can be looked up. Two buttons write amounts straight into existing
 * database rows.
 */
#include "shell/fInidaten.h"

#include "base/uMessageDialogs.h"
#include "framework/config/uIniDaten.h"
#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"
#include "platform/sql/SqlConnection.h"
#include "ui_fInidaten.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace {

// Reading and writing share these section names. Changing one would leave the values already
// stored under the old name unread.
const QString kAllgemeinSection = QStringLiteral("Allgemein");
const QString kVoreinstellung = QStringLiteral("Voreinstellung");
const QString kBHQuarn = QStringLiteral("BHQuarn");

// Finds the class by name at run time. An unregistered name gives null, and the pointer tests in
// the other methods then take the same path as without Quarn.
std::unique_ptr<TBaseVKey> CreateByName(const QString& className, db::Connection* connection) {
  const qdl::RecordClass* recordClass = qdl::RecordClassRegistry::Instance().Find(className);
  return recordClass ? recordClass->create(connection) : nullptr;
}

// Compares column names exactly, including case, and gives an empty string if none matches. The
// record must not be null, so it is called only after a successful search.
QString DescriptionOf(TBaseVKey* lookup, const char* column) {
  for (const qdl::Column& item : lookup->Columns())
    if (item.name() == QLatin1String(column)) return item.get(*lookup).toString();
  return {};
}

void ShowInformation(const QString& text) {
  qdl::messageDlg(text, qdl::MsgDlgType::mtInformation, qdl::mbOK);
}

void ShowDatabaseError(const QString& text) {
  qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
}

}  // namespace

TfmInidaten::TfmInidaten(const qdl::QuarnLink& quarn, QWidget* parent)
    : TfmInidatenBase(Derived{}, parent), ui_(std::make_unique<Ui::TfmInidaten>()), quarn_(quarn) {
  ui_->setupUi(this);
  setProperty(qdl::kFormClassNameProperty, QStringLiteral("TfmInidaten"));
  // The designed pages follow the base's page "Allgemein".
  while (ui_->pcDesigned->count() > 0) {
    // Index 0 is always the next page, because each removal moves the others up. Page and caption
    // are fetched before removeTab, which takes the page out without deleting it.
    QWidget* page = ui_->pcDesigned->widget(0);
    const QString caption = ui_->pcDesigned->tabText(0);
    ui_->pcDesigned->removeTab(0);
    AddPage(page, caption);
  }
  // Deleted only after its pages have moved, as a tab widget deletes the pages it still holds. The
  // pointer is cleared so that it does not dangle.
  delete ui_->pcDesigned;
  ui_->pcDesigned = nullptr;
  pc->setTabVisible(0, true);

  tsVoreinstellungen = ui_->tsVoreinstellungen;
  edVersicherungspraemie = ui_->edVersicherungspraemie;
  sbSetVersicherungspraemie = ui_->sbSetVersicherungspraemie;
  edMitgliedsbeitragEinzel = ui_->edMitgliedsbeitragEinzel;
  edMitgliedsbeitragFamilien = ui_->edMitgliedsbeitragFamilien;
  sbMitgliedBetragUebernehmen = ui_->sbMitgliedBetragUebernehmen;
  gbQuarn = ui_->gbQuarn;
  edBuchSchab_ID = ui_->edBuchSchab_ID;
  laBuchSchab_IDBeschr = ui_->laBuchSchab_IDBeschr;
  edKonto_id = ui_->edKonto_id;
  laKonto_idBeschr = ui_->laKonto_idBeschr;

  connect(sbSetVersicherungspraemie, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbSetVersicherungspraemieClick(); }); });
  connect(sbMitgliedBetragUebernehmen, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbMitgliedBetragUebernehmenClick(); }); });
  for (TEnhEdit* edit : {edBuchSchab_ID, edKonto_id}) {
    // Captured by value, so each button opens the lookup of its own edit.
    connect(edit, &TEnhEdit::OnButtonClick, this,
            [this, edit] { qdl::guarded([this, edit] { edLookupButtonClick(edit); }); });
    BindControlExit(edit);
  }
  FormCreate();
}

// A virtual call in a destructor stays within the class being destroyed, so this has to happen
// here: the base's destructor could no longer reach this version of FreeLookups.
TfmInidaten::~TfmInidaten() { FreeLookups(); }

// The base's settings are read first. The last argument of each read is the value used when
// nothing is stored.
void TfmInidaten::ReadSettings() {
  TfmInidatenBase::ReadSettings();
  IniDaten.Allgemein.VerzeichnisVorlagenPersonalbrief = GlobalIniReadString(
      kAllgemeinSection, QStringLiteral("VerzeichnisVorlagenPersonalbrief"), {});
  IniDaten.Allgemein.WebserviceUrlSMS =
      GlobalIniReadString(kAllgemeinSection, QStringLiteral("WebserviceUrlSMS"), {});
  IniDaten.MitgliedsbeitragEinzel =
      GlobalIniReadFloat(kVoreinstellung, QStringLiteral("MitgliedsbeitragEinzel"), 0);
  IniDaten.MitgliedsbeitragFamilien =
      GlobalIniReadFloat(kVoreinstellung, QStringLiteral("MitgliedsbeitragFamilien"), 0);
  IniDaten.Versicherungspraemie =
      GlobalIniReadFloat(kVoreinstellung, QStringLiteral("Versicherungspraemie"), 0);
  TBHQuarn& quarn = IniDaten.BHQuarn;
  quarn.ServerData = GlobalIniReadString(kBHQuarn, QStringLiteral("ServerData"), {});
  quarn.BuchSchabID_Quarn = GlobalIniReadString(kBHQuarn, QStringLiteral("BuchSchabID_Quarn"), {});
  quarn.FirmaID_Quarn =
      GlobalIniReadString(kBHQuarn, QStringLiteral("FirmaID_Quarn"), QStringLiteral("001"));
  quarn.KontoID_Quarn = GlobalIniReadString(kBHQuarn, QStringLiteral("KontoID_Quarn"), {});
  // The customer number limits are not read from the settings; they are set to 0 on every read.
  quarn.KundenNummerMax = 0;
  quarn.KundenNummerMin = 0;
  quarn.WaehrungKode_Quarn =
      GlobalIniReadString(kBHQuarn, QStringLiteral("WaehrungKode_Quarn"), QStringLiteral("EUR"));
  quarn.KundenkontoKode_Quarn =
      GlobalIniReadString(kBHQuarn, QStringLiteral("KundenkontoKode_Quarn"), {});
  quarn.ZoneKlassifizierungDefID =
      GlobalIniReadString(kBHQuarn, QStringLiteral("ZoneKlassifizierungDefID"), {});
  quarn.TextSpracheID =
      GlobalIniReadString(kBHQuarn, QStringLiteral("TextSpracheID"), QStringLiteral("DE"));
  // Must follow the reading of FirmaID_Quarn. If that is not stored, both values become "001".
  BaseConfig.FirmaID = quarn.FirmaID_Quarn;
  BaseConfig.AlphaIDPrefix = quarn.FirmaID_Quarn;
}

bool TfmInidaten::WriteSettings() {
  bool ok = TfmInidatenBase::WriteSettings();
  // The write is done before the lambda is entered, as its argument, so a failure does not stop
  // the later ones. If the second of five writes fails, the other three still run and the result
  // stays false.
  const auto written = [&ok](bool result) { ok = result && ok; };
  written(GlobalIniWriteString(kAllgemeinSection,
                               QStringLiteral("VerzeichnisVorlagenPersonalbrief"),
                               IniDaten.Allgemein.VerzeichnisVorlagenPersonalbrief));
  written(GlobalIniWriteFloat(kVoreinstellung, QStringLiteral("MitgliedsbeitragEinzel"),
                              IniDaten.MitgliedsbeitragEinzel));
  written(GlobalIniWriteFloat(kVoreinstellung, QStringLiteral("MitgliedsbeitragFamilien"),
                              IniDaten.MitgliedsbeitragFamilien));
  written(GlobalIniWriteFloat(kVoreinstellung, QStringLiteral("Versicherungspraemie"),
                              IniDaten.Versicherungspraemie));
  // The values come from IniDaten, so ControlsToSettings has to run first for edits on screen to
  // be stored.
  const TBHQuarn& quarn = IniDaten.BHQuarn;
  written(GlobalIniWriteString(kBHQuarn, QStringLiteral("ServerData"), quarn.ServerData));
  written(GlobalIniWriteString(kBHQuarn, QStringLiteral("FirmaID_Quarn"), quarn.FirmaID_Quarn));
  written(
      GlobalIniWriteString(kBHQuarn, QStringLiteral("BuchSchabID_Quarn"), quarn.BuchSchabID_Quarn));
  written(GlobalIniWriteString(kBHQuarn, QStringLiteral("KontoID_Quarn"), quarn.KontoID_Quarn));
  return ok;
}

// Hands out this class's writer instead of the base's, so that the settings added here are stored
// too. WriteSettings calls the base's version itself.
TfmInidatenBase::SettingsWriter TfmInidaten::WriteSettingsOfClass() const {
  return &TfmInidaten::WriteSettings;
}

void TfmInidaten::InitForm() {
  TfmInidatenBase::InitForm();
  // The Quarn schema is read only while its connection is open.
  if (quarn_.QuarnConnected) {
    TemplateLookup = CreateByName(QStringLiteral("TBuchungsschablonen"), quarn_.SQLConnectionQuarn);
    AccountLookup = CreateByName(QStringLiteral("TKontenKontennummern"), quarn_.SQLConnectionQuarn);
  }
  // Without the connection the keys can be seen but not typed over, since nothing could check
  // them.
  edBuchSchab_ID->setReadOnly(!quarn_.QuarnConnected);
  edKonto_id->setReadOnly(!quarn_.QuarnConnected);
  if (!quarn_.QuarnConnected) {
    // Their look-ups need the Quarn schema: no button that does nothing, and a word why.
    const QString why = qdl::quarnLinkOffReason(quarn_);
    for (TEnhEdit* edit : {edBuchSchab_ID, edKonto_id}) {
      edit->SetButtonVisible(false);
      edit->setToolTip(why);
    }
    gbQuarn->setToolTip(why);
  }
}

void TfmInidaten::SettingsToControls() {
  TfmInidatenBase::SettingsToControls();
  edVersicherungspraemie->SetFloatValue(IniDaten.Versicherungspraemie);
  edMitgliedsbeitragEinzel->SetFloatValue(IniDaten.MitgliedsbeitragEinzel);
  edMitgliedsbeitragFamilien->SetFloatValue(IniDaten.MitgliedsbeitragFamilien);
  const TBHQuarn& quarn = IniDaten.BHQuarn;
  // Both records are required: if only one could be created, both keys are shown without a lookup.
  if (TemplateLookup && AccountLookup) {
    // The cast is not checked at run time. It relies on both names being registered for classes
    // derived from TBaseVKeyAlpha.
    auto* templates = static_cast<TBaseVKeyAlpha*>(TemplateLookup.get());
    auto* accounts = static_cast<TBaseVKeyAlpha*>(AccountLookup.get());
    // An empty stored key skips the search and counts as not found, which also clears the
    // description.
    SetLookupValues(
        edBuchSchab_ID, templates,
        !quarn.BuchSchabID_Quarn.isEmpty() && templates->FindByIDAlpha(quarn.BuchSchabID_Quarn),
        true);
    SetLookupValues(edKonto_id, accounts,
                    !quarn.KontoID_Quarn.isEmpty() && accounts->FindByIDAlpha(quarn.KontoID_Quarn),
                    true);
  } else {
    // Without the Quarn schema the stored keys stand as they are, without descriptions.
    edBuchSchab_ID->setText(quarn.BuchSchabID_Quarn);
    edBuchSchab_ID->LookupIDAlpha = quarn.BuchSchabID_Quarn;
    edKonto_id->setText(quarn.KontoID_Quarn);
    edKonto_id->LookupIDAlpha = quarn.KontoID_Quarn;
    laBuchSchab_IDBeschr->clear();
    laKonto_idBeschr->clear();
  }
}

void TfmInidaten::ControlsToSettings() {
  TfmInidatenBase::ControlsToSettings();
  IniDaten.Versicherungspraemie = edVersicherungspraemie->GetFloatValue();
  IniDaten.MitgliedsbeitragEinzel = edMitgliedsbeitragEinzel->GetFloatValue();
  IniDaten.MitgliedsbeitragFamilien = edMitgliedsbeitragFamilien->GetFloatValue();
  // Without the lookups IniDaten keeps the keys it was loaded with, so saving while Quarn is off
  // writes them back unchanged. With them, the ID kept in the edit is stored and not its visible
  // text.
  if (TemplateLookup && AccountLookup) {
    IniDaten.BHQuarn.BuchSchabID_Quarn = edBuchSchab_ID->LookupIDAlpha;
    IniDaten.BHQuarn.KontoID_Quarn = edKonto_id->LookupIDAlpha;
  }
}

// The pointers are null afterwards, so later calls act as if Quarn were off. A second call, such
// as the one from the destructor, does no harm.
void TfmInidaten::FreeLookups() {
  TfmInidatenBase::FreeLookups();
  TemplateLookup.reset();
  AccountLookup.reset();
}

void TfmInidaten::GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                                QString& presetWhere, QString& fixedWhere) {
  TfmInidatenBase::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  if (control == edBuchSchab_ID) {
    // The pointer is only lent; TemplateLookup stays the owner. It is null while Quarn is off.
    lookupObject = TemplateLookup.get();
  } else if (control == edKonto_id) {
    lookupObject = AccountLookup.get();
    // Limits the accounts to rows whose Kontobewegungstyp is 1. The templates get no such
    // condition.
    fixedWhere = BuildSqlEqualsInt(QStringLiteral("Kontobewegungstyp"), 1);
  }
}

// The two Quarn keys do not go through the base's check at all. The comparison proves that the
// control is one of these edits, which makes the cast valid.
bool TfmInidaten::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  if (control == edBuchSchab_ID || control == edKonto_id)
    return CheckQuarnLookup(static_cast<TEnhEdit*>(control), interaction);
  return TfmInidatenBase::CheckMasterControl(control, interaction);
}

bool TfmInidaten::CheckQuarnLookup(TEnhEdit* edit, qdl::Interaction interaction) {
  // Without the Quarn schema the key cannot be checked; it is kept as stored.
  if (!TemplateLookup || !AccountLookup) return true;
  // An empty key is allowed here. Reporting it as not found clears what belonged to the previous
  // key, including its description.
  if (edit->text().isEmpty()) {
    TBaseVKey* lookup = edit == edBuchSchab_ID ? TemplateLookup.get() : AccountLookup.get();
    SetLookupValues(edit, lookup, false, true);
    return true;
  }
  return CheckCondition(CheckLookup(edit, interaction), edit, MsgKeyNotFound);
}

// Loading and checking both come through here, so the description always changes along with the
// key. The record is read only if found is true; otherwise the label is emptied.
void TfmInidaten::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                  bool changed) {
  TfmInidatenBase::SetLookupValues(edit, lookupObject, found, changed);
  if (edit == edBuchSchab_ID)
    laBuchSchab_IDBeschr->setText(found ? DescriptionOf(lookupObject, "BUCHSCHABBEZEICHNUNG1")
                                        : QString());
  else if (edit == edKonto_id)
    laKonto_idBeschr->setText(found ? DescriptionOf(lookupObject, "KONTOBEZEICHNUNG1") : QString());
}

void TfmInidaten::sbSetVersicherungspraemieClick() {
  // The premium as read at start-up or last saved, not the text in the edit.
  const QString sql =
      QStringLiteral("Update adresse set VERSICHERUNG_VERRECHNET = 0, ") +
      BuildSqlConditionFloat(QStringLiteral("versicherungspraemie"), QStringLiteral("="),
                             IniDaten.Versicherungspraemie) +
      QStringLiteral(" where ((") +
      BuildSqlConditionInt(QStringLiteral("VERSICHERUNG_VERRECHNET"), QStringLiteral("="), 0) +
      QStringLiteral(") or (VERSICHERUNG_VERRECHNET is null))");
  TCustomDataAccess access;
  const int rows = access.Execute(sql);
  // A negative count signals failure. Zero is a normal result: no address was waiting for the
  // premium.
  if (rows < 0) {
    ShowDatabaseError(access.LastError());
    return;
  }
  ShowInformation(QStringLiteral("Es wurden %1 Adressen aktualisiert!").arg(rows));
}

void TfmInidaten::sbMitgliedBetragUebernehmenClick() {
  const QDate first(BaseConfig.CurrentYear, 1, 1);
  const QDate last(BaseConfig.CurrentYear, 12, 31);
  // Builds the update for one kind of membership. Only unpaid entries whose Gueltig_von lies in
  // the current business year are touched: for 2024 the limits are 1 January and 31 December 2024.
  const auto statement = [&](double amount, int kind) {
    return QStringLiteral("Update Mitgliedschaft_faelligkeit set ") +
           BuildSqlConditionFloat(QStringLiteral("Faelligkeitsbetrag"), QStringLiteral("="),
                                  amount) +
           QStringLiteral(" where Bezahlt = 0 and ") +
           BuildSqlConditionDate(QStringLiteral("Gueltig_von"), QStringLiteral(">="),
                                 first.startOfDay(), false) +
           QStringLiteral(" and ") +
           BuildSqlConditionDate(QStringLiteral("Gueltig_von"), QStringLiteral("<="),
                                 last.startOfDay(), false) +
           QStringLiteral(
               " and Mitgliedschaft_id in (Select Id from Mitgliedschaft where "
               "Art_mitgliedschaft = %1)")
               .arg(kind);
  };
  // Kind 0 gets the family fee and kind 1 the single fee. Unlike the premium, the amounts are
  // taken from the edits as they stand, saved or not.
  const QString family = statement(edMitgliedsbeitragFamilien->GetFloatValue(), 0);
  const QString single = statement(edMitgliedsbeitragEinzel->GetFloatValue(), 1);

  TCustomDataAccess access;
  // Taken from the same access object that runs the statements, so that both updates belong to the
  // transaction started on it.
  db::Connection* connection = access.Connection();
  if (!connection) throw qdl::BaseError(QStringLiteral("Keine Datenbankverbindung vorhanden."));
  // Both kinds change together or not at all.
  int rows = 0;
  QString error;
  try {
    // Started inside the try block, so that a failure to start is reported like any other.
    connection->startTransaction();
    // Example: 12 family rows and 30 single rows give 42 and a commit. If the second statement
    // returns -1, the loop ends with an error text, the rollback undoes the first 12, and the
    // count is not shown.
    for (const QString& sql : {family, single}) {
      const int changed = access.Execute(sql);
      if (changed < 0) {
        error = access.LastError();
        break;
      }
      rows += changed;
    }
    if (error.isEmpty())
      connection->commit();
    else
      connection->rollback();
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
    // Tested first because the exception may have come from startTransaction itself, with nothing
    // to roll back. The error text is already saved, so a failing rollback does not replace it.
    if (connection->inTransaction()) {
      try {
        connection->rollback();
      } catch (const std::exception&) {
        // The connection is gone; the server has dropped the transaction with it.
      }
    }
  }
  // The count is shown only after a commit; every failure above leaves its text in error and ends
  // here.
  if (!error.isEmpty()) {
    ShowDatabaseError(error);
    return;
  }
  ShowInformation(QStringLiteral("Es wurden %1 Fälligkeiten aktualisiert!").arg(rows));
}

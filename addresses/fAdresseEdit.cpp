/*
 * Runs the window in which an address is entered, checked and saved. The constructor ties the
 * designed widgets to the members and creates the lookup records; SetDataObject then supplies the
 * address, which LoadControls shows, IsMasterModified compares and StoreControls writes back, the
 * first two lists of fields being shared by all three. Leaving a control leads to
 * CheckMasterControl, which may fill further fields from a chosen place or country. After the
 * commit the customer step runs and the document folder gets its final name. The lookup records
 * are shared state: a search moves them to another row, so their columns must be read right after
 * it.
 */
#include "addresses/fAdresseEdit.h"

#include "addresses/TaxNumberChecks.h"
#include "addresses/fDokumentenexplorer.h"
#include "addresses/uAdresse.h"
#include "addresses/uBeruf.h"
#include "addresses/uBezirk.h"
#include "addresses/uEigenschaft.h"
#include "addresses/uPlz_ort.h"
#include "base/PostedCall.h"
#include "base/uClock.h"
#include "base/uCommon.h"
#include "base/uMessageDialogs.h"
#include "base/uRoundValue.h"
#include "framework/config/uIniDaten.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/data/uSprache.h"
#include "framework/sql/uServerType.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/FieldCaptions.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uTranslate.h"
#include "platform/office/uMailTo.h"
#include "platform/office/uShellOpen.h"
#include "ui_fAdresseEdit.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

namespace fadresseedit_master {

const QString kAddressDocumentGroup = QStringLiteral("Adressen");
const QString kAddressRightCategory = QStringLiteral("Stammdaten");
const QString kAddressRightInfoFerien = QStringLiteral("Adresse_Info_Ferienaufenthalt");
// FormCreate asks for this right to show the button, and the button's click asks again before
// anything is emptied; both must use the same name.
const QString kAddressRightPrivacy = QStringLiteral("ADRESSE_PRIVACYDATENLÖSCHEN");

// Typing goes into these fields in upper case; texts set by the program (a stored value) stay
// as they are, so that loading changes nothing.
void upperCaseTyping(QLineEdit* edit) {
  // textEdited comes from typing and not from setText, so the setText below does not call this
  // handler again.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
    const QString upper = UpperCaseText(text);
    if (upper == text) return;
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    // setText resets the modified flag and moves the cursor to the end. Without the flag
    // ResolvePlace would take the typed place for a loaded one and not look it up.
    edit->setModified(true);
    edit->setCursorPosition(cursor);
  });
}

// The shell's record classes, found by their names (the shell is not ours to include).
std::unique_ptr<TBaseVKey> addressLookupByName(const QString& className) {
  // The result is null when no class of that name is registered. Users of the records made here
  // must therefore test for null, as LoadControls, ShowCountry and TaxNumberError do.
  const qdl::RecordClass* found = qdl::RecordClassRegistry::Instance().Find(className);
  if (!found) return nullptr;
  std::unique_ptr<TBaseVKey> record = found->create(nullptr);
  // Only the record's own columns are needed for a lookup, not its details.
  record->SetSkipDetails(true);
  return record;
}

// A memo's text as stored: its lines joined by CR LF.
QString addressMemoText(const QPlainTextEdit* memo) {
  // The memo separates lines by LF alone: "a", LF, "b" is stored as "a", CR, LF, "b".
  // setAddressMemoText undoes this when loading.
  return memo->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
}

void setAddressMemoText(QPlainTextEdit* memo, const QString& text) {
  QString lines = text;
  lines.remove(u'\r');
  memo->setPlainText(lines);
}

// Stored and shown memo texts compare without their line-end style.
bool sameAddressMemo(const QPlainTextEdit* memo, const QString& stored) {
  // Without this, a text stored with CR LF would differ from the same text in the memo, and an
  // untouched address would count as modified.
  QString shown = memo->toPlainText();
  QString kept = stored;
  return shown.remove(u'\r') == kept.remove(u'\r');
}

// The key a lookup edit holds, 0 when it shows nothing.
int lookupKeyOf(const TEnhEdit* edit) { return edit->text().isEmpty() ? 0 : edit->LookupID; }

// A flag field's value as a whole number (a set flag is 1).
int flagValue(const std::variant<int*, bool*>& field) {
  // A whole-number column can hold values other than 0 and 1. Callers compare the result with 1,
  // so a stored 2 shows as an unchecked box and is not reported as a change until the box is
  // checked.
  return std::visit([](const auto* value) { return static_cast<int>(*value); }, field);
}

bool sameAddressDecimal(TEnhEdit* edit, double stored) {
  // A number that went through the edit's text may differ from the stored double in its last
  // digits, so the two are compared rounded.
  return SameValueRounded(8, edit->GetFloatValue(), stored);
}

bool sameAddressDate(TEnhEdit* edit, const QDate& stored) {
  const QDate shown = edit->GetDateValue();
  // Two empty dates are equal, and an empty one differs from any valid one; the dates themselves
  // are compared only when both are valid.
  return shown.isValid() == stored.isValid() && (!shown.isValid() || shown == stored);
}

int customerNumberOf(const QString& text) {
  bool ok = false;
  // " 42 " gives 42. An empty text, a text with letters or a number too large for int gives 0,
  // which means no customer.
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

// Whether the table exists: the membership tables belong to another area, which a database may
// not have yet. Only Firebird is asked; other servers are taken to have it.
bool addressTableExists(db::Connection* connection, const QString& table) {
  // Without a connection nothing can be asked, and the table is taken to exist as well.
  if (!connection || GetServerType(*connection) != TServerType::stInterBase) return true;
  TCustomDataAccess access(connection);
  // Firebird keeps names written without quotes in upper case in its system tables, so the name is
  // raised to upper case before it is compared.
  return access.SelectInteger(QStringLiteral("select count(*) from RDB$RELATIONS where "
                                             "RDB$RELATION_NAME = ") +
                              u'\'' + table.toUpper() + u'\'') > 0;
}

}  // namespace fadresseedit_master

using namespace fadresseedit_master;

namespace qdl {

QUrl addressWebUrl(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  // A scheme is what stands before the first ":" when it is a plain name ("www.x.it:8080" has
  // none); anything without one is taken for a web address.
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+\\-]*):"));
  const QRegularExpressionMatch match = scheme.match(trimmed);
  QUrl url;
  if (match.hasMatch()) {
    const QString name = match.captured(1).toLower();
    if (name != QLatin1String("http") && name != QLatin1String("https")) return {};
    url = QUrl(trimmed, QUrl::StrictMode);
  } else {
    url = QUrl(QStringLiteral("http://") + trimmed, QUrl::StrictMode);
  }
  if (!url.isValid() || url.host().isEmpty()) return {};
  return url;
}

QString proposedAddressKey(const QString& name1, const QString& name2, const QString& vorname) {
  // Trimming after each joining removes the blank an empty part leaves: "Rossi", "" and "Anna"
  // become "Rossi" and then "ROSSI ANNA". With three empty names the result is empty.
  QString key = (name1 + u' ' + name2).trimmed();
  key = (key + u' ' + vorname.trimmed()).trimmed();
  // The cut at 50 characters matches the maximum length the constructor gives edvKey.
  return UpperCaseText(key.left(50));
}

QString letterSalutation(const QString& anrede) {
  static const std::pair<const char*, const char*> salutations[] = {
      {"Firma", "Sehr geehrte Damen und Herren"}, {"Ditta", "Gentili signore e signori"},
      {"Herrn", "Sehr geehrter Herr"},           {"Signor", "Egregio signor"},
      {"Frau", "Sehr geehrte Frau"},             {"Signora", "Gentile signora"}};
  // The match is exact, including case. Any other salutation gives an empty text, which
  // CheckMasterControl takes as having nothing to propose.
  for (const auto& [item, text] : salutations)
    if (anrede == QLatin1String(item)) return QString::fromUtf8(text);
  return {};
}

QString ibanWithoutDots(const QString& text) {
  QString iban = text;
  // With its input mask the field returns the separators even when nothing is typed, so an empty
  // IBAN reads "....." and must become an empty text here. StoreControls and IsMasterModified both
  // use this form, so the dots alone never look like a change.
  return iban.remove(u'.').trimmed();
}

}  // namespace qdl

// Order matters here: the widgets must exist before the members point to them, the members must be
// set before signals are connected, and the lookup records must exist before an address is loaded.
TfmAdresseEdit::TfmAdresseEdit(QWidget* parent)
    : TfmBaseEditMaster(parent), ui(std::make_unique<Ui::TfmAdresseEdit>()) {
  setObjectName(QStringLiteral("fmAdresseEdit"));
  ui->setupUi(this);
  // Master page.
  edName1 = ui->edName1;
  edName2 = ui->edName2;
  edVorname = ui->edVorname;
  edZusatz = ui->edZusatz;
  edStrasse = ui->edStrasse;
  edHausnummer = ui->edHausnummer;
  edPLZ = ui->edPLZ;
  edOrt = ui->edOrt;
  edProvinz = ui->edProvinz;
  edLand_id = ui->edLand_id;
  edSprache_id = ui->edSprache_id;
  edWaehrung_id = ui->edWaehrung_id;
  edBEZIRK_ID = ui->edBEZIRK_ID;
  edTelefon = ui->edTelefon;
  edTelefon2 = ui->edTelefon2;
  edFax = ui->edFax;
  edEmail = ui->edEmail;
  edUrl = ui->edUrl;
  edPiva = ui->edPiva;
  edCofi = ui->edCofi;
  edKontonummer_fiscal = ui->edKontonummer_fiscal;
  edBriefanrede = ui->edBriefanrede;
  edTitel = ui->edTitel;
  edGeburts_datum = ui->edGeburts_datum;
  edGeburts_ort = ui->edGeburts_ort;
  edSwift = ui->edSwift;
  edBankname = ui->edBankname;
  edVersicherungspraemie = ui->edVersicherungspraemie;
  edBetrag_Pro_Km = ui->edBetrag_Pro_Km;
  edKontakt = ui->edKontakt;
  edIdkarten_Nummer = ui->edIdkarten_Nummer;
  edIdkarten_Ausstellungsdatum = ui->edIdkarten_Ausstellungsdatum;
  edIdkarten_Verfallsdatum = ui->edIdkarten_Verfallsdatum;
  edIdkarten_Gemeinde = ui->edIdkarten_Gemeinde;
  edKUNID_QUARN = ui->edKUNID_QUARN;
  edIBAN = ui->edIBAN;
  cbAnrede = ui->cbAnrede;
  cbGeschlecht = ui->cbGeschlecht;
  edBeruf = ui->edBeruf;
  meInfo = ui->meInfo;
  sbEmail = ui->sbEmail;
  sbInternet = ui->sbInternet;
  sbKundeQuarnVerbinden = ui->sbKundeQuarnVerbinden;
  sbNeuerKundeQuarn = ui->sbNeuerKundeQuarn;
  sbPrivacydatenLoeschen = ui->sbPrivacydatenLoeschen;
  laKUNID_QUARN = ui->laKUNID_QUARN;
  cbPerspektive = ui->cbPerspektive;
  cbEhrengast = ui->cbEhrengast;
  cbVersicherungsbeitrag_verrechnet = ui->cbVersicherungsbeitrag_verrechnet;
  cbFreiberufler = ui->cbFreiberufler;
  cbBehinderung = ui->cbBehinderung;
  cbEntmuendigung = ui->cbEntmuendigung;
  cbInaktiv = ui->cbInaktiv;
  cbIs_Mitglied = ui->cbIs_Mitglied;
  cbIs_Post_nicht_Versenden = ui->cbIs_Post_nicht_Versenden;
  cbIs_Email_nicht_Versenden = ui->cbIs_Email_nicht_Versenden;
  cbSachwalterschaft = ui->cbSachwalterschaft;
  cbRollstuhl = ui->cbRollstuhl;
  cbIs_Pensionist = ui->cbIs_Pensionist;
  cbIs_Privacyok = ui->cbIs_Privacyok;
  cbIS_KEINFOTO = ui->cbIS_KEINFOTO;
  cbIs_Verstorben = ui->cbIs_Verstorben;
  paEigenschaft = ui->paEigenschaft;
  dxEigenschaft = ui->dxEigenschaft;
  sbEigenschaft_New = ui->sbEigenschaft_New;
  sbEigenschaft_Delete = ui->sbEigenschaft_Delete;
  // Further pages.
  tsZusatzadresseEhrenamtliche = ui->tsZusatzadresseEhrenamtliche;
  tsArbeitssicherheit = ui->tsArbeitssicherheit;
  tsInfoFerienaufenthalt = ui->tsInfoFerienaufenthalt;
  tsUebersicht = ui->tsUebersicht;
  tsDokumente = ui->tsDokumente;
  edName1_Za = ui->edName1_Za;
  edName2_Za = ui->edName2_Za;
  edVorname_Za = ui->edVorname_Za;
  edStrasse_Za = ui->edStrasse_Za;
  edLand_Id_Za = ui->edLand_Id_Za;
  edPlz_Za = ui->edPlz_Za;
  edOrt_Za = ui->edOrt_Za;
  edProvinz_Za = ui->edProvinz_Za;
  dxEhrenamtliche = ui->dxEhrenamtliche;
  cbEhrenamtliche_Beschreibung_Funktion = ui->cbEhrenamtliche_Beschreibung_Funktion;
  edEhrenamtliche_Von = ui->edEhrenamtliche_Von;
  edEhrenamtliche_Bis = ui->edEhrenamtliche_Bis;
  sbEhrenamtliche_New = ui->sbEhrenamtliche_New;
  sbEhrenamtliche_Delete = ui->sbEhrenamtliche_Delete;
  btEhrenamtliche_Save = ui->btEhrenamtliche_Save;
  btEhrenamtliche_Cancel = ui->btEhrenamtliche_Cancel;
  meInfo_Fuer_Ferienaufenthalt = ui->meInfo_Fuer_Ferienaufenthalt;
  dxBrandschutz = ui->dxBrandschutz;
  dxArbeitsmedizin = ui->dxArbeitsmedizin;
  dxDefibrillator = ui->dxDefibrillator;
  dxErsteHilfe = ui->dxErsteHilfe;
  dxArbeitssicherheit = ui->dxArbeitssicherheit;
  dxStrafauszug = ui->dxStrafauszug;
  edBrandschutz_Datum = ui->edBrandschutz_Datum;
  edBrandschutz_Notiz = ui->edBrandschutz_Notiz;
  edBrandschutz_DatumGueltigBis = ui->edBrandschutz_DatumGueltigBis;
  edArbeitsmedizin_Datum = ui->edArbeitsmedizin_Datum;
  edArbeitsmedizin_Notiz = ui->edArbeitsmedizin_Notiz;
  edArbeitsmedizin_DatumGueltigBis = ui->edArbeitsmedizin_DatumGueltigBis;
  edDefibrillator_Datum = ui->edDefibrillator_Datum;
  edDefibrillator_Notiz = ui->edDefibrillator_Notiz;
  edDefibrillator_DatumGueltigBis = ui->edDefibrillator_DatumGueltigBis;
  edErsteHilfe_Datum = ui->edErsteHilfe_Datum;
  edErsteHilfe_Notiz = ui->edErsteHilfe_Notiz;
  edErsteHilfe_DatumGueltigBis = ui->edErsteHilfe_DatumGueltigBis;
  edArbeitssicherheit_Datum = ui->edArbeitssicherheit_Datum;
  edArbeitssicherheit_AnzahlStunden = ui->edArbeitssicherheit_AnzahlStunden;
  edArbeitssicherheit_DatumGueltigBis = ui->edArbeitssicherheit_DatumGueltigBis;
  edArbeitssicherheit_Notiz = ui->edArbeitssicherheit_Notiz;
  edStrafauszug_Datum = ui->edStrafauszug_Datum;
  edStrafauszug_Notiz = ui->edStrafauszug_Notiz;
  edStrafauszug_DatumGueltigBis = ui->edStrafauszug_DatumGueltigBis;
  cbArbeitssicherheit_Abgeschlossen = ui->cbArbeitssicherheit_Abgeschlossen;
  laArbeitssicherheit_Footer = ui->laArbeitssicherheit_Footer;
  paUebersicht = ui->paUebersicht;
  sbDrucken = ui->sbDrucken;
  FrameDokumentenexplorer = ui->FrameDokumentenexplorer;

  // The designed pages join the window's own page control here; FormCreate and LoadControls look
  // for them in pc.
  AdoptPages(ui->pcDesigned);
  // The link to the accounting's customer and the privacy deletion concern the whole address:
  // beside its key, the fields below take the page's height on a laptop's screen.
  AddToKeyLine(ui->paQuarn);
  pc->setTabText(pc->indexOf(tsMaster), QStringLiteral("Adresse"));
  laBez->setText(QStringLiteral("Suchbegriff"));
  // This is the same limit that proposedAddressKey cuts its proposal to.
  edvKey->setMaxLength(50);
  // The mask of the original with its letters (Qt "A") and letters or digits (Qt "N").
  edIBAN->setInputMask(QStringLiteral(">AA.NN.N.NNNNN.NNNNN.NNNNNNNNNNNN;_"));
  // The casts give the list one element type. Fields not named here, such as the names and the
  // street, keep the case in which they are typed.
  for (QLineEdit* edit : {static_cast<QLineEdit*>(edvKey), static_cast<QLineEdit*>(edPLZ),
                          static_cast<QLineEdit*>(edOrt), static_cast<QLineEdit*>(edProvinz),
                          static_cast<QLineEdit*>(edLand_id), static_cast<QLineEdit*>(edSprache_id),
                          static_cast<QLineEdit*>(edWaehrung_id), static_cast<QLineEdit*>(edPiva),
                          static_cast<QLineEdit*>(edCofi), static_cast<QLineEdit*>(edGeburts_ort)})
    upperCaseTyping(edit);
  // lineEdit() is null for a combo box that is not editable, hence the test. The profession gets
  // 200 here like the volunteer function and is narrowed to 100 right after the loop.
  for (QComboBox* combo : {cbAnrede, edBeruf, cbEhrenamtliche_Beschreibung_Funktion})
    if (combo->lineEdit()) combo->lineEdit()->setMaxLength(combo == cbAnrede ? 30 : 200);
  edBeruf->lineEdit()->setMaxLength(100);

  // Every data control is checked when it is left.
  for (QWidget* control : std::initializer_list<QWidget*>{
           edName1, edName2, edVorname, edZusatz, edStrasse, edHausnummer, edPLZ, edOrt,
           edProvinz, edLand_id, edSprache_id, edWaehrung_id, edBEZIRK_ID, edTelefon, edTelefon2,
           edFax, edEmail, edUrl, edPiva, edCofi, edKontonummer_fiscal, cbAnrede, edBriefanrede,
           edTitel, edGeburts_datum, edGeburts_ort, cbGeschlecht, edBankname, edIBAN, edSwift,
           edBeruf, edVersicherungspraemie, edBetrag_Pro_Km, edKontakt, meInfo,
           edIdkarten_Nummer, edIdkarten_Ausstellungsdatum, edIdkarten_Verfallsdatum,
           edIdkarten_Gemeinde, cbPerspektive, cbEhrengast, cbVersicherungsbeitrag_verrechnet,
           cbFreiberufler, cbBehinderung, cbEntmuendigung, cbInaktiv, cbIs_Mitglied,
           cbIs_Post_nicht_Versenden, cbIs_Email_nicht_Versenden, cbSachwalterschaft,
           cbRollstuhl, cbIs_Pensionist, cbIs_Privacyok, cbIS_KEINFOTO, cbIs_Verstorben,
           edName1_Za, edName2_Za, edVorname_Za, edStrasse_Za, edLand_Id_Za, edPlz_Za, edOrt_Za,
           edProvinz_Za, meInfo_Fuer_Ferienaufenthalt})
    BindControlExit(control);
  // A chosen salutation is checked at once (it proposes the letter salutation).
  connect(cbAnrede, &QComboBox::activated, this,
          [this] { qdl::guarded([this] { ControlExit(cbAnrede); }); });
  // The street is not in this list: its search needs the streets page of the place list and is
  // started by eventFilter.
  BindLookupButtons(
      {edLand_id, edSprache_id, edWaehrung_id, edBEZIRK_ID, edLand_Id_Za, edPLZ, edOrt});
  edStrasse->installEventFilter(this);
  // The handlers below run inside guarded so that an exception, such as the one the privacy
  // deletion throws on a database error, does not escape into Qt's event loop.
  connect(sbEmail, &QToolButton::clicked, this, [this] { qdl::guarded([this] { sbEmailClick(); }); });
  connect(sbInternet, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbInternetClick(); }); });
  connect(sbPrivacydatenLoeschen, &QPushButton::clicked, this,
          [this] { qdl::guarded([this] { sbPrivacydatenLoeschenClick(); }); });
  connect(sbNeuerKundeQuarn, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbNeuerKundeQuarnClick(); }); });
  connect(sbKundeQuarnVerbinden, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbKundeQuarnVerbindenClick(); }); });

  // The objects of the window, on the main connection.
  Land = addressLookupByName(QStringLiteral("TLand"));
  // The additional address has a country record of its own. A record stands on one row at a time,
  // so a shared one would lose the main country's row when the other is looked up.
  LandZa = addressLookupByName(QStringLiteral("TLand"));
  Waehrung = addressLookupByName(QStringLiteral("TWaehrung"));
  Sprache = qdl::createRecord<TSprache>();
  Sprache->SetSkipDetails(true);
  Bezirk = qdl::createRecord<TBezirk>();
  Eigenschaft = qdl::createRecord<TEigenschaft>();
  Plz_ort = qdl::createRecord<TPlz_ort>();
  Plz_ort->SetSkipDetails(true);
  // A second address record serves the search for duplicate keys, so that the search does not move
  // the record being edited.
  Adresse2 = qdl::createRecord<TAdresse>();
  Adresse2->SetSkipDetails(true);
  CreateOverviewGrid();
}

// The frame is a child widget and still exists here, because Qt deletes children only in the base
// class destructor, which runs later.
TfmAdresseEdit::~TfmAdresseEdit() {
  // A folder made for a new address that was never saved goes when nothing was put into it.
  if (!NewObjectFolder.isEmpty()) {
    const QString folder = FrameDokumentenexplorer->GetFolderPath();
    // The "~" marks a folder that has not yet been given its final name; any other folder is left
    // alone. rmdir removes a directory only when it is empty, so documents already put into it
    // stay.
    if (!folder.isEmpty() && QDir(folder).dirName().startsWith(u'~')) QDir().rmdir(folder);
  }
}

QString TfmAdresseEdit::GetDocumentFolderName(const QString& VKey, int ID) {
  // Key "ROSSI" with ID 12 gives "ADRESSE_ROSSI12"; with ID 0 the number is left out. LoadControls
  // opens and MoveDocumentFolder renames by this name, so a change here would part existing
  // addresses from their folders.
  QString name = QStringLiteral("ADRESSE_") + VKey;
  if (ID != 0) name += QString::number(ID);
  return name;
}

void TfmAdresseEdit::SetDataObject(TBaseVKey* dataObject) {
  TfmBaseEditMaster::SetDataObject(dataObject);
  // For a record that is not an address, Adresse becomes null, and loading, storing and the folder
  // move then do nothing of their own.
  Adresse = dynamic_cast<TAdresse*>(dataObject);
  // The window can be given another record later. The flag keeps the detail pages from being bound
  // a second time.
  if (Adresse && !detailPagesBound_) {
    BindDetailPages();
    detailPagesBound_ = true;
  }
}

void TfmAdresseEdit::FormCreate() {
  TfmBaseEditMaster::FormCreate();
  bool enabled = false;
  bool visible = false;
  // CheckSpecialRight reports through the two last arguments. The page depends on "enabled" alone,
  // while the privacy button below needs both answers. The variables are reused, so each result
  // must be taken over before the next call.
  qdl::shellServices().CheckSpecialRight(kAddressRightInfoFerien,
                                         QStringLiteral("Info Ferienaufenthalt anzeigen"),
                                         kAddressRightCategory, enabled, visible);
  infoFerienVisible_ = enabled;
  // The page is hidden, not removed: its memo is still loaded and stored, so an operator without
  // the right does not lose its text by saving.
  pc->setTabVisible(pc->indexOf(tsInfoFerienaufenthalt), infoFerienVisible_);
  qdl::shellServices().CheckSpecialRight(kAddressRightPrivacy,
                                         QStringLiteral("Privacydaten löschen anzeigen"),
                                         kAddressRightCategory, enabled, visible);
  privacyVisible_ = enabled && visible;
  sbPrivacydatenLoeschen->setVisible(privacyVisible_);
  FrameDokumentenexplorer->Initialize(QStringLiteral("Adressen_Standard"), QString(), true,
                                      QString());
  LoadVolunteerFunctions();
  Kunden = CreateCustomerRecord();
}

void TfmAdresseEdit::FormShow() {
  TfmBaseEditMaster::FormShow();
  // A copy needs a key of its own, and the first name is the first field the operator has to fill
  // in, so the focus goes there instead of to the name.
  if (EditMode == TEditMode::emCopy) {
    edvKey->clear();
    edVorname->setFocus();
  } else {
    edName1->setFocus();
  }
  // The professions as the database returns them; the typed text stays.
  const QString typed = edBeruf->currentText();
  // clear() also empties the text of an editable combo box, and adding the first item selects it.
  // The text is therefore kept beforehand, and after filling the selection is dropped and the text
  // put back.
  edBeruf->clear();
  // The list is read through the address's own connection; without a data object the default is
  // used.
  auto beruf = qdl::createRecord<TBeruf>(DataObject ? DataObject->Connection() : nullptr);
  beruf->SetSkipDetails(true);
  // Open already stands on the first row, so the loop takes that row before it calls Next. An
  // empty table adds nothing.
  for (bool row = beruf->Open(QString()); row; row = beruf->Next()) edBeruf->addItem(beruf->VKey);
  beruf->Close();
  edBeruf->setCurrentIndex(-1);
  edBeruf->setEditText(typed);
}

void TfmAdresseEdit::FormDestroy() {
  // The base class finishes first, then the document frame is closed.
  TfmBaseEditMaster::FormDestroy();
  FrameDokumentenexplorer->Close();
}

// ---- loading and storing --------------------------------------------------------------------

// The text fields and the columns they show, for loading and storing alike.
std::vector<std::pair<TEnhEdit*, QString*>> TfmAdresseEdit::TextFields(TAdresse& a) const {
  // The pointers lead into the given record and are valid only as long as it lives. A pair added
  // here is loaded, stored and compared at once. Combo boxes, memos, dates, numbers, the IBAN and
  // lookups are not in the list, because each needs its own conversion, and must be handled in all
  // three methods by hand.
  return {
      {edName1, &a.NAME1},
      {edName2, &a.NAME2},
      {edVorname, &a.VORNAME},
      {edZusatz, &a.ZUSATZ},
      {edStrasse, &a.STRASSE},
      {edHausnummer, &a.HAUSNUMMER},
      {edPLZ, &a.PLZ},
      {edOrt, &a.ORT},
      {edProvinz, &a.PROVINZ},
      {edTelefon, &a.TELEFON},
      {edTelefon2, &a.TELEFON2},
      {edFax, &a.FAX},
      {edEmail, &a.EMAIL},
      {edUrl, &a.URL},
      {edPiva, &a.PIVA},
      {edCofi, &a.COFI},
      {edKontonummer_fiscal, &a.KONTONUMMER_FISCAL},
      {edBriefanrede, &a.BRIEFANREDE},
      {edTitel, &a.TITEL},
      {edGeburts_ort, &a.GEBURTS_ORT},
      {edBankname, &a.BANKNAME},
      {edSwift, &a.SWIFT},
      {edKontakt, &a.KONTAKT},
      {edIdkarten_Nummer, &a.IDKARTEN_NUMMER},
      {edIdkarten_Gemeinde, &a.IDKARTEN_GEMEINDE},
      {edName1_Za, &a.NAME1_ZA},
      {edName2_Za, &a.NAME2_ZA},
      {edVorname_Za, &a.VORNAME_ZA},
      {edStrasse_Za, &a.STRASSE_ZA},
      {edPlz_Za, &a.PLZ_ZA},
      {edOrt_Za, &a.ORT_ZA},
      {edProvinz_Za, &a.PROVINZ_ZA},
  };
}

std::vector<std::pair<QCheckBox*, std::variant<int*, bool*>>> TfmAdresseEdit::FlagFields(
    TAdresse& a) const {
  // The columns are partly whole numbers and partly bool, so each box carries a pointer to either
  // type. flagValue reads through it, and StoreControls writes through it.
  return {
      {cbPerspektive, &a.PERSPEKTIVE},
      {cbEhrengast, &a.EHRENGAST},
      {cbVersicherungsbeitrag_verrechnet, &a.VERSICHERUNG_VERRECHNET},
      {cbFreiberufler, &a.FREIBERUFLER},
      {cbBehinderung, &a.BEHINDERUNG},
      {cbEntmuendigung, &a.ENTMUENDIGUNG},
      {cbInaktiv, &a.INAKTIV},
      {cbIs_Mitglied, &a.IS_MITGLIED},
      {cbIs_Post_nicht_Versenden, &a.IS_POST_NICHT_VERSENDEN},
      {cbIs_Email_nicht_Versenden, &a.IS_EMAIL_NICHT_VERSENDEN},
      {cbSachwalterschaft, &a.SACHWALTERSCHAFT},
      {cbRollstuhl, &a.ROLLSTUHL},
      {cbIs_Pensionist, &a.IS_PENSIONIST},
      {cbIs_Privacyok, &a.IS_PRIVACYOK},
      {cbIS_KEINFOTO, &a.IS_KEINFOTO},
      {cbIs_Verstorben, &a.IS_VERSTORBEN},
  };
}

void TfmAdresseEdit::LoadControls() {
  // The base class loads its own controls first, among them the key, whose text and LookupID name
  // the document folder further down.
  TfmBaseEditMaster::LoadControls();
  if (!Adresse) return;
  TAdresse& a = *Adresse;
  // A copy counts as new even though the record still carries the ID of its source; by the ID
  // alone it would open the source's document folder.
  wasNew_ = a.ID == 0 || EditMode == TEditMode::emCopy;
  // setText leaves the edits unmodified, which is how ResolvePlace tells a loaded postal code or
  // place from a typed one.
  for (const auto& [edit, value] : TextFields(a)) edit->setText(*value);
  edGeburts_datum->SetDateValue(a.GEBURTS_DATUM);
  edIdkarten_Ausstellungsdatum->SetDateValue(a.IDKARTEN_AUSSTELLUNGSDATUM);
  edIdkarten_Verfallsdatum->SetDateValue(a.IDKARTEN_VERFALLSDATUM);
  edVersicherungspraemie->SetFloatValue(a.VERSICHERUNGSPRAEMIE);
  edBetrag_Pro_Km->SetFloatValue(a.BETRAG_PRO_KM);
  setAddressMemoText(meInfo, a.INFO);
  setAddressMemoText(meInfo_Fuer_Ferienaufenthalt, a.INFO_FUER_FERIENAUFENTHALT);
  // The value is stored without dots; the input mask puts them back for display.
  edIBAN->setText(a.IBAN);
  cbAnrede->setEditText(a.ANREDE);
  edBeruf->setEditText(a.BERUF);
  // A stored value that is not in the list gives -1 and leaves the box without a selection.
  cbGeschlecht->setCurrentIndex(cbGeschlecht->findText(a.GESCHLECHT, Qt::MatchExactly));
  for (const auto& [box, field] : FlagFields(a)) box->setChecked(flagValue(field) == 1);
  const std::tuple<TEnhEdit*, TBaseVKey*, int> lookups[] = {
      {edLand_id, Land.get(), a.LAND_ID},       {edSprache_id, Sprache.get(), a.SPRACHE_ID},
      {edWaehrung_id, Waehrung.get(), a.WAEHRUNG_ID}, {edBEZIRK_ID, Bezirk.get(), a.BEZIRK_ID},
      {edLand_Id_Za, LandZa.get(), a.LAND_ID_ZA}};
  // The base version is called by name, with "changed" false: loading must not run this class's
  // presets, which would fill an empty currency or language from the country. An ID of 0 is not
  // searched for and shows an empty field.
  for (const auto& [edit, record, id] : lookups) {
    if (record)
      TfmBaseEditMaster::SetLookupValues(edit, record, id != 0 && record->FindByID(id), false);
    else
      edit->Clear();
  }
  // The customer has an alphanumeric key, kept in LookupIDAlpha, and a visible number, kept as the
  // edit's text. A number of 0 is shown as "0" and means that no customer is linked.
  edKUNID_QUARN->LookupIDAlpha = a.KUNID_QUARN;
  edKUNID_QUARN->setText(QString::number(a.KUNNUMMER_QUARN));
  // This comes after all fields are loaded, since it empties some of them again, and before
  // ShowCustomerLink, so that a copy is not shown with its source's customer.
  if (EditMode == TEditMode::emCopy) ApplyCopyMode();
  ShowCustomerLink();
  LoadDetailTrees();
  // The overview is filled here only when its page is the one in view.
  if (pc->currentWidget() == tsUebersicht) FillOverview();
  // A new address gets a folder of its own window, hidden and unique, that the save moves to
  // the address's name: never a folder that all new addresses would share.
  if (wasNew_) {
    // The Id128 form gives 32 hexadecimal digits without braces or hyphens, which suit a folder
    // name. The leading "~" is what the destructor looks for before it removes the folder.
    NewObjectFolder = QStringLiteral("~ADRESSE_") + QUuid::createUuid().toString(QUuid::Id128);
    FrameDokumentenexplorer->OpenFolder(kAddressDocumentGroup, NewObjectFolder, QString());
  } else {
    // An empty name tells the destructor that there is no temporary folder to clean up.
    NewObjectFolder.clear();
    FrameDokumentenexplorer->OpenFolder(kAddressDocumentGroup, GetDocumentFolderName(edvKey->text(), edvKey->LookupID),
                                        QString());
  }
  // A page already in view is refreshed for the new folder; its second state, editing, is off in
  // view mode.
  if (pc->currentWidget() == tsDokumente)
    FrameDokumentenexplorer->ShowFolder(EditMode != TEditMode::emView);
}

void TfmAdresseEdit::ApplyCopyMode() {
  // These values belong to one person and must not pass to the copy: key, names besides the main
  // one, birth, tax numbers, title and linked customer. What is not listed, such as street, place
  // and telephone, stays as a starting point.
  for (TEnhEdit* edit : {edvKey, edVorname, edName2, edGeburts_datum, edGeburts_ort,
                         edBriefanrede, edPiva, edCofi, edTitel, edKUNID_QUARN})
    edit->Clear();
  for (QCheckBox* box : {cbBehinderung, cbVersicherungsbeitrag_verrechnet, cbFreiberufler,
                         cbEntmuendigung, cbPerspektive, cbEhrengast, cbIs_Post_nicht_Versenden,
                         cbIs_Email_nicht_Versenden, cbRollstuhl})
    box->setChecked(false);
  // Selecting the first item puts its text into the editable box, so the text is emptied
  // afterwards.
  cbAnrede->setCurrentIndex(0);
  cbAnrede->setEditText(QString());
  cbGeschlecht->setCurrentIndex(0);
}

void TfmAdresseEdit::StoreControls() {
  if (!Adresse) return;
  TAdresse& a = *Adresse;
  // Here the pointers from TextFields are written through, so the address changes at once, before
  // anything reaches the database.
  for (const auto& [edit, value] : TextFields(a)) *value = edit->text();
  a.GEBURTS_DATUM = edGeburts_datum->GetDateValue();
  a.IDKARTEN_AUSSTELLUNGSDATUM = edIdkarten_Ausstellungsdatum->GetDateValue();
  a.IDKARTEN_VERFALLSDATUM = edIdkarten_Verfallsdatum->GetDateValue();
  a.VERSICHERUNGSPRAEMIE = edVersicherungspraemie->GetFloatValue();
  a.BETRAG_PRO_KM = edBetrag_Pro_Km->GetFloatValue();
  a.INFO = addressMemoText(meInfo);
  a.INFO_FUER_FERIENAUFENTHALT = addressMemoText(meInfo_Fuer_Ferienaufenthalt);
  // The dots of the mask are removed, so that the column holds the bare IBAN that IsMasterModified
  // compares with.
  a.IBAN = qdl::ibanWithoutDots(edIBAN->text());
  a.ANREDE = cbAnrede->currentText();
  a.BERUF = edBeruf->currentText();
  a.GESCHLECHT = cbGeschlecht->currentText();
  // Checked becomes 1 or true and unchecked becomes 0 or false, according to the column's type. A
  // whole-number column that held another value is normalized by this.
  for (const auto& [box, field] : FlagFields(a))
    std::visit([box](auto* value) { *value = box->isChecked(); }, field);
  // lookupKeyOf gives 0 for an emptied field even if the edit still holds the last ID, so clearing
  // the text removes the reference.
  a.LAND_ID = lookupKeyOf(edLand_id);
  a.SPRACHE_ID = lookupKeyOf(edSprache_id);
  a.WAEHRUNG_ID = lookupKeyOf(edWaehrung_id);
  a.BEZIRK_ID = lookupKeyOf(edBEZIRK_ID);
  a.LAND_ID_ZA = lookupKeyOf(edLand_Id_Za);
  // Addresses saved by this window get kind 0 whatever was stored before. The change is not part
  // of IsMasterModified and so does not by itself count as an edit.
  a.ADRESSE_ART = 0;
  a.KUNID_QUARN = edKUNID_QUARN->LookupIDAlpha;
  a.KUNNUMMER_QUARN = customerNumberOf(edKUNID_QUARN->text());
  // The base class stores last, when the address already holds the values of this window.
  TfmBaseEditMaster::StoreControls();
}

bool TfmAdresseEdit::IsMasterModified() const {
  // In view mode or without an address, the fields of this window are not compared; the base class
  // decides alone.
  if (EditMode == TEditMode::emView || !Adresse) return TfmBaseEditMaster::IsMasterModified();
  if (TfmBaseEditMaster::IsMasterModified()) return true;
  const TAdresse& a = *Adresse;
  // TextFields takes a changeable address because StoreControls writes through it; here its
  // pointers are only read. After a copy the emptied fields differ from the source record and
  // count as changes.
  for (const auto& [edit, value] : TextFields(*Adresse))
    if (edit->text() != *value) return true;
  if (!sameAddressMemo(meInfo, a.INFO) || !sameAddressMemo(meInfo_Fuer_Ferienaufenthalt, a.INFO_FUER_FERIENAUFENTHALT))
    return true;
  // The IBAN must be compared without its dots, in the form in which it is stored; the masked text
  // would differ every time.
  if (qdl::ibanWithoutDots(edIBAN->text()) != a.IBAN || cbAnrede->currentText() != a.ANREDE ||
      edBeruf->currentText() != a.BERUF || cbGeschlecht->currentText() != a.GESCHLECHT)
    return true;
  // The district and the customer link count like any other field.
  if (lookupKeyOf(edLand_id) != a.LAND_ID || lookupKeyOf(edSprache_id) != a.SPRACHE_ID ||
      lookupKeyOf(edWaehrung_id) != a.WAEHRUNG_ID || lookupKeyOf(edLand_Id_Za) != a.LAND_ID_ZA ||
      lookupKeyOf(edBEZIRK_ID) != a.BEZIRK_ID || edKUNID_QUARN->LookupIDAlpha != a.KUNID_QUARN ||
      customerNumberOf(edKUNID_QUARN->text()) != a.KUNNUMMER_QUARN)
    return true;
  if (!sameAddressDate(edGeburts_datum, a.GEBURTS_DATUM) ||
      !sameAddressDate(edIdkarten_Ausstellungsdatum, a.IDKARTEN_AUSSTELLUNGSDATUM) ||
      !sameAddressDate(edIdkarten_Verfallsdatum, a.IDKARTEN_VERFALLSDATUM))
    return true;
  if (!sameAddressDecimal(edVersicherungspraemie, a.VERSICHERUNGSPRAEMIE) ||
      !sameAddressDecimal(edBetrag_Pro_Km, a.BETRAG_PRO_KM))
    return true;
  // Both sides are reduced to set or not set, in the same way as LoadControls checks the boxes.
  for (const auto& [box, field] : FlagFields(*Adresse))
    if (box->isChecked() != (flagValue(field) == 1)) return true;
  return false;
}

void TfmAdresseEdit::SetNewDefaults() {
  TfmBaseEditMaster::SetNewDefaults();
  // The insurance premium of a new address starts with the configured amount; the operator can
  // change it like any other value.
  edVersicherungspraemie->SetFloatValue(IniDaten.Versicherungspraemie);
}

// ---- lookups --------------------------------------------------------------------------------

void TfmAdresseEdit::GetLookupInfo(QWidget* control, qdl::LookupUse use, TBaseVKey*& lookupObject,
                                   QString& presetWhere, QString& fixedWhere) {
  // The base class fills the results first; the branches below replace the lookup record for this
  // window's own controls. The record can be null when its class was not registered.
  TfmBaseEditMaster::GetLookupInfo(control, use, lookupObject, presetWhere, fixedWhere);
  if (control == edLand_id)
    lookupObject = Land.get();
  else if (control == edSprache_id)
    lookupObject = Sprache.get();
  else if (control == edWaehrung_id)
    lookupObject = Waehrung.get();
  else if (control == edBEZIRK_ID)
    lookupObject = Bezirk.get();
  else if (control == edLand_Id_Za)
    lookupObject = LandZa.get();
  else if (control == edStrasse)
    lookupObject = Plz_ort.get();
  else if (control == edPLZ || control == edOrt) {
    lookupObject = Plz_ort.get();
    auto* edit = static_cast<TEnhEdit*>(control);
    // The typed text becomes a condition on the matching column: "BOZEN" in the place field asks
    // for PLZ_ORT.ORT like that text. An empty field adds no condition, so the list is not
    // narrowed.
    if (!edit->text().isEmpty()) {
      // The condition is written for the server in use, which is known only through a connection;
      // without one the current type is assumed.
      const TServerType server =
          Plz_ort->Connection() ? GetServerType(*Plz_ort->Connection()) : TServerType::stCurrent;
      presetWhere = BuildSqlCondition(control == edPLZ ? QStringLiteral("PLZ_ORT.PLZ")
                                                       : QStringLiteral("PLZ_ORT.ORT"),
                                      QStringLiteral("like"), edit->text(), false, false, server);
    }
  }
}

qdl::LookupCondition TfmAdresseEdit::GetLookupCondition(QWidget* control) {
  // A postal code or a place name is looked for in its own column, not in the place's key.
  if (control == edPLZ || control == edOrt) return qdl::LookupCondition::Replaces;
  // Other controls, the street among them, keep the base class's way of combining conditions.
  return TfmBaseEditMaster::GetLookupCondition(control);
}

void TfmAdresseEdit::ShowCountry(int landID) {
  if (!Land) return;
  // An ID of 0 means the place names no country and is not searched for.
  const bool found = landID != 0 && Land->FindByID(landID);
  // This goes through the override with "changed" true, so a country that comes with a place also
  // presets currency and language. It does not loop, since only the place fields call ShowCountry.
  SetLookupValues(edLand_id, Land.get(), found, true);
  // A place without a country leaves the field to the check on saving.
  if (found)
    StoreCheckResult(edLand_id, true, qdl::CheckKind::Master);
  else
    ClearCheckResult(edLand_id);
}

void TfmAdresseEdit::SetLookupValues(QWidget* edit, TBaseVKey* lookupObject, bool found,
                                     bool changed) {
  if (edit == edPLZ || edit == edOrt || edit == edStrasse) {
    // The place fills the fields; the edit itself never shows the place's key.
    if (!found) return;
    // The lookup record is still on the chosen place here. The order of the steps matters at the
    // end: the country comes last, because it may fill further fields.
    const int landID = Plz_ort->LAND_ID;
    if (edit == edStrasse) {
      // The street is null when a place was confirmed without one. The street field is then
      // emptied, and postal code and place come from the place record.
      const TBaseStore* street = Plz_ort->SelectedStreet.get();
      const QString art = street ? street->Value(QStringLiteral("ART")).toString() : QString();
      const QString name = street ? street->Value(QStringLiteral("STRASSE")).toString() : QString();
      const QString ort = street ? street->Value(QStringLiteral("ORT")).toString() : QString();
      // A street without a type stands by its name alone.
      const QString type = art.trimmed();
      // Type "Via" and name "Roma" give "Via Roma".
      edStrasse->setText(type.isEmpty() ? name : type + u' ' + name);
      // A selected street supplies its own postal code, because one place can have several; its
      // place name is used only if it is not blank.
      edPLZ->setText(street ? street->Value(QStringLiteral("PLZ")).toString() : Plz_ort->PLZ);
      edOrt->setText(ort.trimmed().isEmpty() ? Plz_ort->ORT : ort);
      StoreCheckResult(edStrasse, true, qdl::CheckKind::Master);
    } else {
      edOrt->setText(Plz_ort->ORT);
      edPLZ->setText(Plz_ort->PLZ);
    }
    edProvinz->setText(Plz_ort->PROVINZ);
    // The values come from the database and are recorded as checked, so they need not be looked up
    // again when the controls are left or saved.
    for (QWidget* control : {static_cast<QWidget*>(edPLZ), static_cast<QWidget*>(edOrt),
                             static_cast<QWidget*>(edProvinz)})
      StoreCheckResult(control, true, qdl::CheckKind::Master);
    ShowCountry(landID);
    return;
  }
  TfmBaseEditMaster::SetLookupValues(edit, lookupObject, found, changed);
  // Presets follow only a country that was found and newly chosen. While loading, "changed" is
  // false, and an address stored without a currency stays that way.
  if (edit != edLand_id || !found || !changed) return;
  // A newly chosen country presets currency and language where none is chosen yet. Only a
  // preset that found its record counts as checked; an empty field is checked again on saving,
  // as if the country had been typed.
  const auto preset = [this](TEnhEdit* field, TBaseVKey* record, int id) {
    // A currency or language already chosen is kept, even if the new country would suggest
    // another.
    if (!record || lookupKeyOf(field) != 0) return;
    const bool known = id != 0 && record->FindByID(id);
    TfmBaseEditMaster::SetLookupValues(field, record, known, true);
    if (known)
      StoreCheckResult(field, true, qdl::CheckKind::Master);
    else
      ClearCheckResult(field);
  };
  // The country class is known here only by its name, so its columns are read by name as well.
  // With WAEHRUNG_ID 3 and an empty currency field, the currency with ID 3 is searched for and
  // shown.
  preset(edWaehrung_id, Waehrung.get(),
         qdl::columnValue(*lookupObject, QStringLiteral("WAEHRUNG_ID")).toInt());
  preset(edSprache_id, Sprache.get(),
         qdl::columnValue(*lookupObject, QStringLiteral("SPRACHE_ID")).toInt());
}

bool TfmAdresseEdit::ResolvePlace(TEnhEdit* edit, qdl::Interaction interaction) {
  TBaseVKey* place = nullptr;
  QString preset;
  QString fixed;
  // The place record and the condition on the typed text come from GetLookupInfo, as they do for
  // the other lookups.
  GetLookupInfo(edit, qdl::LookupUse::Check, place, preset, fixed);
  // Only what the operator typed is looked up: a loaded place stands as it was stored.
  if (!place || edit->text().isEmpty() || !edit->isModified()) return false;
  // The interaction given by the caller is passed on, so a silent check stays silent here too.
  const bool found =
      LocateLookup(place, edit->text(), GetLookupCondition(edit), interaction, preset, fixed);
  // When nothing is found the typed text stays, and the calling check decides whether that is
  // acceptable.
  if (found) SetLookupValues(edit, place, true, true);
  return found;
}

void TfmAdresseEdit::StartStreetLookup() {
  // eventFilter catches the key and the double click in view mode too, so the refusal has to be
  // here.
  if (EditMode == TEditMode::emView || edStrasse->isReadOnly()) return;
  // The place list opens on its streets page, where the street is chosen.
  qdl::postCall(this, [] {
    if (auto* list = dynamic_cast<QWidget*>(
            qdl::FormRegistry::Instance().FindOpenForm(QStringLiteral("TfmPlz_ortSearch"))))
      if (auto* pages = list->findChild<QTabWidget*>(QStringLiteral("pcData")))
        if (auto* streets = list->findChild<QWidget*>(QStringLiteral("tsStrasse")))
          pages->setCurrentWidget(streets);
  });
  // A cancelled search changes none of the fields.
  if (!Plz_ort->ShowSearchModal(QString(), QString())) return;
  edStrasse->setModified(true);
  SetLookupValues(edStrasse, Plz_ort.get(), true, true);
}

bool TfmAdresseEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edStrasse) {
    const bool f4 = event->type() == QEvent::KeyPress &&
                    static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4;
    if (f4 || event->type() == QEvent::MouseButtonDblClick) {
      // The event filter is called directly by Qt, so exceptions are caught here just as in the
      // button handlers.
      qdl::guarded([this] { StartStreetLookup(); });
      // Returning true consumes the event: the edit neither selects a word on the double click nor
      // handles F4 itself. This also holds when the lookup refuses to start.
      return true;
    }
  }
  return TfmBaseEditMaster::eventFilter(watched, event);
}

// ---- checks ---------------------------------------------------------------------------------

QString TfmAdresseEdit::TaxNumberError(QWidget* control) {
  // A changed country can make either number invalid, so it checks both; a number field checks
  // only itself.
  const bool country = control == edLand_id;
  const int landID = lookupKeyOf(edLand_id);
  // Without a country there is no rule to check by, so the numbers pass. An empty number passes
  // below as well, since neither is required.
  if (!Land || landID == 0) return {};
  const bool checkCofi = (country || control == edCofi) && !edCofi->text().isEmpty();
  const bool checkPiva = (country || control == edPiva) && !edPiva->text().isEmpty();
  if (!checkCofi && !checkPiva) return {};
  // The shared record may stand on another row since the last lookup and is therefore positioned
  // again before its columns are read.
  if (!Land->FindByID(landID)) return {};
  const int kind = qdl::columnValue(*Land, QStringLiteral("MWSTNUMMERPRUEFART")).toInt();
  const int length = qdl::columnValue(*Land, QStringLiteral("MWSTNUMMERLAENGE")).toInt();
  // The Italian rules are called on the text itself: the by-kind routine would let a VAT number
  // of blanks pass as empty.
  const bool italian = kind == static_cast<int>(VatCheckKind::Italian);
  // The fiscal code comes first, so when both numbers are wrong its message is the one shown. The
  // by-kind routines get false for ClearOnError and leave the typed number in place for
  // correction.
  if (checkCofi &&
      !(italian ? CheckFiscalCode(edCofi->text()) : CheckFiscalCodeByKind(edCofi, kind, false)))
    return qdl::translatedMessage("Steuernummer ist ungültig");
  if (checkPiva && !(italian ? CheckVatNumber(edPiva->text())
                             : CheckVatNumberByKind(edPiva, kind, length, false)))
    return qdl::translatedMessage("MwSt. Nummer ist ungültig");
  return {};
}

bool TfmAdresseEdit::CheckMasterControl(QWidget* control, qdl::Interaction interaction) {
  // A control that fails the base class's check is not examined further, so the operator gets one
  // message at a time.
  if (!TfmBaseEditMaster::CheckMasterControl(control, interaction)) return false;
  // A required lookup: the typed key must name a record; an optional one may stay empty.
  const auto checkLookupEdit = [&](TEnhEdit* edit, TBaseVKey* record, const char* emptyMessage) {
    const bool typed = !edit->text().isEmpty();
    // CheckLookup is reached only with a record and a typed text. An empty field therefore never
    // counts as a key that was not found; it gets its own message or, if optional, passes.
    const bool found = record && typed && CheckLookup(edit, interaction);
    if (typed && !found) return CheckCondition(false, control, MsgKeyNotFound);
    if (!emptyMessage) return CheckCondition(true, control, QString());
    // The ID is tested, not the text, because a required field must refer to an actual record.
    return CheckCondition(lookupKeyOf(edit) != 0, control, qdl::translatedMessage(emptyMessage));
  };
  if (control == edLand_id) {
    if (!checkLookupEdit(edLand_id, Land.get(), "Land darf nicht leer sein.")) return false;
    // The tax numbers are checked again with the country because the country determines their
    // rule; the error is then reported at the country field.
    const QString taxError = TaxNumberError(edLand_id);
    return CheckCondition(taxError.isEmpty(), control, taxError);
  }
  if (control == edSprache_id)
    return checkLookupEdit(edSprache_id, Sprache.get(), "Sprache darf nicht leer sein.");
  if (control == edWaehrung_id) return checkLookupEdit(edWaehrung_id, Waehrung.get(), nullptr);
  if (control == edBEZIRK_ID)
    return checkLookupEdit(edBEZIRK_ID, Bezirk.get(), "Postbezirk darf nicht leer sein.");
  if (control == edLand_Id_Za) return checkLookupEdit(edLand_Id_Za, LandZa.get(), nullptr);
  // A postal code is never refused. It is looked up only while the place is empty, and a match
  // then fills place, province and country.
  if (control == edPLZ) {
    // Typed by hand with its place, a postal code is taken as it stands.
    if (edOrt->text().isEmpty()) ResolvePlace(edPLZ, interaction);
    return true;
  }
  if (control == edOrt) {
    // The counterpart for the place: a typed name is looked up while the postal code is empty.
    // Unlike the postal code, the place must be filled in afterwards.
    if (edPLZ->text().isEmpty()) ResolvePlace(edOrt, interaction);
    return CheckCondition(!edOrt->text().isEmpty(), control,
                          qdl::translatedMessage("Ort darf nicht leer sein."));
  }
  if (control == edvKey) {
    const QString key = edvKey->text();
    // An empty key is refused before the database is asked.
    if (!CheckCondition(!key.isEmpty(), control, qdl::emptyFieldMessage(edvKey, MsgCheckInput)))
      return false;
    const TServerType server =
        Adresse2->Connection() ? GetServerType(*Adresse2->Connection()) : TServerType::stCurrent;
    // The address's own ID is excluded, or a saved address would find itself and be reported as a
    // duplicate.
    const QString where =
        BuildWhereClause(BuildSqlCondition(QStringLiteral("VKEY"), QStringLiteral("="), key, false,
                                           false, server),
                         BuildSqlConditionInt(QStringLiteral("ID"), QStringLiteral("<>"),
                                              edvKey->LookupID, server));
    return CheckCondition(!Adresse2->FindFirst(where), control,
                          qdl::translatedMessage("Suchbegriff bereits vorhanden."));
  }
  if (control == edName1)
    return CheckCondition(!edName1->text().isEmpty(), control,
                          qdl::emptyFieldMessage(edName1, MsgCheckInput));
  if (control == edCofi || control == edPiva) {
    const QString taxError = TaxNumberError(control);
    return CheckCondition(taxError.isEmpty(), control, taxError);
  }
  // The key is proposed once the second name is left, and only while it is empty; a key typed by
  // the operator is not overwritten.
  if (control == edName2 && edvKey->text().isEmpty()) {
    edvKey->setText(
        qdl::proposedAddressKey(edName1->text(), edName2->text(), edVorname->text()));
    // The proposal may already be taken, so the key's earlier result is replaced. The check is
    // silent and its result ignored here, so the operator can leave the name field in any case.
    CheckControl(edvKey, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                 qdl::CheckKind::Master);
    return true;
  }
  if (control == cbAnrede && edBriefanrede->text().isEmpty()) {
    // After free typing the index may still point to an item chosen earlier, so the item's text
    // must also equal the text shown. A salutation typed freely with no matching selection
    // proposes nothing.
    const QString salutation = cbAnrede->currentIndex() >= 0 &&
                                       cbAnrede->itemText(cbAnrede->currentIndex()) ==
                                           cbAnrede->currentText()
                                   ? qdl::letterSalutation(cbAnrede->currentText())
                                   : QString();
    if (!salutation.isEmpty()) {
      // "Signora" puts "Gentile signora" here. The outer condition ensures that a letter
      // salutation already present is kept.
      edBriefanrede->setText(salutation);
      CheckControl(edBriefanrede, qdl::CheckCache::Recheck, qdl::Interaction::Silent,
                   qdl::CheckKind::Master);
    }
    return true;
  }
  return true;
}

// ---- saving ---------------------------------------------------------------------------------

TBaseResult TfmAdresseEdit::BeforeSave() {
  // The base class's checks come first, so the question about the house number is not asked when
  // the save fails anyway.
  TBaseResult code = TfmBaseEditMaster::BeforeSave();
  if (code != TBaseResult::bcOK) return code;
  if (!edHausnummer->text().isEmpty()) return code;
  if (qdl::messageDlg(qdl::translatedMessage("Hausnummer ist leer. Trotzdem weiter?"),
                      qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) == qdl::mrYes)
    return code;
  // The answer No stops the save; bcCustomError makes this text the reason for it.
  CustomErrorText = qdl::translatedMessage("Hausnummer eingeben!");
  return TBaseResult::bcCustomError;
}

void TfmAdresseEdit::AfterCommit() {
  // These steps wait for the commit because they reach outside the transaction: a folder renamed
  // earlier would not be renamed back by a rollback.
  TfmBaseEditMaster::AfterCommit();
  // Each step is shown on its own; the folder moves also when Quarn failed.
  qdl::guarded([this] { RunCustomerStep(); });
  qdl::guarded([this] { MoveDocumentFolder(); });
}

void TfmAdresseEdit::MoveDocumentFolder() {
  if (!Adresse) return;
  // This runs after every save, not just for a new address, because the folder's name contains the
  // key and has to follow when the key changes.
  const bool moved = FrameDokumentenexplorer->RenameFolder(
      kAddressDocumentGroup, GetDocumentFolderName(Adresse->VKey, Adresse->ID), QString(), QString());
  if (moved) {
    // The folder is now the address's own, so the destructor must not treat it as a temporary one.
    NewObjectFolder.clear();
    return;
  }
  // The address is already committed and stays saved; only the folder keeps its old name.
  qdl::messageDlg(
      qdl::translatedMessage("Das Hauptverzeichnis der Dokumente dieses Objektes konnte "
                             "nicht umbenannt werden, da es von einem anderen Programm "
                             "benutzt wird."),
      qdl::MsgDlgType::mtError, qdl::mbOK);
}

// ---- buttons --------------------------------------------------------------------------------

void TfmAdresseEdit::sbEmailClick() { OpenMailTo(edEmail->text(), QString()); }

void TfmAdresseEdit::sbInternetClick() {
  // An empty field does nothing, without the message that an unusable address gets.
  if (edUrl->text().isEmpty()) return;
  const QUrl url = qdl::addressWebUrl(edUrl->text());
  // Only web pages: a file, a program or a script named here is never started.
  if (url.isEmpty()) {
    qdl::messageDlg(qdl::translatedMessage("Nur Webadressen (http, https) können geöffnet werden."),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  office::shellOpenUrl(url);
}

void TfmAdresseEdit::sbPrivacydatenLoeschenClick() {
  // A linked customer blocks the deletion. The number in the window is asked, not the stored one,
  // so a link made or removed since loading counts.
  if (customerNumberOf(edKUNID_QUARN->text()) != 0) {
    qdl::messageDlg(qdl::translatedMessage(
                        "Kunde ist mit Quarn verbunden. Daten können nicht gelöscht werden!"),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  bool enabled = false;
  bool visible = false;
  // The right is asked again at the moment of use rather than taken from the result FormCreate
  // kept for the button.
  qdl::shellServices().CheckSpecialRight(kAddressRightPrivacy,
                                         QStringLiteral("Privacydaten löschen anzeigen"),
                                         kAddressRightCategory, enabled, visible);
  if (!enabled) {
    qdl::messageDlg(
        qdl::translatedMessage("Benutzerrechte reichen nicht aus um die Daten zu löschen!"),
        qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  const int id = edvKey->LookupID;
  // The address is renamed to its ID, filled with zeros to six digits: 42 becomes "000042". A
  // longer ID is not cut.
  QString pseudonym = QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0'));
  db::Connection* connection = DataObject ? DataObject->Connection() : nullptr;
  // Databases without the membership table keep the plain number as the name.
  if (addressTableExists(connection, QStringLiteral("MITGLIEDSCHAFT_ADRESSE"))) {
    TCustomDataAccess access(connection);
    const QString sql =
        QStringLiteral("select Mitgliedschaft_adresse.Mitgliedsnummer, "
                       "Mitgliedschaft_adresse.Aufnahmedatum, "
                       "Mitgliedschaft_adresse.Austrittsdatum  from Mitgliedschaft_adresse where ") +
        BuildSqlEqualsInt(QStringLiteral("Adresse_id"), id);
    // Open is false both when there is no membership and when the query fails; only LastError
    // tells them apart. Of several memberships the first row's number is used, for example
    // "000042-MitgliedNr_17". The exception comes before any field is changed, so a failed query
    // leaves the window as it was.
    if (access.Open(sql))
      pseudonym += QStringLiteral("-MitgliedNr_") + access.GetValue(QStringLiteral("MITGLIEDSNUMMER"));
    else if (!access.LastError().isEmpty())
      throw qdl::BaseError(access.LastError());
    access.Close();
  }
  // Setting the text does not pass through upperCaseTyping, which reacts only to typing, so the
  // key is raised to upper case here. The name keeps the mixed case.
  edvKey->setText(UpperCaseText(pseudonym));
  edName1->setText(pseudonym);
  // Only the controls are emptied; the database keeps the data until the address is saved. Postal
  // code, place and country are not in the list and stay. A new field with personal data has to be
  // added here.
  for (TEnhEdit* edit :
       {edVorname, edName2, edZusatz, edStrasse, edHausnummer, edGeburts_datum, edGeburts_ort,
        edTelefon, edTelefon2, edFax, edEmail, edUrl, edPiva, edCofi, edBankname, edSwift,
        edKontakt, edTitel, edIdkarten_Nummer, edIdkarten_Ausstellungsdatum,
        edIdkarten_Verfallsdatum, edIdkarten_Gemeinde, edName1_Za, edVorname_Za, edName2_Za,
        edStrasse_Za})
    edit->clear();
  edIBAN->clear();
  // The existing remarks are kept and the note is added below them. It is built in the stored CR
  // LF form, and setAddressMemoText converts it back for the memo.
  QString info = addressMemoText(meInfo);
  // The note starts on its own line; an empty memo gets no blank line before it, and an existing
  // line end is not doubled.
  if (!info.isEmpty() && !info.endsWith(QStringLiteral("\r\n"))) info += QStringLiteral("\r\n");
  info += qdl::currentDateTime().date().toString(QStringLiteral("dd.MM.yyyy")) +
          QStringLiteral(" - Privacy relevanten Daten gelöscht (") + BaseConfig.OperatorName +
          u')';
  setAddressMemoText(meInfo, info);
}

// The address window's link to the Quarn customer: "Neu" reserves a customer number, "Verbinden"
// links an existing customer, and after a committed save the customer is created in Quarn, or a
// linked customer whose postal address changed keeps the old one as a historic address and gets
// the new one, both in one Quarn transaction. The Quarn records and the export are the accounting area's, found by their names;
// until all of them are there and the Quarn connection is open, the link is left alone.

#include "addresses/fAdresseEdit.h"

#include "accounting/AccountingService.h"
#include "addresses/uAdresse.h"
#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "framework/data/uCustomDataAccess.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/ShellServices.h"
#include "framework/ui/uEnhEdit.h"
#include "framework/ui/uTranslate.h"
#include "platform/sql/SqlError.h"

#include <QtGui/QPalette>
#include <QtWidgets/QToolButton>

#include <exception>

namespace fadresseedit_quarn {

const QString kKunden = QStringLiteral("TKunden");
const QString kAdressen = QStringLiteral("TAdressen");
const QString kKundenadressen = QStringLiteral("TKundenadressen");
const QString kKundeExportData = QStringLiteral("TKundeExportData");

void showQuarnMessage(const QString& text, qdl::MsgDlgType type) {
  qdl::messageDlg(text, type, qdl::mbOK);
}

QString quarnErrorText(const std::exception& error) {
  if (const auto* base = dynamic_cast<const qdl::BaseError*>(&error)) return base->text();
  return QString::fromUtf8(error.what());
}

// The fields of a Quarn address copied into its historic copy (ADRBEZEICHNUNG is the key text).
const char* const kHistoricFields[] = {
    "ADRKORRSPRID", "ADRSUCHBEGRIFF", "ADRZUSATZ",  "ADRSTRASSE",  "ADRHAUSNUMMER",
    "LANDID",       "ADRPLZ",         "ADRORT",     "ADRPROVINZ",  "ADRISONR",
    "ADRMWSTNR",    "ADRSTEUERNR",    "ADRTELEFON", "ADRTELEFAX",  "ADREMAIL",
    "ADRURL",       "ADRANREDEADRESSE", "ADRANREDEBRIEF"};

QString quarnField(const TCustomBase& record, const char* column) {
  return qdl::columnValue(record, QString::fromLatin1(column)).toString();
}

std::unique_ptr<TBaseVKeyAlpha> quarnAddress(db::Connection* quarn) {
  std::unique_ptr<TBase> record =
      qdl::RecordClassRegistry::Instance().CreateRecord(kAdressen, quarn);
  auto* address = dynamic_cast<TBaseVKeyAlpha*>(record.get());
  if (!address) return nullptr;
  record.release();
  return std::unique_ptr<TBaseVKeyAlpha>(address);
}

// Why "Neu" and "Verbinden" are off in a window that may change the address.
QString customerLinkOffReason() {
  const QString reason = qdl::quarnLinkOffReason(qdl::shellServices().Quarn());
  if (!reason.isEmpty()) return reason;
  return QStringLiteral(
      "Der Kundenexport nach Quarn ist nicht eingerichtet (Aktiv im Abschnitt "
      "[ExportWorkerQuarn] der Installations-INI).");
}

// Whether the postal address of the Quarn address differs from the window's; exact, so that a
// change of letter case is a change.
bool postalAddressDiffers(const TBaseVKeyAlpha& quarnAddress, const TAdresse& a) {
  return quarnAddress.VKey != a.VKey || quarnField(quarnAddress, "ADRSTRASSE") != a.STRASSE ||
         quarnField(quarnAddress, "ADRHAUSNUMMER") != a.HAUSNUMMER ||
         quarnField(quarnAddress, "ADRORT") != a.ORT ||
         quarnField(quarnAddress, "ADRPLZ") != a.PLZ ||
         quarnField(quarnAddress, "ADRPROVINZ") != a.PROVINZ;
}

// Holds the Quarn address until the transaction ends, so that two seats changing one customer
// take turns; a seat waits no longer than its lock time-out.
void lockQuarnAddress(db::Connection& target, const QString& addressKey) {
  const QString lock = target.rowLockClause();
  if (lock.isEmpty()) return;
  auto statement =
      target.prepare(QStringLiteral("select ADRID from Adressen where ADRID = :ADRID ") + lock);
  statement->setParam(QStringLiteral("ADRID"), addressKey);
  statement->open();
  statement->next();
  statement->close();
}

// A copy of the customer's address as it stood, linked to the customer as valid until today.
// False with LastErrorText when a write fails.
bool writeHistoricAddress(db::Connection& target, const TBaseVKeyAlpha& address,
                          const QString& customerKey) {
  const std::unique_ptr<TBaseVKeyAlpha> historic = quarnAddress(&target);
  if (!historic) return false;
  historic->Reset();
  historic->VKey = address.VKey;
  for (const char* column : kHistoricFields)
    qdl::setColumnValue(*historic, QString::fromLatin1(column),
                        qdl::columnValue(address, QString::fromLatin1(column)));
  historic->SetModified(true);
  if (historic->WriteData() != TBaseResult::bcOK) return false;
  std::unique_ptr<TBase> link =
      qdl::RecordClassRegistry::Instance().CreateRecord(kKundenadressen, &target);
  if (!link) return false;
  link->Reset();
  qdl::setColumnValue(*link, QStringLiteral("KUNID"), customerKey);
  qdl::setColumnValue(*link, QStringLiteral("ADRID"), historic->GetIDAlpha());
  qdl::setColumnValue(*link, QStringLiteral("KUNADRGUELTIGBIS"), qdl::currentDateTime().date());
  link->SetModified(true);
  return link->WriteData() == TBaseResult::bcOK;
}

}  // namespace fadresseedit_quarn

using namespace fadresseedit_quarn;

std::unique_ptr<TBaseVKey> TfmAdresseEdit::CreateCustomerRecord() {
  const qdl::QuarnLink quarn = qdl::shellServices().Quarn();
  if (!quarn.QuarnConnected || !quarn.SQLConnectionQuarn) return nullptr;
  qdl::RecordClassRegistry& records = qdl::RecordClassRegistry::Instance();
  // Without every part of the accounting link nothing may stand in for it.
  if (!records.Find(kKunden) || !records.Find(kAdressen)) return nullptr;
  if (!records.CreateRecord(kKundenadressen, quarn.SQLConnectionQuarn)) return nullptr;
  if (!qdl::findExportDataClass(kKundeExportData)) return nullptr;
  if (!ExportWorkerRegistration.Enabled || !ExportWorkerRegistration.WorkerClass) return nullptr;
  std::unique_ptr<TBaseVKey> customers = records.Find(kKunden)->create(quarn.SQLConnectionQuarn);
  if (!dynamic_cast<TBaseVKeyAlpha*>(customers.get())) return nullptr;
  customers->SetSkipDetails(true);
  return customers;
}

void TfmAdresseEdit::ShowCustomerLink() {
  const bool linked = !edKUNID_QUARN->LookupIDAlpha.isEmpty();
  const int number = edKUNID_QUARN->text().trimmed().toInt();
  // The linked number in red; otherwise the style's colours, so that the button looks disabled
  // where the link is missing (a black text made it look active).
  QPalette palette;
  if (linked || number > 0)
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
      palette.setColor(group, QPalette::ButtonText, Qt::red);
  sbKundeQuarnVerbinden->setPalette(palette);
  sbKundeQuarnVerbinden->setText(linked || number > 0 ? QString::number(number)
                                                      : QStringLiteral("Verbinden"));
  sbNeuerKundeQuarn->setVisible(!linked);
  // Only with the accounting link complete and the Quarn connection open.
  const bool available = Kunden != nullptr && EditMode != TEditMode::emView;
  sbKundeQuarnVerbinden->setEnabled(available);
  sbNeuerKundeQuarn->setEnabled(available);
  const QString why =
      Kunden == nullptr && EditMode != TEditMode::emView ? customerLinkOffReason() : QString();
  sbKundeQuarnVerbinden->setToolTip(why);
  sbNeuerKundeQuarn->setToolTip(why);
}

void TfmAdresseEdit::sbNeuerKundeQuarnClick() {
  if (!Kunden) return;
  if (!edKUNID_QUARN->LookupIDAlpha.isEmpty()) {
    showQuarnMessage(qdl::translatedMessage("Adresse bereits verbunden!"),
                     qdl::MsgDlgType::mtInformation);
    return;
  }
  TCustomDataAccess access(Kunden->Connection());
  // The number is only reserved in the window: two seats may get the same one until a save.
  const int highest = access.SelectInteger(
      QStringLiteral("select max(Kunnummer) as MaxNummer from Kunden where ") +
      BuildSqlEqualsText(QStringLiteral("Firmaid"), BaseConfig.FirmaID));
  edKUNID_QUARN->setText(QString::number(highest + 1));
  edKUNID_QUARN->LookupIDAlpha.clear();
  ShowCustomerLink();
  if (qdl::messageDlg(qdl::translatedMessage("Jetzt Adresse speichern und Quarn-Kunden anlegen?"),
                      qdl::MsgDlgType::mtConfirmation, qdl::mbYes | qdl::mbNo) == qdl::mrYes)
    sbSave->click();
}

void TfmAdresseEdit::sbKundeQuarnVerbindenClick() {
  if (!Kunden) return;
  const QString preset = BuildSqlCondition(QStringLiteral("Adressen.Adrsuchbegriff"),
                                           QStringLiteral("like"), edvKey->text(), false, false,
                                           TServerType::stOracle);
  if (!Kunden->ShowSearchModal(preset, QString())) return;
  edKUNID_QUARN->LookupIDAlpha = Kunden->GetIDAlpha();
  edKUNID_QUARN->setText(Kunden->VKey);
  ShowCustomerLink();
}

void TfmAdresseEdit::RunCustomerStep() {
  if (!Kunden || !Adresse || Adresse->KUNNUMMER_QUARN <= 0) return;
  auto* customers = static_cast<TBaseVKeyAlpha*>(Kunden.get());
  if (!Adresse->KUNID_QUARN.isEmpty() && customers->FindByIDAlpha(Adresse->KUNID_QUARN))
    UpdateCustomerAddress();
  else
    CreateCustomer(Adresse->KUNNUMMER_QUARN);
}

void TfmAdresseEdit::UpdateCustomerAddress() {
  const QString addressKey = quarnField(*Kunden, "ADRID");
  const QString customerKey = Kunden->GetIDAlpha();
  const TAdresse& a = *Adresse;
  bool done = false;
  QString error;
  try {
    const std::unique_ptr<TBaseVKeyAlpha> current = quarnAddress(Kunden->Connection());
    if (!current || addressKey.isEmpty() || !current->FindByIDAlpha(addressKey)) return;
    if (!postalAddressDiffers(*current, a)) return;
    // The historic copy is written in the export's own transaction, so that an export that
    // fails leaves no history behind. The address is read there again under a lock: what
    // another seat exported meanwhile is what becomes history.
    bool historyTaken = false;
    const auto keepHistory = [&](db::Connection& target) {
      lockQuarnAddress(target, addressKey);
      const std::unique_ptr<TBaseVKeyAlpha> before = quarnAddress(&target);
      if (!before || !before->FindByIDAlpha(addressKey)) {
        error = qdl::translatedMessage("Die Adresse des Kunden wurde in Quarn nicht gefunden.");
        return false;
      }
      if (postalAddressDiffers(*before, a) && !writeHistoricAddress(target, *before, customerKey)) {
        error = LastErrorText;
        return false;
      }
      historyTaken = true;
      return true;
    };
    done = ExportMasterData(kKundeExportData, GetExportMode(true), QString::number(a.ID),
                            BaseConfig.FirmaID, keepHistory) &&
           historyTaken;
  } catch (const std::exception& exception) {
    error = quarnErrorText(exception);
  }
  if (done) {
    showQuarnMessage(
        qdl::translatedMessage("Kunde wurde in Quarn erfolgreich geändert und historische "
                               "Adresse angelegt"),
        qdl::MsgDlgType::mtInformation);
    return;
  }
  QString text = qdl::translatedMessage("Kunde wurde in Quarn NICHT erfolgreich geändert");
  if (!error.isEmpty()) text += QStringLiteral("\r\n") + error;
  showQuarnMessage(text, qdl::MsgDlgType::mtError);
}

void TfmAdresseEdit::CreateCustomer(int number) {
  QString error;
  bool exported = false;
  try {
    exported = ExportMasterData(kKundeExportData, GetExportMode(true), QString::number(Adresse->ID),
                                BaseConfig.FirmaID);
  } catch (const std::exception& exception) {
    error = quarnErrorText(exception);
  }
  const QString failed = qdl::translatedMessage("Kunde wurde in Quarn NICHT erfolgreich erstellt");
  if (!exported || !Kunden->FindByVKey(QString::number(number), false, true)) {
    showQuarnMessage(error.isEmpty() ? failed : failed + QStringLiteral("\r\n") + error,
                     qdl::MsgDlgType::mtError);
    return;
  }
  // The link goes into the address as a change of its own: bound values, a new row version (a
  // seat that read the address before must read it again), exactly one row.
  const QString key = Kunden->GetIDAlpha();
  const int customerNumber = Kunden->VKey.trimmed().toInt();
  int changed = 0;
  try {
    auto statement = Adresse->Connection()->prepare(
        QStringLiteral("Update ADRESSE set KUNID_QUARN = :KUNID_QUARN, KUNNUMMER_QUARN = "
                       ":KUNNUMMER_QUARN, RVS = RVS + 1 where ID = :ID"));
    statement->setParam(QStringLiteral("KUNID_QUARN"), key);
    statement->setParam(QStringLiteral("KUNNUMMER_QUARN"), customerNumber);
    statement->setParam(QStringLiteral("ID"), Adresse->ID);
    changed = statement->execute();
  } catch (const db::SqlError& sqlError) {
    error = sqlError.message();
  }
  if (changed != 1) {
    if (error.isEmpty()) error = qdl::translatedMessage("Die Adresse wurde nicht gefunden.");
    showQuarnMessage(
        failed + QStringLiteral("\r\n") + error + QStringLiteral("\r\n") +
            qdl::translatedMessage("Der Kunde Nr. %1 ist in Quarn angelegt; verbinden Sie die "
                                   "Adresse mit \"Verbinden\".")
                .arg(customerNumber),
        qdl::MsgDlgType::mtError);
    return;
  }
  // The record in memory is what the database now holds.
  Adresse->KUNID_QUARN = key;
  Adresse->KUNNUMMER_QUARN = customerNumber;
  ++Adresse->RVS;
  showQuarnMessage(qdl::translatedMessage("Kunde wurde in Quarn erfolgreich erstellt"),
                   qdl::MsgDlgType::mtInformation);
}

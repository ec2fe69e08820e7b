// The address list's actions: mail merge and SMS over its rows, the copy of an address, a
// property for many addresses at once, and the import of an older system's addresses.

#include "addresses/fAdresseImport.h"
#include "addresses/fAdresseSearch.h"
#include "addresses/fSendSMS.h"
#include "addresses/fSeriendruck_drucken.h"
#include "addresses/uAdresse.h"
#include "addresses/uEigenschaft.h"
#include "base/uProgress.h"
#include "framework/data/uBaseConfig.h"
#include "framework/data/uClassCollector.h"
#include "framework/data/uFormInterfaces.h"
#include "framework/sql/uIdLists.h"
#include "platform/grid/GridQueryModel.h"
#include "platform/grid/GridRowStore.h"
#include "platform/grid/GridView.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QMenu>

namespace adressesearchactions {

// Keeps order and duplicates: "12", "7", "12" gives 12, 7, 12. Text that toInt cannot read gives
// 0.
QList<int> integerKeys(const QStringList& keys) {
  QList<int> ids;
  ids.reserve(keys.size());
  for (const QString& key : keys) ids << key.toInt();
  return ids;
}

}  // namespace adressesearchactions

namespace aactions = adressesearchactions;

// Must block until the window is closed, in a replacement too: SendSmsTo destroys the window as
// soon as the runner returns.
std::function<void(TfmSendSMS& window)> TfmAdresseSearch::SmsWindowRunner = [](TfmSendSMS& window) {
  window.ShowModal();
};
// The return value decides what follows: only mrOk makes AcAdressenImportExecute run the list's
// filter again.
std::function<int(TfmAdresseImport& window)> TfmAdresseSearch::ImportWindowRunner =
    [](TfmAdresseImport& window) { return window.ShowModal(); };
// Must hold a callable at all times: both mail merge actions call it without a check, whereas the
// other two runners are skipped when empty.
std::function<void(const QString& clause)> TfmAdresseSearch::MailMergeRunner =
    [](const QString& clause) { ShowMailMergeDialog(clause, 0, QString()); };

void TfmAdresseSearch::BuildActions() {
  AddListAction(AcSeriendokument, "AcSeriendokument", "Seriendokument",
                &TfmAdresseSearch::AcSeriendokumentExecute, mAktionen);
  AddListAction(AcSeriendruckSelected, "AcSeriendruckSelected",
                "Seriendruck (nur markierte Adresse)",
                &TfmAdresseSearch::AcSeriendruckSelectedExecute, mAktionen);
  AddListAction(acSendSMS, "acSendSMS", "SMS senden (alle Zeilen)",
                &TfmAdresseSearch::acSendSMSExecute, mAktionen);
  AddListAction(acSendSMSSelected, "acSendSMSSelected", "SMS senden (nur markierte Zeilen)",
                &TfmAdresseSearch::acSendSMSSelectedExecute, mAktionen);
  AddListAction(acCopy, "acCopy", "Kopieren", &TfmAdresseSearch::acCopyExecute, mAktionen);
  AddListAction(acAddEigenschaft, "acAddEigenschaft", "Eigenschaft hinzufügen",
                &TfmAdresseSearch::acAddEigenschaftExecute, mAktionen);
  AddListAction(AcAdressenImport, "AcAdressenImport", "Import Access Adressen",
                &TfmAdresseSearch::AcAdressenImportExecute, mAktionen);
  // Has to come after the AddListAction calls, which set the pointer. Copying needs exactly one
  // selected row, so the action starts disabled.
  acCopy->setEnabled(false);
}

// The clause brings its own "where". No keys and selectedId 42 give " where Adresse.id = 42"; with
// keys, selectedId is ignored.
QString TfmAdresseSearch::MailMergeClause(const QStringList& keys, int selectedId) {
  if (keys.isEmpty()) return QStringLiteral(" where Adresse.id = ") + QString::number(selectedId);
  // Chunked: the server takes a limited number of values per IN list.
  return QStringLiteral("where ") +
         qdl::buildIdListCondition(QStringLiteral("Adresse.id"), aactions::integerKeys(keys));
}

void TfmAdresseSearch::AcSeriendokumentExecute() {
  // Only a list without rows names the selected address; a fetch that stopped or failed, not
  // the selected address in place of all.
  const std::optional<QStringList> ids = AllIDs();
  if (!ids) return;
  MailMergeRunner(MailMergeClause(*ids, GetSelectedID()));
}

void TfmAdresseSearch::AcSeriendruckSelectedExecute() {
  QStringList ids;
  // The result can be ignored: if the list stays empty, MailMergeClause falls back to the current
  // row.
  GetSelectedIDs(ids);
  MailMergeRunner(MailMergeClause(ids, GetSelectedID()));
}

void TfmAdresseSearch::acSendSMSExecute() { SendSmsTo(nullptr); }

void TfmAdresseSearch::acSendSMSSelectedExecute() {
  QStringList ids;
  GetSelectedIDs(ids);
  // Passed on even when empty: an empty list matches no row, so the window opens without numbers,
  // while a null pointer would mean all rows.
  SendSmsTo(&ids);
}

// Reads names and numbers from the rows the grid has loaded, not from a new query. Null means
// every row, otherwise only rows whose key is in the list.
void TfmAdresseSearch::SendSmsTo(const QStringList* onlyIds) {
  grid::QueryModel* model = dxDBGrid->QueryModel();
  // All rows have to be fetched before they are counted, or the loop would cover only those loaded
  // so far.
  if (!model->IsOpen() || !FetchAllRows()) return;
  const int rows = model->rowCount();
  // On an empty list the action for marked rows ends here; the one for all rows still opens an
  // empty window.
  if (onlyIds && rows == 0) return;
  auto window = std::make_unique<TfmSendSMS>();
  window->FormCreate();
  window->ClearNumbers();
  const grid::RowStore& store = model->Store();
  const int mobile = store.FieldIndex(QStringLiteral("TELEFON2"));
  const int name = store.FieldIndex(QStringLiteral("NAME1"));
  const int firstName = store.FieldIndex(QStringLiteral("VORNAME"));
  {
    // The inner block ends the progress scope before the SMS window is shown.
    qdl::ProgressScope progress(
        QCoreApplication::applicationName() + QStringLiteral(" - Telefonnummer lesen"), true);
    progress.SetCount(rows);
    for (int row = 0; row < rows; ++row) {
      // Stopped: no SMS window with some of the numbers, which could pass for all of them.
      if (!progress.Step()) return;
      if (onlyIds && !onlyIds->contains(model->Key(row).toString())) continue;
      // Trimming covers a missing name part: NAME1 "Muster" with an empty VORNAME gives "Muster",
      // not "Muster ".
      const QString number = store.Value(row, mobile).toString();
      // The window names those without a mobile number.
      window->AddNumber(number, (store.Value(row, name).toString() + u' ' +
                                 store.Value(row, firstName).toString())
                                    .trimmed());
    }
  }
  if (SmsWindowRunner) SmsWindowRunner(*window);
  window.reset();
  // Puts the list back on its first row, whatever was done in the window. Without rows there is no
  // such index to set.
  if (QAbstractItemView* view = dxDBGrid->ActiveView(); view && rows > 0)
    view->setCurrentIndex(model->index(0, 0));
}

void TfmAdresseSearch::acCopyExecute() {
  if (!DataObject || GetSelectedCount() != 1) return;
  // The edit form works on the record held by DataObject, so the selected address is loaded first;
  // if it is not found, no form opens.
  if (DataObject->FindByID(GetSelectedID())) DataObject->ShowEditForm(TEditMode::emCopy, false);
}

void TfmAdresseSearch::acAddEigenschaftExecute() {
  QStringList addresses;
  if (!GetSelectedIDs(addresses)) return;
  QStringList properties;
  auto chooser = qdl::createRecord<TEigenschaft>(
      DataObject && DataObject->Connection() ? DataObject->Connection() : nullptr);
  // Inactive properties can be chosen too: no conditions.
  if (!chooser->SelectMultiple(properties, QString(), QString()) || properties.isEmpty()) return;
  const QStringList failed = AddPropertiesToAddresses(addresses, properties);
  if (!failed.isEmpty())
    qdl::messageDlg(
        QStringLiteral("Die Eigenschaft konnte folgenden Adressen nicht hinzugefügt werden:") +
            QStringLiteral("\r\n") + failed.join(QStringLiteral("\r\n")),
        qdl::MsgDlgType::mtError, qdl::mbOK);
}

// Works property by property, so 3 properties for 200 addresses mean up to 600 reads and writes
// and three progress runs. An address that fails for two properties is listed twice.
QStringList TfmAdresseSearch::AddPropertiesToAddresses(const QStringList& addressIds,
                                                       const QStringList& propertyIds) {
  QStringList failed;
  db::Connection* connection =
      DataObject && DataObject->Connection() ? DataObject->Connection() : nullptr;
  for (const QString& property : propertyIds) {
    const int propertyId = property.toInt();
    ShowProgress(QCoreApplication::applicationName() + QStringLiteral(" - Eigenschaft setzen"),
                 static_cast<int>(addressIds.size()));
    try {
      for (const QString& key : addressIds) {
        StepProgress();
        // A record of its own per address: it is read with all its lists, as every save
        // derives the name and the texts from them.
        auto address = qdl::createRecord<TAdresse>(connection);
        // An address that is not found, or that already has the property, is passed over and does
        // not count as failed.
        if (!address->FindByID(key.toInt())) continue;
        if (address->HasEigenschaft(propertyId)) continue;
        // The assignment goes to the row NewRow has just started, so it must stand between NewRow
        // and PostRow.
        address->Adresse_Eigenschaft->NewRow();
        address->Adresse_Eigenschaft->EIGENSCHAFT_ID = propertyId;
        address->Adresse_Eigenschaft->PostRow();
        // Only a row of the detail list was changed, so the address itself is marked as modified
        // before it is written.
        address->SetModified(true);
        // A failed write does not end the run: the address's VKey and the error text are noted and
        // the next address follows.
        if (address->WriteData() != TBaseResult::bcOK)
          failed << address->VKey + QStringLiteral(": ") + LastErrorText;
      }
    } catch (...) {
      // Closes the progress display before the exception travels on. Addresses written up to then
      // stay written, as each has its own transaction.
      HideProgress();
      throw;
    }
    HideProgress();
  }
  return failed;
}

void TfmAdresseSearch::AcAdressenImportExecute() {
  TfmAdresseImport window;
  window.FormCreate();
  // Filters again so that the list can show the imported addresses; any other result leaves it as
  // it was.
  if (ImportWindowRunner && ImportWindowRunner(window) == qdl::mrOk) sbStartFilterClick();
}

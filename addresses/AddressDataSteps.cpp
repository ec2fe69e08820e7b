/*
 * Walks the address table and saves the chosen addresses again for three data steps. Each step
 * hands walkAddresses a function that may change the address and returns whether to save it, and
 * registerAddressDataSteps ties the steps to their numbers.
 */
#include "addresses/AddressDataSteps.h"

#include "addresses/uAdresse.h"
#include "base/uProgress.h"
#include "framework/data/uDBStrukturUpdate.h"
#include "framework/data/uSchemaRegistry.h"

#include <functional>

namespace {

// Walks the addresses on the update's connection with their detail lists, stepping the progress
// window once per address; `visit` decides whether the address is saved. A failed save is
// logged, and the step goes on.
void walkAddresses(TDBStrukturUpdateBase& engine, int step, const QString& order,
                   const std::function<bool(TAdresse&)>& visit) {
  auto address = qdl::createRecord<TAdresse>(&engine.GetConnection());
  // At least 1, so that an empty table does not give the progress window a total of 0.
  ShowProgress(qdl::dataStepProgressText(step), std::max(1, address->GetRecordCount()));
  for (bool found = address->Open({}, order); found; found = address->Next()) {
    StepProgress();
    if (!visit(*address)) continue;
    // Marked by hand, because a step may have changed no field and the address is still to be
    // written.
    address->SetModified(true);
    const TBaseResult result = address->WriteData();
    if (result != TBaseResult::bcOK)
      qdl::logFailedSave(engine, QStringLiteral("TAdresse ") + QString::number(address->ID),
                         result);
  }
  address->Close();
}

}  // namespace

namespace qdl {

void fillAddressTexts(TDBStrukturUpdateBase& engine) {
  walkAddresses(engine, 2, {}, [](TAdresse& address) {
    return address.Adresse_Ehrenamtliche->GetRowCount() > 0 ||
           address.Adresse_Eigenschaft->GetRowCount() > 0;
  });
}

void fillHouseNumbers(TDBStrukturUpdateBase& engine) {
  walkAddresses(engine, 3, QStringLiteral("order by ID"), [](TAdresse& address) {
    // An address that has a name is skipped whole, even when its house number is empty.
    if (!address.NAME.isEmpty()) return false;
    if (address.HAUSNUMMER.isEmpty() && !address.STRASSE.isEmpty()) {
      // When the street yields no number, both fields stay as they are and the address is saved
      // all the same.
      if (const auto split = splitHouseNumber(address.STRASSE)) {
        address.STRASSE = split->Street;
        address.HAUSNUMMER = split->HouseNumber;
      }
    }
    return true;
  });
}

void fillDueDates(TDBStrukturUpdateBase& engine) {
  walkAddresses(engine, 7, QStringLiteral("order by ID"), [](TAdresse&) { return true; });
}

void registerAddressDataSteps(TSchemaRegistry& registry) {
  registry.SetDataStepWork(2, &fillAddressTexts);
  registry.SetDataStepWork(3, &fillHouseNumbers);
  registry.SetDataStepWork(7, &fillDueDates);
}

}  // namespace qdl

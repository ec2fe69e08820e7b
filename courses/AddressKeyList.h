#pragma once
// The base of the lists about one person (the person statistics, the activity overview): the
// address key filter "Adresse - Kürzel" (edAdresse_id, see AddressKeyField.h) and its condition
// on the address's ID, no grid layout and count actions, and opened without a preset no person.

#include "framework/ui/fBaseSearch.h"

#include <memory>

class TAdresse;

namespace qdl {

class AddressKeyList : public TfmBaseSearch {
  Q_OBJECT

 public:
  explicit AddressKeyList(QWidget* parent = nullptr);
  ~AddressKeyList() override;

  void EnableActions(int selectedCount) override;
  QString GetDefaultFilter() override;
  QString GetFilterCondition(QWidget* control) override;

  void edAdresse_idButtonClick();
  void edAdresse_idExit();

  TEnhEdit* edAdresse_id = nullptr;
  // The filter's look-up.
  std::unique_ptr<TAdresse> Adresse;

 protected:
  // Adds the address key filter where the list's filters stand so far.
  void AddAddressKeyFilter();
};

}  // namespace qdl

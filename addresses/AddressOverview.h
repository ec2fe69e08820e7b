#pragma once
// The base of the overviews whose rows are persons over a period (holiday turns, courses,
// sports): the address key's filter with its search, the period's date edits starting at
// 1 January of the business year unless the operator's standard preset gives a date, the rows
// read on the address table's connection, and the SMS to every listed person with a mobile
// number (Telefon2, named by Name1 and Vorname).

#include "framework/ui/OverviewWindow.h"

#include <functional>
#include <memory>
#include <vector>

class TAdresse;
class TfmSendSMS;

namespace qdl {

class AddressOverview : public OverviewWindow {
  Q_OBJECT

 public:
  AddressOverview(const QString& formClass, const QString& caption, QWidget* parent);
  ~AddressOverview() override;

  void FormCreate() override;

  void edAdresseButtonClick();
  void SendSms();

  // How the SMS window is shown: modally, unless a test looks at it instead.
  static std::function<void(TfmSendSMS&)> RunSmsWindow;

  TEnhEdit* edAdresse = nullptr;
  TEnhEdit* edDatum_von = nullptr;
  TEnhEdit* edDatum_bis = nullptr;
  std::unique_ptr<TAdresse> Adresse;

 protected:
  // A filter edit of the kind `mode`, with its lookup button where `button`.
  TEnhEdit* AddEdit(const char* name, const char* caption, CheckEdit::tCheckMode mode, bool button);
  // The address key's edit with its search button, labelled "Adresse - Kürzel".
  TEnhEdit* AddAddressFilter();
  // The two date edits of the period, the first labelled `caption`.
  void AddPeriodFilter(const char* caption);

  db::Connection& RowsConnection() override;
};

// The address's identity card, whether the person is retired (a check box) and the occupation,
// as the helper overviews show them.
std::vector<OverviewColumn> addressIdCardColumns();

}  // namespace qdl

#pragma once
// The year change: opens the association's next business year in one run. The two membership
// fees of the new year go into the settings first; then, all or nothing in one transaction, the
// yearly flags of addresses and membership persons are reset, every continuing membership gets
// its due for the new year, and the company's current year, accounting year and current date
// advance. A supervisor runs it from the main window, modally, after a question that offers a
// backup first.

#include "framework/ui/fBaseChecks.h"

#include <QtCore/QDate>

#include <memory>

class QLabel;
class QToolButton;
class TBaseVKey;
class TCustomDataAccess;
class TEnhEdit;
class TMitgliedschaft;

namespace db {
class Connection;
}

namespace qdl {
// The due a continuing membership gets for `year`, in its due list (the row posted); false when
// the membership ends before the year (an exit on 1 January included) or already has a due valid
// from a day of that year.
bool addYearDue(TMitgliedschaft& membership, int year, double singleFee, double familyFee,
                const QString& account);
// The dues step of the year change inside the caller's transaction on `connection`: every
// membership read with its persons and dues, and each continuing one without a due of `year`
// saved with one (addYearDue); stops at the first save that fails and gives its result. A failing
// read raises.
TBaseResult addYearDues(db::Connection* connection, int year, double singleFee, double familyFee,
                        const QString& account);
// Steps 4 to 9 of the year change on the company's connection, in one transaction: the resets,
// the dues of `year` and the company (read before) advanced by a year, dated today or 1 January.
// Whatever fails rolls everything back; the result of the whole.
TBaseResult changeYear(TBaseVKey& company, int year, double singleFee, double familyFee,
                       const QString& account);
}  // namespace qdl

class TfmJahreswechsel : public TfmBaseChecks {
  Q_OBJECT

 public:
  explicit TfmJahreswechsel(QWidget* parent = nullptr);
  ~TfmJahreswechsel() override;

  void FormCreate() override;
  void FormDestroy() override;
  void FormClose(QCloseEvent* event) override;
  // Asks before the change, offering a backup first where one can be made; whether to go on.
  bool ConfirmYearChange(int year);
  void sbOKClick();
  void sbAbortClick();

  QLabel* Label1;
  QLabel* laJahr;
  QLabel* Label2;
  QLabel* Label3;
  TEnhEdit* edBeitrag_Einzel;
  QLabel* Label4;
  TEnhEdit* edBeitrag_Familie;
  QToolButton* sbOK;

  std::unique_ptr<TCustomDataAccess> DataAccess;
  // The shell's company record, made by its class name; none while it is not registered.
  std::unique_ptr<TBaseVKey> Firma;

 private:
  // The first company (the current one); false when there is none.
  bool ReadCurrentCompany();
};

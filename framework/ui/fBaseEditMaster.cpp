#include "framework/ui/fBaseEditMaster.h"

#include "base/FailureText.h"
#include "base/uMessageDialogs.h"
#include "framework/data/uBaseVKey.h"
#include "framework/ui/JobRunner.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QToolButton>

#include <exception>

namespace {

QString MessageOf(const std::exception& error) {
  if (const auto* baseError = dynamic_cast<const qdl::BaseError*>(&error)) return baseError->text();
  return qdl::textOfFailure(error);
}

}  // namespace

TfmBaseEditMaster::TfmBaseEditMaster(QWidget* parent) : TfmBaseEdit(parent) {
  setWindowTitle(QStringLiteral("Master Formular"));
  disconnect(sbAbort, nullptr, this, nullptr);
  connect(sbAbort, &QToolButton::clicked, this,
          [this] { qdl::guarded([this] { sbAbortClick(); }); });
  connect(sbSave, &QToolButton::clicked, this, [this] { qdl::guarded([this] { sbSaveClick(); }); });
}

void TfmBaseEditMaster::ShowInternalError(const std::exception& error) {
  // A stop is no internal error: its own words.
  if (const QString stop = qdl::stopTextOf(error); !stop.isEmpty()) {
    qdl::messageDlg(stop, qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  qdl::messageDlg(MsgInternalError + QStringLiteral("\r\n") + MessageOf(error),
                  qdl::MsgDlgType::mtError, qdl::mbOK);
}

bool TfmBaseEditMaster::Save(qdl::SaveFor saveFor) {
  if (!DataObject) return false;
  if (IsDetailModified() && qdl::messageDlg(MsgUnconfirmedPosition, qdl::MsgDlgType::mtConfirmation,
                                            qdl::mbYes | qdl::mbNo) != qdl::mrYes)
    return false;
  if (!CheckAll()) {
    FocusErrorControl();
    qdl::messageDlg(CheckInputMessage(), qdl::MsgDlgType::mtError, qdl::mbOK);
    return false;
  }
  try {
    DataObject->SetModified(AlwaysWrite && !DataObject->ModalEdit ? true : IsMasterModified());
  } catch (const std::exception& error) {
    ShowInternalError(error);
    return false;
  }

  TBaseResult code = TBaseResult::bcOK;
  saveNumbers_.Reset();
  if (DataObject->ModalEdit) {
    // The object's owner writes it later.
    StoreControls();
  } else {
    code = DataObject->StartTransaction();
    if (code != TBaseResult::bcOK) {
      ShowResultMessage(code);
    } else {
      try {
        code = BeforeSave();
        StoreControls();
        bool numberTaken = false;
        if (code == TBaseResult::bcOK) {
          code = WriteDrawing(numberTaken);
          LoadLookupKey(DataObject, edvKey);
        }
        if (code == TBaseResult::bcOK)
          code = AfterSave();
        else
          HandleSaveError(code);
        if (code == TBaseResult::bcDoubleKey && numberTaken) {
          qdl::messageDlg(qdl::numbersTakenMessage(saveNumbers_.Numbers()),
                          qdl::MsgDlgType::mtError, qdl::mbOK);
        } else {
          ShowResultMessage(code);
        }
        // A commit that fails is no save either.
        const TBaseResult ended = DataObject->EndTransaction(code);
        if (ended != code) ShowResultMessage(ended);
        code = ended;
      } catch (const std::exception& error) {
        DataObject->EndTransaction(TBaseResult::bcUnknownError);
        saveNumbers_.Undraw();
        ShowInternalError(error);
        return false;
      }
      // Numbers drawn for a save that failed were never the user's: the next click draws afresh.
      if (code != TBaseResult::bcOK) saveNumbers_.Undraw();
      // The save stands whatever happens now.
      if (code == TBaseResult::bcOK) {
        try {
          AfterCommit();
        } catch (const std::exception& error) {
          ShowInternalError(error);
        }
      }
    }
  }

  const bool closes = ClosesAfterSave(code);
  AskOnClose = !closes;
  // A save the close question asked for closes only when it went through: what was typed into a
  // window whose save failed stays, and its message has been shown.
  if (saveFor == qdl::SaveFor::Closing) return closes;
  if (ContinuesSeries(code)) {
    DataObject->Reset();
    SetStartParameters(std::move(StartParameters), qdl::FormCreation::Existing);
    InitForm();
  }
  return closes;
}

TBaseResult TfmBaseEditMaster::WriteDrawing(bool& numberTaken) {
  // The numbers come from the maximum the server holds, read inside the save's transaction,
  // which reads what other seats committed: a number one of them took is never drawn again.
  numberTaken = false;
  return DataObject->WriteDataNumbered([this, &numberTaken] {
    numberTaken = saveNumbers_.DrawAfresh();
    return numberTaken;
  });
}

void TfmBaseEditMaster::sbSaveClick() {
  if (!Save(qdl::SaveFor::Button)) return;
  EndModal(qdl::mrOk);
  close();
}

void TfmBaseEditMaster::sbAbortClick() {
  EndModal(qdl::mrCancel);
  close();
}

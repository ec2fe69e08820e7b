#include "shell/fMain.h"

#include "base/uMessageDialogs.h"
#include "platform/sql/SqlConnection.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>

TfmMain::TfmMain(tBenutzerRechte& rechte, db::Connection* connection, QWidget* parent)
    : TfmMainBase(rechte, connection, qdl::mainMenuTable(), parent) {
  ServerTypeOf = [this] {
    return Connection ? GetServerType(*Connection) : TServerType::stInterBase;
  };
}

void TfmMain::FormShow() {
  TfmMainBase::FormShow();
  std::vector<tBenutzerRechte::DataAccess> dataAccess;
  for (const qdl::DataAccessEntry& entry : qdl::mainDataAccessTable())
    dataAccess.push_back({QString::fromUtf8(entry.recordClass), QString::fromUtf8(entry.caption),
                          QString::fromUtf8(entry.category)});
  Rechte.RegisterDataAccess(dataAccess);
  ShowCompanyInCaption();
}

// The bar is built once, with the program's defaults, rather than empty first and again.
QStringList TfmMain::StartButtons() const { return qdl::mainDefaultButtons(); }

void TfmMain::GateActions(const TActionList& actions) {
  TfmMainBase::GateActions(actions);
  // gbak works on Firebird databases only.
  const bool allowed = Rechte.Supervisor && ServerTypeOf() == TServerType::stInterBase;
  for (const char* name : {"acBackup", "acRestore"})
    if (QAction* action = FindAction(QString::fromLatin1(name))) action->setVisible(allowed);
}

bool TfmMain::ExecuteOwn(const qdl::MainMenuEntry& entry) {
  if (QString::fromUtf8(entry.action) == QLatin1String("AcJahreswechsel")) {
    AcJahreswechselExecute();
    return true;
  }
  return TfmMainBase::ExecuteOwn(entry);
}

void TfmMain::AcJahreswechselExecute() {
  if (!Rechte.Supervisor) {
    qdl::messageDlg(QStringLiteral("Den Jahreswechsel kann nur der Administrator durchführen..."),
                    qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  const QString caption = QStringLiteral("Jahreswechsel");
  if (Open(qdl::OpenWay::Dialog, QStringLiteral("TfmJahreswechsel")) ==
      qdl::OpenResult::NotAvailable) {
    qdl::messageDlg(qdl::notAvailableText(caption), qdl::MsgDlgType::mtInformation, qdl::mbOK);
    return;
  }
  ShowCompanyInCaption();
}

void TfmMain::ShowCompanyInCaption() {
  const std::optional<qdl::CurrentCompany> company = qdl::readCurrentCompany();
  if (!company) return;
  setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" - ") + company->Maskenbez +
                 QStringLiteral(" (") + QString::number(company->LfdJahr) + QStringLiteral(")"));
}

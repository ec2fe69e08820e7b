#include "shell/uShellServices.h"

#include "framework/data/uBase.h"
#include "framework/sql/uServerType.h"
#include "framework/ui/ShellServices.h"
#include "shell/dmDaten.h"
#include "shell/fBackupRestore.h"
#include "shell/fPassForm.h"
#include "shell/uFirma.h"

namespace qdl {

namespace {

// Each answer looks at the data module of the moment: before it exists (or after it is gone) the
// cautious answer of the base class stands.
class ProgramShellServices : public ShellServices {
 public:
  QuarnLink Quarn() const override { return dmDaten ? dmDaten->QuarnLink() : QuarnLink{}; }

  bool LoadCurrentCompany(Interaction interaction) override {
    if (!dmDaten || !dmDaten->SQLConnection) return false;
    return createRecord<TFirma>(dmDaten->SQLConnection.get())->LoadCurrentCompany(interaction);
  }

  void CheckSpecialRight(const QString& Name, const QString& Caption, const QString& Category,
                         bool& Enabled, bool& Visible) override {
    if (!dmDaten || !dmDaten->Rechte) {
      ShellServices::CheckSpecialRight(Name, Caption, Category, Enabled, Visible);
      return;
    }
    dmDaten->Rechte->CheckSpecialRight(Name, Caption, Category, Enabled, Visible);
  }

  QString ShowPasswordPrompt() override { return ::ShowPasswordPrompt(); }

  bool CanBackUp() const override {
    return dmDaten && dmDaten->SQLConnection &&
           GetServerType(*dmDaten->SQLConnection) == TServerType::stInterBase;
  }

  bool RunBackup() override {
    return CanBackUp() && RunBackupDialog(dmDaten->SQLConnection.get(), QStringLiteral("DEU"));
  }
};

}  // namespace

void installShellServices() { setShellServices(std::make_shared<ProgramShellServices>()); }

}  // namespace qdl

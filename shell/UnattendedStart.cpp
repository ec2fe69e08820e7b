/*
 * Remembers the option of an unattended start and derives from it whether a start dialog may open
 * and where message boxes go.
 */
#include "shell/UnattendedStart.h"

#include "base/uMessageDialogs.h"

#include <QtCore/QTextStream>

#include <memory>

namespace {
QString& UnattendedOption() {
  static QString option;
  return option;
}

// Messages of an unattended run: read later from its standard error, answered cautiously at once.
class StandardErrorMessages : public qdl::MessageDialogService {
 public:
  int Show(const QString& text, qdl::MsgDlgType /*type*/, std::uint32_t buttons) override {
    QTextStream(stderr) << QStringLiteral("Quendorlast: ") << text << u'\n';
    // The order is the rule: a box with Yes, No and Cancel is answered with No, one with OK and
    // Cancel with Cancel, and OK remains for the rest.
    if (buttons & qdl::mbNo) return qdl::mrNo;
    if (buttons & qdl::mbCancel) return qdl::mrCancel;
    return qdl::mrOk;
  }
};
}  // namespace

namespace qdl {

void setUnattendedStart(const QString& option) {
  UnattendedOption() = option;
  // An empty option only clears the string; a message service installed by an earlier call stays.
  if (!option.isEmpty()) setMessageDialogService(std::make_shared<StandardErrorMessages>());
}

bool dialogAllowedAtStart(const QString& dialog) {
  const QString& option = UnattendedOption();
  if (option.isEmpty()) return true;
  QTextStream(stderr) << QStringLiteral(
                             "Quendorlast: Der Start mit --%1 zeigt keine Dialoge, braucht aber "
                             "den %2. Das Programm endet. Mit einer automatischen Anmeldung, "
                             "einem einzigen Datenbankeintrag und einer Firma startet es ohne "
                             "Dialog.\n")
                             .arg(option, dialog);
  return false;
}

}  // namespace qdl

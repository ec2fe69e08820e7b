#include "shell/fLogin.h"

#include "base/uClock.h"
#include "base/uDebugLog.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/config/uIniScramble.h"
#include "framework/ui/NamedWidget.h"
#include "framework/ui/uEnhEdit.h"
#include "shell/uOperator.h"
#include "shell/uPasswords.h"

#include <QtCore/QDate>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

namespace {

QLineEdit* passwordEdit(QWidget* parent, const char* name) {
  auto* edit = qdl::newNamed<QLineEdit>(parent, name);
  edit->setMaxLength(20);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

// The key of the administrator that a new database is seeded with.
const QString& seededOperatorKey() {
  static const QString key = QStringLiteral("QDL");
  return key;
}

// The least length of the password that replaces the built-in one, whatever the group asks.
constexpr int kOwnPasswordMinimum = 8;

// Case and surrounding blanks make no other password for someone who guesses it.
bool sameSpelling(const QString& one, const QString& other) {
  return one.trimmed().compare(other.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString qdl::defaultAdministratorPassword() { return QStringLiteral("plumtreex"); }

TfmLogin::TfmLogin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmLogin"));
  setWindowTitle(QStringLiteral("Login"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  paTop = qdl::newNamed<QFrame>(this, "paTop");
  auto* top = new QGridLayout(paTop);
  Label3 = qdl::newNamed<QLabel>(paTop, "Label3",
                                 QStringLiteral("Bitte geben Sie Benutzer und Passwort ein:"));
  Label1 = qdl::newNamed<QLabel>(paTop, "Label1", QStringLiteral("Benutzer"));
  edOperator = qdl::newNamed<TEnhEdit>(paTop, "edOperator");
  edOperator->setMaxLength(16);
  Label4 = qdl::newNamed<QLabel>(paTop, "Label4", QStringLiteral("Name"));
  laName = qdl::newNamed<QLabel>(paTop, "laName");
  Label2 = qdl::newNamed<QLabel>(paTop, "Label2", QStringLiteral("Passwort"));
  edPassword = passwordEdit(paTop, "edPassword");
  spPass = qdl::newNamed<QToolButton>(paTop, "spPass", QStringLiteral("&Ändern"));
  top->addWidget(Label3, 0, 0, 1, 3);
  top->addWidget(Label1, 1, 0);
  top->addWidget(edOperator, 1, 1);
  top->addWidget(Label4, 2, 0);
  top->addWidget(laName, 2, 1, 1, 2);
  top->addWidget(Label2, 3, 0);
  top->addWidget(edPassword, 3, 1);
  top->addWidget(spPass, 3, 2);

  paNeuesPasswort = qdl::newNamed<QFrame>(this, "paNeuesPasswort");
  auto* neu = new QGridLayout(paNeuesPasswort);
  Label6 = qdl::newNamed<QLabel>(paNeuesPasswort, "Label6", QStringLiteral("Neues Passwort"));
  edNeu1 = passwordEdit(paNeuesPasswort, "edNeu1");
  Label5 = qdl::newNamed<QLabel>(paNeuesPasswort, "Label5", QStringLiteral("Bestätigung"));
  edNeu2 = passwordEdit(paNeuesPasswort, "edNeu2");
  neu->addWidget(Label6, 0, 0);
  neu->addWidget(edNeu1, 0, 1);
  neu->addWidget(Label5, 1, 0);
  neu->addWidget(edNeu2, 1, 1);
  paNeuesPasswort->hide();

  paButtons = qdl::newNamed<QFrame>(this, "paButtons");
  auto* buttons = new QHBoxLayout(paButtons);
  sbLogin = qdl::newNamed<QToolButton>(paButtons, "sbLogin", QStringLiteral("&Einloggen"));
  sbCancel = qdl::newNamed<QToolButton>(paButtons, "sbCancel", QStringLiteral("&Abbrechen"));
  buttons->addStretch();
  buttons->addWidget(sbLogin);
  buttons->addWidget(sbCancel);

  layout->addWidget(paTop);
  layout->addWidget(paNeuesPasswort);
  layout->addWidget(paButtons);

  ApplyLanguage(QStringLiteral("DEU"));
  connect(edOperator, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!upperCaseOperator_ || text == text.toUpper()) return;
    const int position = edOperator->cursorPosition();
    edOperator->setText(text.toUpper());
    edOperator->setCursorPosition(position);
  });
  connect(edOperator, &TEnhEdit::OnExit, this, [this] { edOperatorExit(); });
  connect(spPass, &QToolButton::clicked, this, [this] { spPassClick(); });
  connect(sbLogin, &QToolButton::clicked, this, [this] { sbLoginClick(); });
  connect(sbCancel, &QToolButton::clicked, this, [this] { sbCancelClick(); });
  for (QLineEdit* edit : {static_cast<QLineEdit*>(edOperator), edPassword, edNeu1, edNeu2})
    edit->installEventFilter(this);

  if (OpenIniFiles())
    edOperator->setText(
        LocalIniReadString(QStringLiteral("ALLGEMEIN"), QStringLiteral("OPERATOR"), QString()));
  CloseIniFiles();
  Operator = qdl::createRecord<TOperator>();
  Group = qdl::createRecord<TRechte_Gruppe>();
}

TfmLogin::~TfmLogin() = default;

void TfmLogin::ApplyLanguage(const QString& Language) {
  if (Language.compare(QLatin1String("ITA"), Qt::CaseInsensitive) == 0) {
    Label3->setText(QStringLiteral("Imputare operatore e password"));
    Label1->setText(QStringLiteral("Operatore"));
    Label4->setText(QStringLiteral("Nome"));
    Label6->setText(QStringLiteral("Nuovo password"));
    Label5->setText(QStringLiteral("Conferma"));
    sbLogin->setText(QStringLiteral("&Login"));
    sbCancel->setText(QStringLiteral("&Annulla"));
    spPass->setText(QStringLiteral("&Modifica"));
    texts_ = {QStringLiteral("La combinazione operatore/password non è valida"),
              QStringLiteral("Deve essere inserito il operatore e la password."),
              QStringLiteral("La nuova password non é stata confermata correttamente"),
              QStringLiteral("La nuova e vechia password devono essere differente!"),
              QStringLiteral("La password deve avere una lungezza minima die %1 charateri."),
              QStringLiteral("La nuova password é vuota. Continuare?"),
              QStringLiteral("La password deve essere modificata perché non ha una lungezza "
                             "minima die %1 charateri."),
              QStringLiteral("La password deve essere modificata perché é scaduta."),
              QStringLiteral("Non è stato possibile salvare la nuova password."),
              QStringLiteral("La password è quella iniziale fornita con il programma. Deve "
                             "essere modificata prima di continuare."),
              QStringLiteral("La password iniziale fornita con il programma non può essere "
                             "scelta come nuova password."),
              QStringLiteral("La nuova password non può essere vuota."),
              QStringLiteral("La nuova password non può essere uguale all'operatore.")};
    return;
  }
  texts_ = {QStringLiteral("Die Kombination Benutzer/Passwort ist ungültig"),
            QStringLiteral("Bitte geben Sie zuerst den Benutzer und das Passwort ein."),
            QStringLiteral("Das neue Passwort wurde nicht richtig bestätigt!"),
            QStringLiteral("Das neue Passwort muss sich vom alten unterscheiden!"),
            QStringLiteral("Das Passwort muss mindestens %1 Stellen lang sein."),
            QStringLiteral("Sind Sie sicher, dass Sie ein leeres Passwort verwenden möchten?"),
            QStringLiteral("Das Passwort muss mindestens %1 Stellen lang sein. Bitte ändern Sie "
                           "es."),
            QStringLiteral("Das Passwort ist nicht mehr gültig. Bitte ändern Sie es."),
            QStringLiteral("Das neue Passwort konnte nicht gespeichert werden."),
            QStringLiteral("Das Passwort ist das mitgelieferte Anfangspasswort. Bitte ändern "
                           "Sie es, bevor Sie weiterarbeiten."),
            QStringLiteral("Das mitgelieferte Anfangspasswort kann nicht als neues Passwort "
                           "gewählt werden."),
            QStringLiteral("Das neue Passwort darf nicht leer sein."),
            QStringLiteral("Das neue Passwort darf nicht wie der Benutzer lauten.")};
}

void TfmLogin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TfmLogin::FormShow() {
  Operator->Reset();
  SeedAdministrator();
  edOperatorExit();
  // Nobody has logged in on this seat to this database yet (the very first start, a start
  // after a cancelled one, another database): the seeded administrator is offered, so that
  // the password is not typed into "Benutzer" where it shows.
  if (!OperatorFound) {
    const QString lastUser = edOperator->text();
    edOperator->setText(seededOperatorKey());
    edOperatorExit();
    if (!OperatorFound) {
      edOperator->setText(lastUser);
      edOperatorExit();
    }
  }
  if (OperatorFound && !Operator->VKey.isEmpty())
    edPassword->setFocus();
  else
    edOperator->setFocus();
}

QString TfmLogin::SeededPassword() const {
  // The installation INI may name the first password ("#" form); it is never written back.
  QString password = qdl::defaultAdministratorPassword();
  if (OpenIniFiles()) {
    const QString key = QStringLiteral("AdministratorPasswort");
    const QString stored = GlobalIniReadString(QStringLiteral("System"), key, QString());
    if (stored.startsWith(u'#') && stored.size() > 1)
      password = UnscrambleIniValue(stored.mid(1), static_cast<int>(key.size())).value_or(password);
  }
  CloseIniFiles();
  return password;
}

bool TfmLogin::IsBuiltInSpelling(const QString& password) const {
  return sameSpelling(password, qdl::defaultAdministratorPassword()) ||
         sameSpelling(password, SeededPassword());
}

void TfmLogin::SeedAdministrator() {
  if (Operator->GetRecordCount() != 0) return;
  const QString password = SeededPassword();
  // An administrator whose password does not fit the login field could never log in.
  if (password.size() > edPassword->maxLength()) {
    qdl::messageDlg(QStringLiteral("Das AdministratorPasswort in [System] der Inidatei ist länger "
                                   "als %1 Zeichen und kann nicht eingegeben werden. Es wurde kein "
                                   "Administrator angelegt; bitte kürzen Sie das Passwort.")
                        .arg(edPassword->maxLength()),
                    qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  Operator->Reset();
  Operator->VKey = seededOperatorKey();
  Operator->Passwd = StorablePassword(password);
  Operator->Supervisor = 1;
  Operator->Name = QStringLiteral("Administrator");
  Operator->Gruppe = 0;
  Operator->Sprache.clear();
  const TBaseResult written = Operator->WriteData();
  Operator->Reset();
  if (written != TBaseResult::bcOK) {
    // Nobody could log in: say why instead of offering a login that cannot succeed.
    qdl::messageDlg(
        QStringLiteral("Der Administrator konnte nicht angelegt werden.\n") + LastErrorText,
        qdl::MsgDlgType::mtError, qdl::mbOK);
  }
}

bool TfmLogin::ColumnHoldsHash() const {
  try {
    return !Operator->Connection() || qdl::passwordColumnHoldsHash(*Operator->Connection());
  } catch (const db::SqlError& error) {
    // Unreadable system tables: the hash is tried, and a write that fails says so.
    qdl::debugLog(QStringLiteral("Login"), error.message());
    return true;
  }
}

QString TfmLogin::StorablePassword(const QString& password) const {
  return qdl::storablePassword(password, ColumnHoldsHash());
}

void TfmLogin::edOperatorExit() {
  if (edOperator->text() == Operator->VKey && Operator->State() == TRecordState::rsLoaded) return;
  OperatorFound = Operator->FindByVKey(edOperator->text(), false, true);
  laName->setText(OperatorFound ? Operator->Name : QString());
  try {
    GroupFound = OperatorFound && Group->FindByID(Operator->Gruppe);
  } catch (const std::exception&) {
    GroupFound = false;
  }
}

void TfmLogin::ShowNewPasswordPanel(bool visible) {
  paNeuesPasswort->setVisible(visible);
  if (visible) edNeu1->setFocus();
  adjustSize();
}

void TfmLogin::spPassClick() {
  edOperatorExit();
  if (!OperatorFound) qdl::verifyUnknownOperator(edPassword->text());
  if (OperatorFound &&
      qdl::checkPassword(edPassword->text(), Operator->Passwd) != qdl::PasswordMatch::NoMatch) {
    ShowNewPasswordPanel(true);
    return;
  }
  qdl::messageDlg(texts_.enterFirst, qdl::MsgDlgType::mtWarning, qdl::mbOK);
}

void TfmLogin::sbCancelClick() {
  if (!paNeuesPasswort->isHidden()) {
    ShowNewPasswordPanel(false);
    return;
  }
  reject();
}

void TfmLogin::sbLoginClick() {
  edOperatorExit();
  const QString typed = edPassword->text();
  if (!OperatorFound) qdl::verifyUnknownOperator(typed);
  const qdl::PasswordMatch match =
      OperatorFound ? qdl::checkPassword(typed, Operator->Passwd) : qdl::PasswordMatch::NoMatch;
  if (match == qdl::PasswordMatch::NoMatch) {
    edPassword->clear();
    qdl::messageDlg(texts_.invalidCombination, qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  const auto error = [](const QString& text) {
    qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
  };
  if (!paNeuesPasswort->isHidden()) {
    const QString neu = edNeu1->text();
    if (neu != edNeu2->text()) return error(texts_.notConfirmed);
    if (IsBuiltInSpelling(neu)) return error(texts_.builtInNew);
    if (neu == typed) return error(texts_.sameAsOld);
    // The administrator's first password is known beyond this seat; what replaces it guards
    // the whole program, also where no group asks for a length.
    if (IsBuiltInSpelling(typed)) {
      const QString meant = neu.trimmed();
      if (meant.isEmpty()) return error(texts_.emptyRefused);
      if (meant.size() < kOwnPasswordMinimum)
        return error(texts_.tooShortNew.arg(kOwnPasswordMinimum));
      if (sameSpelling(neu, Operator->VKey)) return error(texts_.operatorKeyRefused);
    }
    if (GroupFound && neu.size() < Group->PasswordMindestlaenge)
      return error(texts_.tooShortNew.arg(Group->PasswordMindestlaenge));
    // Enter keeps the password: an empty one is a choice, never a key held down.
    if (neu.isEmpty() && qdl::messageDlg(texts_.emptyNew, qdl::MsgDlgType::mtConfirmation,
                                         qdl::mbYes | qdl::mbNo, qdl::mbNo) != qdl::mrYes)
      return;
    const QString oldPasswd = Operator->Passwd;
    const QDateTime oldChange = Operator->PasswordLetzteAenderung;
    Operator->Passwd = StorablePassword(neu);
    Operator->PasswordLetzteAenderung = qdl::currentDateTime();
    if (Operator->WriteData() != TBaseResult::bcOK) {
      // The stored password still holds: the operator tries again with it.
      Operator->Passwd = oldPasswd;
      Operator->PasswordLetzteAenderung = oldChange;
      return error(texts_.notSaved);
    }
  } else {
    // Everyone who knows the program knows the built-in password, and the installation INI's is
    // known to whoever set it up: either opens nothing until changed. The normal first step, no
    // fault: said as an information.
    if (typed == qdl::defaultAdministratorPassword() || typed == SeededPassword()) {
      qdl::messageDlg(texts_.builtIn, qdl::MsgDlgType::mtInformation, qdl::mbOK);
      return spPassClick();
    }
    if (GroupFound) {
      if (typed.size() < Group->PasswordMindestlaenge) {
        error(texts_.tooShortCurrent.arg(Group->PasswordMindestlaenge));
        return spPassClick();
      }
      // Counted from the moment of the change, as stored (older rows hold midnight).
      const int days = Group->PasswordGueltigTage;
      const QDateTime changed = Operator->PasswordLetzteAenderung;
      if (days > 0 && (!changed.isValid() || qdl::currentDateTime() >= changed.addDays(days))) {
        error(texts_.expired);
        return spPassClick();
      }
    }
    if (match == qdl::PasswordMatch::MatchOldForm && ColumnHoldsHash()) {
      // The scrambled form of older databases goes at its first good login once the column
      // holds a hash; should the write fail, the next login tries again.
      const QString oldPasswd = Operator->Passwd;
      Operator->Passwd = qdl::hashPassword(typed);
      if (Operator->WriteData() != TBaseResult::bcOK) {
        Operator->Passwd = oldPasswd;
        qdl::debugLog(QStringLiteral("Login"),
                      QStringLiteral("Passwort nicht neu gespeichert: ") + LastErrorText);
      }
    }
  }
  if (OpenIniFiles())
    LocalIniWriteString(QStringLiteral("ALLGEMEIN"), QStringLiteral("OPERATOR"),
                        edOperator->text());
  CloseIniFiles();
  accept();
}

void TfmLogin::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    sbCancelClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool TfmLogin::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == edOperator)
        edPassword->setFocus();
      else if (watched == edNeu1)
        edNeu2->setFocus();
      else
        sbLoginClick();
      return true;
    }
    if (key == Qt::Key_Escape) {
      sbCancelClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

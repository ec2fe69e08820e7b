/*
 * Lets a supervisor maintain user groups, users and the assignment of users to groups in one modal
 * dialog. ShowUserAdmin builds the dialog, has InitData create the records and fill the lists,
 * then sets language and name casing before it runs. The lists are filled from the database and
 * carry hidden IDs; an action takes the ID of the current row, fetches that record again, writes
 * it and reloads the lists. The same Operator and Group objects serve both the list loading and
 * the editing, so a record being edited must not be crossed by a reload.
 */
#include "shell/fBenutzerVerwalten.h"

#include "base/uClock.h"
#include "base/uMessageDialogs.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/NamedWidget.h"
#include "framework/ui/WidgetWindow.h"
#include "platform/sql/SqlConnection.h"
#include "shell/uBenutzerRechte.h"
#include "shell/uOperator.h"
#include "shell/uPasswords.h"
#include "shell/uRechteTables.h"

#include <QtCore/QDate>
#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

QToolButton* button(QWidget* parent, const char* name, const QString& text) {
  return qdl::newNamed<QToolButton>(parent, name, text);
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
  return qdl::newNamed<QLabel>(parent, name, text);
}

// A sorted list whose first column holds the hidden ID.
QTableView* list(QWidget* parent, const char* name, const QStringList& headers) {
  auto* view = qdl::newNamed<QTableView>(parent, name);
  // One column more than there are headers, because column 0 is reserved for the ID. With the
  // headers Benutzer and Name the model has three columns, and Benutzer is column 1.
  auto* model = new QStandardItemModel(0, static_cast<int>(headers.size()) + 1, view);
  model->setHorizontalHeaderLabels(QStringList{QStringLiteral("ID")} + headers);
  view->setModel(model);
  view->setColumnHidden(0, true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->verticalHeader()->hide();
  view->setSortingEnabled(true);
  view->sortByColumn(1, Qt::AscendingOrder);
  return view;
}

// The cast is unchecked, so this may be called only for views made by list(), which gives them a
// QStandardItemModel.
QStandardItemModel* modelOf(QTableView* view) {
  return static_cast<QStandardItemModel*>(view->model());
}

QStandardItem* textItem(const QString& text) { return new QStandardItem(text); }

// Shows a tick box that cannot be clicked: the view draws the box because the check state role
// holds a value, while the item itself is not checkable. An item without that role would show no
// box at all.
QStandardItem* checkItem(bool checked) {
  auto* item = new QStandardItem;
  item->setCheckable(false);
  item->setData(checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
  return item;
}

// Column numbers count the hidden ID, so 1 is the first header that can be seen.
void setHeader(QTableView* view, int column, const QString& text) {
  modelOf(view)->setHeaderData(column, Qt::Horizontal, text);
}

// The position in this list is the index in cbSprache, so both must keep the same order and
// length: index 2 is "Italienisch" there and "ITA" here. Index 0, "Standard", goes with the empty
// code.
const QStringList kLanguages{QString(),
                             QStringLiteral("DEU"),
                             QStringLiteral("ITA"),
                             QStringLiteral("ENG"),
                             QStringLiteral("FRA"),
                             QStringLiteral("BTZ")};

}  // namespace

// Builds the widgets with German texts and connects the signals, but touches no record. The
// records exist only after InitData, so the dialog must not be shown or operated before that call.
TfmBenutzerVerwalten::TfmBenutzerVerwalten(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmBenutzerVerwalten"));
  setWindowTitle(QStringLiteral("Benutzerverwaltung"));
  resize(760, 560);

  paMain = qdl::newNamed<QFrame>(this, "paMain");
  auto* main = new QGridLayout(paMain);
  laBenutzergruppe = label(paMain, "laBenutzergruppe", QStringLiteral("Benutzergruppen"));
  dxBenutzergruppe = list(paMain, "dxBenutzergruppe", {QStringLiteral("Gruppen")});
  laOperator = label(paMain, "laOperator", QStringLiteral("Benutzer"));
  dxOperator = list(paMain, "dxOperator",
                    {QStringLiteral("Benutzer"), QStringLiteral("Name"),
                     QStringLiteral("Supervisor"), QStringLiteral("Autologin")});
  sbNewBenutzergruppen = button(paMain, "sbNewBenutzergruppen", QStringLiteral("&Neu"));
  sbChangeBenutzergruppen = button(paMain, "sbChangeBenutzergruppen", QStringLiteral("&Ändern"));
  sbDelBenutzergruppen = button(paMain, "sbDelBenutzergruppen", QStringLiteral("&Löschen"));
  sbNewOperator = button(paMain, "sbNewOperator", QStringLiteral("&Neu"));
  sbChangeOperator = button(paMain, "sbChangeOperator", QStringLiteral("&Ändern"));
  sbDeleteOperator = button(paMain, "sbDeleteOperator", QStringLiteral("&Löschen"));
  laOhneGruppe = label(paMain, "laOhneGruppe", QStringLiteral("Nicht zugeordnete Benutzer"));
  dxOhneGruppe = list(paMain, "dxOhneGruppe", {QStringLiteral("Benutzer"), QStringLiteral("Name")});
  laMitGruppe = label(paMain, "laMitGruppe", QStringLiteral("Zugeordnete Benutzer"));
  dxMitGruppe = list(paMain, "dxMitGruppe", {QStringLiteral("Benutzer"), QStringLiteral("Name")});
  sbAdd = button(paMain, "sbAdd", QStringLiteral(">"));
  sbRemove = button(paMain, "sbRemove", QStringLiteral("<"));
  auto* groupButtons = new QHBoxLayout;
  for (QToolButton* b : {sbNewBenutzergruppen, sbChangeBenutzergruppen, sbDelBenutzergruppen})
    groupButtons->addWidget(b);
  auto* operatorButtons = new QHBoxLayout;
  for (QToolButton* b : {sbNewOperator, sbChangeOperator, sbDeleteOperator})
    operatorButtons->addWidget(b);
  auto* moveButtons = new QVBoxLayout;
  moveButtons->addStretch();
  moveButtons->addWidget(sbAdd);
  moveButtons->addWidget(sbRemove);
  moveButtons->addStretch();
  main->addWidget(laBenutzergruppe, 0, 0);
  main->addWidget(laOperator, 0, 2);
  main->addWidget(dxBenutzergruppe, 1, 0);
  main->addWidget(dxOperator, 1, 2);
  main->addLayout(groupButtons, 2, 0);
  main->addLayout(operatorButtons, 2, 2);
  main->addWidget(laOhneGruppe, 3, 0);
  main->addWidget(laMitGruppe, 3, 2);
  main->addWidget(dxOhneGruppe, 4, 0);
  main->addLayout(moveButtons, 4, 1);
  main->addWidget(dxMitGruppe, 4, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(paMain);

  // The two edit panels are children of the dialog but belong to no layout, so they float above
  // paMain and ShowPanel has to size and place them. The filled background keeps the lists
  // underneath from showing through.
  paBenutzergruppen = qdl::newNamed<QGroupBox>(this, "paBenutzergruppen");
  paBenutzergruppen->setTitle(QStringLiteral(" Benutzergruppen"));
  paBenutzergruppen->setAutoFillBackground(true);
  auto* groupForm = new QFormLayout(paBenutzergruppen);
  edBenutzergruppenBez = qdl::newNamed<QLineEdit>(paBenutzergruppen, "edBenutzergruppenBez");
  edBenutzergruppenBez->setMaxLength(50);
  edBenutzergruppenPASSWORD_MINDESTLAENGE =
      qdl::newNamed<QSpinBox>(paBenutzergruppen, "edBenutzergruppenPASSWORD_MINDESTLAENGE");
  edBenutzergruppenPASSWORD_GUELTIG_TAGE =
      qdl::newNamed<QSpinBox>(paBenutzergruppen, "edBenutzergruppenPASSWORD_GUELTIG_TAGE");
  // A QSpinBox ends at 99 by default. A stored validity of 365 days would then be cut to 99 when
  // the group is opened, and saving would write the 99 back.
  for (QSpinBox* box :
       {edBenutzergruppenPASSWORD_MINDESTLAENGE, edBenutzergruppenPASSWORD_GUELTIG_TAGE})
    box->setRange(0, 99999);
  sbSaveBenutzergruppen =
      button(paBenutzergruppen, "sbSaveBenutzergruppen", QStringLiteral("&Speichern"));
  sbCancelBenutzergruppen =
      button(paBenutzergruppen, "sbCancelBenutzergruppen", QStringLiteral("&Abbrechen"));
  // SetItalian finds the label of this row by its number, 0, so a row inserted above it would get
  // the wrong text.
  groupForm->addRow(QStringLiteral("Bezeichnung"), edBenutzergruppenBez);
  groupForm->addRow(QStringLiteral("Passwort-Mindestlänge"),
                    edBenutzergruppenPASSWORD_MINDESTLAENGE);
  groupForm->addRow(QStringLiteral("Passwort gültig (Tage)"),
                    edBenutzergruppenPASSWORD_GUELTIG_TAGE);
  groupForm->addRow(sbSaveBenutzergruppen, sbCancelBenutzergruppen);
  paBenutzergruppen->hide();

  paOperator = qdl::newNamed<QGroupBox>(this, "paOperator");
  paOperator->setTitle(QStringLiteral(" Benutzer"));
  paOperator->setAutoFillBackground(true);
  auto* operatorForm = new QFormLayout(paOperator);
  edOperatorOperator = qdl::newNamed<QLineEdit>(paOperator, "edOperatorOperator");
  edOperatorOperator->setMaxLength(16);
  edOperatorName = qdl::newNamed<QLineEdit>(paOperator, "edOperatorName");
  edOperatorName->setMaxLength(30);
  edOperatorPassword = qdl::newNamed<QLineEdit>(paOperator, "edOperatorPassword");
  edOperatorPassword->setMaxLength(20);
  edOperatorPassword->setEchoMode(QLineEdit::Password);
  cbOperatorSupervisor = qdl::newNamed<QCheckBox>(paOperator, "cbOperatorSupervisor");
  cbOperatorSupervisor->setText(QStringLiteral("Supervisor"));
  cbSprache = qdl::newNamed<QComboBox>(paOperator, "cbSprache");
  cbSprache->addItems({QStringLiteral("Standard"), QStringLiteral("Deutsch"),
                       QStringLiteral("Italienisch"), QStringLiteral("Englisch"),
                       QStringLiteral("Französisch"), QStringLiteral("Benutzerdef.")});
  cbOperatorDO_AUTO_LOGIN = qdl::newNamed<QCheckBox>(paOperator, "cbOperatorDO_AUTO_LOGIN");
  cbOperatorDO_AUTO_LOGIN->setText(QStringLiteral("Auto Login"));
  sbOperatorSave = button(paOperator, "sbOperatorSave", QStringLiteral("&Speichern"));
  sbOperatorCancel = button(paOperator, "sbOperatorCancel", QStringLiteral("&Abbrechen"));
  // The first three rows must stay user, name and password in this order, since SetItalian
  // translates the labels of rows 0 to 2 by position.
  operatorForm->addRow(QStringLiteral("Benutzer"), edOperatorOperator);
  operatorForm->addRow(QStringLiteral("Name"), edOperatorName);
  operatorForm->addRow(QStringLiteral("Passwort"), edOperatorPassword);
  operatorForm->addRow(cbOperatorSupervisor);
  operatorForm->addRow(QStringLiteral("Sprache"), cbSprache);
  operatorForm->addRow(cbOperatorDO_AUTO_LOGIN);
  operatorForm->addRow(sbOperatorSave, sbOperatorCancel);
  paOperator->hide();

  // The messages are assigned by position, so SetItalian must list its texts in the same order. A
  // swapped pair would compile and show the wrong message.
  texts_ = {QStringLiteral("Die Benutzergruppe konnte nicht geladen werden."),
            QStringLiteral("Der Benutzer konnte nicht geladen werden."),
            QStringLiteral("Der Datenbestand wurde bereits verändert. Aktualisiere Ansicht."),
            QStringLiteral("Diese Benutzergruppe ist nicht eindeutig."),
            QStringLiteral("Dieser Benutzer ist nicht eindeutig."),
            QStringLiteral("Es trat ein unbekannter Fehler auf."),
            QStringLiteral("Der Operator darf nicht leer sein!"),
            QStringLiteral("Der Name darf nicht leer sein!"),
            QStringLiteral("Möchten Sie den ausgewählten Benutzer löschen?"),
            QStringLiteral("Die Bezeichnung darf nicht leer sein!"),
            QStringLiteral("Möchten Sie die ausgewählte Benutzergruppe \r\nund alle ihr "
                           "zugeordneten Rechte löschen?")};

  // textEdited fires for typing but not for setText, so the correction below does not call itself,
  // and a stored name that sbChangeOperatorClick puts in keeps its casing until somebody edits it.
  // setText moves the cursor to the end; restoring the position lets typing go on in the middle of
  // a name.
  connect(edOperatorOperator, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!upperCaseOperator_ || text == text.toUpper()) return;
    const int position = edOperatorOperator->cursorPosition();
    edOperatorOperator->setText(text.toUpper());
    edOperatorOperator->setCursorPosition(position);
  });
  // Routes the events of the password edit through eventFilter, which can switch its masking off.
  edOperatorPassword->installEventFilter(this);
  connect(sbNewBenutzergruppen, &QToolButton::clicked, this,
          [this] { sbNewBenutzergruppenClick(); });
  connect(sbChangeBenutzergruppen, &QToolButton::clicked, this,
          [this] { sbChangeBenutzergruppenClick(); });
  connect(sbDelBenutzergruppen, &QToolButton::clicked, this,
          [this] { sbDelBenutzergruppenClick(); });
  connect(sbSaveBenutzergruppen, &QToolButton::clicked, this,
          [this] { sbSaveBenutzergruppenClick(); });
  connect(sbCancelBenutzergruppen, &QToolButton::clicked, this,
          [this] { sbCancelBenutzergruppenClick(); });
  connect(sbNewOperator, &QToolButton::clicked, this, [this] { sbNewOperatorClick(); });
  connect(sbChangeOperator, &QToolButton::clicked, this, [this] { sbChangeOperatorClick(); });
  connect(sbDeleteOperator, &QToolButton::clicked, this, [this] { sbDeleteOperatorClick(); });
  connect(sbOperatorSave, &QToolButton::clicked, this, [this] { sbOperatorSaveClick(); });
  connect(sbOperatorCancel, &QToolButton::clicked, this, [this] { sbOperatorCancelClick(); });
  connect(sbAdd, &QToolButton::clicked, this, [this] { sbAddClick(); });
  connect(sbRemove, &QToolButton::clicked, this, [this] { sbRemoveClick(); });
  // A double click reaches the handlers without passing the buttons, so sbAddClick and
  // sbRemoveClick check for themselves whether their button is enabled.
  connect(dxOhneGruppe, &QTableView::doubleClicked, this, [this] { sbAddClick(); });
  connect(dxMitGruppe, &QTableView::doubleClicked, this, [this] { sbRemoveClick(); });
  // The selection model belongs to the model set in list(). If the view were given another model,
  // it would get a new selection model and this connection would no longer report row changes.
  connect(dxBenutzergruppe->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] {
            const int group = SelectedID(dxBenutzergruppe);
            // LoadGroupMembers takes 0 as "users without a group". With no group selected, -1 is
            // passed instead, so that the list of assigned users does not fill with the unassigned
            // ones.
            LoadGroupMembers(dxMitGruppe, group > 0 ? group : -1);
            LoadGroupMembers(dxOhneGruppe, 0);
            UpdateButtons();
          });
}

// Runs FormDestroy while the dialog and its child widgets still exist, so that the bounds can
// still be read.
TfmBenutzerVerwalten::~TfmBenutzerVerwalten() { FormDestroy(); }

void TfmBenutzerVerwalten::FormDestroy() {
  // The destructor calls this as well, so the flag keeps the bounds from being saved a second time
  // after an explicit call.
  if (destroyed_) return;
  destroyed_ = true;
  qdl::saveDialogBounds(this);
}

void TfmBenutzerVerwalten::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The position is restored on the first showing only. A later show event leaves the dialog where
  // the operator has moved it.
  if (placed_) return;
  placed_ = true;
  qdl::restoreDialogPosition(this);
}

// Must run once before the dialog is used, since the loading and click handlers use these three
// records unchecked. They share one connection, which lets sbDelBenutzergruppenClick change
// groups, locks and users within the transaction that Group starts.
void TfmBenutzerVerwalten::InitData(db::Connection* Connection) {
  Operator = qdl::createRecord<TOperator>(Connection);
  Group = qdl::createRecord<TRechte_Gruppe>(Connection);
  Sperre = qdl::createRecord<TRechte_Sperre>(Connection);
  ReloadAll();
  UpdateButtons();
}

// Replaces the German texts in place and can run before or after the lists are filled, since
// loading removes rows but leaves the headers alone.
void TfmBenutzerVerwalten::SetItalian() {
  setWindowTitle(QStringLiteral("Gestione utenti"));
  laBenutzergruppe->setText(QStringLiteral("Gruppi di utenti"));
  laOperator->setText(QStringLiteral("Utenti"));
  setHeader(dxBenutzergruppe, 1, QStringLiteral("Descrizione"));
  for (QTableView* view : {dxOperator, dxOhneGruppe, dxMitGruppe}) {
    setHeader(view, 1, QStringLiteral("Utente"));
    setHeader(view, 2, QStringLiteral("Nome"));
  }
  for (QToolButton* b : {sbNewBenutzergruppen, sbNewOperator}) b->setText(QStringLiteral("&Nuovo"));
  for (QToolButton* b : {sbChangeBenutzergruppen, sbChangeOperator})
    b->setText(QStringLiteral("&Modifica"));
  for (QToolButton* b : {sbDelBenutzergruppen, sbDeleteOperator})
    b->setText(QStringLiteral("&Cancella"));
  laMitGruppe->setText(QStringLiteral("Utenti assegnati"));
  laOhneGruppe->setText(QStringLiteral("Utenti non assegnati"));
  paBenutzergruppen->setTitle(QStringLiteral(" Gruppo utenti"));
  paOperator->setTitle(QStringLiteral(" Utente"));
  for (QToolButton* b : {sbSaveBenutzergruppen, sbOperatorSave})
    b->setText(QStringLiteral("&Salva"));
  for (QToolButton* b : {sbCancelBenutzergruppen, sbOperatorCancel})
    b->setText(QStringLiteral("&Annulla"));
  // addRow created these labels from plain texts and no member points to them, so they are looked
  // up through the form layout. The checks skip a row that has no label.
  if (auto* form = qobject_cast<QFormLayout*>(paBenutzergruppen->layout()))
    if (auto* item = form->itemAt(0, QFormLayout::LabelRole))
      if (auto* l = qobject_cast<QLabel*>(item->widget()))
        l->setText(QStringLiteral("Descrizione"));
  if (auto* form = qobject_cast<QFormLayout*>(paOperator->layout())) {
    const QString texts[] = {QStringLiteral("Utente"), QStringLiteral("Nome"),
                             QStringLiteral("Password")};
    for (int row = 0; row < 3; ++row)
      if (auto* item = form->itemAt(row, QFormLayout::LabelRole))
        if (auto* l = qobject_cast<QLabel*>(item->widget())) l->setText(texts[row]);
  }
  texts_ = {QStringLiteral("Non é stato possibile aprire il gruppo"),
            QStringLiteral("Non é stato possibile aprire l'utente "),
            QStringLiteral("I dati sono cambiati. Rileggo..."),
            QStringLiteral("Questo gruppo giá esiste"),
            QStringLiteral("Questo utente qiá esiste"),
            QStringLiteral("É successo un errore inprevisto."),
            QStringLiteral("L'utente non puo essere vuoto!"),
            QStringLiteral("Il nome non puo essere vuoto!"),
            QStringLiteral("Vuole cancellare questo utente"),
            QStringLiteral("La descrizione non puo essere vuoto!"),
            QStringLiteral("Vuole cancellare il gruppo utenti scelto \r\ne tutti i diritti "
                           "assegnati ?")};
}

// Answers the hidden ID of the current row, or 0 when there is none; callers treat 0 as "nothing
// selected". Reading from the model row stays right after the operator sorts by another column,
// because QStandardItemModel moves whole rows.
int TfmBenutzerVerwalten::SelectedID(QTableView* view) {
  const QModelIndex current = view->currentIndex();
  if (!current.isValid()) return 0;
  return view->model()->index(current.row(), 0).data().toInt();
}

// Searches the rows for the ID and makes the match both selected and current. Without a match the
// selection stays as it is, which is the normal case when a reload finds that the record has gone.
void TfmBenutzerVerwalten::SelectID(QTableView* view, int id) {
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->index(row, 0).data().toInt() == id) {
      view->selectRow(row);
      // SelectedID reads the current index, not the selection, so that must be set too. Column 1
      // is used because column 0 is hidden.
      view->setCurrentIndex(model->index(row, 1));
      return;
    }
}

// The groups come first because the member list depends on the group that LoadGroups selects
// again. If that group was deleted, SelectedID gives 0 and the list of assigned users becomes
// empty.
void TfmBenutzerVerwalten::ReloadAll() {
  LoadGroups();
  LoadOperators();
  const int group = SelectedID(dxBenutzergruppe);
  LoadGroupMembers(dxMitGruppe, group > 0 ? group : -1);
  LoadGroupMembers(dxOhneGruppe, 0);
}

void TfmBenutzerVerwalten::LoadGroups() {
  const int selected = SelectedID(dxBenutzergruppe);
  QStandardItemModel* model = modelOf(dxBenutzergruppe);
  // Emptying the list changes the current row, which would run the handler in the constructor and
  // query the members for each passing state. The blocker lasts to the end of the method and so
  // covers SelectID too; ReloadAll therefore loads the member lists itself afterwards.
  const QSignalBlocker blocker(dxBenutzergruppe->selectionModel());
  model->removeRows(0, model->rowCount());
  // Open already delivers the first row and answers whether there is one, so the loop calls Next
  // only from the second row on. An empty table leaves the list empty.
  for (bool row = Group->Open(QString(), QStringLiteral("Order by VKEY")); row; row = Group->Next())
    model->appendRow({new QStandardItem(QString::number(Group->ID)), textItem(Group->VKey)});
  Group->Close();
  SelectID(dxBenutzergruppe, selected);
}

void TfmBenutzerVerwalten::LoadOperators() {
  const int selected = SelectedID(dxOperator);
  QStandardItemModel* model = modelOf(dxOperator);
  // Only the rows are removed. Clearing the whole model would also drop the header texts,
  // including those SetItalian has set.
  model->removeRows(0, model->rowCount());
  for (bool row = Operator->Open(QString(), QStringLiteral("Order by VKEY")); row;
       row = Operator->Next())
    model->appendRow({new QStandardItem(QString::number(Operator->ID)), textItem(Operator->VKey),
                      textItem(Operator->Name), checkItem(Operator->Supervisor == 1),
                      checkItem(Operator->DoAutoLogin)});
  Operator->Close();
  SelectID(dxOperator, selected);
}

// Lists the users of one group, or for 0 the users without one. For 7 the condition asks for
// Gruppe = 7; for 0 it also accepts null, since a user without a group may be stored either way.
// It steps through the shared Operator record and so overwrites whatever that held.
void TfmBenutzerVerwalten::LoadGroupMembers(QTableView* view, int groupID) {
  const int selected = SelectedID(view);
  QStandardItemModel* model = modelOf(view);
  model->removeRows(0, model->rowCount());
  const QString condition =
      groupID != 0 ? BuildSqlConditionInt(QStringLiteral("Gruppe"), QStringLiteral("="), groupID)
                   : BuildSqlConditionInt(QStringLiteral("Gruppe"), QStringLiteral("="), 0) +
                         QStringLiteral(" or Gruppe is null");
  for (bool row =
           Operator->Open(QStringLiteral("where ") + condition, QStringLiteral("Order by VKEY"));
       row; row = Operator->Next())
    model->appendRow({new QStandardItem(QString::number(Operator->ID)), textItem(Operator->VKey),
                      textItem(Operator->Name)});
  Operator->Close();
  SelectID(view, selected);
}

// Derives the button states from the loaded lists, so it has to follow each change to them.
void TfmBenutzerVerwalten::UpdateButtons() {
  const bool groups = modelOf(dxBenutzergruppe)->rowCount() > 0;
  sbChangeBenutzergruppen->setEnabled(groups);
  sbDelBenutzergruppen->setEnabled(groups);
  // Assigning needs a user to move and a group to receive him. Removing needs no check of the
  // group, because the list of assigned users is empty while no group is selected.
  sbAdd->setEnabled(modelOf(dxOhneGruppe)->rowCount() > 0 && SelectedID(dxBenutzergruppe) > 0);
  sbRemove->setEnabled(modelOf(dxMitGruppe)->rowCount() > 0);
  const bool operators = modelOf(dxOperator)->rowCount() > 0;
  sbChangeOperator->setEnabled(operators);
  sbDeleteOperator->setEnabled(operators);
}

void TfmBenutzerVerwalten::ShowPanel(QWidget* panel) {
  panel->adjustSize();
  // Centres the panel, which needs its final size from adjustSize first: in a dialog 760 wide, a
  // panel 300 wide starts at (760 - 300) / 2 = 230.
  panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
  // Must be read before paMain is disabled, because disabling takes the focus away from the
  // widgets inside it.
  panelOpener_ = QApplication::focusWidget();
  // Besides blocking clicks, this protects the record being edited. A change of group in the list
  // would load members through Operator and replace the user whose data the panel is showing.
  paMain->setEnabled(false);
  panel->show();
  panel->raise();
  // The typing goes into the panel's first field that takes it.
  for (QWidget* field : panel->findChildren<QWidget*>()) {
    const auto* edit = qobject_cast<QLineEdit*>(field);
    if ((field->focusPolicy() & Qt::TabFocus) && field->isEnabled() &&
        !(edit && edit->isReadOnly())) {
      field->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
}

void TfmBenutzerVerwalten::HidePanel(QWidget* panel) {
  panel->hide();
  // Comes before the focus is handed back: a widget inside a disabled parent counts as disabled
  // itself, so the opener would be rejected below. UpdateButtons then settles whether the opener
  // may still be used.
  paMain->setEnabled(true);
  UpdateButtons();
  // Back where the panel was opened from; that button may be disabled by now.
  QWidget* back = panelOpener_.data();
  if (!back || !back->isEnabled() || !isAncestorOf(back))
    back = panel == paOperator ? dxOperator : dxBenutzergruppe;
  back->setFocus(Qt::OtherFocusReason);
}

// Returns nothing, which lets the handlers show a message and leave in one statement.
void TfmBenutzerVerwalten::Error(const QString& text) {
  qdl::messageDlg(text, qdl::MsgDlgType::mtError, qdl::mbOK);
}

void TfmBenutzerVerwalten::sbNewBenutzergruppenClick() {
  // Group still holds whatever a list load or an earlier edit left in it, so it is reset before a
  // new group is entered.
  Group->Reset();
  edBenutzergruppenBez->clear();
  edBenutzergruppenPASSWORD_MINDESTLAENGE->setValue(0);
  edBenutzergruppenPASSWORD_GUELTIG_TAGE->setValue(0);
  GroupEditMode = TEditMode::emNew;
  ShowPanel(paBenutzergruppen);
}

void TfmBenutzerVerwalten::sbChangeBenutzergruppenClick() {
  // Reads the group again instead of trusting the list, which may be out of date when another
  // workstation has changed or deleted it.
  if (!Group->FindByID(SelectedID(dxBenutzergruppe))) return Error(texts_.groupNotLoaded);
  edBenutzergruppenBez->setText(Group->VKey);
  edBenutzergruppenPASSWORD_MINDESTLAENGE->setValue(Group->PasswordMindestlaenge);
  edBenutzergruppenPASSWORD_GUELTIG_TAGE->setValue(Group->PasswordGueltigTage);
  GroupEditMode = TEditMode::emChange;
  ShowPanel(paBenutzergruppen);
}

void TfmBenutzerVerwalten::sbSaveBenutzergruppenClick() {
  if (edBenutzergruppenBez->text().isEmpty()) return Error(texts_.emptyGroupName);
  Group->VKey = edBenutzergruppenBez->text();
  Group->PasswordMindestlaenge = edBenutzergruppenPASSWORD_MINDESTLAENGE->value();
  Group->PasswordGueltigTage = edBenutzergruppenPASSWORD_GUELTIG_TAGE->value();
  // A duplicate name leaves the panel open with the input intact, so that another name can be
  // tried. Other failures close the panel and reload everything, since the lists may no longer
  // match the database.
  switch (Group->WriteData()) {
    case TBaseResult::bcOK:
      HidePanel(paBenutzergruppen);
      LoadGroups();
      SelectID(dxBenutzergruppe, Group->ID);
      break;
    case TBaseResult::bcDoubleKey:
      Error(texts_.groupNotUnique);
      break;
    default:
      Error(texts_.unknownError);
      HidePanel(paBenutzergruppen);
      ReloadAll();
      break;
  }
}

void TfmBenutzerVerwalten::sbCancelBenutzergruppenClick() { HidePanel(paBenutzergruppen); }

void TfmBenutzerVerwalten::sbDelBenutzergruppenClick() {
  const int id = SelectedID(dxBenutzergruppe);
  if (id == 0 || qdl::messageDlg(texts_.deleteGroup, qdl::MsgDlgType::mtConfirmation,
                                 qdl::mbYes | qdl::mbNo) != qdl::mrYes)
    return;
  // Group, its locks and its members' membership go together or not at all.
  TBaseResult code = Group->StartTransaction();
  if (code == TBaseResult::bcOK && Group->FindByID(id)) code = Group->DeleteData();
  if (code == TBaseResult::bcOK)
    code = Sperre->DeleteWhere(
        BuildSqlConditionInt(QStringLiteral("Rechte_gruppe_id"), QStringLiteral("="), id));
  if (code == TBaseResult::bcOK) {
    std::vector<int> members;
    for (bool row = Operator->Open(
             BuildSqlConditionInt(QStringLiteral("Gruppe"), QStringLiteral("="), id));
         row; row = Operator->Next())
      members.push_back(Operator->ID);
    Operator->Close();
    // The writing starts only after the query is closed, because FindByID loads into the same
    // Operator record that the query was stepping through.
    for (const int member : members) {
      if (!Operator->FindByID(member)) {
        code = TBaseResult::bcRecordChanged;
        break;
      }
      Operator->Gruppe = 0;
      code = Operator->WriteData();
      if (code != TBaseResult::bcOK) break;
    }
  }
  code = Group->EndTransaction(code);
  // Judges by what EndTransaction returned, so a failure in closing the transaction is reported as
  // well.
  if (code != TBaseResult::bcOK) Error(texts_.unknownError);
  ReloadAll();
  UpdateButtons();
}

void TfmBenutzerVerwalten::sbNewOperatorClick() {
  Operator->Reset();
  Operator->Gruppe = 0;
  edOperatorOperator->clear();
  edOperatorName->clear();
  edOperatorPassword->clear();
  // Masks the edit again, since eventFilter may have unmasked it the last time the panel was open.
  edOperatorPassword->setEchoMode(QLineEdit::Password);
  cbOperatorSupervisor->setChecked(false);
  cbOperatorDO_AUTO_LOGIN->setChecked(false);
  cbSprache->setCurrentIndex(0);
  OperatorEditMode = TEditMode::emNew;
  ShowPanel(paOperator);
}

void TfmBenutzerVerwalten::sbChangeOperatorClick() {
  if (!Operator->FindByID(SelectedID(dxOperator))) return Error(texts_.operatorNotLoaded);
  edOperatorOperator->setText(Operator->VKey);
  edOperatorName->setText(Operator->Name);
  // The stored password is never shown; an empty edit keeps it.
  edOperatorPassword->clear();
  edOperatorPassword->setEchoMode(QLineEdit::Password);
  cbOperatorSupervisor->setChecked(Operator->Supervisor == 1);
  cbOperatorDO_AUTO_LOGIN->setChecked(Operator->DoAutoLogin);
  const qsizetype language = kLanguages.indexOf(Operator->Sprache);
  // indexOf gives -1 for a code that is not in the list, and the box then shows "Standard". Saving
  // such a user stores the empty code in place of the unknown one.
  cbSprache->setCurrentIndex(language > 0 ? static_cast<int>(language) : 0);
  OperatorEditMode = TEditMode::emChange;
  ShowPanel(paOperator);
}

void TfmBenutzerVerwalten::sbOperatorSaveClick() {
  if (edOperatorOperator->text().isEmpty()) return Error(texts_.emptyKey);
  if (edOperatorName->text().isEmpty()) return Error(texts_.emptyName);
  // Operator still holds the record that sbNewOperatorClick reset or sbChangeOperatorClick loaded.
  // Fields without an edit here, such as Gruppe, are therefore written back as they were.
  Operator->VKey = edOperatorOperator->text();
  Operator->Name = edOperatorName->text();
  // Only a new password renews the change date; otherwise the expiry rule of the login holds.
  if (OperatorEditMode == TEditMode::emNew || !edOperatorPassword->text().isEmpty()) {
    Operator->Passwd = qdl::hashPassword(edOperatorPassword->text());
    Operator->PasswordLetzteAenderung = qdl::currentDateTime();
  }
  Operator->Supervisor = cbOperatorSupervisor->isChecked() ? 1 : 0;
  Operator->DoAutoLogin = cbOperatorDO_AUTO_LOGIN->isChecked();
  // The counterpart of the lookup in sbChangeOperatorClick: index 1 stores "DEU", index 5 "BTZ".
  Operator->Sprache = kLanguages.value(cbSprache->currentIndex());
  switch (Operator->WriteData()) {
    case TBaseResult::bcOK:
      HidePanel(paOperator);
      LoadOperators();
      SelectID(dxOperator, Operator->ID);
      // A changed user may appear in either member list with a new key or name, so both are read
      // again along with the main list.
      LoadGroupMembers(dxMitGruppe,
                       SelectedID(dxBenutzergruppe) > 0 ? SelectedID(dxBenutzergruppe) : -1);
      LoadGroupMembers(dxOhneGruppe, 0);
      UpdateButtons();
      break;
    case TBaseResult::bcDoubleKey:
      Error(texts_.operatorNotUnique);
      break;
    default:
      Error(texts_.unknownError);
      HidePanel(paOperator);
      ReloadAll();
      break;
  }
}

void TfmBenutzerVerwalten::sbOperatorCancelClick() { HidePanel(paOperator); }

void TfmBenutzerVerwalten::sbDeleteOperatorClick() {
  const int id = SelectedID(dxOperator);
  if (id == 0 || qdl::messageDlg(texts_.deleteOperator, qdl::MsgDlgType::mtConfirmation,
                                 qdl::mbYes | qdl::mbNo) != qdl::mrYes)
    return;
  // A user who has disappeared since the list was loaded counts as a failure, so the operator gets
  // a message before the reload removes the row.
  const TBaseResult code =
      Operator->FindByID(id) ? Operator->DeleteData() : TBaseResult::bcRecordChanged;
  if (code != TBaseResult::bcOK) Error(texts_.unknownError);
  ReloadAll();
  UpdateButtons();
}

void TfmBenutzerVerwalten::sbAddClick() {
  const int group = SelectedID(dxBenutzergruppe);
  if (!sbAdd->isEnabled() || group <= 0) return;
  const int id = SelectedID(dxOhneGruppe);
  bool moved = false;
  // The user is read afresh and must still be without a group. If another workstation has put him
  // into group 5 meanwhile, Gruppe is 5, nothing is written and the message announces a reload, so
  // that the other assignment is not overwritten.
  if (Operator->FindByID(id) && Operator->Gruppe == 0) {
    Operator->Gruppe = group;
    moved = Operator->WriteData() == TBaseResult::bcOK;
  }
  if (!moved) qdl::messageDlg(texts_.dataChanged, qdl::MsgDlgType::mtInformation, qdl::mbOK);
  ReloadAll();
  // The ID was taken before the reload, which reuses Operator and empties the lists. With it the
  // moved user is selected again in the list he now belongs to.
  if (moved) SelectID(dxMitGruppe, id);
  UpdateButtons();
}

void TfmBenutzerVerwalten::sbRemoveClick() {
  const int group = SelectedID(dxBenutzergruppe);
  if (!sbRemove->isEnabled()) return;
  const int id = SelectedID(dxMitGruppe);
  bool moved = false;
  // The mirror of the check in sbAddClick: the user is released only if he still belongs to the
  // selected group, so an assignment made elsewhere in the meantime stays.
  if (Operator->FindByID(id) && Operator->Gruppe == group) {
    Operator->Gruppe = 0;
    moved = Operator->WriteData() == TBaseResult::bcOK;
  }
  if (!moved) qdl::messageDlg(texts_.dataChanged, qdl::MsgDlgType::mtInformation, qdl::mbOK);
  ReloadAll();
  if (moved) SelectID(dxOhneGruppe, id);
  UpdateButtons();
}

bool TfmBenutzerVerwalten::eventFilter(QObject* watched, QEvent* event) {
  // Right click with exactly Ctrl and Alt unmasks the edit; it holds only what was typed here.
  if (watched == edOperatorPassword && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton &&
        mouse->modifiers() == (Qt::ControlModifier | Qt::AltModifier))
      edOperatorPassword->setEchoMode(QLineEdit::Normal);
  }
  // The click is not swallowed, so the edit still handles it as an ordinary right click.
  return QDialog::eventFilter(watched, event);
}

// Returns without a dialog or message when the rights carry no supervisor flag. Otherwise it
// blocks until the dialog is closed, and the dialog's destructor then saves its bounds.
void ShowUserAdmin(tBenutzerRechte& rights, const QString& Language) {
  if (!rights.Supervisor) return;
  TfmBenutzerVerwalten dialog;
  dialog.InitData(rights.Connection);
  // Case does not matter, so "ita" works as well. For other codes the German texts from the
  // constructor remain.
  if (Language.compare(QLatin1String("ITA"), Qt::CaseInsensitive) == 0) dialog.SetItalian();
  // The flag is inverted: names are forced to upper case exactly when they are not case sensitive.
  dialog.SetUpperCaseOperator(!rights.CaseSensitiveNames);
  dialog.exec();
}

#include "shell/fRechteVerwalten.h"

#include "base/uMessageDialogs.h"
#include "framework/sql/uSqlConditions.h"
#include "framework/ui/WidgetWindow.h"
#include "framework/ui/uScaleForm.h"
#include "shell/uBenutzerRechte.h"
#include "shell/uOperator.h"
#include "shell/uRechteTables.h"

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kFirstLock = TfmRechteVerwalten::dxRechteEnabled;

QString lockValue(const QTableWidgetItem* item) {
  return item && item->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
}

QTableWidgetItem* lockItem(const QString& value) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setCheckState(value == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
  return item;
}

QTableWidgetItem* rightsTextItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

}  // namespace

TfmRechteVerwalten::TfmRechteVerwalten(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmRechteVerwalten"));
  setWindowTitle(QStringLiteral("Rechteverwaltung"));
  resize(820, 520);
  auto* splitter = new QSplitter(this);
  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  Label1 = new QLabel(QStringLiteral("Aktionen"), left);
  Label1->setObjectName(QStringLiteral("Label1"));
  dxStructur = new QTreeWidget(left);
  dxStructur->setObjectName(QStringLiteral("dxStructur"));
  dxStructur->setColumnCount(3);
  dxStructur->setHeaderHidden(true);
  dxStructur->setColumnHidden(dxStructurID, true);
  dxStructur->setColumnHidden(dxStructurActionlist, true);
  leftLayout->addWidget(Label1);
  leftLayout->addWidget(dxStructur);
  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  Label2 = new QLabel(QStringLiteral("Rechte (angekreuzt heißt NICHT AKTIV)"), right);
  Label2->setObjectName(QStringLiteral("Label2"));
  dxRechte = new QTableWidget(0, dxRechtePrint + 1, right);
  dxRechte->setObjectName(QStringLiteral("dxRechte"));
  dxRechte->setHorizontalHeaderLabels(
      {QStringLiteral("ID"), QStringLiteral("BENUTZERGRUPPE_ID"), QStringLiteral("Benutzergruppe"),
       QStringLiteral("Deaktiviert"), QStringLiteral("Unsichtbar"), QStringLiteral("Neu"),
       QStringLiteral("Ändern"), QStringLiteral("Löschen"), QStringLiteral("Anzeigen"),
       QStringLiteral("Drucken")});
  dxRechte->setColumnHidden(dxRechteID, true);
  dxRechte->setColumnHidden(dxRechteBENUTZERGRUPPE_ID, true);
  dxRechte->setSelectionBehavior(QAbstractItemView::SelectRows);
  dxRechte->setSelectionMode(QAbstractItemView::SingleSelection);
  dxRechte->verticalHeader()->hide();
  rightLayout->addWidget(Label2);
  rightLayout->addWidget(dxRechte);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(splitter);

  connect(dxStructur, &QTreeWidget::currentItemChanged, this, [this] { dxStructurChangeNode(); });
  connect(dxRechte, &QTableWidget::cellClicked, this,
          [this](int row, int column) { ToggleRight(row, column); });
  FormCreate();
}

void TfmRechteVerwalten::FormCreate() {
  ScaleFormToScreen(this, 96, 16);
  dxStructur->clear();
}

void TfmRechteVerwalten::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (placed_) return;
  placed_ = true;
  qdl::restoreDialogPosition(this);
}

TfmRechteVerwalten::~TfmRechteVerwalten() { FormDestroy(); }

QTreeWidgetItem* TfmRechteVerwalten::AddNode(QTreeWidgetItem* parent, const QString& text, int id,
                                             const QString& kind) {
  const QStringList columns{text, QString::number(id), kind};
  return parent ? new QTreeWidgetItem(parent, columns) : new QTreeWidgetItem(dxStructur, columns);
}

void TfmRechteVerwalten::BuildStructure(QMenuBar* MainMenu, db::Connection* Connection) {
  Action = qdl::createRecord<TRechte_Action>(Connection);
  Sperre = qdl::createRecord<TRechte_Sperre>(Connection);
  Gruppe = qdl::createRecord<TRechte_Gruppe>(Connection);
  SaveErrorText = QStringLiteral("Beim Speichern der Berechtigung trat ein Fehler auf");
  menuActionIDs_.clear();
  for (bool row = Action->Open(QStringLiteral("ACTIONLIST = '1'"),
                               QStringLiteral("order by KATEGORIE, CAPTION"));
       row; row = Action->Next())
    menuActionIDs_.emplace(Action->VKey, Action->ID);
  Action->Close();

  dxStructur->clear();
  QTreeWidgetItem* menu = AddNode(nullptr, QStringLiteral("Menürechte"), 0, QString());
  if (MainMenu)
    for (QAction* item : MainMenu->actions()) AddMenuItem(menu, item);
  AddRightsRoot(QStringLiteral("Sonderrechte"), QStringLiteral("0"));
  AddRightsRoot(QStringLiteral("Datenzugriffsrechte"), QStringLiteral("2"));
  dxStructur->expandAll();
  dxStructur->setCurrentItem(menu);
  dxStructurChangeNode();
}

void TfmRechteVerwalten::AddMenuItem(QTreeWidgetItem* parent, QAction* item) {
  QMenu* sub = item->menu();
  if (item->isSeparator() || (item->text() == QLatin1String("-") && !sub)) return;
  // The rows' names are normalised; the lookup uses the same form.
  const auto found = menuActionIDs_.find(NormalizeActionName(item->objectName()));
  const int id = !item->objectName().isEmpty() && found != menuActionIDs_.end() ? found->second : 0;
  QTreeWidgetItem* node = AddNode(parent, StripAccelerator(item->text()), id, QStringLiteral("1"));
  if (sub)
    for (QAction* child : sub->actions()) AddMenuItem(node, child);
}

void TfmRechteVerwalten::AddRightsRoot(const QString& caption, const QString& kind) {
  QTreeWidgetItem* root = nullptr;
  QTreeWidgetItem* category = nullptr;
  QString previous;
  for (bool row = Action->Open(QStringLiteral("ACTIONLIST = '%1'").arg(kind),
                               QStringLiteral("order by KATEGORIE, CAPTION"));
       row; row = Action->Next()) {
    if (!root) root = AddNode(nullptr, caption, 0, QString());
    if (!category || Action->Kategorie != previous) {
      category = AddNode(root, Action->Kategorie, 0, QString());
      previous = Action->Kategorie;
    }
    AddNode(category, Action->Caption, Action->ID, Action->Actionlist);
  }
  Action->Close();
}

void TfmRechteVerwalten::SetItalian() {
  setWindowTitle(QStringLiteral("Gestione diritti utenti"));
  Label1->setText(QStringLiteral("Azioni"));
  Label2->setText(QStringLiteral("Diritti"));
  dxRechte->horizontalHeaderItem(dxRechteBenutzergruppe)->setText(QStringLiteral("Gruppo Nome"));
  dxRechte->horizontalHeaderItem(dxRechteEnabled)->setText(QStringLiteral("Disattivato"));
  dxRechte->horizontalHeaderItem(dxRechteVisible)->setText(QStringLiteral("Non visibile"));
}

void TfmRechteVerwalten::dxStructurChangeNode() {
  const QTreeWidgetItem* node = dxStructur->currentItem();
  CurrentActionID = node ? node->text(dxStructurID).toInt() : 0;
  const QString kind = node ? node->text(dxStructurActionlist) : QString();
  dxRechte->setRowCount(0);
  for (int column = kFirstLock; column <= dxRechtePrint; ++column)
    dxRechte->setColumnHidden(column, true);
  if (CurrentActionID <= 0 || !Gruppe) return;
  for (bool row = Gruppe->Open(QString(), QStringLiteral("order by VKEY")); row;
       row = Gruppe->Next()) {
    const int r = dxRechte->rowCount();
    dxRechte->insertRow(r);
    dxRechte->setItem(r, dxRechteID, rightsTextItem(QStringLiteral("0")));
    dxRechte->setItem(r, dxRechteBENUTZERGRUPPE_ID, rightsTextItem(QString::number(Gruppe->ID)));
    dxRechte->setItem(r, dxRechteBenutzergruppe, rightsTextItem(Gruppe->VKey));
    for (int column = kFirstLock; column <= dxRechtePrint; ++column)
      dxRechte->setItem(r, column, lockItem(QStringLiteral("0")));
  }
  Gruppe->Close();
  for (bool row = Sperre->Open(BuildSqlConditionInt(QStringLiteral("RECHTE_ACTION_ID"),
                                                    QStringLiteral("="), CurrentActionID));
       row; row = Sperre->Next()) {
    for (int r = 0; r < dxRechte->rowCount(); ++r) {
      if (dxRechte->item(r, dxRechteBENUTZERGRUPPE_ID)->text().toInt() != Sperre->RechteGruppeID)
        continue;
      dxRechte->item(r, dxRechteID)->setText(QString::number(Sperre->ID));
      const QString values[] = {Sperre->Enabled,       Sperre->Visible,       Sperre->UserCanNew,
                                Sperre->UserCanChange, Sperre->UserCanDelete, Sperre->UserCanView,
                                Sperre->UserCanPrint};
      for (int i = 0; i < 7; ++i) dxRechte->setItem(r, kFirstLock + i, lockItem(values[i]));
      break;
    }
  }
  Sperre->Close();
  dxRechte->setColumnHidden(dxRechteEnabled, kind == QLatin1String("2"));
  dxRechte->setColumnHidden(dxRechteVisible, kind != QLatin1String("1"));
  for (int column = dxRechteNew; column <= dxRechtePrint; ++column)
    dxRechte->setColumnHidden(column, kind != QLatin1String("2"));
  if (dxRechte->rowCount() > 0) dxRechte->setCurrentCell(0, dxRechteBenutzergruppe);
}

void TfmRechteVerwalten::ToggleRight(int row, int column) {
  if (row < 0 || row >= dxRechte->rowCount() || column < kFirstLock || column > dxRechtePrint ||
      dxRechte->isColumnHidden(column))
    return;
  std::array<QString, 7> values;
  for (int i = 0; i < 7; ++i)
    values[static_cast<std::size_t>(i)] = lockValue(dxRechte->item(row, kFirstLock + i));
  QString& toggled = values[static_cast<std::size_t>(column - kFirstLock)];
  toggled = toggled == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
  SaveRight(row, values);
}

void TfmRechteVerwalten::SaveRight(int row, const std::array<QString, 7>& values) {
  const int id = dxRechte->item(row, dxRechteID)->text().toInt();
  bool loaded = true;
  if (id < 1)
    Sperre->Reset();
  else
    loaded = Sperre->FindByID(id);
  TBaseResult code = TBaseResult::bcRecordChanged;
  if (loaded) {
    Sperre->RechteGruppeID = dxRechte->item(row, dxRechteBENUTZERGRUPPE_ID)->text().toInt();
    Sperre->RechteActionID = CurrentActionID;
    Sperre->Enabled = values[0];
    Sperre->Visible = values[1];
    Sperre->UserCanNew = values[2];
    Sperre->UserCanChange = values[3];
    Sperre->UserCanDelete = values[4];
    Sperre->UserCanView = values[5];
    Sperre->UserCanPrint = values[6];
    code = Sperre->WriteData();
  }
  if (code != TBaseResult::bcOK) {
    // The row keeps what is stored: its ID and its values.
    qdl::messageDlg(SaveErrorText, qdl::MsgDlgType::mtError, qdl::mbOK);
    return;
  }
  for (int i = 0; i < 7; ++i)
    dxRechte->setItem(row, kFirstLock + i, lockItem(values[static_cast<std::size_t>(i)]));
  dxRechte->item(row, dxRechteID)->setText(QString::number(Sperre->ID));
}

void TfmRechteVerwalten::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (Sperre) {
    QStringList conditions;
    for (const char* column : {"enabled", "visible", "usercannew", "usercanchange", "usercandelete",
                               "usercanview", "usercanprint"})
      conditions << QLatin1String(column) + QStringLiteral(" = '0'");
    Sperre->DeleteWhere(conditions.join(QStringLiteral(" AND ")));
  }
  qdl::saveDialogBounds(this);
}

void ShowRightsAdmin(tBenutzerRechte& rights, QMenuBar* MainMenu, const QString& Language) {
  if (!rights.Supervisor) return;
  TfmRechteVerwalten dialog;
  dialog.BuildStructure(MainMenu, rights.Connection);
  if (Language.compare(QLatin1String("ITA"), Qt::CaseInsensitive) == 0) dialog.SetItalian();
  dialog.exec();
}

// The operator's button bar on a real embedded database: seeding a new operator's bar, the
// placement in wrapping rows, buttons that follow their actions, shortened captions, and the
// dialog in which the operator arranges the bar.

#include "framework/data/uBaseConfig.h"
#include "shell/fSpeedMenuConfig.h"
#include "shell/uBenutzerRechte.h"
#include "tests/shell/RightsTestSupport.h"

#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QToolButton>

namespace test_rights_button_bar {

using namespace rightstest;

class RightsButtonBar : public RightsDatabase {
 protected:
  void SetUp() override {
    RightsDatabase::SetUp();
    rights_ = std::make_unique<tBenutzerRechte>(connection_.get());
    rights_->OperatorID = 7;
    form_ = std::make_unique<QWidget>();
    form_->setObjectName(QStringLiteral("fmMain"));
    panel_ = new QWidget(form_.get());
    panel_->setObjectName(QStringLiteral("paSpeedButtons"));
    for (const char* name : {"acEins", "acZwei", "acDrei", "acVier", "acFuenf"})
      actions_ << Action(QString::fromLatin1(name), QString::fromLatin1(name).mid(2));
    rights_->SyncActions(actions_);
  }
  void TearDown() override {
    BaseConfig.NormalMenuStyle = false;
    form_.reset();
    RightsDatabase::TearDown();
  }

  QAction* Action(const QString& name, const QString& caption) {
    auto* action = new QAction(caption, form_.get());
    action->setObjectName(name);
    return action;
  }

  // The operator's bar: action names ("-" a separator) with optional replacement captions.
  void Bar(const QStringList& names, const QStringList& captions = {}) {
    auto row = qdl::createRecord<TRechte_Speedmenu>(connection_.get());
    auto action = qdl::createRecord<TRechte_Action>(connection_.get());
    for (int i = 0; i < names.size(); ++i) {
      int id = -1;
      if (names[i] != QLatin1String("-"))
        id = action->FindFirst(QStringLiteral("VKEY = '%1'").arg(NormalizeActionName(names[i])))
                 ? action->ID
                 : 0;
      row->Reset();
      row->OperatorID = 7;
      row->RechteActionID = id;
      row->Reihenfolge = i;
      row->Ersatzbeschreibung = captions.value(i);
      ASSERT_EQ(row->WriteData(), TBaseResult::bcOK);
    }
  }

  // "x,y" of each entry, "gap" for a separator drawn as a gap.
  QStringList Places() {
    QStringList places;
    for (const auto& control : rights_->GetBarControlList(panel_))
      places << (control ? QStringLiteral("%1,%2").arg(control->x()).arg(control->y())
                         : QStringLiteral("gap"));
    return places;
  }

  QToolButton* Button(int index) {
    return qobject_cast<QToolButton*>(rights_->GetBarControlList(panel_).at(index).data());
  }

  // The texts of a list's items.
  static QStringList Texts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
    return texts;
  }

  static void Select(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->setCurrentItem(found.first());
  }

  // The operator's rows as "name|position|caption", in the bar's order.
  QStringList StoredBar() {
    auto query = connection_->prepare(QStringLiteral(
        "select coalesce(a.VKEY, s.RECHTE_ACTION_ID), s.REIHENFOLGE, s.ERSATZBESCHREIBUNG from "
        "RECHTE_SPEEDMENU s left join RECHTE_ACTION a on a.ID = s.RECHTE_ACTION_ID where "
        "s.OPERATOR_ID = 7 order by s.REIHENFOLGE, s.ID"));
    query->open();
    QStringList rows;
    while (query->next())
      rows << QStringLiteral("%1|%2|%3")
                  .arg(query->value(0).toString(), query->value(1).toString(),
                       query->value(2).toString());
    query->close();
    return rows;
  }

  std::unique_ptr<tBenutzerRechte> rights_;
  std::unique_ptr<QWidget> form_;
  QWidget* panel_ = nullptr;
  TActionList actions_;
};

TEST_F(RightsButtonBar, NewOperatorIsSeededFromTheDefaults) {
  BaseConfig.NormalMenuStyle = true;
  panel_->resize(300, 66);
  const QStringList defaults{QStringLiteral("acDrei"), QStringLiteral("-"),
                             QStringLiteral("acEins"), QStringLiteral("acFehlt")};
  rights_->BuildButtonBar(actions_, panel_, defaults, QIcon());
  EXPECT_EQ(Places(),
            (QStringList{QStringLiteral("6,6"), QStringLiteral("gap"), QStringLiteral("78,6")}));
  EXPECT_EQ(Button(0)->defaultAction(), actions_[2]);
  auto query = connection_->prepare(QStringLiteral(
      "select count(*), sum(REIHENFOLGE), sum(case when RECHTE_ACTION_ID = -1 then 1 else 0 "
      "end), sum(case when RECHTE_ACTION_ID = 0 then 1 else 0 end) from RECHTE_SPEEDMENU where "
      "OPERATOR_ID = 7"));
  query->open();
  ASSERT_TRUE(query->next());
  EXPECT_EQ(query->value(0).toInt(), 4);
  EXPECT_EQ(query->value(1).toInt(), 0);
  EXPECT_EQ(query->value(2).toInt(), 1);
  EXPECT_EQ(query->value(3).toInt(), 1);  // an unknown action keeps its row
  query->close();
  // A second build reads the rows in the order of their IDs; nothing is seeded again.
  rights_->BuildButtonBar(actions_, panel_, defaults, QIcon());
  EXPECT_EQ(Places().size(), 3);
  EXPECT_EQ(Button(0)->defaultAction(), actions_[2]);
}

TEST_F(RightsButtonBar, PlacesButtonsInWrappingRows) {
  const struct {
    const char* name;
    bool normal;
    int width;
    QStringList bar;
    QStringList places;
  } cases[] = {
      {"five buttons in 300",
       true,
       300,
       {"acEins", "acZwei", "acDrei", "acVier", "acFuenf"},
       {"6,6", "70,6", "134,6", "198,6", "6,66"}},
      {"flat separator line stands 3 into its gap",
       false,
       300,
       {"acEins", "-", "acZwei"},
       {"6,6", "73,6", "78,6"}},
      {"normal separator is an empty gap",
       true,
       300,
       {"acEins", "-", "acZwei"},
       {"6,6", "gap", "78,6"}},
      {"width 60 keeps its first row", true, 60, {"acEins", "acZwei"}, {"6,6", "6,66"}},
      {"width 13 keeps its first row", false, 13, {"-", "acEins"}, {"9,6", "6,66"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    database_.execute(QStringLiteral("delete from RECHTE_SPEEDMENU"));
    BaseConfig.NormalMenuStyle = c.normal;
    panel_->setMinimumHeight(0);
    panel_->resize(c.width, 66);
    Bar(c.bar);
    rights_->BuildButtonBar(actions_, panel_, {}, QIcon());
    EXPECT_EQ(Places(), c.places);
    const int rows = c.places.last().endsWith(QLatin1String(",66")) ? 2 : 1;
    EXPECT_GE(panel_->height(), 6 + rows * 60);  // the panel holds its rows
  }
}

TEST_F(RightsButtonBar, ButtonsFollowTheirActions) {
  panel_->resize(400, 66);
  actions_[0]->setVisible(false);  // hidden by the rights: no button
  actions_[1]->setEnabled(false);
  Bar({QStringLiteral("acEins"), QStringLiteral("acZwei"), QStringLiteral("acDrei")});
  rights_->BuildButtonBar(actions_, panel_, {}, QIcon());
  ASSERT_EQ(Places().size(), 2);
  EXPECT_FALSE(Button(0)->isEnabled());
  EXPECT_FALSE(Button(0)->isHidden());
  actions_[2]->setVisible(false);
  EXPECT_TRUE(Button(1)->isHidden());
  rights_->ArrangeButtonBar(panel_);
  EXPECT_TRUE(Button(1)->isHidden());
  actions_[2]->setVisible(true);
  EXPECT_FALSE(Button(1)->isHidden());
}

TEST_F(RightsButtonBar, CaptionsShowWholeUpToAWidthAndAnAmpersandAsItself) {
  panel_->resize(1200, 66);
  actions_[0]->setText(QStringLiteral("Mitgliedschaftsdaten"));
  actions_[1]->setText(QStringLiteral("Kauf && Verkauf"));
  actions_[2]->setText(QStringLiteral("&Ab"));
  actions_[4]->setText(QStringLiteral(
      "Übersicht der Ferienaufenthaltteilnehmer und der Ferienaufenthaltbetreuer im Jahr"));
  Bar({QStringLiteral("acEins"), QStringLiteral("acZwei"), QStringLiteral("acDrei"),
       QStringLiteral("acVier"), QStringLiteral("acFuenf")},
      {QString(), QString(), QString(), QStringLiteral("A&B")});
  rights_->BuildButtonBar(actions_, panel_, {}, QIcon());
  const QFontMetrics metrics(panel_->font());
  const auto shown = [](const QToolButton* button) {
    return QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
  };
  ASSERT_EQ(Places().size(), 5);
  // A caption of the usual length stands whole, on a button as wide as it needs.
  EXPECT_EQ(shown(Button(0)), QStringLiteral("Mitgliedschaftsdaten"));
  EXPECT_GE(Button(0)->width(), Button(0)->sizeHint().width());
  EXPECT_GT(Button(0)->width(), 64);
  EXPECT_EQ(Button(1)->x(), Button(0)->x() + Button(0)->width());  // the next one follows it
  EXPECT_EQ(Button(2)->width(), 64);  // a short caption keeps the usual width
  EXPECT_EQ(Button(0)->toolTip(), QStringLiteral("Mitgliedschaftsdaten"));
  EXPECT_EQ(Button(1)->toolTip(), QStringLiteral("Kauf & Verkauf"));
  EXPECT_EQ(shown(Button(1)), QStringLiteral("Kauf & Verkauf"));
  EXPECT_FALSE(QString(Button(1)->text()).remove(QStringLiteral("&&")).contains(u'&'));
  EXPECT_EQ(shown(Button(2)), QStringLiteral("Ab"));
  EXPECT_EQ(shown(Button(3)), QStringLiteral("A&B"));  // the replacement caption
  EXPECT_EQ(Button(3)->toolTip(), QStringLiteral("Vier"));
  // Only a caption beyond any button's reasonable width is shortened, by the "..." rule.
  EXPECT_TRUE(shown(Button(4)).endsWith(QLatin1String("...")));
  EXPECT_LE(metrics.horizontalAdvance(shown(Button(4))), 200);
  EXPECT_TRUE(Button(4)->toolTip().endsWith(QLatin1String("im Jahr")));
  // A change of the action keeps the bar's caption.
  actions_[3]->setEnabled(false);
  EXPECT_EQ(shown(Button(3)), QStringLiteral("A&B"));
}

// The dialog offers what the operator may use (the separator first, the rest sorted without
// regard to case, "(*) " marking an image), shows the bar as stored and stores it as arranged:
// separators any number of times, the order, and captions of the buttons' own.
TEST_F(RightsButtonBar, DialogStoresTheBarAsArranged) {
  QPixmap image(16, 16);
  image.fill(Qt::red);
  actions_[1]->setIcon(QIcon(image));
  actions_[3]->setEnabled(false);  // not offered, and its stored button goes with the save
  actions_ << Action(QStringLiteral("acGroß"), QStringLiteral("&Groß"))
           << Action(QStringLiteral("acAlpha"), QStringLiteral("alpha"));
  rights_->SyncActions(actions_);
  Bar({QStringLiteral("acDrei"), QStringLiteral("-"), QStringLiteral("acGroß"),
       QStringLiteral("acVier")},
      {QString(), QString(), QStringLiteral("Gross"), QString()});

  TfmSpeedMenuConfig dialog;
  dialog.LoadConfiguration(actions_, 7, connection_.get());
  const QString separator = TfmSpeedMenuConfig::SeparatorText();
  EXPECT_EQ(Texts(dialog.lbUse),
            (QStringList{QStringLiteral("Drei"), separator, QStringLiteral("Groß")}));
  EXPECT_EQ(Texts(dialog.lbAvail),
            (QStringList{separator, QStringLiteral("(*) Zwei"), QStringLiteral("alpha"),
                         QStringLiteral("Eins"), QStringLiteral("Fuenf")}));
  Select(dialog.lbUse, QStringLiteral("Groß"));
  EXPECT_EQ(dialog.edErsatztext->text(), QStringLiteral("Gross"));
  Select(dialog.lbUse, separator);
  EXPECT_FALSE(dialog.edErsatztext->isEnabled());

  Select(dialog.lbAvail, QStringLiteral("Eins"));
  dialog.sbAddClick();
  dialog.edErsatztext->setText(QStringLiteral("Erste"));
  dialog.edErsatztextExit();
  dialog.lbAvail->setCurrentRow(0);
  dialog.sbAddClick();
  dialog.sbAddClick();
  EXPECT_EQ(dialog.lbAvail->item(0)->text(), separator);  // still on offer
  EXPECT_TRUE(dialog.edErsatztext->text().isEmpty());     // a separator has no caption
  dialog.sbUpClick();
  dialog.sbUpClick();
  EXPECT_EQ(dialog.lbUse->currentRow(), 3);
  Select(dialog.lbUse, QStringLiteral("Drei"));
  dialog.sbRemoveClick();
  EXPECT_TRUE(dialog.lbAvail->findItems(QStringLiteral("Drei"), Qt::MatchExactly).size() == 1);
  EXPECT_EQ(Texts(dialog.lbUse), (QStringList{separator, QStringLiteral("Groß"), separator,
                                              QStringLiteral("Eins"), separator}));
  dialog.lbUse->setCurrentRow(3);
  dialog.sbDownClick();
  EXPECT_FALSE(dialog.sbDown->isEnabled());

  dialog.sbOKClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialogs_->texts.isEmpty()) << dialogs_->texts.join(u'\n').toStdString();
  EXPECT_EQ(StoredBar(), (QStringList{QStringLiteral("-1|0|"), QStringLiteral("ACGROß|1|Gross"),
                                      QStringLiteral("-1|2|"), QStringLiteral("-1|3|"),
                                      QStringLiteral("ACEINS|4|Erste")}));

  BaseConfig.NormalMenuStyle = true;
  panel_->resize(400, 66);
  rights_->BuildButtonBar(actions_, panel_, {}, QIcon());
  EXPECT_EQ(Places(),
            (QStringList{QStringLiteral("gap"), QStringLiteral("14,6"), QStringLiteral("gap"),
                         QStringLiteral("gap"), QStringLiteral("94,6")}));
  EXPECT_EQ(Button(1)->text(), QStringLiteral("Gross"));
  EXPECT_EQ(Button(4)->text(), QStringLiteral("Erste"));
}

// Old rows go only together with the new ones being stored: a row the table refuses (a
// caption longer than its column) leaves the stored bar as it was, and the dialog says so.
TEST_F(RightsButtonBar, FailedSaveKeepsTheStoredBar) {
  Bar({QStringLiteral("acEins"), QStringLiteral("-"), QStringLiteral("acZwei")},
      {QStringLiteral("Erste")});
  const QStringList stored = StoredBar();
  ASSERT_EQ(stored.size(), 3);
  TfmSpeedMenuConfig dialog;
  dialog.LoadConfiguration(actions_, 7, connection_.get());
  Select(dialog.lbUse, QStringLiteral("Zwei"));
  dialog.edErsatztext->setText(QString(101, u'x'));
  dialog.edErsatztextExit();
  dialog.sbOKClick();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(dialogs_->texts.size(), 1);
  EXPECT_TRUE(dialogs_->texts[0].startsWith(
      QStringLiteral("Die Schaltflächen konnten nicht gespeichert werden.")));
  EXPECT_EQ(StoredBar(), stored);
}

TEST_F(RightsButtonBar, ShowButtonBarConfigTellsWhetherTheBarWasStored) {
  const struct {
    const char* language;
    bool save;
    const char* title;
    const char* ok;
  } cases[] = {
      {"ita", true, "Configurazione", "&Salva"},
      {"DEU", false, "Konfiguration", "&Speichern"},
  };
  Bar({QStringLiteral("acEins")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    QStringList seen;
    OnNextModal([&](QWidget* window) {
      auto* dialog = qobject_cast<TfmSpeedMenuConfig*>(window);
      ASSERT_NE(dialog, nullptr);
      seen << dialog->windowTitle() << dialog->sbOK->text() << Texts(dialog->lbUse);
      // Saving an empty bar shows that a saved choice really is stored.
      dialog->lbUse->setCurrentRow(0);
      dialog->sbRemoveClick();
      if (c.save)
        dialog->sbOKClick();
      else
        dialog->sbCancelClick();
    });
    const bool stored = rights_->ShowButtonBarConfig(actions_, QString::fromLatin1(c.language));
    EXPECT_EQ(stored, c.save);
    EXPECT_EQ(seen, (QStringList{QString::fromUtf8(c.title), QString::fromUtf8(c.ok),
                                 QStringLiteral("Eins")}));
    EXPECT_EQ(StoredBar().size(), c.save ? 0 : 1);
    database_.execute(QStringLiteral("delete from RECHTE_SPEEDMENU"));
    Bar({QStringLiteral("acEins")});
  }
}

}  // namespace test_rights_button_bar

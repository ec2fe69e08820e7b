// The operator's button bar on a real embedded database: seeding a new operator's bar, the
// placement in wrapping rows, buttons that follow their actions, and shortened captions.

#include "framework/data/uBaseConfig.h"
#include "shell/uBenutzerRechte.h"
#include "tests/shell/RightsTestSupport.h"

#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QFrame>
#include <QtWidgets/QToolButton>

namespace {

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

TEST_F(RightsButtonBar, CaptionsAreShortenedAndShowAnAmpersandAsItself) {
  panel_->resize(400, 66);
  actions_[0]->setText(QStringLiteral("Mitgliedschaftsdaten"));
  actions_[1]->setText(QStringLiteral("Kauf && Verkauf"));
  actions_[2]->setText(QStringLiteral("&Ab"));
  Bar({QStringLiteral("acEins"), QStringLiteral("acZwei"), QStringLiteral("acDrei"),
       QStringLiteral("acVier")},
      {QString(), QString(), QString(), QStringLiteral("A&B")});
  rights_->BuildButtonBar(actions_, panel_, {}, QIcon());
  const QFontMetrics metrics(panel_->font());
  const auto shown = [](const QToolButton* button) {
    return QString(button->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
  };
  ASSERT_EQ(Places().size(), 4);
  EXPECT_TRUE(shown(Button(0)).endsWith(QLatin1String("...")));
  EXPECT_LE(metrics.horizontalAdvance(shown(Button(0))), 60);
  EXPECT_EQ(Button(0)->toolTip(), QStringLiteral("Mitgliedschaftsdaten"));
  EXPECT_EQ(Button(1)->toolTip(), QStringLiteral("Kauf & Verkauf"));
  EXPECT_TRUE(shown(Button(1)).startsWith(QLatin1String("Kauf & ")));
  EXPECT_FALSE(QString(Button(1)->text()).remove(QStringLiteral("&&")).contains(u'&'));
  EXPECT_EQ(shown(Button(2)), QStringLiteral("Ab"));
  EXPECT_EQ(shown(Button(3)), QStringLiteral("A&B"));  // the replacement caption
  EXPECT_EQ(Button(3)->toolTip(), QStringLiteral("Vier"));
  // A change of the action keeps the bar's caption.
  actions_[3]->setEnabled(false);
  EXPECT_EQ(shown(Button(3)), QStringLiteral("A&B"));
}

}  // namespace

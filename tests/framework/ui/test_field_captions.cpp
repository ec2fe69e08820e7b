// The caption a refused save names a field by: its buddy label, the label named like it, the label
// left of its cell in a grid (also from a nested row) or form layout, a button's own text.

#include "framework/ui/FieldCaptions.h"
#include "tests/framework/ui/WidgetTestSupport.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace test_field_captions {

QLineEdit* edit(QWidget* parent, const char* name) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  return field;
}

TEST(BaseFormsFieldCaptions, EachWayALabelNamesItsField) {
  TestApplication();
  QWidget window;
  auto* top = new QVBoxLayout(&window);
  auto* gridPanel = new QWidget(&window);
  top->addWidget(gridPanel);
  auto* grid = new QGridLayout(gridPanel);
  grid->addWidget(new QLabel(QStringLiteral("Plz - Ort:"), gridPanel), 0, 0);
  auto* row = new QHBoxLayout;
  QLineEdit* plz = edit(gridPanel, "edPlz");
  QLineEdit* ort = edit(gridPanel, "edOrt");
  row->addWidget(plz);
  row->addWidget(ort);
  grid->addLayout(row, 0, 1);
  auto* named = new QLabel(QStringLiteral("Sprache"), gridPanel);
  named->setObjectName(QStringLiteral("laSprache_id"));
  grid->addWidget(named, 1, 2);
  QLineEdit* sprache = edit(gridPanel, "edSprache_ID");
  grid->addWidget(sprache, 1, 0);  // left of its label: found by the label's name
  QLineEdit* lone = edit(gridPanel, "edLone");
  grid->addWidget(lone, 2, 1);

  auto* formPanel = new QWidget(&window);
  top->addWidget(formPanel);
  auto* form = new QFormLayout(formPanel);
  QLineEdit* name = edit(formPanel, "edName");
  form->addRow(QStringLiteral("&Name"), name);
  auto* buddy = new QLabel(QStringLiteral("Telefon"), formPanel);
  QLineEdit* phone = edit(formPanel, "edNummer");
  buddy->setBuddy(phone);
  form->addRow(new QLabel(QStringLiteral("Falsch"), formPanel), phone);
  auto* active = new QCheckBox(QStringLiteral("&Aktiv"), formPanel);
  form->addRow(active);

  const std::pair<QWidget*, const char*> cases[] = {
      {plz, "Plz - Ort"}, {ort, "Plz - Ort"}, {sprache, "Sprache"}, {name, "Name"},
      {phone, "Telefon"}, {active, "Aktiv"},  {lone, ""},
  };
  for (const auto& [field, caption] : cases)
    EXPECT_EQ(qdl::fieldCaption(field), QString::fromUtf8(caption))
        << field->objectName().toStdString();
}

}  // namespace test_field_captions

#pragma once
// What the shell's widget tests share: their application object and a check of their forms.

#include "framework/data/uFormInterfaces.h"

#include <QtCore/QStringList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <map>

namespace shelltest {

inline QApplication& TestApplication() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return *qobject_cast<QApplication*>(QApplication::instance());
}

// Each form class opens through the form registry under its own class name and carries the
// named components.
inline void ExpectFormsCarry(const std::map<QString, QStringList>& components) {
  for (const auto& [formClass, names] : components) {
    SCOPED_TRACE(formClass.toStdString());
    qdl::BaseForm* form = qdl::FormRegistry::Instance().Create(formClass);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FormClassName(), formClass);
    auto* widget = dynamic_cast<QWidget*>(form);
    ASSERT_NE(widget, nullptr);
    for (const QString& name : names)
      EXPECT_NE(widget->findChild<QWidget*>(name), nullptr) << name.toStdString();
    delete widget;
  }
}

}  // namespace shelltest

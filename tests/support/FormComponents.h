#pragma once
// The check every window test of an area makes once: each form class opens through the form
// registry under its own class name and carries the named components (widgets or actions).

#include "framework/data/uFormInterfaces.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <map>

namespace testsupport {

inline void expectFormsCarry(const std::map<QString, QStringList>& components) {
  for (const auto& [formClass, names] : components) {
    SCOPED_TRACE(formClass.toStdString());
    qdl::BaseForm* form = qdl::FormRegistry::Instance().Create(formClass);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FormClassName(), formClass);
    auto* widget = dynamic_cast<QWidget*>(form);
    ASSERT_NE(widget, nullptr);
    for (const QString& name : names)
      EXPECT_NE(widget->findChild<QObject*>(name), nullptr) << name.toStdString();
    delete widget;
  }
}

}  // namespace testsupport

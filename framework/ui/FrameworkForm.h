#pragma once
// A window that serves a record class through one of the data framework's form interfaces
// (qdl::EditForm, qdl::SearchForm): what every such window answers alike. `Window` is the
// window base it builds on, `Form` the interface.

#include "framework/data/uBaseParameters.h"
#include "framework/ui/fBase.h"

#include <QtCore/QString>

#include <memory>
#include <utility>

namespace qdl {

template <class Window, class Form>
class FrameworkForm : public Window, public Form {
 public:
  using Window::Window;

  // The class name of the most derived window, which stored data is keyed by.
  QString FormClassName() const override {
    return QString::fromLatin1(this->metaObject()->className());
  }
  void SetStartParameters(std::unique_ptr<TBaseParameters> parameters, bool createdNow) override {
    this->SetStartParameters(std::move(parameters),
                             createdNow ? FormCreation::CreatedNow : FormCreation::Existing);
  }
  using Window::SetStartParameters;
  bool FreesItselfWhenModal() const override { return true; }
};

}  // namespace qdl

#pragma once
// The form classes of the form framework, registered with qdl::FormRegistry by the program at
// start, so that record objects open their windows by class name.

#include "framework/data/uFormInterfaces.h"

namespace qdl {

// A window of class Form, created and set up (FormCreate) as the registry hands it out.
template <class Form>
BaseForm* createForm() {
  auto* form = new Form;
  form->FormCreate();
  return form;
}

// Registers TfmBaseEdit and TfmBaseEditMaster.
void registerBaseForms();

}  // namespace qdl

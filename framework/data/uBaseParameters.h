#pragma once
// Start parameters handed to a framework window (search list, edit window, overview, report
// dialog). Windows derive the parameters they need; a window that receives them owns them.

class TBaseParameters {
 public:
  virtual ~TBaseParameters() = default;
};

#pragma once
// What the care service's billing sheet and fee note are printed for: the service reports of a
// period, which of them and whether only the sums.

#include <QtCore/QDate>

namespace qdl {

struct CarePrintChoice {
  QDate Von;
  QDate Bis;
  // 0 "Alle", 1 "nur nicht abgerechnete", 2 "nur abgerechnete".
  int Drucken = 1;
  bool NurSummen = false;
};

}  // namespace qdl

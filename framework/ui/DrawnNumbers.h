#pragma once
// Numbers an edit window draws at the save for fields left below 1 (a running key, a number of
// the year). A save that meets a drawn number another seat took meanwhile draws afresh; a save
// that fails leaves the field empty again, so that the next click draws afresh instead of
// offering a number that may be taken by then.

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

namespace qdl {

class DrawnNumber {
 public:
  // `value` reads the field, `show` writes a number into the field and the record, `next` reads
  // the next free number (raising when it cannot).
  DrawnNumber(std::function<int()> value, std::function<void(int)> show, std::function<int()> next);

  // At the save: a field below 1 takes the next free number.
  void DrawIfEmpty();
  // The save met a taken key: the next free number again; true when it differs from the drawn
  // one (else the number was not what clashed).
  bool DrawAfresh();
  // The save failed: the field shows what it showed before the draw.
  void Undraw();
  // A new save starts; nothing is drawn yet.
  void Reset() { drawn_ = false; }

  bool Drawn() const { return drawn_; }
  int Number() const { return number_; }

 private:
  std::function<int()> value_;
  std::function<void(int)> show_;
  std::function<int()> next_;
  bool drawn_ = false;
  int number_ = 0;
  int before_ = 0;
};

// The drawn numbers of one window.
class DrawnNumbers {
 public:
  DrawnNumber& Add(std::function<int()> value, std::function<void(int)> show,
                   std::function<int()> next);
  void Reset();
  // Draws every drawn number afresh; true when one of them changed.
  bool DrawAfresh();
  void Undraw();
  // The numbers drawn for this save.
  QList<int> Numbers() const;

 private:
  std::vector<std::unique_ptr<DrawnNumber>> numbers_;
};

// "Die Nummer 12 wurde inzwischen an einem anderen Arbeitsplatz vergeben. ..." for the numbers
// another seat took while the window saved.
QString numbersTakenMessage(const QList<int>& numbers);

}  // namespace qdl

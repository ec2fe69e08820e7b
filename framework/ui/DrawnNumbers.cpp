/*
 * Draws free numbers for empty fields during a save and takes them back when the save fails. One
 * save runs through DrawIfEmpty, then DrawAfresh for each clash, and Undraw on failure. The drawn
 * flag ties these together: a number the user entered is neither redrawn nor cleared.
 */
#include "framework/ui/DrawnNumbers.h"

#include <QtCore/QStringList>

namespace qdl {

DrawnNumber::DrawnNumber(std::function<int()> value, std::function<void(int)> show,
                         std::function<int()> next)
    : value_(std::move(value)), show_(std::move(show)), next_(std::move(next)) {}

void DrawnNumber::DrawIfEmpty() {
  drawn_ = false;
  const int current = value_();
  if (current >= 1) return;
  number_ = next_();
  // With 0 in the field and 12 as the next number, the field shows 12. A fresh draw may make it
  // 13, but the remembered 0 stays, and Undraw writes that back.
  before_ = current;
  show_(number_);
  // Set last: if reading the next number raises, nothing counts as drawn.
  drawn_ = true;
}

bool DrawnNumber::DrawAfresh() {
  if (!drawn_) return false;
  const int next = next_();
  if (next == number_) return false;
  number_ = next;
  show_(number_);
  return true;
}

void DrawnNumber::Undraw() {
  if (!drawn_) return;
  show_(before_);
  drawn_ = false;
}

DrawnNumber& DrawnNumbers::Add(std::function<int()> value, std::function<void(int)> show,
                               std::function<int()> next) {
  // Each number is allocated by itself, so the returned reference stays valid when the vector
  // grows.
  numbers_.push_back(
      std::make_unique<DrawnNumber>(std::move(value), std::move(show), std::move(next)));
  return *numbers_.back();
}

void DrawnNumbers::Reset() {
  for (const auto& number : numbers_) number->Reset();
}

bool DrawnNumbers::DrawAfresh() {
  bool changed = false;
  // The call stands left of the "or", so the remaining numbers are drawn afresh even after one has
  // changed.
  for (const auto& number : numbers_) changed = number->DrawAfresh() || changed;
  return changed;
}

void DrawnNumbers::Undraw() {
  for (const auto& number : numbers_) number->Undraw();
}

QList<int> DrawnNumbers::Numbers() const {
  QList<int> drawn;
  for (const auto& number : numbers_)
    if (number->Drawn()) drawn << number->Number();
  return drawn;
}

QString numbersTakenMessage(const QList<int>& numbers) {
  QStringList texts;
  for (int number : numbers) texts << QString::number(number);
  const QString head =
      numbers.size() == 1
          ? QStringLiteral("Die Nummer %1 wurde inzwischen an einem anderen Arbeitsplatz vergeben.")
          : QStringLiteral(
                "Die Nummern %1 wurden inzwischen an einem anderen Arbeitsplatz vergeben.");
  // The numbers 12 and 13 give "Die Nummern 12, 13 wurden ...".
  return head.arg(texts.join(QStringLiteral(", "))) +
         QStringLiteral(
             " Speichern Sie bitte erneut; dabei wird die nächste freie Nummer "
             "vergeben.");
}

}  // namespace qdl

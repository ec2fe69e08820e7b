#pragma once
// The helpers of all courses ("Übersicht Kursbetreuer"): one row per helper of a course with the
// course, the helper's role and fee per unit and the person's address.

#include "courses/CoursePeopleOverview.h"

#include <QtCore/QHash>

class TFunktion;

class TfmKurs_BetreuerUebersicht : public qdl::CoursePeopleOverview {
  Q_OBJECT

 public:
  explicit TfmKurs_BetreuerUebersicht(QWidget* parent = nullptr);
  ~TfmKurs_BetreuerUebersicht() override;

  std::unique_ptr<TFunktion> Funktion;

 protected:
  QString PeopleSql(const QString& where) const override;
  QVariant PickValue(const QString& field, const QVariant& source) override;
  void StartRows() override;

 private:
  // The role keys by ID, looked up once per run.
  QHash<int, QString> roles_;
};

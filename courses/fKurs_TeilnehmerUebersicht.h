#pragma once
// The participants of all courses ("Übersicht Kursteilnehmer"): one row per participant of a
// course with the course and the person's address; filtered also by the course type.

#include "courses/CoursePeopleOverview.h"

class TfmKurs_TeilnehmerUebersicht : public qdl::CoursePeopleOverview {
  Q_OBJECT

 public:
  explicit TfmKurs_TeilnehmerUebersicht(QWidget* parent = nullptr);
  ~TfmKurs_TeilnehmerUebersicht() override;

 protected:
  QString PeopleSql(const QString& where) const override;
};

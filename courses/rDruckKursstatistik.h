#pragma once
// The course statistics: the costs of the courses against their takings for a period, per
// helper, course and centre, in one of three layouts (detailed, per course, per centre). The
// report writes nothing back.

#include "courses/CourseReportStart.h"
#include "courses/CourseStatistics.h"

#include <memory>

class QGroupBox;
class TKursBuffer;
class TZentrumBuffer;

namespace qdl {
template <class Buffer>
class PrefetchBuffer;
}

namespace Ui {
class TrptDruckKursstatistik;
}

class TrptDruckKursstatistik : public qdl::CourseReportStart {
  Q_OBJECT

 public:
  explicit TrptDruckKursstatistik(QWidget* parent = nullptr);
  ~TrptDruckKursstatistik() override;

  void InitForm() override;
  report::Report* BuildReport(bool& buildAgain, QString& reportFileName) override;

  // 0 detailed, 1 per course, 2 per centre.
  int Listenart() const;
  void SetListenart(int index);
  // The label printed under the title.
  QString FilterText() const;

  QGroupBox* rgListenart = nullptr;
  // The tables of the last build.
  qdl::CourseStatistics Statistics;

 private:
  std::unique_ptr<Ui::TrptDruckKursstatistik> ui;
  std::unique_ptr<qdl::PrefetchBuffer<TKursBuffer>> kurse_;
  std::unique_ptr<qdl::PrefetchBuffer<TZentrumBuffer>> zentren_;
  std::unique_ptr<report::Report> report_;
};

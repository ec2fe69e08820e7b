#pragma once
// The six kinds of certificates an address keeps (fire safety, defibrillator, first aid,
// occupational medicine, work safety, criminal-record extracts). Each kind has its table; every
// row holds the day it was attended or issued and the day it is valid until, from which the
// address keeps its latest due date per kind.

#include "framework/data/uBaseDetail.h"

#include <QtCore/QDate>

namespace qdl {

// What all certificate rows hold; each class lists the columns its table has.
class AddressCertificate : public TBaseDetail {
 public:
  using TBaseDetail::TBaseDetail;

  int ADRESSE_ID = 0;
  QDate DATUM_BESUCHT;            // attended on (invalid: none)
  QDate DATUM_AUSGESTELLT;        // issued on, criminal-record extracts only
  double STUNDE = 0;              // hours, work safety only
  QDate DATUM_FAELLIG;            // valid until (invalid: none)
  bool IS_ABGESCHLOSSEN = false;  // completed, work safety only
  QString NOTIZ;

  void SetMaster(TCustomBase* master) override;

 protected:
  void InitSettings() override;
  // Attended on, valid until and note: the columns of four of the six kinds.
  static const ColumnList& VisitColumns();
};

}  // namespace qdl

class TAdresse_Brandschutz : public qdl::AddressCertificate {
  QDL_RECORD_CLASS(TAdresse_Brandschutz)
 public:
  using AddressCertificate::AddressCertificate;
  const qdl::ColumnList& Columns() const override { return VisitColumns(); }
};

class TAdresse_Defibrillator : public qdl::AddressCertificate {
  QDL_RECORD_CLASS(TAdresse_Defibrillator)
 public:
  using AddressCertificate::AddressCertificate;
  const qdl::ColumnList& Columns() const override { return VisitColumns(); }
};

class TAdresse_Erstehilfe : public qdl::AddressCertificate {
  QDL_RECORD_CLASS(TAdresse_Erstehilfe)
 public:
  using AddressCertificate::AddressCertificate;
  const qdl::ColumnList& Columns() const override { return VisitColumns(); }
};

class TAdresse_Arbeitsmedizin : public qdl::AddressCertificate {
  QDL_RECORD_CLASS(TAdresse_Arbeitsmedizin)
 public:
  using AddressCertificate::AddressCertificate;
  const qdl::ColumnList& Columns() const override { return VisitColumns(); }
};

// Work safety: with its hours and a completed mark.
class TAdresse_Arbeitssicherheit : public qdl::AddressCertificate {
  QDL_RECORD_CLASS(TAdresse_Arbeitssicherheit)
 public:
  using AddressCertificate::AddressCertificate;
  const qdl::ColumnList& Columns() const override;
};

// Criminal-record extracts: issued on a day instead of attended.
class TAdresse_Strafauszug : public qdl::AddressCertificate {
  QDL_RECORD_CLASS(TAdresse_Strafauszug)
 public:
  using AddressCertificate::AddressCertificate;
  const qdl::ColumnList& Columns() const override;
};

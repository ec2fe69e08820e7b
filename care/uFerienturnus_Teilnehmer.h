#pragma once
// The participants of a holiday turn: the cared-for person's address, the daily price, the
// registration status, the paid mark with its date, the data-sheet mark and the running number
// within the turn.

#include "framework/data/MasterKeyedDetail.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>

class TFerienturnus_Teilnehmer : public qdl::MasterKeyedDetail {
  QDL_RECORD_CLASS(TFerienturnus_Teilnehmer)
 public:
  using MasterKeyedDetail::MasterKeyedDetail;

  int FERIENTURNUS_ID = 0;
  double PREIS_PRO_TAG = 0;
  QString INFO;
  int ADRESSE_ID = 0;
  // A ParticipantStatus value; values outside 1 to 3 are kept as stored.
  int STATUS = 0;
  // No window sets it: read and written back as it is.
  QDate ABRECHNUNG_DATUM;
  int BEZAHLT = 0;
  int PERSONALBOGEN = 0;
  int NUMMER = 0;
  QDate BEZAHLT_DATUM;

  const qdl::ColumnList& Columns() const override;

 protected:
  // The key of a holiday turn or of an address.
  const MasterKeyList& MasterKeys() const override;
};

namespace qdl {

// The registration status of a participant (STATUS); every other stored value reads as
// "angemeldet".
enum class ParticipantStatus { Angemeldet = 0, Definitiv = 1, Wartet = 2, Storniert = 3 };

// The status a stored STATUS stands for.
ParticipantStatus participantStatusOf(int stored);
// "angemeldet", "definitv", "wartet", "storniert": the texts of the lists and trees (the
// status lists of the edit window write "definitiv").
QString participantStatusText(int stored);

}  // namespace qdl

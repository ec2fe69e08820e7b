#pragma once
// The escort service: one record per assignment with its line, the escort person who is paid
// for it, the driver, the validity period, the institution served and the escort person's kind
// of employment, numbered per year; below it the dated positions, saved with it in one
// transaction.

#include "care/uBegleitdienst_Position.h"
#include "framework/data/RecordWithLists.h"
#include "framework/data/uBaseStore.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

#include <memory>

class TSchemaRegistry;

class TBegleitdienst : public qdl::RecordWithLists {
  QDL_RECORD_CLASS(TBegleitdienst)
 public:
  explicit TBegleitdienst(db::Connection* connection = nullptr);

  const qdl::ColumnList& Columns() const override;

  // The largest NUMMER of the year plus 1 (1 for a year without records).
  int NextNumberOfYear(int year);

  QString LINIE;
  // Escort person ("Begleitperson") and driver ("Fahrer"); 0 is stored as NULL.
  int ADRESSE_ID = 0;
  int ADRESSE_ID_FAHRER = 0;
  QDate DATUM_VON;
  QDate DATUM_BIS;
  // Year and number within the year. 0 (none yet) is stored as NULL: the unique index on the
  // two admits any number of rows where both are NULL, so records without a number still save.
  int JAHR = 0;
  int NUMMER = 0;
  int INSTITUTION_ID = 0;
  // 0 "Angestellt", 1 "Projektmitarbeiter", 2 "Ehrenamtlich".
  int ART_ANSTELLUNG = 0;

  std::unique_ptr<TBegleitdienst_Position> Positionen;

 protected:
  void InitSettings() override;
};

namespace qdl {

// The outcome of a renumbering run: the first failed save ends it, naming the record.
struct EscortRenumbering {
  TBaseResult Result = TBaseResult::bcOK;
  int Renumbered = 0;
  // The running number (VKEY) of the record whose save failed.
  QString FailedVKey;
  // The running numbers of the records another seat changed or deleted meanwhile: left as they
  // are, the run goes on.
  QStringList ChangedVKeys;
  // The server's message of a failed save that gave no code of its own.
  QString ErrorText;
};

// What the list tells after a run, in German: records skipped because another seat changed them,
// and the record whose save ended the run, with the reason. Empty when all went through.
QString escortRenumberingMessage(const EscortRenumbering& outcome);

// The kinds of employment, by ART_ANSTELLUNG.
QStringList escortEmploymentKinds();

// Begleitdienst and Begleitdienst_Position in their final and oldest forms.
void registerBegleitdienstSchema(TSchemaRegistry& registry);

}  // namespace qdl

// Gives every escort record whose NUMMER is below 1, or whose JAHR is not the year of its
// DATUM_VON, that year and the next free number of the year, and saves it. Records without
// DATUM_VON keep year and number, so a second run changes nothing. A record another seat changed
// since the run read it is skipped and listed; any other failed save ends the run. Runs on
// `Record`'s connection, without a question: the caller decides who may start it.
qdl::EscortRenumbering FillEscortYearAndNumber(TBegleitdienst& Record);

#pragma once
// The languages the association works in. A row numbered 1 to 5 switches on that data language
// (the five description columns of many tables) and captions it with its key; every row also
// tells the document language of the people who speak it.

#include "framework/data/uBaseBuffer.h"
#include "framework/data/uBaseStore.h"
#include "framework/data/uBaseVKey.h"

#include <QtCore/QStringList>

class TSprache : public TBaseVKey {
  QDL_RECORD_CLASS(TSprache)
 public:
  explicit TSprache(db::Connection* connection = nullptr);

  // Index 1 to 5; the columns BESCHREIBUNG_1 to BESCHREIBUNG_5.
  QString& Beschreibung(int index);
  const QString& Beschreibung(int index) const;
  int SpracheNummer = 0;
  int DokumentSprache = 0;
  // Document language codes and their names: "0"="german", "1"="italien", "2"="english".
  QStringList DocumentLanguages;

  // The ID of the first row of document language `Code`, else of the first German one, else 0.
  int GetIdByDocumentLanguage(int Code);

 protected:
  void InitSettings() override;
  const qdl::ColumnList& Columns() const override;

 private:
  QString Beschreibung_1;
  QString Beschreibung_2;
  QString Beschreibung_3;
  QString Beschreibung_4;
  QString Beschreibung_5;
};

// The snapshot takes the columns through the record's column list.
using TSpracheStore = TBaseStore;

class TSpracheBuffer : public qdl::BufferOf<TSprache> {
 public:
  using BufferOf::BufferOf;
  const TSpracheStore* GetCurrent() const { return Current(); }
};

namespace qdl {

// Switches on the data languages numbered by the rows of Sprache and captions them with their
// keys (two rows of one number: both keys, comma-separated). Numbers above five are ignored; a
// database error ends the reading and keeps what was set so far.
void loadDataLanguages(db::Connection* connection = nullptr);

}  // namespace qdl

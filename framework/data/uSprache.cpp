#include "framework/data/uSprache.h"

#include "framework/data/uBaseConfig.h"
#include "framework/sql/uSqlConditions.h"

#include <exception>
#include <utility>

TSprache::TSprache(db::Connection* connection)
    : TBaseVKey(connection),
      DocumentLanguages{QStringLiteral("0=german"), QStringLiteral("1=italien"),
                        QStringLiteral("2=english")} {}

QString& TSprache::Beschreibung(int index) {
  return const_cast<QString&>(std::as_const(*this).Beschreibung(index));
}

const QString& TSprache::Beschreibung(int index) const {
  static QString TSprache::*const columns[] = {&TSprache::Beschreibung_1, &TSprache::Beschreibung_2,
                                               &TSprache::Beschreibung_3, &TSprache::Beschreibung_4,
                                               &TSprache::Beschreibung_5};
  return this->*columns[index - 1];
}

void TSprache::InitSettings() {
  TBaseVKey::InitSettings();
  SearchFormClass = QStringLiteral("TfmSpracheSearch");
  EditFormClass = QStringLiteral("TfmSpracheEdit");
  NumericKey = false;
}

const qdl::ColumnList& TSprache::Columns() const {
  static const qdl::ColumnList columns{
      {"BESCHREIBUNG_1", &TSprache::Beschreibung_1},
      {"BESCHREIBUNG_2", &TSprache::Beschreibung_2},
      {"BESCHREIBUNG_3", &TSprache::Beschreibung_3},
      {"BESCHREIBUNG_4", &TSprache::Beschreibung_4},
      {"BESCHREIBUNG_5", &TSprache::Beschreibung_5},
      {"SPRACHENUMMER", &TSprache::SpracheNummer},
      {"DOKUMENTSPRACHE", &TSprache::DokumentSprache},
  };
  return columns;
}

int TSprache::GetIdByDocumentLanguage(int Code) {
  for (const int wanted : {Code, 0}) {
    bool more = Open(QString());
    while (more) {
      if (DokumentSprache == wanted) {
        const int found = ID;
        Close();
        return found;
      }
      more = Next();
    }
    Close();
  }
  return 0;
}

namespace qdl {

void loadDataLanguages(db::Connection* connection) {
  auto sprache = createRecord<TSprache>(connection);
  try {
    bool more = sprache->Open(
        BuildSqlConditionInt(QStringLiteral("Sprache.SpracheNummer"), QStringLiteral(">="), 1));
    // Only the rows read switch languages on.
    BaseConfig.LanguageActive.fill(false);
    BaseConfig.LanguageNames.fill(QString());
    while (more) {
      const int number = sprache->SpracheNummer;
      if (number >= 1 && number <= 5) {
        BaseConfig.LanguageActive[number - 1] = true;
        QString& name = BaseConfig.LanguageNames[number - 1];
        name = name.isEmpty() ? sprache->VKey : name + u',' + sprache->VKey;
      }
      more = sprache->Next();
    }
    sprache->Close();
  } catch (const std::exception&) {
    // Reading the languages is optional for the start: what was set so far stays.
  }
}

}  // namespace qdl

#include "addresses/uPlz_ort.h"

#include "framework/data/uSchemaRegistry.h"
#include "framework/ui/uTranslate.h"

namespace {

const char* const kPlz_ortScript = R"(
create table PLZ_ORT (ID integer not null, RVS integer, VKEY varchar(50) not null,
  ORT varchar(40), PLZ varchar(8), PROVINZ varchar(2), LAND_ID integer,
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  constraint PK_PLZ_ORT primary key (ID));
create index IX_PLZ_ORT_VKEY on PLZ_ORT (VKEY);
)";

// A street's place is looked up by its key; the streets go with their place.
const char* const kPlz_ort_strasseScript = R"(
create table PLZ_ORT_STRASSE (ID integer not null, RVS integer, PLZ_ORT_ID integer,
  STRASSE varchar(50), ART varchar(50), ZUSATZ varchar(80), ORT varchar(40), PLZ varchar(8),
  INSERTUSER varchar(16), INSERTDATE date, UPDATEUSER varchar(16), UPDATEDATE date,
  constraint PK_PLZ_ORT_STRASSE primary key (ID),
  constraint FK_PLZ_ORT_STRASSE_PLZ_ORT foreign key (PLZ_ORT_ID) references PLZ_ORT (ID)
    on delete cascade);
)";

QString translatedMessage(const char* text) {
  const QString german = QString::fromUtf8(text);
  return Translator ? Translator->TranslateText(german, 1) : german;
}

}  // namespace

// ---- TPlz_ort_strasse -----------------------------------------------------------------------

void TPlz_ort_strasse::SetMaster(TCustomBase* master) {
  if (auto* place = dynamic_cast<TPlz_ort*>(master)) PLZ_ORT_ID = place->ID;
}

void TPlz_ort_strasse::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
}

const qdl::ColumnList& TPlz_ort_strasse::Columns() const {
  static const qdl::ColumnList columns{
      {"PLZ_ORT_ID", &TPlz_ort_strasse::PLZ_ORT_ID, qdl::Column::ZeroAsNull},
      {"STRASSE", &TPlz_ort_strasse::STRASSE},
      {"ART", &TPlz_ort_strasse::ART},
      {"ZUSATZ", &TPlz_ort_strasse::ZUSATZ},
      {"ORT", &TPlz_ort_strasse::ORT},
      {"PLZ", &TPlz_ort_strasse::PLZ},
  };
  return columns;
}

// ---- TPlz_ort -------------------------------------------------------------------------------

TPlz_ort::TPlz_ort(db::Connection* connection)
    : RecordWithLists(connection),
      SelectedStreet(std::make_unique<TPlz_ort_strasseStore>()),
      Plz_ort_strasse(qdl::createRecord<TPlz_ort_strasse>(Connection())) {
  Plz_ort_strasse->NewRow();
  SelectedStreet->AssignFromBase(*Plz_ort_strasse);
  // The streets refer to their place, so they go first, in the delete's transaction.
  OwnLists({{Plz_ort_strasse.get(), "PLZ_ORT_ID"}}, RowsDeleted::BeforeMaster);
  textNoCountry_ = translatedMessage("Firmenadresse besitzt kein gültiges Land!");
  textNoPlaceFile_ = translatedMessage("Datei \"Localita.txt\" fehlt!");
  textReadError_ = translatedMessage("Fehler beim Einlesen!");
}

void TPlz_ort::InitSettings() {
  RecordWithLists::InitSettings();
  SearchFormClass = QStringLiteral("TfmPlz_ortSearch");
  EditFormClass = QStringLiteral("TfmPlz_ortEdit");
  NumericKey = false;
  AuditActive = true;
}

const qdl::ColumnList& TPlz_ort::Columns() const {
  static const qdl::ColumnList columns{
      {"ORT", &TPlz_ort::ORT},
      {"PLZ", &TPlz_ort::PLZ},
      {"PROVINZ", &TPlz_ort::PROVINZ},
      {"LAND_ID", &TPlz_ort::LAND_ID, qdl::Column::ZeroAsNull},
  };
  return columns;
}

namespace qdl {

void registerPlz_ortSchema(TSchemaRegistry& registry) {
  registry.AddTable(QStringLiteral("Plz_ort"), QString::fromUtf8(kPlz_ortScript),
                    QString::fromUtf8(kPlz_ortScript));
  registry.AddTable(QStringLiteral("Plz_ort_strasse"), QString::fromUtf8(kPlz_ort_strasseScript),
                    QString::fromUtf8(kPlz_ort_strasseScript));
  // A country that postal places name stays.
  registry.AddReference(QStringLiteral("Land"), QStringLiteral("Plz_ort"),
                        QStringLiteral("LAND_ID"));
}

}  // namespace qdl

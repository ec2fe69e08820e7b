#pragma once
// The page "Zusatzfilter" of the membership list and the member and dues overviews: filters on
// the person's address
// (texts as case-insensitive "like", "Alle"/"Ja"/"Nein" boxes, country, language and currency by
// record, districts by key), excluded districts, and the active properties combined with "ODER"
// (one condition) or "UND" (one join per ticked property), where the member overview also
// excludes properties ("Ausser"). Exclusions that SQL does not express are tested row by row by
// the window with the IDs this page collects.

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class QComboBox;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QWidget;
class TAdresse;
class TBaseVKey;
class TBezirk;
class TEigenschaft;
class TEnhEdit;

namespace qdl {

class MemberAddressFilter : public QObject {
  Q_OBJECT

 public:
  struct Options {
    // `edBEZIRK`: districts by key, compared on `DistrictField` (the person's address district
    // in the member overview, the membership's in the membership list).
    bool DistrictFilter = false;
    QString DistrictField;
    QString DistrictCaption = QStringLiteral("Postbezirk (Adresse)");
    // "Geschlecht" and the excluded districts ("ausser"), which the membership list lacks.
    bool Gender = true;
    bool DistrictExclusion = true;
    // "Geburtsdatum" as a range (else one day).
    bool BirthDateRange = false;
    // The flags "Sachwalterschaft", "Rollstuhl", "Privacy" and "Kein Foto".
    bool MoreFlags = false;
    // The properties' column "Ausser".
    bool PropertyExclusion = false;
    // The two mail flags' component names as the window's design spells them.
    QString PostFlagName = QStringLiteral("cbIs_Post_nicht_versenden");
    QString EmailFlagName = QStringLiteral("cbIs_Email_nicht_versenden");
  };

  // Builds the page and adds it to `pages`.
  MemberAddressFilter(QTabWidget* pages, const Options& options, QObject* parent);
  ~MemberAddressFilter() override;

  // Every box at "Alle", "Verstorben" at "Nein", the properties read anew and unticked.
  void Reset();
  // The condition of one control of the page; empty when it holds no value.
  QString Condition(QWidget* control) const;
  // Joins of the properties: "ODER" joins the property table once when `where` names it, "UND"
  // once per ticked property.
  QString PropertyJoins(const QString& where) const;
  // IDs of the ticked properties ("Filtern"), and of those ticked "Ausser".
  QList<int> TickedProperties() const;
  QList<int> ExcludedProperties() const;
  // The districts named in "ausser" (parts that name no district are left out); none without
  // the field.
  QList<int> ExcludedDistricts();

  QWidget* tsZusatzfilter;
  QWidget* paZusatzfilter;
  QWidget* paAdressEigenschaft;
  TEnhEdit* edTelefon2;
  TEnhEdit* edFax;
  TEnhEdit* edEmail;
  TEnhEdit* edUrl;
  TEnhEdit* edPiva;
  TEnhEdit* edCofi;
  TEnhEdit* edName2;
  TEnhEdit* edStrasse;
  TEnhEdit* edGeburts_ort;
  TEnhEdit* edTitel;
  TEnhEdit* edBeruf;
  TEnhEdit* edKontonummer_fiscal;
  TEnhEdit* edProvinz;
  TEnhEdit* edKontakt;
  TEnhEdit* edBEZIRK = nullptr;
  TEnhEdit* edLand_id;
  TEnhEdit* edSprache_id;
  TEnhEdit* edWaehrung_id;
  TEnhEdit* edGeburts_datum;
  TEnhEdit* edGeburts_datum_bis = nullptr;
  QComboBox* cbIs_Post_nicht_versenden;
  QComboBox* cbIs_Email_nicht_versenden;
  QComboBox* cbGeschlecht = nullptr;
  QComboBox* cbBehinderung;
  QComboBox* cbEntmuendigung;
  QComboBox* cbPerspektive;
  QComboBox* cbEhrengast;
  QComboBox* cbSachwalterschaft = nullptr;
  QComboBox* cbRollstuhl = nullptr;
  QComboBox* cbPrivacy = nullptr;
  QComboBox* cbIS_KeinFoto = nullptr;
  QComboBox* cbVerstorben;
  TEnhEdit* edBezirkAusser = nullptr;
  QRadioButton* rbOR;
  QRadioButton* rbUnd;
  // The active properties: ID (hidden), key ticked for "Filtern", description, and "Ausser".
  QTreeWidget* cxGridEigenschaft;

  static constexpr int kPropertyID = 0;
  static constexpr int kPropertyFilter = 1;
  static constexpr int kPropertyExclude = 3;

 private:
  TBaseVKey* LookupOf(TEnhEdit* edit) const;
  void LookupButton(TEnhEdit* edit);
  void LookupExit(TEnhEdit* edit);
  QList<int> PropertiesTicked(int column) const;

  Options options_;
  std::unique_ptr<TBaseVKey> land_;
  std::unique_ptr<TBaseVKey> sprache_;
  std::unique_ptr<TBaseVKey> waehrung_;
  std::unique_ptr<TBezirk> bezirk_;
  std::unique_ptr<TEigenschaft> eigenschaft_;
};

}  // namespace qdl

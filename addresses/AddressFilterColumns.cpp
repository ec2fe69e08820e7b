/*
 * Turns a filter control into an SQL condition on the address table. Three tables pair control
 * names with columns, one for each kind of control: texts, flag boxes and lookups.
 * addressColumnCondition searches them in that order, and the table that holds the name decides
 * how the control is read. A further filter of one of these kinds needs only a new row.
 */
#include "addresses/AddressFilterColumns.h"

#include "framework/sql/uSqlConditions.h"
#include "framework/ui/uEnhEdit.h"

#include <QtWidgets/QComboBox>

namespace qdl {

namespace {

// A control's object name and the qualified column it filters.
struct AddressFilterColumn {
  const char* Control;
  const char* Column;
};

// Ignores case, so edFax and EDFAX are the same control.
bool named(const QWidget* control, const char* name) {
  return control->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

constexpr AddressFilterColumn kTexts[] = {{"edTelefon2", "Adresse.Telefon2"},
                                          {"edFax", "Adresse.Fax"},
                                          {"edEmail", "Adresse.EMail"},
                                          {"edUrl", "Adresse.url"},
                                          {"edPiva", "Adresse.Piva"},
                                          {"edCofi", "Adresse.Cofi"},
                                          {"edName2", "Adresse.Name2"},
                                          {"edStrasse", "Adresse.Strasse"},
                                          {"edGeburts_ort", "Adresse.Geburts_ort"},
                                          {"edTitel", "Adresse.Titel"},
                                          {"edBeruf", "Adresse.Beruf"},
                                          {"edKontonummer_fiscal", "Adresse.Kontonummer_fiscal"},
                                          {"edProvinz", "Adresse.Provinz"},
                                          {"edKontakt", "Adresse.Kontakt"}};

constexpr AddressFilterColumn kFlags[] = {
    {"cbIs_Post_nicht_Versenden", "Adresse.IS_POST_NICHT_VERSENDEN"},
    {"cbIs_Email_nicht_Versenden", "Adresse.IS_EMAIL_NICHT_VERSENDEN"},
    {"cbBehinderung", "Adresse.Behinderung"},
    {"cbEntmuendigung", "Adresse.Entmuendigung"},
    {"cbPerspektive", "Adresse.Perspektive"},
    {"cbEhrengast", "Adresse.Ehrengast"},
    {"cbSachwalterschaft", "Adresse.Sachwalterschaft"},
    {"cbRollstuhl", "Adresse.Rollstuhl"},
    {"cbPrivacy", "Adresse.IS_PRIVACYOK"},
    {"cbIS_KeinFoto", "Adresse.IS_KEINFOTO"},
    {"cbVerstorben", "Adresse.IS_Verstorben"}};

constexpr AddressFilterColumn kLookups[] = {{"edLand_id", "Adresse.Land_id"},
                                            {"edSprache_id", "Adresse.sprache_id"},
                                            {"edWaehrung_id", "Adresse.WAEHRUNG_ID"}};

}  // namespace

// The result has three states: no value means the control is not one of these filters, an empty
// string means it is one but sets no condition, and any other string is the condition. Callers
// must keep the first two apart.
std::optional<QString> addressColumnCondition(const QWidget* control) {
  if (!control) return std::nullopt;
  for (const AddressFilterColumn& text : kTexts)
    if (named(control, text.Control)) {
      const auto* edit = qobject_cast<const TEnhEdit*>(control);
      // A matching name on a control of another class counts as no filter of this set.
      if (!edit) return std::nullopt;
      if (edit->text().isEmpty()) return QString();
      return BuildSqlCondition(QString::fromLatin1(text.Column), QStringLiteral("like"),
                               edit->text(), false, false);
    }
  // "Alle" is no condition, "Ja" 1 and "Nein" 0.
  for (const AddressFilterColumn& flag : kFlags)
    if (named(control, flag.Control)) {
      const auto* box = qobject_cast<const QComboBox*>(control);
      if (!box) return std::nullopt;
      const int entry = box->currentIndex();
      // Index 0 is "Alle" and -1 is a box without a selection; neither gives a condition.
      if (entry <= 0) return QString();
      // Relies on the order of the entries: index 1 (\"Ja\") compares with 1, index 2 (\"Nein\")
      // with 0.
      return BuildSqlEqualsInt(QString::fromLatin1(flag.Column), entry == 1 ? 1 : 0);
    }
  for (const AddressFilterColumn& lookup : kLookups)
    if (named(control, lookup.Control)) {
      const auto* edit = qobject_cast<const TEnhEdit*>(control);
      if (!edit) return std::nullopt;
      // Needs both a text and a found record: a typed text with LookupID 0 sets no condition, and
      // neither does an ID left behind an emptied text.
      if (edit->text().isEmpty() || edit->LookupID == 0) return QString();
      return BuildSqlEqualsInt(QString::fromLatin1(lookup.Column), edit->LookupID);
    }
  return std::nullopt;
}

}  // namespace qdl

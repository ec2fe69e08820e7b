/*
 * Maps the rows of a membership's dues to their table and takes over keys from the objects a row
 * is attached to.
 */
#include "members/uMitgliedschaft_Faelligkeit.h"

void TMitgliedschaft_Faelligkeit::SetMaster(TCustomBase* master) {
  TBaseDetail::SetMaster(master);
  if (!master) return;
  // The master's class name decides which key is set: a membership gives its number key, an
  // account its text key. Any other class, like a null master, leaves both fields alone.
  const QString name = master->ClassName();
  if (name == QLatin1String("TMitgliedschaft"))
    MITGLIEDSCHAFT_ID = master->ID;
  else if (name == QLatin1String("TKonten"))
    KONTEN_ID_AKTIVAQUARN = master->GetIDAlpha();
}

void TMitgliedschaft_Faelligkeit::InitSettings() {
  TBaseDetail::InitSettings();
  AuditActive = true;
  UseSortKey = false;
}

const qdl::ColumnList& TMitgliedschaft_Faelligkeit::Columns() const {
  using Row = TMitgliedschaft_Faelligkeit;
  using qdl::Column;
  // A row without a membership or an account stores NULL in that column, not 0 or an empty text.
  static const qdl::ColumnList columns{
      {"MITGLIEDSCHAFT_ID", &Row::MITGLIEDSCHAFT_ID, Column::ZeroAsNull},
      {"BESCHREIBUNG", &Row::BESCHREIBUNG},
      {"GUELTIG_VON", &Row::GUELTIG_VON},
      {"GUELTIG_BIS", &Row::GUELTIG_BIS},
      {"FAELLIGKEITSDATUM", &Row::FAELLIGKEITSDATUM},
      {"FAELLIGKEITSBETRAG", &Row::FAELLIGKEITSBETRAG},
      {"BEZAHLT_DATUM", &Row::BEZAHLT_DATUM},
      {"BEZAHLTER_BETRAG", &Row::BEZAHLTER_BETRAG},
      {"BEZAHLT", &Row::BEZAHLT},
      {"DOKID", &Row::DOKID},
      {"KONTEN_ID_AKTIVAQUARN", &Row::KONTEN_ID_AKTIVAQUARN, Column::EmptyAsNull},
  };
  return columns;
}

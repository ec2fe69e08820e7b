/*
 * Collects the notes in memory and sorts them before it fills the report table, since the heading
 * they are sorted by is composed here and not read from a column. The employees are walked one by
 * one; an employee's address gives both the heading and the language, and that language picks the
 * description of the note's kind. The values passed to AddRow must keep the order of
 * personnelNoteColumns.
 */
#include "personnel/PersonnelNotes.h"

#include "addresses/AddressesService.h"
#include "framework/data/uSprache.h"
#include "personnel/uPersonal.h"
#include "personnel/uPersonalKataloge.h"

#include <algorithm>
#include <numeric>

namespace qdl {

QStringList personnelNoteColumns() {
  return {QStringLiteral("ID"), QStringLiteral("PERSONAL"), QStringLiteral("DATUM"),
          QStringLiteral("NOTIZ"), QStringLiteral("NOTIZART")};
}

report::RowSet readPersonnelNotes(db::Connection* connection, const QString& where,
                                  const QDate& von, const QDate& bis) {
  auto personal = createRecord<TPersonal>(connection);
  auto adresse = createRecord<TAdresse>(connection);
  adresse->SetSkipDetails(true);
  auto notizarten = createBuffer<TNotizartBuffer>(connection);
  auto sprachen = createBuffer<TSpracheBuffer>(connection);

  struct Row {
    int id;
    QString personal;
    QDateTime datum;
    QString notiz;
    QString notizart;
  };
  std::vector<Row> rows;
  // The where text may start with "where": the record's Open takes a bare condition.
  QString condition = where.trimmed();
  // Six characters are cut: "where Personal.id in (3)" becomes "Personal.id in (3)".
  if (condition.startsWith(QStringLiteral("where "), Qt::CaseInsensitive))
    condition = condition.mid(6);
  for (bool found = personal->Open(condition); found; found = personal->Next()) {
    QString heading = personal->VKey;
    // Language 1 stays when the employee has no address or the address's language is not found.
    int sprache = 1;
    if (personal->ADRESSE_ID != 0 && adresse->FindByID(personal->ADRESSE_ID)) {
      // The inner trim drops the blank an empty NAME2 leaves: "Muster", "" and "Anna" with key M1
      // give "Muster Anna - M1".
      heading =
          ((adresse->NAME1 + u' ' + adresse->NAME2).trimmed() + u' ' + adresse->VORNAME).trimmed() +
          QStringLiteral(" - ") + personal->VKey;
      if (sprachen->FindByID(adresse->SPRACHE_ID)) sprache = sprachen->GetRecord().SpracheNummer;
    }
    TPersonal_Notiz& notes = *personal->NotizList;
    for (int i = 0; i < notes.GetRowCount(); ++i) {
      notes.GotoRow(i);
      // Only the day is compared, so a note of 15:30 on the last day still counts. An undated note
      // sorts before every valid day: a set `von` drops it, `bis` alone keeps it.
      const QDate day = notes.DATUM.date();
      if ((von.isValid() && day < von) || (bis.isValid() && day > bis)) continue;
      QString kind;
      // Beschreibung(n) gives the first description for a number outside 1 to 5.
      if (notes.NOTIZART_ID != 0 && notizarten->FindByID(notes.NOTIZART_ID))
        kind = notizarten->GetRecord().Beschreibung(sprache);
      rows.push_back({notes.ID, heading, notes.DATUM, notes.NOTIZ, kind});
    }
  }
  personal->Close();

  // Stable, so notes with the same heading and time keep the order they were read in.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    if (a.personal != b.personal) return a.personal < b.personal;
    return a.datum < b.datum;
  });
  report::RowSet table(personnelNoteColumns());
  for (const Row& row : rows)
    table.AddRow({row.id, row.personal, row.datum, row.notiz, row.notizart});
  return table;
}

QString personnelNotesPeriodText(const QDate& von, const QDate& bis) {
  QString text;
  if (von.isValid()) text += QStringLiteral(" vom ") + von.toString(QStringLiteral("dd.MM.yyyy"));
  if (bis.isValid()) text += QStringLiteral(" bis ") + bis.toString(QStringLiteral("dd.MM.yyyy"));
  return text;
}

}  // namespace qdl

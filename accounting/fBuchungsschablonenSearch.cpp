/*
 * Describes the booking template look-up entirely as data handed to the QuarnLookup constructor:
 * window name and caption, two grid columns, the select and one filter. The class adds no logic of
 * its own, so a change to what is listed or searched is a change to this description. The select
 * returns far more fields than the grid shows, among them the key BUCHSCHABID and the journal
 * register JOURNALREGID.
 */
#include "accounting/fBuchungsschablonenSearch.h"

// The grid columns name fields of the select, so BUCHSCHABKODE and BUCHSCHABBEZEICHNUNG1 have to
// stay in its list. The select itself has no where clause, so locked and inactive templates are
// not excluded by it. The last argument switches View off along with New, Change and Delete. The
// designated initialisers must keep the order in which TableSearchDesign declares its members, or
// the code does not compile.
TfmBuchungsschablonenSearch::TfmBuchungsschablonenSearch(QWidget* parent)
    : QuarnLookup(
          {.objectName = "fmBuchungsschablonenSearch",
           .caption = "Übersicht Buchungsschablonen",
           .columns = {{"BUCHSCHABKODE", "Suchbegriff"}, {"BUCHSCHABBEZEICHNUNG1", "Beschreibung"}},
           .select = QStringLiteral(
               "Select Buchungsschablonen.BUCHSCHABID, Buchungsschablonen.BUCHSCHABKODE, "
               "Buchungsschablonen.BUCHSCHABBEZEICHNUNG1, "
               "Buchungsschablonen.BUCHSCHABBEZEICHNUNG2, "
               "Buchungsschablonen.BUCHSCHABBEZEICHNUNG3, Buchungsschablonen.BUCHSCHABART, "
               "Buchungsschablonen.BUCHSCHABGUTSCHRIFT, Buchungsschablonen.BUCHSCHABSTORNO, "
               "Buchungsschablonen.BUCHSCHABJOURNALART, Buchungsschablonen.JOURNALREGID, "
               "Buchungsschablonen.ANLREGID, Buchungsschablonen.BUCHSCHABBUCHDOKART, "
               "Buchungsschablonen.BUCHSCHABMWSTBEHANDLUNG, Buchungsschablonen.MWSTREGID, "
               "Buchungsschablonen.MWSTZUSATZREGID, Buchungsschablonen.MWSTID, "
               "Buchungsschablonen.BUCHSCHABINTRASTAT, Buchungsschablonen.BUCHSCHABMOD770, "
               "Buchungsschablonen.TXTID, Buchungsschablonen.BUCHSCHABSTORNOZAHLDOK, "
               "Buchungsschablonen.BUCHSCHABSAMMELZAHLUNG, "
               "Buchungsschablonen.BUCHSCHABMWSTAUFSCHUB, "
               "Buchungsschablonen.BUCHSCHABMWSTAUFSCHUBFAKT, "
               "Buchungsschablonen.BUCHSCHABOPGRUPPIEREN, "
               "Buchungsschablonen.BUCHSCHABEDITKOREINJOURNAL, "
               "Buchungsschablonen.BUCHSCHABBEMERKUNG, "
               "Buchungsschablonen.BUCHSCHABGESPERRT, Buchungsschablonen.BUCHSCHABINAKTIV, "
               "Buchungsschablonen.CREATEDATE, Buchungsschablonen.UPDATEDATE, "
               "Buchungsschablonen.UPDATECNT, Buchungsschablonen.CREATEUSER, "
               "Buchungsschablonen.UPDATEUSER, Buchungsschablonen.INTRAREGID, "
               "Buchungsschablonen.BUCHSCHABVORSCHLAGJOURNAL, "
               "Buchungsschablonen.MWSTREGIDZAHLUNGDA, "
               "Buchungsschablonen.MWSTIDZAHLUNGDA from  Buchungsschablonen  "),
           .filters = {{.caption = "Suchbegriff",
                        .name = "Suchbegriff",
                        .column = "Buchungsschablonen.BUCHSCHABKODE",
                        .presetTable = "Buchungsschablonen",
                        .presetField = "BUCHSCHABKODE"}}},
          qdl::RecordActions::Disabled, parent, true) {}

/*
 * Describes the list of Beruf to the shared TableSearch: window texts, the single visible column,
 * the query and one filter on VKey. The base class receives all of it as data, and nothing is
 * overridden here.
 */
#include "addresses/fBerufSearch.h"

TfmBerufSearch::TfmBerufSearch(QWidget* parent)
    : TableSearch(
          {.objectName = "fmBerufSearch",
           .caption = "Übersicht Beruf",
           .columns = {{"VKEY", "Beruf"}},
           .select = QStringLiteral(
               "Select Beruf.ID, Beruf.RVS, Beruf.VKEY, Beruf.INSERTUSER, Beruf.INSERTDATE,   "
               "Beruf.UPDATEUSER, Beruf.UPDATEDATE from  Beruf "),
           .filters = {{.caption = "Beruf",
                        .name = "VKey",
                        .column = "Beruf.VKey",
                        .presetTable = "Beruf",
                        .presetField = "vkey"}}},
          parent) {}

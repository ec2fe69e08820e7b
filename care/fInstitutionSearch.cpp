#include "care/fInstitutionSearch.h"

TfmInstitutionSearch::TfmInstitutionSearch(QWidget* parent)
    : TableSearch({.objectName = "fmInstitutionSearch",
                   .caption = "Übersicht Institution",
                   .columns = {{"VKEY", "Institution"}},
                   .select = QStringLiteral(
                       "Select Institution.ID, Institution.RVS, Institution.VKEY, "
                       "Institution.INSERTUSER, Institution.INSERTDATE, Institution.UPDATEUSER, "
                       "Institution.UPDATEDATE from Institution "),
                   .filters = {{.caption = "Institution",
                                .name = "VKey",
                                .column = "Institution.VKey",
                                .presetTable = "Institution",
                                .presetField = "vkey"}}},
                  parent) {}

/*
 * Supplies the currency look-up as pure configuration: the constructor hands texts, columns,
 * select and the single filter to QuarnLookup, which does the work.
 */
#include "accounting/fWaehrungenSearch.h"

// The order of the filters matters: the header's members fetch their label and edit by index, 0
// being this one, after the base constructor has run. A filter put in front would shift them. The
// select reads more columns than the three the grid lists, and each listed field name must occur
// in it. Designated initializers have to follow the declaration order of their struct.
TfmWaehrungenSearch::TfmWaehrungenSearch(QWidget* parent)
    : QuarnLookup({.objectName = "fmWaehrungenSearch",
                   .caption = "Übersicht Waehrungen",
                   .columns = {{"WAEHRKODE", "Währung"},
                               {"WAEHRSYMBOL", "Symbol"},
                               {"WAEHRBEZEICHNUNG1", "Bezeichnung"}},
                   .select = QStringLiteral(
                       "Select Waehrungen.WAEHRID, Waehrungen.WAEHRKODE, Waehrungen.WAEHRKENNUNG, "
                       "Waehrungen.WAEHRSYMBOL, Waehrungen.WAEHRBEZEICHNUNG1, "
                       "Waehrungen.WAEHRBEZEICHNUNG2, "
                       "Waehrungen.WAEHRBEZEICHNUNG3, Waehrungen.WAEHRBASISWAEHRUNG, "
                       "Waehrungen.WAEHRHAUPTWAEHRUNG, Waehrungen.WAEHRTYP, Waehrungen.WAEHRKURS, "
                       "Waehrungen.WAEHRBUCHKURS, Waehrungen.WAEHRDEZIMALSTELLEN, "
                       "Waehrungen.WAEHRDEZIMALEINZELEK, Waehrungen.WAEHRDEZIMALEINZELVK, "
                       "Waehrungen.WAEHRGESPERRT, Waehrungen.WAEHRINAKTIV, Waehrungen.UPDATEDATE, "
                       "Waehrungen.MODIFYDATE, Waehrungen.UPDATECNT, Waehrungen.CREATEUSER, "
                       "Waehrungen.UPDATEUSER, Waehrungen.CREATEDATE from  Waehrungen  "),
                   .filters = {{.caption = "Währung",
                                .name = "Waehrung",
                                .column = "Waehrungen.waehrkode",
                                .columnSource = qdl::FilterColumn::TableAndRecordKey,
                                .presetTable = "Waehrungen",
                                .presetField = "waehrkode"}}},
                  qdl::RecordActions::Disabled, parent) {}

#pragma once
// What the other parts of the program use of the address area: its tables for the database
// structure, the records other areas read and write (addresses, properties, districts), and the
// one call by which the program's start registers the area.

#include "addresses/uAdresse.h"
#include "addresses/uBezirk.h"
#include "addresses/uEigenschaft.h"

// The document folder frame (TfrmDokumentenexplorer) that edit windows of other areas embed.
#include "addresses/fDokumentenexplorer.h"

// The mail merge of lists and overviews: ShowMailMergeDialog(WhereClause, HelpContext,
// SaveAsPath).
#include "addresses/fSeriendruck_drucken.h"

// The SMS window: lists fill it with TfmSendSMS::AddNumber and show it modally.
#include "addresses/fSendSMS.h"

// The base of the overviews of persons over a period, with the address filter and the SMS.
#include "addresses/AddressOverview.h"

// The filters on an address's own columns that lists of other areas share.
#include "addresses/AddressFilterColumns.h"

class TSchemaRegistry;

namespace qdl {

// The area's tables in their final and oldest forms and the work of the data steps that need its
// record classes.
void registerAddressesSchema(TSchemaRegistry& registry);

// The area's tables (into the program's schema registry), record classes and windows; the
// program's start calls it once.
void registerAddressesArea();

}  // namespace qdl

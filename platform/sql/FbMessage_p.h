#pragma once
// Input and output messages of Firebird statements: QVariant values in, QVariant values out.

#include "platform/sql/FbClient_p.h"
#include "platform/sql/FbHandles_p.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <vector>

namespace db::fb {

// The layout of a statement's input messages: each parameter's type on the wire and its length,
// the metadata built for them and where each value lies. Building the metadata costs the client
// a dozen calls per parameter; a statement keeps its last layout, and the next message takes it
// over while its values travel alike (a text within its column's length fits any length).
struct InputLayout {
  bool described = false;               // the declared types below are read
  std::vector<unsigned> declaredTypes;  // of the prepared statement, read once
  std::vector<unsigned> declaredLengths;
  std::vector<unsigned char> wires;
  std::vector<unsigned> lengths;
  Ref<Firebird::IMessageMetadata> metadata;
  std::vector<unsigned> offsets;
  std::vector<unsigned> nullOffsets;
  unsigned messageLength = 0;
};

// An input message built for the values at hand: each parameter takes the type of its
// value (text as UTF8 VARCHAR, integers as BIGINT, ...) and the server converts. The metadata
// belongs to the layout it was built with.
struct InputMessage {
  Firebird::IMessageMetadata* metadata = nullptr;
  std::vector<unsigned char> buffer;
};

// `values` has one entry per parameter marker. BLOB parameters are written as BLOBs in
// `transaction`, the one the statement runs in. `layout` is the statement's (empty for a
// statement prepared anew) and is rebuilt when the values do not fit it.
InputMessage buildInputMessage(Firebird::IAttachment* attachment,
                               Firebird::ITransaction* transaction,
                               Firebird::IMessageMetadata* parameters,
                               const std::vector<QVariant>& values, InputLayout& layout);

struct OutputColumn {
  QString name;
  unsigned type = 0;
  int subType = 0;
  int scale = 0;
  unsigned charSet = 0;
  unsigned length = 0;
  unsigned offset = 0;
  unsigned nullOffset = 0;
};

std::vector<OutputColumn> describeOutput(Firebird::IMessageMetadata* metadata);

// Decodes one row into `row`, which keeps its storage from row to row; BLOBs are read in
// `transaction`.
void decodeRow(const std::vector<OutputColumn>& columns, const std::vector<unsigned char>& buffer,
               Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
               std::vector<QVariant>& row);

}  // namespace db::fb

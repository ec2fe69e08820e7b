#pragma once
// Input and output messages of Firebird statements: QVariant values in, QVariant values out.

#include "platform/sql/FbClient_p.h"
#include "platform/sql/FbHandles_p.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <vector>

namespace db::fb {

// An input message built for the values at hand: each parameter takes the type of its
// value (text as UTF8 VARCHAR, integers as BIGINT, ...) and the server converts.
struct InputMessage {
  Ref<Firebird::IMessageMetadata> metadata;
  std::vector<unsigned char> buffer;
};

// `values` has one entry per parameter marker. BLOB parameters are written as BLOBs in
// `transaction`, the one the statement runs in.
InputMessage buildInputMessage(Firebird::IAttachment* attachment,
                               Firebird::ITransaction* transaction,
                               Firebird::IMessageMetadata* parameters,
                               const std::vector<QVariant>& values);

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

#pragma once
// A quick answer to the Firebird engine's search for its ICU library (see FbIcuLookup.cpp).

namespace db::fb {

// Lists the ICU libraries of the library folders once; the client calls it when it starts.
void prepareIcuLookup();

}  // namespace db::fb

#pragma once
// The question a billing asks after a print of its open rows, and how the marking's outcome is
// shown: a shortfall as a warning, a failure as an error, a complete marking not at all.

#include "framework/data/uMarkRows.h"

#include <functional>

namespace qdl {

// Asks `question`, with No as the answer Enter gives; on Yes runs `mark` under a wait cursor
// and shows its outcome.
void askAndMarkPrinted(const QString& question, const std::function<MarkRowsResult()>& mark);

void showMarkRowsResult(const MarkRowsResult& result);

}  // namespace qdl

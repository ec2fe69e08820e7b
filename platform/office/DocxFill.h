#pragma once
// Placeholders in the text of a Word document (.docx) replaced by values, as a word processor's
// "replace all" does: "<Name1>" becomes the employee's name wherever it stands, also when the
// word processor split it over several runs of different formatting.

#include "base/ReplacingFile.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace office {

struct Placeholder {
  QString text;   // as it stands in the document, matched in any case
  QString value;  // plain text; the writer escapes it
};

struct FillOutcome {
  bool ok = false;
  // Whether the template could be read: when not, nothing was written; otherwise a failure lies
  // in making or writing the result.
  bool templateRead = false;
  QString error;  // when not ok
  // Whether the result was not written because a file stood at its name (Placing::NewOnly).
  bool nameTaken = false;
};

// Replaces the placeholders, one after the other in the given order, in the main document of
// templatePath and writes the result to targetPath; the template is only read. Within a
// paragraph the texts of its runs (w:t) are searched as one text, so a placeholder split over
// runs is found; the value takes the formatting of the run where the placeholder begins. Deleted
// text (w:delText) and every other part of the package stay as they are. A file at targetPath
// is replaced only once the new one is complete; with Placing::NewOnly it is never replaced.
FillOutcome fillDocx(const QString& templatePath, const QList<Placeholder>& placeholders,
                     const QString& targetPath, qdl::Placing placing = qdl::Placing::Replace);

}  // namespace office

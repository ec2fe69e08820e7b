#pragma once
// Mail merge of Word documents (.docx) done by the program itself: the MERGEFIELDs of a letter are
// filled from each row of a data source and the letters are put one after another, each in a
// section of its own, into one new document.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace office {

// The rows of a mail merge: the field names and, per row, one value for each of them.
struct MergeData {
  QStringList fields;
  QList<QStringList> rows;
};

struct MergeOutcome {
  bool ok = false;
  QString error;              // when not ok
  int letters = 0;            // rows merged
  QStringList unknownFields;  // MERGEFIELD names the data does not hold (they stay empty)
};

// Merges data into the document at documentPath and writes the result to targetPath (replacing
// a file there only once the new one is complete). MERGEFIELDs, simple and complex (also when
// the word processor split them over several runs), take the value of the field of the same
// name, in any case, with the field's switches for text before and after (\b, \f) and case
// (\* Upper, Lower, Caps, FirstCap); line breaks of a value stay line breaks. A paragraph that
// holds nothing but merge fields (and blanks) is left out when all of its fields are empty.
// The result names no mail-merge data source. Other fields stay as they are.
MergeOutcome mergeDocx(const QString& documentPath, const MergeData& data,
                       const QString& targetPath);

}  // namespace office

#pragma once
// A rich-text edit whose content is RTF, read and written through TRTFCreator: fonts, sizes,
// colours, bold, italic, underline, strike-out, paragraph alignment and line breaks. Anything
// else a document may hold (pictures, objects, links) is not carried. The clipboard takes RTF
// and plain text, so pasting never brings in pictures or links of other programs.

#include "base/uRTFCreator.h"

#include <QtWidgets/QTextEdit>

class QTextCursor;
class QTextDocument;

namespace qdl {

// Whether the first inserted paragraph takes its own alignment or joins the paragraph at the
// cursor as it is.
enum class FirstParagraph { Aligned, Joined };

// Inserts the document at the cursor.
void insertRtfDocument(QTextCursor& cursor, const TRTFCreator& document, FirstParagraph first);
// Replaces the document by the whole text document.
void readRtfDocument(const QTextDocument& text, TRTFCreator& document);

class RichTextPane : public QTextEdit {
  Q_OBJECT

 public:
  explicit RichTextPane(QWidget* parent = nullptr);

  // Replaces the content; an empty text empties the pane.
  void SetRtf(const QString& rtf);
  QString Rtf() const;
  // The RTF the pane gave when it was last loaded: what Rtf() returns while nothing changed.
  const QString& LoadedRtf() const { return loadedRtf_; }
  // The pane holds some text (formats alone do not count).
  bool HasText() const;

  RtfAlignment Alignment() const;
  // Aligns the paragraphs of the selection, or the one holding the cursor.
  void SetAlignment(RtfAlignment alignment);

 protected:
  QMimeData* createMimeDataFromSelection() const override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  QString loadedRtf_;
};

}  // namespace qdl

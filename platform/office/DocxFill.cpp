#include "platform/office/DocxFill.h"

#include "platform/office/DocxPackage_p.h"
#include "platform/office/DocxXml_p.h"
#include "platform/zip/ZipArchive.h"

#include <QtCore/QDir>

#include <vector>

namespace office {

namespace {

using docx::XmlPart;
using docx::XmlToken;

// The main part as it is packed into letters elsewhere.
constexpr int kDeflateLevel = 6;

// One w:t text of a paragraph: the token and where its text begins in the joined text.
struct Segment {
  int token = 0;
  int start = 0;
};

// The text tokens of w:t elements whose nearest paragraph is the one starting at `paragraph`
// (a text box's paragraphs inside a run are paragraphs of their own).
std::vector<int> textTokensOf(const QList<XmlToken>& tokens, int paragraph) {
  std::vector<int> texts;
  const int end = tokens[paragraph].match;
  for (int i = paragraph + 1; i < end; ++i) {
    const XmlToken& token = tokens[i];
    if (token.IsWordStart(u"p")) {
      i = token.match;  // a nested paragraph is filled on its own
      continue;
    }
    if (token.kind == XmlToken::Kind::Text && token.parent >= 0 &&
        tokens[token.parent].IsWord(u"t"))
      texts.push_back(i);
  }
  return texts;
}

// Keeps blanks at the edges of a changed text: without xml:space="preserve" a word processor
// drops them.
void preserveSpace(XmlToken& textElement) {
  const QString name = QStringLiteral("xml:space");
  for (const auto& attribute : textElement.attributes)
    if (attribute.qualifiedName() == name) return;
  textElement.attributes.append(name, QStringLiteral("preserve"));
}

// A match of a placeholder in the joined text of a paragraph: [from, to).
struct Match {
  int from = 0;
  int to = 0;
};

// Replaces every match (in order, not overlapping) by value in one walk over the texts: the
// value goes where a match begins, the rest of the match is cut out of the texts it spans.
void replaceMatches(QList<XmlToken>& tokens, const std::vector<Segment>& segments,
                    const std::vector<Match>& matches, const QString& value) {
  std::size_t next = 0;  // the first match that may still reach into this or a later text
  for (const Segment& segment : segments) {
    const QString& text = tokens[segment.token].text;
    const int begin = segment.start;
    const int end = begin + int(text.size());
    while (next < matches.size() && matches[next].to <= begin) ++next;
    if (begin == end || next == matches.size() || matches[next].from >= end) continue;
    QString changed;
    int copied = begin;  // joined-text position up to which this text is taken over
    for (std::size_t m = next; m < matches.size() && matches[m].from < end; ++m) {
      const int cutFrom = std::max(matches[m].from, begin);
      changed += QStringView(text).mid(copied - begin, cutFrom - copied);
      if (matches[m].from >= begin) changed += value;
      copied = std::min(matches[m].to, end);
    }
    changed += QStringView(text).mid(copied - begin);
    tokens[segment.token].text = changed;
    preserveSpace(tokens[tokens[segment.token].parent]);
  }
}

// A placeholder with its text case-folded once per document.
struct FoldedPlaceholder {
  const Placeholder* placeholder = nullptr;
  QString folded;
};

std::vector<FoldedPlaceholder> foldedPlaceholders(const QList<Placeholder>& placeholders) {
  std::vector<FoldedPlaceholder> folded;
  for (const Placeholder& placeholder : placeholders)
    if (!placeholder.text.isEmpty())
      folded.push_back({&placeholder, placeholder.text.toCaseFolded()});
  return folded;
}

// Where the placeholder stands in the text from `from` on, any case. Both case-folded, a plain
// search finds the same: Qt's own search of any case folds every character again for each
// placeholder, which took most of a contract's fill. A folding that changes a length (none of
// Qt's simple foldings does) takes Qt's search.
qsizetype indexOfAnyCase(const QString& text, const QString& foldedText,
                         const FoldedPlaceholder& placeholder, qsizetype from) {
  const QString& needle = placeholder.placeholder->text;
  if (foldedText.size() != text.size() || placeholder.folded.size() != needle.size())
    return text.indexOf(needle, from, Qt::CaseInsensitive);
  return foldedText.indexOf(placeholder.folded, from, Qt::CaseSensitive);
}

// Each placeholder in turn over the paragraph's text as the ones before left it (a value holding
// a later placeholder gets it replaced, as "replace all" in that order does); one search and one
// rewrite per placeholder, however often it stands there.
void fillParagraph(QList<XmlToken>& tokens, int paragraph,
                   const std::vector<FoldedPlaceholder>& placeholders) {
  const std::vector<int> texts = textTokensOf(tokens, paragraph);
  if (texts.empty()) return;
  std::vector<Segment> segments(texts.size());
  QString joined;
  QString folded;
  const auto join = [&] {
    joined.clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      segments[i] = {texts[i], int(joined.size())};
      joined += tokens[texts[i]].text;
    }
    folded = joined.toCaseFolded();
  };
  join();
  std::vector<Match> matches;
  for (const FoldedPlaceholder& placeholder : placeholders) {
    matches.clear();
    const int length = int(placeholder.placeholder->text.size());
    for (int from = 0; (from = int(indexOfAnyCase(joined, folded, placeholder, from))) >= 0;
         from += length)
      matches.push_back({from, from + length});
    if (matches.empty()) continue;
    replaceMatches(tokens, segments, matches, placeholder.placeholder->value);
    join();
  }
}

}  // namespace

FillOutcome fillDocx(const QString& templatePath, const QList<Placeholder>& placeholders,
                     const QString& targetPath, qdl::Placing placing) {
  FillOutcome outcome;
  QList<archive::Entry> entries;
  archive::Reader reader;
  if (!docx::readDocx(templatePath, &reader, &entries, &outcome.error)) return outcome;
  const int main = docx::findEntry(entries, docx::mainDocumentPart(entries));
  if (main < 0) {
    outcome.error = QStringLiteral("Das Dokument %1 enthält keinen Text.")
                        .arg(QDir::toNativeSeparators(templatePath));
    return outcome;
  }
  XmlPart part;
  if (!docx::parseXmlPart(entries[main].data, &part, &outcome.error)) {
    outcome.error = QStringLiteral("Das Dokument %1 ist beschädigt: %2")
                        .arg(QDir::toNativeSeparators(templatePath), outcome.error);
    return outcome;
  }
  outcome.templateRead = true;
  const std::vector<FoldedPlaceholder> folded = foldedPlaceholders(placeholders);
  for (int i = 0; i < part.tokens.size(); ++i)
    if (part.tokens[i].IsWordStart(u"p")) fillParagraph(part.tokens, i, folded);
  QByteArray xml;
  if (!docx::writeXmlPart(part, &xml, &outcome.error)) return outcome;
  // Only the main part is written anew; the parts read alongside it go packed as they stood
  // (an entry's place in the listing is its index in the template).
  for (int i = 0; i < entries.size(); ++i) {
    if (i == main || entries[i].sourceIndex >= 0) continue;
    entries[i].data.clear();
    entries[i].sourceIndex = i;
  }
  entries[main].data = xml;
  entries[main].sourceIndex = -1;
  if (!reader.writeTo(targetPath, entries, kDeflateLevel, &outcome.error, placing,
                      &outcome.nameTaken))
    return outcome;
  outcome.ok = true;
  return outcome;
}

}  // namespace office

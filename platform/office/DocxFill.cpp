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

// Replaces [from, to) of the joined text by value: the value goes where the match begins, the
// rest of the match is cut out of the texts it spans.
void replaceRange(QList<XmlToken>& tokens, const std::vector<Segment>& segments, int from, int to,
                  const QString& value) {
  bool placed = false;
  for (const Segment& segment : segments) {
    QString& text = tokens[segment.token].text;
    const int begin = segment.start;
    const int end = begin + int(text.size());
    if (end <= from || begin >= to) continue;
    if (begin == end) continue;
    const int cutFrom = std::max(from, begin) - begin;
    const int cutTo = std::min(to, end) - begin;
    text.replace(cutFrom, cutTo - cutFrom, placed ? QString() : value);
    placed = true;
    preserveSpace(tokens[tokens[segment.token].parent]);
  }
}

void fillParagraph(QList<XmlToken>& tokens, int paragraph, const QList<Placeholder>& placeholders) {
  const std::vector<int> texts = textTokensOf(tokens, paragraph);
  if (texts.empty()) return;
  std::vector<Segment> segments(texts.size());
  QString joined;
  const auto join = [&] {
    joined.clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      segments[i] = {texts[i], int(joined.size())};
      joined += tokens[texts[i]].text;
    }
  };
  join();
  for (const Placeholder& placeholder : placeholders) {
    if (placeholder.text.isEmpty()) continue;
    int from = 0;
    while ((from = int(joined.indexOf(placeholder.text, from, Qt::CaseInsensitive))) >= 0) {
      replaceRange(tokens, segments, from, from + int(placeholder.text.size()), placeholder.value);
      join();
      from += int(placeholder.value.size());  // a value is never searched again for itself
    }
  }
}

}  // namespace

FillOutcome fillDocx(const QString& templatePath, const QList<Placeholder>& placeholders,
                     const QString& targetPath) {
  FillOutcome outcome;
  QList<archive::Entry> entries;
  if (!docx::readDocx(templatePath, &entries, &outcome.error)) return outcome;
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
  for (int i = 0; i < part.tokens.size(); ++i)
    if (part.tokens[i].IsWordStart(u"p")) fillParagraph(part.tokens, i, placeholders);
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
  if (!archive::writeEntries(targetPath, entries, kDeflateLevel, &outcome.error, templatePath))
    return outcome;
  outcome.ok = true;
  return outcome;
}

}  // namespace office

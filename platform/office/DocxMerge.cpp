#include "platform/office/DocxMerge.h"

#include "base/uTextEncoders.h"
#include "platform/office/DocxPackage_p.h"
#include "platform/office/DocxXml_p.h"
#include "platform/zip/ZipArchive.h"

#include <QtCore/QHash>
#include <QtCore/QXmlStreamWriter>

namespace office {

namespace docxmerge {

using docx::XmlPart;
using docx::XmlToken;

// Deflate level of merged documents: as word processors write them.
constexpr int kMergedDocumentLevel = 6;

enum class CaseFormat : quint8 { None, Upper, Lower, Caps, FirstCap };

// What a field instruction asks for.
struct Instruction {
  bool merge = false;
  QString name;
  QString before;  // \b: put before a value that is not empty
  QString after;   // \f: put after it
  CaseFormat format = CaseFormat::None;
};

// The words of a field instruction; quoted texts are one word without their quotes, a switch
// ("\b", "\*") is a word of its own.
QStringList instructionWords(const QString& text) {
  QStringList words;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n) {
    const QChar c = text.at(i);
    if (c.isSpace()) {
      ++i;
    } else if (c == u'"') {
      QString word;
      for (++i; i < n && text.at(i) != u'"'; ++i) {
        if (text.at(i) == u'\\' && i + 1 < n && text.at(i + 1) == u'"') ++i;
        word += text.at(i);
      }
      ++i;
      words << word;
    } else {
      const qsizetype start = i;
      if (c == u'\\') i += 2;
      while (i < n && !text.at(i).isSpace() && text.at(i) != u'"' && text.at(i) != u'\\') ++i;
      words << text.mid(start, i - start);
    }
  }
  return words;
}

Instruction parseInstruction(const QString& text) {
  Instruction result;
  const QStringList words = instructionWords(text);
  if (words.size() < 2 || words.first().compare(u"MERGEFIELD", Qt::CaseInsensitive) != 0)
    return result;
  result.merge = true;
  result.name = words.at(1);
  for (qsizetype i = 2; i < words.size(); ++i) {
    const QString& word = words.at(i);
    const QString argument = i + 1 < words.size() ? words.at(i + 1) : QString();
    if (word.compare(u"\\b", Qt::CaseInsensitive) == 0) {
      result.before = argument;
      ++i;
    } else if (word.compare(u"\\f", Qt::CaseInsensitive) == 0) {
      result.after = argument;
      ++i;
    } else if (word == u"\\*") {
      if (argument.compare(u"Upper", Qt::CaseInsensitive) == 0)
        result.format = CaseFormat::Upper;
      else if (argument.compare(u"Lower", Qt::CaseInsensitive) == 0)
        result.format = CaseFormat::Lower;
      else if (argument.compare(u"Caps", Qt::CaseInsensitive) == 0)
        result.format = CaseFormat::Caps;
      else if (argument.compare(u"FirstCap", Qt::CaseInsensitive) == 0)
        result.format = CaseFormat::FirstCap;
      ++i;
    }
  }
  return result;
}

QString applyCase(const QString& value, CaseFormat format) {
  switch (format) {
    case CaseFormat::None:
      return value;
    case CaseFormat::Upper:
      return value.toUpper();
    case CaseFormat::Lower:
      return value.toLower();
    case CaseFormat::FirstCap: {
      QString text = value;
      for (QChar& c : text)
        if (c.isLetter()) {
          c = c.toUpper();
          break;
        }
      return text;
    }
    case CaseFormat::Caps: {
      QString text = value;
      bool wordStart = true;
      for (QChar& c : text) {
        if (c.isLetter() && wordStart) c = c.toUpper();
        wordStart = c.isSpace();
      }
      return text;
    }
  }
  return value;
}

struct FieldSpec {
  int column = -1;  // -1: the data has no such field
  Instruction instruction;
  int propertiesFirst = -1;  // the run properties the value takes: tokens [first, last)
  int propertiesLast = -1;
  QString prefix;  // of the WordprocessingML elements ("w:")
};

struct ParagraphSpec {
  int start = -1;         // token index of <w:p>
  bool droppable = true;  // nothing but merge fields and blanks
  QList<int> fields;
};

enum class PieceKind : quint8 { Tokens, Field, ParagraphStart, ParagraphEnd, CellStart, CellEnd };

// The body of the letter, cut where rows differ: token ranges written as they are, the fields,
// and the bounds of paragraphs (which a row may leave out) and table cells (which must keep one
// paragraph).
struct Piece {
  PieceKind kind;
  int first = 0;  // Tokens: range start; Field: field index; Paragraph*: paragraph index
  int last = 0;   // Tokens: range end
};

class LetterTemplate {
 public:
  LetterTemplate(const QList<XmlToken>& tokens, const MergeData& data) : tokens_(tokens) {
    for (int i = 0; i < data.fields.size(); ++i) {
      columns_.insert(data.fields.at(i).toLower(), i);
      columns_.insert(QString(data.fields.at(i)).replace(u' ', u'_').toLower(), i);
    }
  }

  void Compile(int first, int last);
  void WriteRow(QXmlStreamWriter& writer, const QStringList& row, const QString& prefix) const;
  const QStringList& UnknownFields() const { return unknown_; }

 private:
  struct ComplexField {
    int lastToken = -1;  // the End of the run holding the field's end
    int resultRun = -1;  // the run whose properties the value takes
    bool merge = false;
    Instruction instruction;
  };

  int Column(const QString& name) const {
    const auto it = columns_.constFind(name.toLower());
    if (it != columns_.constEnd()) return it.value();
    const auto underscored = columns_.constFind(QString(name).replace(u' ', u'_').toLower());
    return underscored == columns_.constEnd() ? -1 : underscored.value();
  }
  bool ChildOf(int token, QStringView parentLocal) const {
    const int parent = tokens_[token].parent;
    return parent >= 0 && tokens_[parent].IsWord(parentLocal);
  }
  int RunProperties(int run) const;
  bool RunBeginsField(int run) const;
  bool ScanComplexField(int run, int limit, ComplexField* field) const;
  void AddField(const Instruction& instruction, int run, const QString& prefix);
  static QString Value(const QStringList& row, int column) {
    return column >= 0 && column < row.size() ? row.at(column) : QString();
  }
  void WriteField(QXmlStreamWriter& writer, const FieldSpec& field, const QStringList& row) const;

  const QList<XmlToken>& tokens_;
  QHash<QString, int> columns_;
  QList<FieldSpec> fields_;
  QList<ParagraphSpec> paragraphs_;
  QList<Piece> pieces_;
  QList<int> openParagraphs_;
  QStringList unknown_;
};

int LetterTemplate::RunProperties(int run) const {
  if (run < 0) return -1;
  for (int j = run + 1; j < tokens_[run].match; ++j)
    if (tokens_[j].parent == run && tokens_[j].IsWordStart(u"rPr")) return j;
  return -1;
}

bool LetterTemplate::RunBeginsField(int run) const {
  for (int j = run + 1; j < tokens_[run].match; ++j)
    if (tokens_[j].parent == run && tokens_[j].IsWordStart(u"fldChar") &&
        tokens_[j].WordAttribute(u"fldCharType") == u"begin")
      return true;
  return false;
}

// A field from the run holding its begin to the run holding its end, all runs of one parent.
bool LetterTemplate::ScanComplexField(int run, int limit, ComplexField* field) const {
  int depth = 0;
  bool inInstruction = false;
  bool nested = false;
  int separate = -1;
  int end = -1;
  QString instruction;
  for (int j = run + 1; j < limit && end < 0; ++j) {
    const XmlToken& token = tokens_[j];
    if (token.IsWordStart(u"fldChar")) {
      const QString type = token.WordAttribute(u"fldCharType");
      if (type == u"begin") {
        if (++depth == 1)
          inInstruction = true;
        else if (inInstruction)
          nested = true;
      } else if (type == u"separate") {
        if (depth == 1) {
          inInstruction = false;
          separate = j;
        }
      } else if (type == u"end") {
        if (--depth == 0) end = j;
        if (depth < 0) return false;
      }
    } else if (token.kind == XmlToken::Kind::Text && depth == 1 && inInstruction &&
               ChildOf(j, u"instrText")) {
      instruction += token.text;
    }
  }
  if (end < 0) return false;
  const int endRun = tokens_[end].parent;
  if (endRun < 0 || !tokens_[endRun].IsWordStart(u"r") ||
      tokens_[endRun].parent != tokens_[run].parent)
    return false;
  field->lastToken = tokens_[endRun].match;
  field->instruction = parseInstruction(instruction);
  field->merge = field->instruction.merge && !nested;
  field->resultRun = run;
  if (separate >= 0) {
    for (int j = separate; j < end; ++j)
      if (tokens_[j].kind == XmlToken::Kind::Text && ChildOf(j, u"t")) {
        field->resultRun = tokens_[tokens_[j].parent].parent;
        break;
      }
  }
  return true;
}

void LetterTemplate::AddField(const Instruction& instruction, int run, const QString& prefix) {
  FieldSpec field;
  field.instruction = instruction;
  field.column = Column(instruction.name);
  if (field.column < 0 && !unknown_.contains(instruction.name)) unknown_ << instruction.name;
  field.prefix = prefix;
  const int properties = RunProperties(run);
  if (properties >= 0) {
    field.propertiesFirst = properties;
    field.propertiesLast = tokens_[properties].match + 1;
  }
  const int index = fields_.size();
  fields_.append(field);
  pieces_.append({PieceKind::Field, index, 0});
  if (!openParagraphs_.isEmpty()) paragraphs_[openParagraphs_.last()].fields.append(index);
}

void LetterTemplate::Compile(int first, int last) {
  int literal = first;
  auto flush = [&](int upto) {
    if (upto > literal) pieces_.append({PieceKind::Tokens, literal, upto});
    literal = upto;
  };
  auto keepParagraph = [&] {
    if (!openParagraphs_.isEmpty()) paragraphs_[openParagraphs_.last()].droppable = false;
  };
  for (int i = first; i < last; ++i) {
    const XmlToken& token = tokens_[i];
    if (token.kind == XmlToken::Kind::Start && token.word) {
      const QString& name = token.localName;
      const int match = token.match;
      if (name == u"p") {
        flush(i);
        const int index = paragraphs_.size();
        paragraphs_.append({i, true, {}});
        pieces_.append({PieceKind::ParagraphStart, index, 0});
        openParagraphs_.append(index);
      } else if (name == u"tc") {
        flush(i);
        pieces_.append({PieceKind::CellStart, 0, 0});
      } else if (name == u"bookmarkStart" || name == u"bookmarkEnd") {
        // Every letter would repeat the template's bookmarks under the same names.
        flush(i);
        i = match;
        literal = match + 1;
      } else if (name == u"fldSimple") {
        const Instruction instruction = parseInstruction(token.WordAttribute(u"instr"));
        if (instruction.merge) {
          flush(i);
          int run = -1;
          for (int j = i + 1; j < match && run < 0; ++j)
            if (tokens_[j].IsWordStart(u"r")) run = j;
          AddField(instruction, run, docx::prefixOf(token.qualifiedName));
          i = match;
          literal = match + 1;
        } else {
          keepParagraph();
        }
      } else if (name == u"r" && RunBeginsField(i)) {
        const int limit = openParagraphs_.isEmpty()
                              ? last
                              : tokens_[paragraphs_[openParagraphs_.last()].start].match;
        ComplexField field;
        if (ScanComplexField(i, limit, &field) && field.merge) {
          flush(i);
          AddField(field.instruction, field.resultRun, docx::prefixOf(token.qualifiedName));
          i = field.lastToken;
          literal = field.lastToken + 1;
        } else {
          // Other fields stay whole as they are, and the line with them.
          keepParagraph();
          if (field.lastToken > i) i = field.lastToken;
        }
      } else if (name == u"drawing" || name == u"pict" || name == u"object" || name == u"sectPr" ||
                 name == u"sym" || name == u"tab" || name == u"br") {
        keepParagraph();
      }
    } else if (token.kind == XmlToken::Kind::Text) {
      if (ChildOf(i, u"t") && !token.text.trimmed().isEmpty()) keepParagraph();
    } else if (token.kind == XmlToken::Kind::End && token.word) {
      if (token.localName == u"p") {
        flush(i + 1);
        if (!openParagraphs_.isEmpty())
          pieces_.append({PieceKind::ParagraphEnd, openParagraphs_.takeLast(), 0});
      } else if (token.localName == u"tc") {
        flush(i);
        pieces_.append({PieceKind::CellEnd, 0, 0});
      }
    }
  }
  flush(last);
}

void LetterTemplate::WriteField(QXmlStreamWriter& writer, const FieldSpec& field,
                                const QStringList& row) const {
  QString value = Value(row, field.column);
  if (value.isEmpty()) return;
  value = field.instruction.before + applyCase(value, field.instruction.format) +
          field.instruction.after;
  // Characters XML cannot carry go; line ends become line breaks, tabs tabs.
  value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  writer.writeStartElement(field.prefix + QStringLiteral("r"));
  if (field.propertiesFirst >= 0)
    docx::writeXmlTokens(writer, tokens_, field.propertiesFirst, field.propertiesLast);
  QString text;
  auto flushText = [&] {
    if (text.isEmpty()) return;
    writer.writeStartElement(field.prefix + QStringLiteral("t"));
    writer.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    writer.writeCharacters(text);
    writer.writeEndElement();
    text.clear();
  };
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    if (c == u'\n') {
      flushText();
      writer.writeEmptyElement(field.prefix + QStringLiteral("br"));
    } else if (c == u'\t') {
      flushText();
      writer.writeEmptyElement(field.prefix + QStringLiteral("tab"));
    } else if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
      text += c;
      text += value.at(++i);
    } else if (c != u'\r' && qdl::isXmlCharacter(c.unicode())) {
      text += c;
    }
  }
  flushText();
  writer.writeEndElement();
}

void LetterTemplate::WriteRow(QXmlStreamWriter& writer, const QStringList& row,
                              const QString& prefix) const {
  int skipping = -1;
  QList<int> cells;  // paragraphs written per open table cell
  for (const Piece& piece : pieces_) {
    if (skipping >= 0) {
      if (piece.kind == PieceKind::ParagraphEnd && piece.first == skipping) skipping = -1;
      continue;
    }
    switch (piece.kind) {
      case PieceKind::Tokens:
        docx::writeXmlTokens(writer, tokens_, piece.first, piece.last);
        break;
      case PieceKind::Field:
        WriteField(writer, fields_[piece.first], row);
        break;
      case PieceKind::ParagraphStart: {
        const ParagraphSpec& paragraph = paragraphs_[piece.first];
        bool drop = paragraph.droppable && !paragraph.fields.isEmpty();
        for (int field : paragraph.fields)
          drop = drop && Value(row, fields_[field].column).isEmpty();
        if (drop)
          skipping = piece.first;
        else if (!cells.isEmpty())
          ++cells.last();
        break;
      }
      case PieceKind::ParagraphEnd:
        break;
      case PieceKind::CellStart:
        cells.append(0);
        break;
      case PieceKind::CellEnd:
        // A table cell must hold a paragraph.
        if (!cells.isEmpty() && cells.takeLast() == 0)
          writer.writeEmptyElement(prefix + QStringLiteral("p"));
        break;
    }
  }
}

QByteArray mergeBody(const XmlPart& part, const MergeData& data, QStringList* unknown,
                     QString* error) {
  const QList<XmlToken>& tokens = part.tokens;
  int body = -1;
  for (int i = 0; i < tokens.size() && body < 0; ++i)
    if (tokens[i].IsWordStart(u"body")) body = i;
  if (body < 0) {
    *error = QStringLiteral("Das Word-Dokument hat keinen Textkörper.");
    return {};
  }
  const int bodyEnd = tokens[body].match;
  int sectionFirst = -1;
  for (int i = body + 1; i < bodyEnd; ++i)
    if (tokens[i].parent == body && tokens[i].IsWordStart(u"sectPr")) sectionFirst = i;
  const int contentEnd = sectionFirst >= 0 ? sectionFirst : bodyEnd;

  LetterTemplate letter(tokens, data);
  letter.Compile(body + 1, contentEnd);
  *unknown = letter.UnknownFields();

  const QString prefix = docx::prefixOf(tokens[body].qualifiedName);
  QByteArray out;
  QXmlStreamWriter writer(&out);
  docx::writeXmlDeclaration(writer, part);
  docx::writeXmlTokens(writer, tokens, 0, body + 1);
  for (qsizetype row = 0; row < data.rows.size(); ++row) {
    letter.WriteRow(writer, data.rows.at(row), prefix);
    if (row + 1 == data.rows.size()) break;
    // Each letter ends its own section, laid out as the document's last one.
    writer.writeStartElement(prefix + QStringLiteral("p"));
    writer.writeStartElement(prefix + QStringLiteral("pPr"));
    if (sectionFirst >= 0)
      docx::writeXmlTokens(writer, tokens, sectionFirst, tokens[sectionFirst].match + 1);
    else
      writer.writeEmptyElement(prefix + QStringLiteral("sectPr"));
    writer.writeEndElement();
    writer.writeEndElement();
  }
  docx::writeXmlTokens(writer, tokens, contentEnd, tokens.size());
  writer.writeEndDocument();
  if (writer.hasError()) {
    *error = QStringLiteral("Die Serienbriefe können nicht geschrieben werden: %1")
                 .arg(docx::writerError(writer));
    return {};
  }
  return out;
}

}  // namespace docxmerge

MergeOutcome mergeDocx(const QString& documentPath, const MergeData& data,
                       const QString& targetPath) {
  MergeOutcome outcome;
  if (data.rows.isEmpty()) {
    outcome.error = QStringLiteral("Die Datenquelle enthält keine Datensätze.");
    return outcome;
  }
  QList<archive::Entry> entries;
  archive::Reader reader;
  if (!docx::readDocx(documentPath, &reader, &entries, &outcome.error)) return outcome;
  const QString mainPart = docx::mainDocumentPart(entries);
  const int mainIndex = docx::findEntry(entries, mainPart);
  if (mainIndex < 0) {
    outcome.error = QStringLiteral("Die Datei %1 ist kein Word-Dokument.").arg(documentPath);
    return outcome;
  }
  docx::XmlPart part;
  QString reason;
  if (!docx::parseXmlPart(entries[mainIndex].data, &part, &reason)) {
    outcome.error =
        QStringLiteral("Das Word-Dokument %1 ist beschädigt: %2").arg(documentPath, reason);
    return outcome;
  }
  QByteArray merged = docxmerge::mergeBody(part, data, &outcome.unknownFields, &outcome.error);
  if (merged.isEmpty()) return outcome;
  entries[mainIndex].data = std::move(merged);
  if (!docx::removeMailMerge(entries, &reason)) {
    outcome.error =
        QStringLiteral("Das Word-Dokument %1 ist beschädigt: %2").arg(documentPath, reason);
    return outcome;
  }
  // A merge made from a template is a document.
  const int types = docx::findEntry(entries, QStringLiteral("[Content_Types].xml"));
  if (types >= 0)
    entries[types].data.replace("wordprocessingml.template.main+xml",
                                "wordprocessingml.document.main+xml");
  if (!reader.writeTo(targetPath, entries, docxmerge::kMergedDocumentLevel, &reason)) {
    outcome.error =
        QStringLiteral("Das Dokument %1 kann nicht geschrieben werden: %2").arg(targetPath, reason);
    return outcome;
  }
  outcome.ok = true;
  outcome.letters = static_cast<int>(data.rows.size());
  return outcome;
}

}  // namespace office

#include "platform/office/DocxXml_p.h"

#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>

namespace office::docx {

namespace {

bool isWordNamespace(QStringView uri) {
  return uri == kWordNamespace || uri == kStrictWordNamespace;
}

}  // namespace

QString XmlToken::WordAttribute(QStringView local) const {
  for (const QXmlStreamAttribute& attribute : attributes)
    if (attribute.name() == local && isWordNamespace(attribute.namespaceUri()))
      return attribute.value().toString();
  return {};
}

bool parseXmlPart(const QByteArray& xml, XmlPart* part, QString* error) {
  part->tokens.clear();
  part->version.clear();
  QXmlStreamReader reader(xml);
  QList<int> open;
  auto add = [&](XmlToken&& token) {
    token.parent = open.isEmpty() ? -1 : open.last();
    part->tokens.append(std::move(token));
  };
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartDocument:
        part->version = reader.documentVersion().toString();
        part->standalone = reader.isStandaloneDocument();
        break;
      case QXmlStreamReader::StartElement: {
        XmlToken token;
        token.kind = XmlToken::Kind::Start;
        token.word = isWordNamespace(reader.namespaceUri());
        token.qualifiedName = reader.qualifiedName().toString();
        token.localName = reader.name().toString();
        token.attributes = reader.attributes();
        token.namespaces = reader.namespaceDeclarations();
        add(std::move(token));
        open.append(part->tokens.size() - 1);
        break;
      }
      case QXmlStreamReader::EndElement: {
        const int start = open.takeLast();
        XmlToken token;
        token.kind = XmlToken::Kind::End;
        token.word = part->tokens[start].word;
        token.qualifiedName = part->tokens[start].qualifiedName;
        token.localName = part->tokens[start].localName;
        token.match = start;
        add(std::move(token));
        part->tokens[start].match = part->tokens.size() - 1;
        break;
      }
      case QXmlStreamReader::Characters: {
        XmlToken token;
        token.kind = XmlToken::Kind::Text;
        token.text = reader.text().toString();
        add(std::move(token));
        break;
      }
      case QXmlStreamReader::Comment: {
        XmlToken token;
        token.kind = XmlToken::Kind::Comment;
        token.text = reader.text().toString();
        add(std::move(token));
        break;
      }
      case QXmlStreamReader::ProcessingInstruction: {
        XmlToken token;
        token.kind = XmlToken::Kind::Instruction;
        token.qualifiedName = reader.processingInstructionTarget().toString();
        token.text = reader.processingInstructionData().toString();
        add(std::move(token));
        break;
      }
      default:
        break;
    }
  }
  if (reader.hasError()) {
    if (error)
      *error = QStringLiteral("%1 (Zeile %2, Spalte %3)")
                   .arg(reader.errorString())
                   .arg(reader.lineNumber())
                   .arg(reader.columnNumber());
    return false;
  }
  return true;
}

void writeXmlTokens(QXmlStreamWriter& writer, const QList<XmlToken>& tokens, int first, int last) {
  for (int i = first; i < last; ++i) {
    const XmlToken& token = tokens[i];
    switch (token.kind) {
      case XmlToken::Kind::Start:
        writer.writeStartElement(token.qualifiedName);
        for (const QXmlStreamNamespaceDeclaration& declaration : token.namespaces)
          writer.writeAttribute(declaration.prefix().isEmpty()
                                    ? QStringLiteral("xmlns")
                                    : QStringLiteral("xmlns:") + declaration.prefix().toString(),
                                declaration.namespaceUri().toString());
        for (const QXmlStreamAttribute& attribute : token.attributes)
          writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        break;
      case XmlToken::Kind::End:
        writer.writeEndElement();
        break;
      case XmlToken::Kind::Text:
        writer.writeCharacters(token.text);
        break;
      case XmlToken::Kind::Comment:
        writer.writeComment(token.text);
        break;
      case XmlToken::Kind::Instruction:
        writer.writeProcessingInstruction(token.qualifiedName, token.text);
        break;
    }
  }
}

void writeXmlDeclaration(QXmlStreamWriter& writer, const XmlPart& part) {
  if (part.version.isEmpty()) return;
  writer.writeStartDocument(part.version, part.standalone);
}

bool writeXmlPart(const XmlPart& part, QByteArray* out, QString* error) {
  QByteArray written;
  QXmlStreamWriter writer(&written);
  writeXmlDeclaration(writer, part);
  writeXmlTokens(writer, part.tokens, 0, part.tokens.size());
  writer.writeEndDocument();
  if (writer.hasError()) {
    if (error) *error = writerError(writer);
    return false;
  }
  *out = std::move(written);
  return true;
}

QString writerError(const QXmlStreamWriter& writer) {
  // The writer stops at the first character it cannot write and says no more than that.
  return writer.hasError()
             ? QStringLiteral("Ein Zeichen kann in XML nicht geschrieben werden.")
             : QString();
}

QString prefixOf(const QString& qualifiedName) {
  const qsizetype colon = qualifiedName.indexOf(u':');
  return colon < 0 ? QString() : qualifiedName.left(colon + 1);
}

}  // namespace office::docx

#pragma once
// The XML parts of Word documents as a flat list of tokens: read once with QXmlStreamReader and
// written again with QXmlStreamWriter, element names, prefixes and namespace declarations kept as
// they stood, so that the parts we do not understand pass through unchanged.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QXmlStreamAttributes>
#include <QtCore/QXmlStreamNamespaceDeclaration>

class QXmlStreamWriter;

namespace office::docx {

// WordprocessingML, transitional and strict.
inline constexpr QStringView kWordNamespace =
    u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr QStringView kStrictWordNamespace =
    u"http://purl.oclc.org/ooxml/wordprocessingml/main";
inline constexpr QStringView kPackageRelationshipsNamespace =
    u"http://schemas.openxmlformats.org/package/2006/relationships";

struct XmlToken {
  enum class Kind : quint8 { Start, End, Text, Comment, Instruction };
  Kind kind = Kind::Text;
  bool word = false;      // an element of WordprocessingML
  int match = -1;         // Start: index of its End; End: index of its Start
  int parent = -1;        // index of the enclosing Start, -1 at the top
  QString qualifiedName;  // elements; an instruction's target
  QString localName;      // elements
  QString text;           // text, comment, instruction data
  QXmlStreamAttributes attributes;
  QXmlStreamNamespaceDeclarations namespaces;

  bool IsWord(QStringView local) const { return word && localName == local; }
  bool IsWordStart(QStringView local) const { return kind == Kind::Start && IsWord(local); }
  bool IsWordEnd(QStringView local) const { return kind == Kind::End && IsWord(local); }
  // The value of the attribute of this local name in WordprocessingML (w:val, w:instr ...).
  QString WordAttribute(QStringView local) const;
};

struct XmlPart {
  QString version;  // of the declaration; empty without one
  bool standalone = false;
  QList<XmlToken> tokens;
};

// Reads the part; false with the reader's message and position when it is not well-formed.
bool parseXmlPart(const QByteArray& xml, XmlPart* part, QString* error);

// Writes tokens [first, last) as they were read. The writer keeps track of open elements, so a
// range may open an element that a later range closes.
void writeXmlTokens(QXmlStreamWriter& writer, const QList<XmlToken>& tokens, int first, int last);

// The whole part as UTF-8, with its declaration; false with the reason when the writer failed.
bool writeXmlPart(const XmlPart& part, QByteArray* out, QString* error);
// Why the writer failed (a character XML cannot hold, or the device); empty when it did not.
QString writerError(const QXmlStreamWriter& writer);
// Starts a document on the writer with the part's declaration.
void writeXmlDeclaration(QXmlStreamWriter& writer, const XmlPart& part);

// The prefix with colon ("w:") of an element's qualified name; empty for none.
QString prefixOf(const QString& qualifiedName);

}  // namespace office::docx

#include "platform/office/DocxPackage_p.h"

#include <QtCore/QDir>

namespace office::docx {

namespace {

// Removes the elements (with their content) whose start token `drop` picks from the XML part at
// `index`, writing it back only when one went; false when the part cannot be read or written.
template <class Drop>
bool dropElements(QList<archive::Entry>& entries, int index, Drop drop, QString* error) {
  XmlPart part;
  if (!parseXmlPart(entries[index].data, &part, error)) return false;
  QList<XmlToken> kept;
  kept.reserve(part.tokens.size());
  bool changed = false;
  for (int i = 0; i < part.tokens.size(); ++i) {
    const XmlToken& token = part.tokens[i];
    if (drop(token)) {
      i = token.match;
      changed = true;
      continue;
    }
    kept.append(token);
  }
  if (!changed) return true;
  part.tokens = std::move(kept);
  return writeXmlPart(part, &entries[index].data, error);
}

// Removes the relationships whose type ends in one of the suffixes; true when the part was kept
// intact (missing is fine).
bool dropRelationships(QList<archive::Entry>& entries, const QString& relsPart,
                       std::initializer_list<QStringView> typeSuffixes, QString* error) {
  const int index = findEntry(entries, relsPart);
  if (index < 0) return true;
  return dropElements(
      entries, index,
      [typeSuffixes](const XmlToken& token) {
        if (token.kind != XmlToken::Kind::Start || token.localName != u"Relationship") return false;
        const QString type = token.attributes.value(QStringLiteral("Type")).toString();
        for (QStringView suffix : typeSuffixes)
          if (type.endsWith(suffix)) return true;
        return false;
      },
      error);
}

}  // namespace

int findEntry(const QList<archive::Entry>& entries, const QString& name) {
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].name == name) return i;
  return -1;
}

QString relationshipsPartOf(const QString& part) {
  const qsizetype slash = part.lastIndexOf(u'/');
  const QString folder = slash < 0 ? QString() : part.left(slash + 1);
  return folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString relatedPart(const QList<archive::Entry>& entries, const QString& part,
                    QStringView typeSuffix) {
  const QString rels = part.isEmpty() ? QStringLiteral("_rels/.rels") : relationshipsPartOf(part);
  const int index = findEntry(entries, rels);
  if (index < 0) return {};
  XmlPart xml;
  if (!parseXmlPart(entries[index].data, &xml, nullptr)) return {};
  for (const XmlToken& token : xml.tokens) {
    if (token.kind != XmlToken::Kind::Start || token.localName != u"Relationship") continue;
    if (!token.attributes.value(QStringLiteral("Type")).endsWith(typeSuffix)) continue;
    if (token.attributes.value(QStringLiteral("TargetMode")) == u"External") continue;
    const QString target = token.attributes.value(QStringLiteral("Target")).toString();
    QString resolved;
    if (target.startsWith(u'/')) {
      resolved = target.mid(1);
    } else {
      const qsizetype slash = part.lastIndexOf(u'/');
      resolved = (slash < 0 ? QString() : part.left(slash + 1)) + target;
    }
    resolved = QDir::cleanPath(resolved);
    if (resolved.startsWith(QLatin1String("../")) || resolved == u"..") return {};
    return resolved;
  }
  return {};
}

QString mainDocumentPart(const QList<archive::Entry>& entries) {
  const QString part = relatedPart(entries, {}, kOfficeDocumentRelationship);
  return part.isEmpty() ? QStringLiteral("word/document.xml") : part;
}

bool removeMailMerge(QList<archive::Entry>& entries, QString* error) {
  const QString settings = relatedPart(entries, mainDocumentPart(entries), kSettingsRelationship);
  const int index = settings.isEmpty() ? -1 : findEntry(entries, settings);
  if (index < 0) return true;
  if (!dropElements(
          entries, index, [](const XmlToken& token) { return token.IsWordStart(u"mailMerge"); },
          error))
    return false;
  return dropRelationships(entries, relationshipsPartOf(settings),
                           {kMailMergeSourceRelationship, kMailMergeHeaderSourceRelationship},
                           error);
}

bool readDocx(const QString& path, archive::Reader* reader, QList<archive::Entry>* entries,
              QString* error) {
  QString reason;
  auto load = [&](const QString& name) {
    const int index = findEntry(*entries, name);
    return index < 0 || reader->load(&(*entries)[index], kPartLimits, &reason);
  };
  // The parts are read in the order in which each names the next.
  bool ok = reader->open(path, entries, &reason) && load(QStringLiteral("[Content_Types].xml")) &&
            load(QStringLiteral("_rels/.rels"));
  const QString main = ok ? mainDocumentPart(*entries) : QString();
  ok = ok && load(main) && load(relationshipsPartOf(main));
  const QString settings = ok ? relatedPart(*entries, main, kSettingsRelationship) : QString();
  ok = ok && (settings.isEmpty() || (load(settings) && load(relationshipsPartOf(settings))));
  if (ok) return true;
  if (error)
    *error = QStringLiteral("Das Word-Dokument %1 kann nicht gelesen werden: %2")
                 .arg(QDir::toNativeSeparators(path), reason);
  return false;
}

}  // namespace office::docx

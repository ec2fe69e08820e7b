#include "platform/report/ReportLayoutFile.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>
#include <QtCore/QMetaProperty>
#include <QtCore/QSet>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace report {

namespace {

constexpr double kMaxLayoutMm = 10000;

class LayoutReader {
 public:
  explicit LayoutReader(QString source) : Source(std::move(source)) {}

  void ReadReport(Report& report, const QJsonObject& object) {
    SetProperties(report, object, {"bands", "groups"});
    for (const QJsonValue& value : object.value(QLatin1String("bands")).toArray()) {
      const QJsonObject bandObject = value.toObject();
      const QString kind = bandObject.value(QLatin1String("kind")).toString();
      static const QHash<QString, BandKind> kinds{
          {QStringLiteral("Title"), BandKind::Title},
          {QStringLiteral("PageHeader"), BandKind::PageHeader},
          {QStringLiteral("ColumnHeader"), BandKind::ColumnHeader},
          {QStringLiteral("Detail"), BandKind::Detail},
          {QStringLiteral("ColumnFooter"), BandKind::ColumnFooter},
          {QStringLiteral("PageFooter"), BandKind::PageFooter},
          {QStringLiteral("Summary"), BandKind::Summary}};
      if (!kinds.contains(kind)) Fail(NameOf(bandObject), QStringLiteral("kind"), kind);
      if (report.FindBand(kinds.value(kind)))
        Fail(NameOf(bandObject), QStringLiteral("kind"), kind + QStringLiteral(" (doppelt)"));
      ReadBand(report.GetBand(kinds.value(kind)), bandObject);
    }
    for (const QJsonValue& value : object.value(QLatin1String("groups")).toArray()) {
      const QJsonObject groupObject = value.toObject();
      Group& group = report.AddGroup(QString());
      SetProperties(group, groupObject, {"header", "footer"});
      ReadBand(*group.Header, groupObject.value(QLatin1String("header")).toObject());
      ReadBand(*group.Footer, groupObject.value(QLatin1String("footer")).toObject());
    }
  }

 private:
  void ReadBand(Band& band, const QJsonObject& object) {
    SetProperties(band, object, {"kind", "components"});
    band.Components = ReadComponents(band, object.value(QLatin1String("components")).toArray());
  }

  std::vector<Component*> ReadComponents(QObject& parent, const QJsonArray& array) {
    std::vector<Component*> components;
    for (const QJsonValue& value : array) {
      const QJsonObject object = value.toObject();
      const QString type = object.value(QLatin1String("type")).toString();
      Component* component = Create(type, parent);
      if (!component) Fail(NameOf(object), QStringLiteral("type"), type);
      components.push_back(component);
      SetProperties(*component, object, {"type", "components", "report"});
      if (auto* region = qobject_cast<Region*>(component))
        region->Components =
            ReadComponents(*region, object.value(QLatin1String("components")).toArray());
      if (auto* sub = qobject_cast<SubReport*>(component))
        ReadReport(sub->ChildReport(), object.value(QLatin1String("report")).toObject());
    }
    return components;
  }

  static Component* Create(const QString& type, QObject& parent) {
    if (type == QLatin1String("Label")) return new Label(&parent);
    if (type == QLatin1String("DBText")) return new DBText(&parent);
    if (type == QLatin1String("Memo")) return new Memo(&parent);
    if (type == QLatin1String("RichText")) return new RichText(&parent);
    if (type == QLatin1String("Variable")) return new Variable(&parent);
    if (type == QLatin1String("SystemVariable")) return new SystemVariable(&parent);
    if (type == QLatin1String("Calc")) return new Calc(&parent);
    if (type == QLatin1String("Image")) return new Image(&parent);
    if (type == QLatin1String("Shape")) return new Shape(&parent);
    if (type == QLatin1String("Line")) return new Line(&parent);
    if (type == QLatin1String("Region")) return new Region(&parent);
    if (type == QLatin1String("SubReport")) return new SubReport(&parent);
    if (type == QLatin1String("BarCode")) return new BarCode(&parent);
    return nullptr;
  }

  void SetProperties(QObject& element, const QJsonObject& object,
                     std::initializer_list<const char*> structural) {
    const QString name = NameOf(object);
    if (name.isEmpty()) Fail(QStringLiteral("?"), QStringLiteral("name"), QString());
    if (Names.contains(name)) Fail(name, QStringLiteral("name"), QStringLiteral("doppelt"));
    Names.insert(name);
    element.setObjectName(name);
    const QMetaObject* meta = element.metaObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      const QString key = it.key();
      if (key == QLatin1String("name") ||
          std::any_of(structural.begin(), structural.end(),
                      [&](const char* s) { return key == QLatin1String(s); }))
        continue;
      const int index = meta->indexOfProperty(key.toLatin1().constData());
      if (index < 0) Fail(name, key, Text(it.value()));
      const QMetaProperty property = meta->property(index);
      if (!property.write(&element, Checked(property, name, key, it.value())))
        Fail(name, key, Text(it.value()));
    }
  }

  // The value a property takes from the file: of the property's own JSON type, an enumeration
  // by the name of one of its values, a number within bounds that keep the layout on a sheet
  // of paper (a band or position far beyond any page would lay out endless empty pages).
  QVariant Checked(const QMetaProperty& property, const QString& element, const QString& key,
                   const QJsonValue& value) {
    if (property.isEnumType()) {
      const QMetaEnum enumeration = property.enumerator();
      QStringList names;
      for (int i = 0; i < enumeration.keyCount(); ++i) {
        names << QString::fromLatin1(enumeration.key(i));
        if (value.isString() && value.toString() == names.last()) return enumeration.value(i);
      }
      Fail(element, key, Text(value),
           QStringLiteral("erlaubt: %1").arg(names.join(QStringLiteral(", "))));
    }
    switch (property.typeId()) {
      case QMetaType::Bool:
        if (!value.isBool())
          Fail(element, key, Text(value), QStringLiteral("erlaubt: true, false"));
        return value.toBool();
      case QMetaType::QString:
        if (!value.isString()) Fail(element, key, Text(value), QStringLiteral("erlaubt: ein Text"));
        return value.toString();
      case QMetaType::Int:
      case QMetaType::Double: {
        const auto [low, high] = BoundsOf(key, property.typeId());
        const double number = value.toDouble();
        const bool integral = property.typeId() != QMetaType::Int || std::trunc(number) == number;
        if (!value.isDouble() || !std::isfinite(number) || number < low || number > high ||
            !integral)
          Fail(element, key, Text(value),
               QStringLiteral("erlaubt: %1 bis %2%3")
                   .arg(low, 0, 'f', 0)
                   .arg(high, 0, 'f', 0)
                   .arg(property.typeId() == QMetaType::Int ? QStringLiteral(", ganzzahlig")
                                                            : QString()));
        if (property.typeId() == QMetaType::Int) return static_cast<int>(number);
        return number;
      }
      default:
        return value.toVariant();
    }
  }

  // Positions and sizes are millimetres, 10 m at most either way; font sizes points; pen widths
  // screen pixels; colours any value the override files write.
  static std::pair<double, double> BoundsOf(const QString& key, int typeId) {
    if (key == QLatin1String("Font_Size")) return {0, 1000};
    if (key == QLatin1String("Pen_Width")) return {0, 1000};
    if (typeId == QMetaType::Int)
      return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    return {-kMaxLayoutMm, kMaxLayoutMm};
  }

  static QString Text(const QJsonValue& value) {
    if (value.isString()) return value.toString();
    if (value.isDouble())
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
  }

  static QString NameOf(const QJsonObject& object) {
    return object.value(QLatin1String("name")).toString();
  }

  [[noreturn]] void Fail(const QString& element, const QString& key, const QString& value,
                         const QString& allowed = {}) {
    QString message =
        QStringLiteral("Berichtslayout %1: Element %2, Eigenschaft %3 = \"%4\" ist ungültig")
            .arg(Source, element, key, value);
    if (!allowed.isEmpty()) message += QStringLiteral(" (%1)").arg(allowed);
    throw std::runtime_error(message.toStdString());
  }

  QString Source;
  QSet<QString> Names;
};

}  // namespace

void loadReportLayout(Report& report, const QByteArray& json, const QString& source) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject())
    throw std::runtime_error(QStringLiteral("Berichtslayout %1: %2 (Zeichen %3)")
                                 .arg(source, error.errorString())
                                 .arg(error.offset)
                                 .toStdString());
  LayoutReader(source).ReadReport(report, document.object());
}

void loadReportLayoutFile(Report& report, const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Das Berichtslayout %1 kann nicht gelesen werden")
                                 .arg(fileName)
                                 .toStdString());
  loadReportLayout(report, file.readAll(), fileName);
}

std::unique_ptr<Report> loadReportLayoutFile(const QString& fileName) {
  auto report = std::make_unique<Report>();
  loadReportLayoutFile(*report, fileName);
  return report;
}

}  // namespace report

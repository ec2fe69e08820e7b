#include "platform/grid/GridColumn.h"

namespace grid {

Band::Band(const QString& name, int bandId, QObject* parent) : QObject(parent), bandId_(bandId) {
  setObjectName(name);
}

Column::Column(const QString& name, const QString& fieldName, const QString& caption,
               QObject* parent)
    : QObject(parent), Caption(caption), FieldName(fieldName) {
  setObjectName(name);
}

}  // namespace grid

namespace grid {

void Column::ShowAsColour(std::function<QColor(const QVariant& value)> toColour) {
  Presenter = [toColour = std::move(toColour)](const QVariant& value, int role) -> QVariant {
    if (value.isNull()) return {};
    if (role == Qt::DecorationRole) return toColour(value);
    return QString();  // the swatch says it; the number says nothing to the reader
  };
}

}  // namespace grid

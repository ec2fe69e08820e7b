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

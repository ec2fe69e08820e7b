#include "platform/grid/GridColumn.h"

TGridBand::TGridBand(const QString& name, int bandId, QObject* parent)
    : QObject(parent), bandId_(bandId) {
  setObjectName(name);
}

TGridColumn::TGridColumn(const QString& name, const QString& fieldName, const QString& caption,
                         QObject* parent)
    : QObject(parent), Caption(caption), FieldName(fieldName) {
  setObjectName(name);
}

#pragma once
// The grid's own texts, in one place so that the component-text table can take them over.

#include <QtCore/QString>

namespace GridTexts {
inline const QString Count = QStringLiteral("Anzahl");
inline const QString Sum = QStringLiteral("Summe");
inline const QString Min = QStringLiteral("Min");
inline const QString Max = QStringLiteral("Max");
inline const QString Average = QStringLiteral("Mittelwert");
inline const QString Customize = QStringLiteral("Anpassen");
inline const QString CustomizeHint = QStringLiteral("Angezeigte Spalten wählen");
inline const QString FilterBarEmpty = QStringLiteral("<kein Filter>");
inline const QString ClearFilter = QStringLiteral("Filter löschen");
inline const QString FilterAnd = QStringLiteral("und");
inline const QString Blanks = QStringLiteral("(Leer)");
}  // namespace GridTexts

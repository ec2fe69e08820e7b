#pragma once
// The global framework configuration: display options, key-source defaults, the default
// connection, the current operator, the data languages and the current company.

#include "framework/data/uBaseTypes.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <array>
#include <cstdint>

namespace db {
class Connection;
}

struct TBaseConfig {
  // Colours as the settings store them (framework/ui/ColorComboBox.h): system colours info
  // background, window text and the inactive caption's gradient by default.
  std::int32_t ErrorColor = -16777192;
  std::int32_t ErrorTextColor = -16777208;
  std::int32_t ReadOnlyColor = -16777188;
  bool AskDeleteDetail = true;
  bool DoubleClickChanges = false;
  bool ShowFirmaInCaption = false;
  bool EnterNextField = false;
  TNewIDMode NewIDFallbackMode = TNewIDMode::niStoredProc;
  QString NewIDSource = QStringLiteral("P_GET_COMMON_ID");
  TNewIDMode NewIDMode = TNewIDMode::niStoredProc;
  db::Connection* Connection = nullptr;  // not owned
  QString OperatorName;
  bool Supervisor = false;
  std::array<bool, 5> LanguageActive{true, true, true, true, true};
  std::array<QString, 5> LanguageNames;
  bool FlatButtons = false;
  bool NormalMenuStyle = false;
  bool FilterOnTop = false;
  bool EscClosesOverviews = false;
  bool NoGridFocusInOverviews = false;
  QString FirmaID;
  QString AlphaIDPrefix;
  QString FirmaCaption;
  QString FirmaListName;
  QString FirmaName1;
  QString FirmaName1Ita;
  QString FirmaOrt;
  QString FirmaOrtIta;
  std::int32_t CurrentYear = 0;
  QDate CurrentDate;
};

extern TBaseConfig BaseConfig;

// The business year the program works in; before a company is loaded, the year of today by the
// program's clock.
namespace qdl {
int businessYear();
}  // namespace qdl

/*
 * Binds the records for operators, rights groups and logins to their database columns through
 * lists that pair a column name with a member pointer; the lists are function-local statics, built
 * at the first call and shared by a class's objects, so they hold no record values.
 */
#include "shell/uOperator.h"

void TOperator::InitSettings() {
  TBaseVKey::InitSettings();
  NumericKey = false;
  SearchFormClass = QStringLiteral("TfmOperatorSearch");
  EditFormClass.clear();
}

const qdl::ColumnList& TOperator::Columns() const {
  static const qdl::ColumnList columns{
      {"PASSWD", &TOperator::Passwd},
      {"NAME", &TOperator::Name},
      {"SUPERVISOR", &TOperator::Supervisor},
      {"SPRACHE", &TOperator::Sprache},
      {"GRUPPE", &TOperator::Gruppe},
      {"PASSWORD_LETZTE_AENDERUNG", &TOperator::PasswordLetzteAenderung},
      {"DO_AUTO_LOGIN", &TOperator::DoAutoLogin}};
  return columns;
}

// The base read comes first, so that the default judges the value just loaded: an empty Sprache
// becomes "STD", a filled one stays.
void TOperator::ReadFields() {
  TBaseVKey::ReadFields();
  if (Sprache.isEmpty()) Sprache = QStringLiteral("STD");
}

const qdl::ColumnList& TRechte_Gruppe::Columns() const {
  static const qdl::ColumnList columns{
      {"VKEY", &TRechte_Gruppe::VKey},
      {"PASSWORD_MINDESTLAENGE", &TRechte_Gruppe::PasswordMindestlaenge},
      {"PASSWORD_GUELTIG_TAGE", &TRechte_Gruppe::PasswordGueltigTage}};
  return columns;
}

const qdl::ColumnList& TUserLoginList::Columns() const {
  static const qdl::ColumnList columns{{"LOGINCOMPUTERNAME", &TUserLoginList::LoginComputerName},
                                       {"LOGINUSERNAME", &TUserLoginList::LoginUserName},
                                       {"LOGINTIME", &TUserLoginList::LoginTime}};
  return columns;
}

// Names the same three columns that Columns() binds; the two lists have to change together.
QString TUserLoginList::GetSelectFields() const {
  return QStringLiteral("Logincomputername, Loginusername, Logintime");
}

/*
 * Keeps saved grid layouts as database records, found by the form and component in a view's path
 * and by operator. In memory a layout is the line list Layout; the LAYOUT column is bound to
 * layoutText_, and the read and write hooks convert between the two. TakeFromView fills a record
 * from a grid, and LoadStandardLayout applies a stored one. AfterWrite keeps a single standard per
 * view and operator, and MigrateIniGridLayouts replaces the stored layouts with those from the ini
 * settings.
 */
#include "framework/ui/uGrid_Layout.h"

#include "framework/config/uIniFiles.h"
#include "framework/data/uBaseStore.h"
#include "framework/sql/uSqlConditions.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/GridViewState.h"

#include <QtCore/QRegularExpression>

namespace {

// Global layouts are written with an empty operator; a server that keeps empty texts as NULL is
// allowed for.
QString OperatorCondition() {
  // The outer brackets hold the alternatives together when ViewCondition combines them with the
  // form and component.
  return QStringLiteral("(") + BuildSqlEqualsText(QStringLiteral("Operator"), QString()) +
         QStringLiteral(" or (Operator is null) or ") +
         BuildSqlEqualsText(QStringLiteral("Operator"), BaseConfig.OperatorName) +
         QStringLiteral(")");
}

// Each line, the last included, ends in CR LF: "a" and "b" become "a\r\nb\r\n". SetLayoutText
// drops the empty entry this leaves at the end when splitting.
QString JoinedLayout(const QStringList& lines) {
  return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace

void TGrid_Layout::InitSettings() {
  TBase::InitSettings();
  // Identity columns serve only tables made for them.
  if (NewIDMode == TNewIDMode::niIdentity) NewIDMode = BaseConfig.NewIDFallbackMode;
}

const qdl::ColumnList& TGrid_Layout::Columns() const {
  // Built once and shared by all objects, which works because it holds member pointers and no
  // values. LAYOUT points to layoutText_, so a change to Layout reaches the column only after
  // JoinedLayout has run.
  static const qdl::ColumnList columns{
      {"LAYOUT_NAME", &TGrid_Layout::LayoutName},
      {"COMPONENT_NAME", &TGrid_Layout::ComponentName},
      {"FORM_NAME", &TGrid_Layout::FormName},
      {"OPERATOR", &TGrid_Layout::Operator},
      {"LAYOUT", &TGrid_Layout::layoutText_, qdl::Column::Memo},
      {"IS_STANDARD", &TGrid_Layout::IsStandard},
  };
  return columns;
}

void TGrid_Layout::SetLayoutText(const QString& text) {
  // Rows written on Windows end their lines in CR LF.
  Layout = text.split(QRegularExpression(QStringLiteral("\r?\n")));
  while (!Layout.isEmpty() && Layout.last().isEmpty()) Layout.removeLast();
}

void TGrid_Layout::ReadFields() {
  TBase::ReadFields();
  SetLayoutText(layoutText_);
}

void TGrid_Layout::SetParams() {
  // The join has to come before the base call, which would otherwise work with the text of an
  // earlier read or write.
  layoutText_ = JoinedLayout(Layout);
  TBase::SetParams();
}

void TGrid_Layout::WriteExtrasToStore(TBaseStore& store) const {
  TBase::WriteExtrasToStore(store);
  // Assigning in a const method requires layoutText_ to be mutable.
  layoutText_ = JoinedLayout(Layout);
}

void TGrid_Layout::ReadExtrasFromStore(const TBaseStore& store) {
  TBase::ReadExtrasFromStore(store);
  SetLayoutText(store.Value(QStringLiteral("LAYOUT")).toString());
}

void TGrid_Layout::Clear() {
  TBase::Clear();
  // Layout is not among the columns, so it is emptied separately.
  Layout.clear();
}

void TGrid_Layout::SplitViewPath(const grid::ViewState& View, QString& FormName,
                                 QString& ComponentName) {
  const QString path = View.ViewPath();
  const qsizetype dot = path.indexOf(u'.');
  // Only the first dot divides: "fmA.grid.view" gives the form "fmA" and the component
  // "grid.view". A path without a dot is all form.
  FormName = dot < 0 ? path : path.left(dot);
  ComponentName = dot < 0 ? QString() : path.mid(dot + 1);
}

// Sets the path fields and the layout lines only; name, operator and the standard flag stay as
// they were.
void TGrid_Layout::TakeFromView(const grid::ViewState& View) {
  SplitViewPath(View, FormName, ComponentName);
  SaveGridViewLayout(View, grid::glSortingAlways | grid::glGrouping, &Layout);
}

QString TGrid_Layout::ViewCondition(const grid::ViewState& View) const {
  QString form;
  QString component;
  SplitViewPath(View, form, component);
  return BuildWhereClause(BuildSqlEqualsText(QStringLiteral("FORM_NAME"), form),
                          BuildSqlEqualsText(QStringLiteral("COMPONENT_NAME"), component),
                          OperatorCondition());
}

bool TGrid_Layout::OpenForView(const grid::ViewState& View) {
  return Open(ViewCondition(View), BuildOrderByClause(QStringLiteral("ID")));
}

// Returns the ID of the layout applied, or -1 with the view untouched when it has no path or no
// standard is stored. On success this record holds the row found.
int TGrid_Layout::LoadStandardLayout(grid::ViewState& View) {
  if (View.ViewPath().isEmpty()) return -1;
  // The operator's own standard comes before the global one (empty text, or NULL).
  if (!FindFirst(BuildWhereClause(ViewCondition(View), QStringLiteral("IS_STANDARD = 1")),
                 BuildOrderByClause(QStringLiteral("Operator desc"), QStringLiteral("ID"))))
    return -1;
  LoadGridViewLayout(View, &Layout);
  return ID;
}

// The name has to be unique only within the same form, component and operator, so an operator may
// reuse the name of a global layout. The record's own ID is left out, so saving it again finds no
// clash with itself.
bool TGrid_Layout::IsNameUnique() {
  const QString sameView =
      BuildWhereClause(BuildSqlEqualsText(QStringLiteral("COMPONENT_NAME"), ComponentName),
                       BuildSqlEqualsText(QStringLiteral("FORM_NAME"), FormName),
                       BuildSqlEqualsText(QStringLiteral("OPERATOR"), Operator));
  return GetRecordCount(BuildWhereClause(
             BuildSqlCondition(QStringLiteral("Layout_NAME"), QStringLiteral("="), LayoutName,
                               false, false),
             sameView, BuildSqlConditionInt(QStringLiteral("ID"), QStringLiteral("<>"), ID))) == 0;
}

TBaseResult TGrid_Layout::AfterWrite() {
  TBaseResult code = TBase::AfterWrite();
  if (code != TBaseResult::bcOK || !IsStandard) return code;
  // A second record object does the clearing, so the fields of the one just written stay intact.
  auto others = qdl::createRecord<TGrid_Layout>(Connection());
  QList<int> ids;
  for (bool row = others->Open(BuildWhereClause(
           BuildWhereClause(BuildSqlEqualsText(QStringLiteral("FORM_NAME"), FormName),
                            BuildSqlEqualsText(QStringLiteral("COMPONENT_NAME"), ComponentName),
                            BuildSqlEqualsText(QStringLiteral("OPERATOR"), Operator)),
           QStringLiteral("IS_STANDARD = 1"),
           BuildSqlConditionInt(QStringLiteral("ID"), QStringLiteral("<>"), ID)));
       row; row = others->Next())
    ids << others->ID;
  others->Close();
  // The IDs were collected and the query closed before any row is changed. IsStandard is false by
  // the time each row is written, so AfterWrite returns early for it. A row that has gone
  // meanwhile is skipped, and the first failure ends the loop and is returned.
  for (const int id : ids) {
    if (!others->FindByID(id)) continue;
    others->IsStandard = false;
    code = others->WriteData();
    if (code != TBaseResult::bcOK) break;
  }
  return code;
}

void MigrateIniGridLayouts(db::Connection* connection,
                           const std::function<void(TBaseResult)>& failed) {
  const QStringList* settings = GetGridLayoutList();
  if (!settings) return;
  auto layout = qdl::createRecord<TGrid_Layout>(connection);
  // Works on a copy, because lines are erased as they are assigned to a layout.
  QStringList lines = *settings;
  const TBaseResult deleted = layout->DeleteWhere({});
  if (deleted != TBaseResult::bcOK && failed) failed(deleted);
  while (!lines.isEmpty()) {
    // The view path with its dot; a line without a second dot takes all the rest.
    const QString& first = lines.first();
    const qsizetype firstDot = first.indexOf(u'.');
    const qsizetype secondDot = firstDot < 0 ? -1 : first.indexOf(u'.', firstDot + 1);
    // "fmA.grid.x" gives the prefix "fmA.grid."; its closing dot keeps the lines of "fmA.grid1"
    // out. The first line matches its own prefix, so each pass removes at least one line and the
    // loop ends. The prefix is a copy, as the reference to the first line does not survive the
    // erasing.
    const QString prefix = secondDot < 0 ? QString() : first.left(secondDot + 1);
    layout->Reset();
    for (auto line = lines.begin(); line != lines.end();) {
      if (line->startsWith(prefix)) {
        layout->Layout << *line;
        line = lines.erase(line);
      } else {
        ++line;
      }
    }
    layout->LayoutName = QStringLiteral("Alte Einstellungen");
    layout->Operator = BaseConfig.OperatorName;
    layout->FormName = prefix.section(u'.', 0, 0);
    // For "fmA.grid." the dots are at 3 and 8, so four characters from position 4 give "grid".
    layout->ComponentName = prefix.mid(firstDot + 1, secondDot - firstDot - 1);
    layout->IsStandard = true;
    const TBaseResult code = layout->WriteData();
    if (code != TBaseResult::bcOK && failed) failed(code);
  }
}

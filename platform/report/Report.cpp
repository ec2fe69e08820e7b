/*
 * Holds a report's structure and answers which bands it has in print order, how large its paper is
 * and which element bears a name. Bands and groups are created on request as QObject children, so
 * the lists hold plain pointers that their parents free. Bands() merges the fixed bands with those
 * of the groups, and FindElement() searches in that same order, down into regions and subreports.
 */
#include "platform/report/Report.h"

#include <QtGui/QPageSize>

#include <stdexcept>

namespace report {

QString Band::ClassName() const {
  switch (Kind) {
    case BandKind::Title:
      return QStringLiteral("TppTitleBand");
    case BandKind::PageHeader:
      return QStringLiteral("TppHeaderBand");
    case BandKind::ColumnHeader:
      return QStringLiteral("TppColumnHeaderBand");
    case BandKind::GroupHeader:
      return QStringLiteral("TppGroupHeaderBand");
    case BandKind::Detail:
      return QStringLiteral("TppDetailBand");
    case BandKind::GroupFooter:
      return QStringLiteral("TppGroupFooterBand");
    case BandKind::ColumnFooter:
      return QStringLiteral("TppColumnFooterBand");
    case BandKind::PageFooter:
      return QStringLiteral("TppFooterBand");
    case BandKind::Summary:
      return QStringLiteral("TppSummaryBand");
  }
  return {};
}

Group::Group(QObject* parent)
    : QObject(parent),
      Header(new Band(BandKind::GroupHeader, this)),
      Footer(new Band(BandKind::GroupFooter, this)) {}

Report::Report(QObject* parent, bool child) : QObject(parent), Child(child) {}

Report::~Report() = default;

QString Report::ClassName() const {
  return Child ? QStringLiteral("TppChildReport") : QStringLiteral("TppReport");
}

// Not for group kinds: a band made here with such a kind would enter BandList, but Bands() takes
// group bands from GroupList alone and would leave it out.
Band& Report::GetBand(BandKind kind) {
  if (Band* band = FindBand(kind)) return *band;
  BandList.push_back(new Band(kind, this));
  return *BandList.back();
}

Band* Report::FindBand(BandKind kind) const {
  for (Band* band : BandList)
    if (band->Kind == kind) return band;
  return nullptr;
}

Group& Report::AddGroup(const QString& name) {
  auto* group = new Group(this);
  group->setObjectName(name);
  GroupList.push_back(group);
  return *group;
}

std::vector<Band*> Report::Bands() const {
  std::vector<Band*> bands;
  auto add = [&](BandKind kind) {
    if (Band* band = FindBand(kind)) bands.push_back(band);
  };
  add(BandKind::Title);
  add(BandKind::PageHeader);
  add(BandKind::ColumnHeader);
  for (Group* group : GroupList) bands.push_back(group->Header);
  add(BandKind::Detail);
  // Groups are kept outermost first. With groups A and B the order is header A, header B, detail,
  // footer B, footer A.
  for (auto it = GroupList.rbegin(); it != GroupList.rend(); ++it) bands.push_back((*it)->Footer);
  add(BandKind::ColumnFooter);
  add(BandKind::PageFooter);
  add(BandKind::Summary);
  return bands;
}

QSizeF Report::PageSizeMm() const {
  QSizeF size(PaperWidth, PaperHeight);
  if (size.width() <= 0 || size.height() <= 0) {
    // A4 stays when no page size matches the name, as for "Custom" without a usable width and
    // height.
    QPageSize page(QPageSize::A4);
    const QString name = PaperName.trimmed();
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
      const auto candidate = static_cast<QPageSize::PageSizeId>(id);
      if (QPageSize::name(candidate).compare(name, Qt::CaseInsensitive) == 0 ||
          QPageSize::key(candidate).compare(name, Qt::CaseInsensitive) == 0) {
        page = QPageSize(candidate);
        break;
      }
    }
    size = page.size(QPageSize::Millimeter);
  }
  // Sizes up to here are portrait, so landscape A4 turns from 210 x 297 into 297 x 210.
  if (Orientation == poLandscape) size.transpose();
  return size;
}

namespace {
QObject* FindIn(const std::vector<Component*>& components, const QString& name) {
  // The flattened list ends at a subreport, so its child report is searched separately.
  for (Component* component : allComponents(components)) {
    if (component->objectName() == name) return component;
    if (auto* sub = qobject_cast<SubReport*>(component)) {
      if (sub->ChildReport().objectName() == name) return &sub->ChildReport();
      if (QObject* found = sub->ChildReport().FindElement(name)) return found;
    }
  }
  return nullptr;
}
}  // namespace

// The first match wins, so a duplicate name further down isn't reached. An empty name matches the
// first unnamed element, beginning with the report itself.
QObject* Report::FindElement(const QString& name) const {
  if (objectName() == name) return const_cast<Report*>(this);
  for (Group* group : GroupList)
    if (group->objectName() == name) return group;
  for (Band* band : Bands()) {
    if (band->objectName() == name) return band;
    if (QObject* found = FindIn(band->Components, name)) return found;
  }
  return nullptr;
}

void Report::ThrowMissing(const QString& name) {
  throw std::runtime_error(
      QStringLiteral("Das Berichtselement %1 existiert nicht").arg(name).toStdString());
}

// A region comes directly before its contents, at any depth: region R holding X, followed by Y,
// gives R, X, Y.
std::vector<Component*> allComponents(const std::vector<Component*>& components) {
  std::vector<Component*> all;
  for (Component* component : components) {
    all.push_back(component);
    if (auto* region = qobject_cast<Region*>(component))
      for (Component* inner : allComponents(region->Components)) all.push_back(inner);
  }
  return all;
}

}  // namespace report

#pragma once
// The statements of the two holiday overviews: one row per participant or per carer of a turn,
// with the person's address, filtered by turn, the turn's start and the address, the
// participants also by status and the carers by how often they served in the matching turns.

#include "framework/sql/EventOverviewSql.h"

#include <QtCore/QString>

namespace qdl {

using HolidayOverviewFilter = EventOverviewFilter;

QString holidayParticipantOverviewSql(const HolidayOverviewFilter& filter);
// The count of carer rows per address is taken within the turns the other conditions match,
// by a sub-select on the server.
QString holidayCarerOverviewSql(const HolidayOverviewFilter& filter);

}  // namespace qdl

#pragma once
// The planning board of the mobile care service: a time grid with one row per client, worker or
// activity type and one column per hour (one day shown) or per day, the appointments drawn into it
// as boxes in their activity's colour, and the hint for a point on it. Each board window keeps
// its own state, so two open boards never move each other's hints.

#include "care/Appointments.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class QPainter;

namespace db {
class Connection;
}

namespace qdl {

// What the rows are: ListKind 0 clients, 1 workers, 2 activity types.
enum class BoardListKind { Betreuter = 0, Mitarbeiter = 1, Taetigkeit = 2 };

// Board geometry in pixels on the image.
inline constexpr int kBoardLabelWidth = 150;  // the row captions' column
inline constexpr int kBoardFirstRowLine = 70;
inline constexpr int kBoardRowHeight = 16;

class PlanningBoard {
 public:
  // Grid, headers and row lines into Canvas (Width × Height pixels from BoardStartDate), then the
  // appointments of the activities that Where selects, built anew and drawn from the first row.
  // Returns the activities left out for a pattern that cannot be expanded. A query that fails
  // raises with the server's message; the grid stays drawn and the set empty.
  QList<int> DrawPlanningBoard(int Days, int ListKind, QPainter& Canvas, int Width, int Height,
                               const QString& Where, db::Connection* connection = nullptr);
  // The grid and headers alone; sets BoardColumnWidth and BoardRowCount.
  void DrawGrid(int Days, int ListKind, QPainter& Canvas, int Width, int Height);
  // Row captions and boxes from row FirstRow (counting from 1) on, as many rows as fit; each drawn
  // box's rectangle is stored in its appointment, every other appointment's is emptied.
  void DrawAppointments(int Days, int ListKind, QPainter& Canvas, int FirstRow);
  // The hint of the first drawn appointment whose box holds the point, else empty.
  void GetAppointmentHint(int X, int Y, QString& Text) const;

  // The appointments of the last build, ordered by the row key of the last drawing.
  std::unique_ptr<AppointmentSet> Appointments;
  QDate BoardStartDate;  // the first day shown
  int BoardColumnWidth = 0;
  int BoardRowCount = 0;  // the row lines that fit
  int RowTotal = 0;       // the rows (clients, workers or types) of the last drawing

 private:
  AppointmentSet orderSpace_;  // where DrawAppointments puts the set in order
};

}  // namespace qdl

// The caption of a row: the client, the worker or the activity type, as ListKind says.
QString GetRowCaption(int ListKind, const QString& Betreuter, const QString& Mitarbeiter,
                      const QString& Taetigkeit);

#pragma once
// Access to the scanners of this machine through SANE: which devices there are, and what modes and
// resolutions each offers.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace scan {

struct Device {
  QString Name;  // what SANE opens the device by ("test:0", "genesys:libusb:001:004")
  QString Vendor;
  QString Model;
  QString Type;
  // "Vendor Model (Name)" for choosers.
  QString Caption() const;
};

struct DeviceOptions {
  QStringList Modes;      // empty when the device has no mode option
  QString Mode;           // the device's current mode
  QList<int> Resolutions; // dots per inch that the device takes; empty without the option
  int Resolution = 0;     // the device's current resolution
};

// SANE is initialised while a session lives (the first session starts it, the last ends it).
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // False when libsane is missing or would not start; Error() then says why.
  bool IsOpen() const { return open_; }
  QString Error() const { return error_; }

  // The devices on this machine (network scanners are not searched for). Empty when closed.
  QList<Device> Devices() const;

  // Modes and resolutions of one device; false with Error() when it cannot be opened.
  bool ReadOptions(const QString& deviceName, DeviceOptions& options);

 private:
  bool open_ = false;
  QString error_;
};

}  // namespace scan

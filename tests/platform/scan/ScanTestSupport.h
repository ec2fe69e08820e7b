#pragma once
// A SANE configuration of the test's own: dll.conf loads only the "test" backend, test.conf holds
// the lines the case gives. SANE reads SANE_CONFIG_DIR when it starts, so this comes first.

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

inline void writeSaneConfig(const QTemporaryDir& dir, const QByteArray& testConf,
                            bool withTestBackend = true) {
  QFile dll(dir.filePath(QStringLiteral("dll.conf")));
  ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
  dll.write(withTestBackend ? "test\n" : "");
  dll.close();
  QFile conf(dir.filePath(QStringLiteral("test.conf")));
  ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
  conf.write(testConf);
  conf.close();
  // Without a trailing ":" SANE looks nowhere else, so the machine's scanners stay out.
  qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir.path()));
}

// One device, 1 x 2 inches at 100 dpi (100 x 200 pixels), plus the case's own lines.
inline QByteArray testBackendConf(const QByteArray& extra) {
  return "number_of_devices 1\nresolution 100\ntl_x 0\ntl_y 0\nbr_x 25.4\nbr_y 50.8\n" + extra;
}

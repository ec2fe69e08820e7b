#pragma once
// Reading written files back in tests: whole text files, and members of zip packages (xlsx).
// Tests that use ReadZipMember link libzip.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <zip.h>

namespace testsupport {

// The file as UTF-8 text; empty when it cannot be read.
inline QString ReadText(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// One member of a zip package ("xl/worksheets/sheet1.xml"); empty when either is missing.
inline QString ReadZipMember(const QString& fileName, const char* member) {
  int error = 0;
  zip_t* archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
  if (!archive) return {};
  QByteArray content;
  zip_stat_t stat;
  if (zip_stat(archive, member, 0, &stat) == 0) {
    if (zip_file_t* file = zip_fopen(archive, member, 0)) {
      content.resize(static_cast<qsizetype>(stat.size));
      zip_fread(file, content.data(), stat.size);
      zip_fclose(file);
    }
  }
  zip_close(archive);
  return QString::fromUtf8(content);
}

}  // namespace testsupport

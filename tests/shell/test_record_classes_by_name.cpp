// The areas make the shell's countries, currencies and company by class name and reach their
// fields through the column lists, since they may not include the shell.

#include "framework/data/uClassCollector.h"
#include "framework/data/uColumns.h"
#include "shell/uProgramStart.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace test_record_classes_by_name {

TEST(ShellRecordClassesByName, ColumnsAreReadAndWrittenByName) {
  qdl::registerProgramParts();
  shelltest::PutBackProgramHooks();  // the registered classes are what this case reads
  struct Case {
    const char* recordClass;
    const char* column;
    QVariant value;
  };
  const Case cases[] = {
      {"TLand", "MWSTNUMMERLAENGE", 11}, {"TLand", "isokennzeichen", QStringLiteral("IT")},
      {"TWaehrung", "FIXKURS", 1.95583}, {"TFirma", "LISTENBEZ", QStringLiteral("Quendorlast")},
      {"TFirma", "LFDJAHR", 2026},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.recordClass) + "." + c.column);
    const qdl::RecordClass* recordClass =
        qdl::RecordClassRegistry::Instance().Find(QString::fromLatin1(c.recordClass));
    ASSERT_NE(recordClass, nullptr);
    const auto record = recordClass->create(nullptr);
    EXPECT_EQ(record->ClassName(), QString::fromLatin1(c.recordClass));
    ASSERT_TRUE(qdl::setColumnValue(*record, QString::fromLatin1(c.column), c.value));
    EXPECT_EQ(qdl::columnValue(*record, QString::fromLatin1(c.column)), c.value);
    EXPECT_FALSE(qdl::setColumnValue(*record, QStringLiteral("NO_SUCH_COLUMN"), 1));
    EXPECT_FALSE(qdl::columnValue(*record, QStringLiteral("NO_SUCH_COLUMN")).isValid());
  }
}

}  // namespace test_record_classes_by_name

// Caches of records on a real embedded database: rows found by visible key and by ID come from
// the cache once read (a row deleted behind the cache's back is still found), misses are read
// again every time, and the misuse messages.

#include "framework/data/uBaseBuffer.h"
#include "tests/framework/data/KeyedFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace keyedtest;

namespace test_base_buffer {

class TKPersonBuffer : public qdl::BufferOf<TKPerson> {
 public:
  using BufferOf::BufferOf;
};

// Notes as a plain table: cached by ID only.
class TKNotiz : public TBase {
  QDL_RECORD_CLASS(TKNotiz)
 public:
  using TBase::TBase;
  int KPerson_ID = 0;
  QString Text;

 protected:
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"KPERSON_ID", &TKNotiz::KPerson_ID},
                                         {"TEXT", &TKNotiz::Text}};
    return columns;
  }
};

class TKNotizBuffer : public qdl::BufferOf<TKNotiz> {
 public:
  using BufferOf::BufferOf;
};

// A table with a text key.
class TKLand : public TBaseAlpha {
  QDL_RECORD_CLASS(TKLand)
 public:
  using TBaseAlpha::TBaseAlpha;
  QString Name;

 protected:
  const qdl::ColumnList& Columns() const override {
    static const qdl::ColumnList columns{{"NAME", &TKLand::Name}};
    return columns;
  }
};

class TKLandBuffer : public qdl::BufferOf<TKLand> {
 public:
  using BufferOf::BufferOf;
};

// A cache that names no record class.
class TLeererBuffer : public TBaseBuffer {
 public:
  using TBaseBuffer::TBaseBuffer;
};

template <class Action>
QString raisedText(Action&& action) {
  try {
    action();
  } catch (const qdl::BaseError& error) {
    return error.text();
  }
  return QStringLiteral("(nothing raised)");
}

class BufferTest : public KeyedTest {
 protected:
  // Behind the cache's back, committed.
  void execute(const QString& sql) { database.execute(sql); }
};

TEST_F(BufferTest, RowReadOnceIsFoundByKeyAndByIDWithoutTheDatabase) {
  const int anna = addPerson(QStringLiteral("P1"), QStringLiteral("Anna"));
  const int bert = addPerson(QStringLiteral("P2"), QStringLiteral("Bert"));
  auto buffer = qdl::createBuffer<TKPersonBuffer>();
  EXPECT_TRUE(buffer->Base()->SkipDetails());

  ASSERT_TRUE(buffer->FindByVKey(QStringLiteral("P1")));
  EXPECT_EQ(buffer->GetRecord().Name, QStringLiteral("Anna"));
  EXPECT_EQ(buffer->Current()->ID, anna);
  EXPECT_EQ(buffer->Current()->VKey, QStringLiteral("P1"));
  ASSERT_TRUE(buffer->FindByID(bert));
  EXPECT_EQ(buffer->GetRecord().VKey, QStringLiteral("P2"));
  EXPECT_EQ(buffer->Items().size(), 2u);

  execute(QStringLiteral("delete from KPERSON"));
  const struct {
    const char* name;
    std::function<bool()> find;
    QString expectedName;
  } hits[] = {
      {"P1 by key", [&] { return buffer->FindByVKey(QStringLiteral("P1")); }, "Anna"},
      {"P1 by ID", [&] { return buffer->FindByID(anna); }, "Anna"},
      {"P2 by key", [&] { return buffer->FindByVKey(QStringLiteral("P2")); }, "Bert"},
  };
  for (const auto& hit : hits) {
    EXPECT_TRUE(hit.find()) << hit.name;
    EXPECT_EQ(buffer->GetRecord().Name, hit.expectedName) << hit.name;
    EXPECT_EQ(buffer->Current()->Value(QStringLiteral("NAME")).toString(), hit.expectedName)
        << hit.name;
  }
  EXPECT_EQ(buffer->Items().size(), 2u);

  buffer->Clear();
  EXPECT_TRUE(buffer->Items().empty());
  EXPECT_FALSE(buffer->FindByVKey(QStringLiteral("P1")));
  EXPECT_TRUE(buffer->GetRecord().Name.isEmpty());
  EXPECT_EQ(buffer->Current()->ID, 0);
}

TEST_F(BufferTest, MissIsReadAgainAndTheKeyMustMatchExactly) {
  addPerson(QStringLiteral("P1"), QStringLiteral("Anna"));
  auto buffer = qdl::createBuffer<TKPersonBuffer>();
  EXPECT_FALSE(buffer->FindByVKey(QStringLiteral("p1")));  // case matters
  EXPECT_FALSE(buffer->FindByVKey(QStringLiteral("P9")));
  EXPECT_TRUE(buffer->Items().empty());

  const int neu = addPerson(QStringLiteral("P9"), QStringLiteral("Neu"));
  EXPECT_TRUE(buffer->FindByVKey(QStringLiteral("P9")));
  EXPECT_EQ(buffer->GetRecord().ID, neu);

  auto notizen = qdl::createBuffer<TKNotizBuffer>();
  EXPECT_FALSE(notizen->FindByID(4711));
  execute(
      QStringLiteral("insert into KNOTIZ (ID, RVS, KPERSON_ID, TEXT) values (4711, 0, %1, 'da')")
          .arg(neu));
  ASSERT_TRUE(notizen->FindByID(4711));
  EXPECT_EQ(notizen->GetRecord().Text, QStringLiteral("da"));
}

TEST_F(BufferTest, MisuseRaisesItsMessage) {
  const struct {
    const char* name;
    std::function<void()> action;
    QString message;
  } cases[] = {
      {"search by ID in a cache of text keys",
       [] { qdl::createBuffer<TKLandBuffer>()->FindByID(1); },
       QStringLiteral(
           "Für der Klasse TKLand muss der Buffer von TBaseBufferAlpha abgeleitet werden")},
      {"search by key in a cache without visible key",
       [] { qdl::createBuffer<TKNotizBuffer>()->FindByVKey(QStringLiteral("X")); },
       QStringLiteral("Zugewiesene Basisklasse ist nicht vom Type TBaseVkey")},
      {"cache without record class", [] { qdl::createBuffer<TLeererBuffer>(); },
       QStringLiteral("GetBaseVkeyType oder GetCustomBaseType muss einen Klassentyp zurückgeben")},
  };
  for (const auto& c : cases) EXPECT_EQ(raisedText(c.action), c.message) << c.name;
}

}  // namespace test_base_buffer

// The operator search list: its query, its key filter and its registration by class name.

#include "framework/data/uFormInterfaces.h"
#include "framework/ui/uEnhEdit.h"
#include "shell/fOperatorSearch.h"
#include "tests/shell/RightsTestSupport.h"

namespace test_rights_operator_search {

using namespace rightstest;

// Creates the operator search list by its class name through the form registry and checks the SQL
// it builds. A where clause handed in follows the fixed select, and the key edit gives a filter
// condition only once it holds text.
TEST(RightsOperatorSearch, SelectsOperatorsFilteredByKey) {
  TestApplication();
  qdl::registerRightsForms();
  std::unique_ptr<qdl::BaseForm> created(
      qdl::FormRegistry::Instance().Create(QStringLiteral("TfmOperatorSearch")));
  auto* form = dynamic_cast<TfmOperatorSearch*>(created.get());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Benutzer"));
  EXPECT_TRUE(form->GetSelectSQL(QStringLiteral("where X = 1"), QString())
                  .startsWith(QLatin1String("select * from Operator where X = 1")));
  EXPECT_EQ(form->GetFilterCondition(form->edOperator), QString());
  // The typed ma has to come back as like 'MA%': upper-cased and with the wildcard at the end, so
  // it finds keys that begin with it.
  form->edOperator->setText(QStringLiteral("ma"));
  const QString condition = form->GetFilterCondition(form->edOperator);
  EXPECT_TRUE(condition.contains(QLatin1String("VKEY"), Qt::CaseInsensitive))
      << condition.toStdString();
  EXPECT_TRUE(condition.contains(QLatin1String("like 'MA%'"))) << condition.toStdString();
}

}  // namespace test_rights_operator_search

#include "framework/data/uBaseConfig.h"

#include "base/uClock.h"

TBaseConfig BaseConfig;
QString LastErrorText;
db::ErrorKind LastErrorKind = db::ErrorKind::Other;
QString CustomErrorText;

namespace qdl {

int businessYear() {
  return BaseConfig.CurrentYear > 0 ? BaseConfig.CurrentYear : qdl::currentDateTime().date().year();
}

}  // namespace qdl

#include "uBaseConfig.h"

TBaseConfig BaseConfig;
QString LastErrorText;
QString CustomErrorText;

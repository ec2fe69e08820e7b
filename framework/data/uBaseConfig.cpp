#include "framework/data/uBaseConfig.h"

TBaseConfig BaseConfig;
QString LastErrorText;
QString CustomErrorText;

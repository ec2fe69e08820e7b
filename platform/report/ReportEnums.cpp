#include "platform/report/ReportEnums.h"

// The value names of the enumerations live in the meta-object this unit carries.

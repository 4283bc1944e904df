#include "tools/fixture_builder.h"

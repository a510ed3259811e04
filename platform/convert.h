// Where outside projects have always found the conversions: see platform/convert/convert.h.
#pragma once

#include "platform/convert/convert.h"

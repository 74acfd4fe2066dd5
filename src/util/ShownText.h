#pragma once
#include <string>

#include "platform/foundation/Value.h"

// What a screen shows for a value of a reply or of the stored user record: a text as it is, a
// number as "%@" prints it, and nothing at all for a missing value, a null, or a value of any other
// kind. The courier never reads the platform's "(null)" or "<null>".
std::string shownText(const platform::Json* value);

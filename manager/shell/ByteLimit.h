#pragma once
// Cuts UTF-8 text so that its CP932 form fits a field of the given number of bytes, never
// inside a character.
#include "common/charset/Charset.h"

using charset::CutToCp932Bytes;

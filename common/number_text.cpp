// Number text. (Implementation in progress.)
#include "common/number_text.h"

// placeholder
#include "host/json_reader.h"

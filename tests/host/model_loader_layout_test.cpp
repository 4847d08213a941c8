#include "host/model_loader.h"

#include "core/RequestInspector.h"

RequestInspector requestInspector;

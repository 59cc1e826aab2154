#include "screen/cp437.h"

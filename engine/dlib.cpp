#include "dlib.h"

// The base has no behaviour of its own; this file anchors the unit.

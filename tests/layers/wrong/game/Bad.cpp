// A fixture for the include check: the game reaching into a backend, which it may not.
#include "engine/core/Engine.h"
#include "platform/Settings.h"

// A fixture for the include check: the engine's own header, which passes.
#pragma once

#include <string>

#include "engine/core/Engine.h"

// The web toolchain's OpenAL has the pause-device extension but no alext.h to declare it.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

typedef void (*LPALCDEVICEPAUSESOFT)(ALCdevice* device);
typedef void (*LPALCDEVICERESUMESOFT)(ALCdevice* device);

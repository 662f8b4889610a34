// Keeps the system's EGL library and Mesa's software driver loaded until the test process ends. SDL unloads them
// when its last OpenGL window closes; the driver's own leaks would then be reported from an unknown module, which no
// leak suppression can name. Debian's Mesa driver files are hard links of one library, so keeping swrast_dri.so
// keeps whichever of its names EGL loaded.
#include <dlfcn.h>

namespace
{
    [[maybe_unused]] const bool egl_kept = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE) != nullptr;
    [[maybe_unused]] const bool driver_kept = dlopen(DELVINGER_DRI_DIR "/swrast_dri.so", RTLD_NOW | RTLD_NODELETE) != nullptr;
}

// Keeps the system's EGL library, and with it the Mesa driver, loaded until the test process ends. SDL unloads it
// when its last OpenGL window closes; the driver's own leaks would then be reported from an unknown module, which
// no leak suppression can name.
#include <dlfcn.h>

namespace
{
    [[maybe_unused]] const bool gl_driver_kept = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE) != nullptr;
}

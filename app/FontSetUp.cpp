#include "FontSetUp.h"

#include <QtGlobal>

#include <thread>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

namespace {
// A program that stops early, before its window, waits for the reading as it ends.
struct Reader
{
    std::thread thread;
    ~Reader()
    {
        if (thread.joinable())
            thread.join();
    }
};

std::thread &reader()
{
    static Reader reader;
    return reader.thread;
}
} // namespace

void FontSetUp::start()
{
#if defined(Q_OS_LINUX)
    if (reader().joinable())
        return;
    // fontconfig comes with Qt's GUI library, which loads it: the program looks it up there
    // rather than link it itself.
    void *library = dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return;
    using Init = int (*)();
    const auto init = reinterpret_cast<Init>(dlsym(library, "FcInit"));
    if (!init)
        return;
    reader() = std::thread([init] { init(); });
#endif
}

void FontSetUp::finish()
{
    if (reader().joinable())
        reader().join();
}

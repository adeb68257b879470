// The engine libraries that each lack one export: the export is missing, the
// six others are there, and the library unloads when it is freed.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "engine_probe.h"

namespace {

const char* const exports[] = {"InitJob",  "InitPage",        "BandOut",   "TerminatePage",
                               "ResetJob", "TerminatePageEx", "DestroyJob"};

TEST(Engine_Variants, EachVariantLacksExactlyItsExport) {
    const std::string prefix = sizeof(void*) == 4 ? "X_Q" : "X_V";
    for (const char* missing : exports) {
        SCOPED_TRACE(missing);
        engine_probe::reset();
        const std::string path = std::string(ENGINE_VARIANTS_DIR) + "/" + prefix + "KT8RB-no" + missing + ".DLL";
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        EXPECT_TRUE(engine_probe::engine_loaded());
        for (const char* name : exports) {
            EXPECT_EQ(dlsym(library, name) == nullptr, std::string(name) == missing) << name;
        }
        dlclose(library);
        EXPECT_FALSE(engine_probe::engine_loaded()) << "the library stayed in memory";
    }
}

}  // namespace

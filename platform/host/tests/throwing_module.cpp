// A loadable module that throws host exceptions, built with hidden symbols
// like a plug-in, for the tests to catch them across the module boundary.
#include <plotcfg.h>

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

const WCHAR* const where = u"throwing_module";

}  // namespace

// Throws an HT_Error (kind 0), an HT_Severe_Error (1), or a new HT_Error by
// pointer (2) with the given message number.
MODULE_EXPORT void throw_host_exception(int kind, std::int32_t message) {
    switch (kind) {
    case 0:
        throw HT_Error(nullptr, message, where, u"error", u"$Revision: 1 $");
    case 1:
        throw HT_Severe_Error(nullptr, message, where, u"severe", u"$Revision: 1 $");
    default:
        throw new HT_Error(nullptr, message, where, u"pointer", u"$Revision: 1 $");
    }
}

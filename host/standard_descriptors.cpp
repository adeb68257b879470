#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace cadhost {

namespace {

constexpr int standard_descriptors = 3;  // standard input, output and error

}  // namespace

bool fill_closed_standard_descriptors() noexcept {
    for (int descriptor = 0; descriptor < standard_descriptors; ++descriptor) {
        if (::fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free descriptor: this one, the ones below being open.
        const int opened = ::open("/dev/null", O_RDONLY | O_NOCTTY);
        if (opened < 0) return false;
        if (opened != descriptor) {
            const bool moved = ::dup2(opened, descriptor) == descriptor;
            ::close(opened);
            if (!moved) return false;
        }
    }
    return true;
}

}  // namespace cadhost

// Filling closed standard descriptors with /dev/null.
#include "orvex/system/standard_descriptors.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace orvex {

void openClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number, so `fd` itself: the lower ones are open by now.
        const int opened = ::open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
        if (opened < 0)
            throw std::system_error(errno, std::generic_category(),
                                    "Cannot open /dev/null for the closed descriptor " +
                                        std::to_string(fd));
        if (opened != fd) {
            const bool moved = ::dup2(opened, fd) == fd;
            const int error = errno;
            ::close(opened);
            if (!moved)
                throw std::system_error(error, std::generic_category(),
                                        "Cannot put /dev/null on the closed descriptor " +
                                            std::to_string(fd));
        }
    }
}

} // namespace orvex

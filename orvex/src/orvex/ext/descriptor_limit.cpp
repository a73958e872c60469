// fitDescriptorLimitToSelect, selectableLimit and openDescriptorsBelow.
#include "orvex/ext/descriptor_limit.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/select.h>
#include <system_error>

namespace orvex::net {

namespace {
rlimit currentLimit() {
    rlimit limit{};
    // A failed read raises std::system_error with errno.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot read the descriptor limit");
    return limit;
}

// An unlimited or larger value drops to FD_SETSIZE; any smaller value stays as it is.
int capped(rlim_t value) {
    // RLIM_INFINITY is the largest rlim_t and so capped too.
    return static_cast<int>(std::min<rlim_t>(value, FD_SETSIZE));
}
} // namespace

int fitDescriptorLimitToSelect() {
    rlimit limit = currentLimit();
    // The target comes from the hard limit, not the current soft one.
    const rlim_t wanted = static_cast<rlim_t>(capped(limit.rlim_max));
    // setrlimit runs only when the soft limit differs, so an already fitting limit needs no call.
    if (limit.rlim_cur != wanted) {
        limit.rlim_cur = wanted;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
            throw std::system_error(errno, std::generic_category(),
                                    "Cannot set the descriptor limit");
    }
    return static_cast<int>(wanted);
}

int selectableLimit() {
    return capped(currentLimit().rlim_cur);
}

std::vector<int> openDescriptorsBelow(int limit) {
    std::vector<int> open;
    for (int fd = 0; fd < limit; ++fd)
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) open.push_back(fd);
    return open;
}

} // namespace orvex::net

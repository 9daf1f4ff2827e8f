#pragma once
// Stopping a download: the caller's thread waits on a request in slices of at
// most download_tick_interval and calls a "tick" between two slices. The
// window program's tick lets its event loop run (so that the window stays
// responsive and its Cancel button is seen); the command line's tick looks at
// its Ctrl-C flag. A tick stops the download by throwing, normally
// gracefully_stop_exception, the stop of every long operation: the request
// is abandoned (its connection closed on the client's thread) and the tick's
// exception leaves the download unchanged. A tick is given to a download
// directly, or installed for every download of a thread (deep inside an
// update) with scoped_download_tick.

#include <chrono>
#include <functional>

namespace kestrix::detail {

/// Called between two short waits of a download; may throw to stop it.
using download_tick = std::function<void()>;

/// The longest a waiting download goes without calling its tick.
inline constexpr std::chrono::milliseconds download_tick_interval{25};

/// Installs tick as the tick of every download this thread makes while the
/// object lives (the one installed before comes back afterwards).
class scoped_download_tick {
public:
    explicit scoped_download_tick(download_tick tick);
    ~scoped_download_tick();
    scoped_download_tick(const scoped_download_tick&) = delete;
    scoped_download_tick& operator=(const scoped_download_tick&) = delete;

private:
    download_tick tick_;
    const download_tick* previous_;
};

} // namespace kestrix::detail

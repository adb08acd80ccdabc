// A Weston module of the app's (vorlix-seat.so, loaded with --modules by PrivateWaylandDisplay):
// a seat, with no keyboard, pointer or touch, on a compositor that has none. Weston's headless
// backend makes no seat, and GTK asks the display's seat for its keyboard in every process it
// draws in, saying on standard error when there is none (a web process says so before any code
// of the app's runs in it). The app sends its pages its own events, which name no device.
#include <libweston/libweston.h>

#include <cstdlib>

extern "C" {

// libweston's own, exported by it though its public headers do not declare it.
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor, const char* name);
void weston_seat_release(struct weston_seat* seat);

}

namespace {

struct Seat {
    weston_seat seat;
    wl_listener compositorDestroyed;
};

void release(wl_listener* listener, void*)
{
    Seat* made = wl_container_of(listener, made, compositorDestroyed);
    wl_list_remove(&made->compositorDestroyed.link);
    weston_seat_release(&made->seat);
    std::free(made);
}

} // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int*, char*[])
{
    auto* made = static_cast<Seat*>(std::calloc(1, sizeof(Seat)));
    if (!made) {
        return -1;
    }
    weston_seat_init(&made->seat, compositor, "default");
    made->compositorDestroyed.notify = release;
    wl_signal_add(&compositor->destroy_signal, &made->compositorDestroyed);
    return 0;
}

#pragma once
// Facts about the calling thread. The main thread is the process's initial thread: it runs the
// main run loop, and everything that touches the object world (views, controllers, stores)
// happens there.
class Thread {
public:
    // True on the process's initial thread.
    static bool isMainThread();
};

#include "platform/Routine.h"

namespace lp {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& promise = h.promise();
    // A finished sub-step hands control back to the routine awaiting it, unless it failed:
    // then the whole routine stops.
    if (promise.parent && !promise.root->error) {
        promise.root->active = promise.parent;
        return promise.parent;
    }
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) {
            handle.destroy();
        }
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) {
        handle.destroy();
    }
}

Routine::ChildAwaiter::~ChildAwaiter() {
    if (child) {
        child.destroy();
    }
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle awaiting) noexcept {
    promise_type& childPromise = child.promise();
    promise_type& root = *awaiting.promise().root;
    childPromise.parent = awaiting;
    childPromise.root = &root;
    root.active = child;
    return child;
}

bool Routine::Resume() {
    // Only locals after resume(): the step may start other routines and so move this object.
    const Handle h = handle;
    if (!h || h.done()) {
        return false;
    }
    promise_type& root = h.promise();
    root.wait = WaitKind::None;
    root.waitUntil = nullptr;
    const Handle step = root.active ? root.active : h;
    step.resume();
    return !h.done() && !root.error;
}

}  // namespace lp

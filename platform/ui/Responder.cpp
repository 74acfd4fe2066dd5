/*
 * Keeps one first responder per process as a weak reference, so a freed responder stops being
 * first without any call. Every touch phase that is not handled is passed to nextResponder until
 * the chain reaches null. Becoming first asks the current holder to resign first, and either side
 * may refuse.
 */
#include "platform/ui/Responder.h"

#include "platform/foundation/Process.h"
#include "platform/ui/View.h"

namespace platform {
namespace {

struct FirstResponderState {
    std::weak_ptr<Responder> current;
};

FirstResponderState& state() { return *Process::current().single<FirstResponderState>(); }

}  // namespace

Point Touch::locationInView(const View* target) const {
    // With no target the window location is returned unchanged. Otherwise it is converted with
    // null as the source view, standing for window coordinates.
    if (!target) return locationInWindow;
    return target->convertPointFromView(locationInWindow, nullptr);
}

Responder::~Responder() = default;

void Responder::touchesBegan(const Touches& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const Touches& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const Touches& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const Touches& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

std::shared_ptr<Responder> Responder::currentFirstResponder() { return state().current.lock(); }

bool Responder::isFirstResponder() const { return state().current.lock().get() == this; }

void Responder::setFirstResponder(const std::shared_ptr<Responder>& responder) { state().current = responder; }

bool Responder::becomeFirstResponder() {
    // A responder that is already first answers true at once, so no resign step runs.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto current = currentFirstResponder()) {
        // If the current holder refuses to resign, this responder does not become first and focus
        // stays where it was.
        if (!current->resignFirstResponder()) return false;
    }
    setFirstResponder(shared_from_this());
    return true;
}

bool Responder::resignFirstResponder() {
    // Resigning when not first succeeds without touching the shared state.
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    setFirstResponder(nullptr);
    return true;
}

}  // namespace platform

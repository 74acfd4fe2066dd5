#pragma once
#include <duktape.h>

// Where the page's scripts keep what they must not reach: hidden properties of the heap's stash
// and of the objects bound to elements.
namespace platform::web::keys {

inline constexpr const char* kPage = DUK_HIDDEN_SYMBOL("page");
inline constexpr const char* kElements = DUK_HIDDEN_SYMBOL("elements");
inline constexpr const char* kElementProto = DUK_HIDDEN_SYMBOL("elementProto");
inline constexpr const char* kStyleProto = DUK_HIDDEN_SYMBOL("styleProto");
inline constexpr const char* kScriptProto = DUK_HIDDEN_SYMBOL("scriptProto");
inline constexpr const char* kIndex = DUK_HIDDEN_SYMBOL("index");
// Timer handlers by id: [function, arguments ...], or the text to run.
inline constexpr const char* kTimers = DUK_HIDDEN_SYMBOL("timers");
// Listeners by "target type" ("window load"), in the order they were added.
inline constexpr const char* kListeners = DUK_HIDDEN_SYMBOL("listeners");
inline constexpr const char* kDispatching = DUK_HIDDEN_SYMBOL("dispatching");
// On a listener, followed by the "target type" it listens to.
inline constexpr const char* kListening = DUK_HIDDEN_SYMBOL("listening ");

}  // namespace platform::web::keys

#pragma once
#include <string_view>

// What the app does with bytes a server (or a damaged disk) hands it, one entry per reader. Each
// takes any bytes, must neither crash nor hang, and aborts with a message when a bound it keeps is
// broken. libFuzzer programs (fuzz/libfuzzer) and the seeded test in tests/fuzz call them.
namespace fuzz {

// An API reply body: the request layer's reading, then what the screens make of it (the return
// code's message, the order rows' texts, the version text, the stored user record).
void replyReader(std::string_view bytes);
// The push stream: cut into lines, each read as a payload and shown as the push alert would be.
void pushPayload(std::string_view bytes);
// The user defaults file as it is found at launch, and the session restored from it.
void storedDefaults(std::string_view bytes);
// A message or help page as the web view shows it: read, laid out 320 points wide, its first
// screen drawn.
void pageReader(std::string_view bytes);
// A page's own scripts as the web view runs them (inline scripts, listeners, timers on the virtual
// clock) within small budgets, then the page laid out and drawn as they left it.
void pageScripts(std::string_view bytes);

}  // namespace fuzz

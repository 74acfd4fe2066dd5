// The crash recorder's death tests raise the fatal signals on purpose: the recorder's handler must
// receive them, not the sanitizer's own.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:handle_abort=0";
}

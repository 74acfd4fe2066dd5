/*
 * Keeps the page factory in a per-Process holder, so one side can install an engine with
 * setFactory and parse can build pages through it. Without an installed factory, parse returns an
 * error result instead of a document.
 */
#include "platform/ui/WebDocument.h"

#include "platform/foundation/Process.h"

namespace platform {
namespace {

struct EngineHolder {
    WebEngine::Factory factory;
};

}  // namespace

void WebEngine::setFactory(Factory factory) { Process::current().single<EngineHolder>()->factory = std::move(factory); }

bool WebEngine::isInstalled() {
    // Checks Process::exists first, so asking before any Process exists reports false rather than
    // failing.
    auto holder = Process::exists() ? Process::current().get<EngineHolder>() : nullptr;
    return holder && holder->factory;
}

WebEngine::Result WebEngine::parse(const std::string& html, const std::string& baseAddress, WebDocument::Host host) {
    if (!isInstalled()) return {nullptr, "no web engine is installed"};
    return Process::current().get<EngineHolder>()->factory(html, baseAddress, std::move(host));
}

}  // namespace platform

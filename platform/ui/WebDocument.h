#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class Bitmap;

// One page as a web view shows it: parsed, laid out at a width, running its own scripts and open
// to those the app evaluates in it. platform/ui only holds it; the engine behind it (HTML and CSS
// layout, the script engine, drawing) is installed per Process by platform/render, as text
// measurement is.
class WebDocument {
public:
    // What the page asks of the web view that shows it.
    struct Host {
        // A script called alert(text). Called while the script runs: the web view answers later.
        std::function<void(const std::string& text)> alert;
        // A script asked to go to `address` (location.href = ...), resolved against the page.
        std::function<void(const std::string& address)> navigate;
        // A timer of the page changed it; it lays out again at its next layout.
        std::function<void()> changed;
        // What the scripts of the pages that loaded this one have spent of their time budget (in
        // seconds): this page's scripts go on from there, under the same budget.
        double scriptSeconds = 0;
    };

    // A script that came with the page: its text, or the address of its src (empty when that is
    // no absolute http(s) address).
    struct Script {
        std::string text;
        std::optional<std::string> address;
    };

    virtual ~WebDocument() = default;

    // Absolute http(s) addresses of the pictures the page shows, each once, in document order.
    virtual std::vector<std::string> pictureAddresses() const = 0;
    // A downloaded picture (none: it could not be had), decoded at `natural` size or smaller (empty:
    // at the bitmap's size); the page lays out again at its next layout.
    virtual void setPicture(const std::string& address, std::shared_ptr<const Bitmap> picture, Size natural = {}) = 0;

    // Lays the page out `width` points wide when it changed since the last layout (a new width,
    // a picture, a script's change); the content size in points. None when the layout ran past its
    // budget: the page is then of no further use. Laying out what scripts changed is their time,
    // counted against their budget.
    virtual std::optional<Size> layout(double width) = 0;
    virtual bool needsLayout() const = 0;
    // What the page's scripts have spent of their time budget, in seconds (with Host::scriptSeconds).
    virtual double scriptSeconds() const = 0;

    // Runs `script` in the page and returns its value as text ("" for undefined and null, and for
    // a script that throws or runs past its time budget, which is then stopped).
    virtual std::string evaluate(const std::string& script) = 0;

    // The page's own scripts that are JavaScript, in document order.
    virtual std::vector<Script> scripts() const = 0;
    // Runs one of the page's own scripts under the page's budget; what it throws, or a stop, ends
    // it alone and is logged with `origin`, as a browser's console would.
    virtual void runScript(const std::string& source, const std::string& origin) = 0;
    // The page's listeners for "DOMContentLoaded" (its scripts have all run) or "load" (its
    // pictures have come too).
    virtual void dispatchEvent(const std::string& type) = 0;
    // The page's scripts and listeners may wait for a later pass of the run loop once they have
    // run for a while (and are dropped once the page's script budget is spent): `next` is called
    // once what was asked of them so far has run, at once when nothing waits; never once the page
    // is closed.
    virtual void afterScripts(std::function<void()> next) = 0;
    // The page is no longer shown: its timers are dropped and none of its scripts runs again.
    virtual void close() = 0;

    // The address of the link under `point` (content coordinates), as the page wrote it.
    virtual std::optional<std::string> linkAt(Point point) = 0;
    // The page's <title>.
    virtual std::string title() const = 0;
};

// How pages are made: the engine that platform/render installs for the current Process.
class WebEngine {
public:
    struct Result {
        std::shared_ptr<WebDocument> document;
        std::string error;      // why there is no document
        bool tooLarge = false;  // refused for its size rather than its shape
    };
    // `html` is the page as received (any bytes); `baseAddress` resolves its relative addresses
    // (empty: only absolute ones are loaded).
    using Factory = std::function<Result(const std::string& html, const std::string& baseAddress,
                                         WebDocument::Host host)>;

    static void setFactory(Factory factory);
    static bool isInstalled();
    // A page, or an error when none is installed or the page is refused.
    static Result parse(const std::string& html, const std::string& baseAddress, WebDocument::Host host);
};

}  // namespace platform

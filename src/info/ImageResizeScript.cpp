/*
 * Evaluates the defining script before the call, so that ResizeImages exists when it runs.
 */
#include "info/ImageResizeScript.h"

#include "platform/ui/WebView.h"

void ImageResizeScript::applyTo(platform::WebView& web) {
    web.stringByEvaluatingJavaScriptFromString(kScript);
    web.stringByEvaluatingJavaScriptFromString(kCall);
}

#pragma once
#include <memory>

#include "platform/graphics/Bitmap.h"
#include "platform/render/Renderer.h"

class DesktopWorld;

// One frame of the phone's screen: the app as the renderer draws it or, while the app is in the
// background, the phone's dark home screen saying so.
std::shared_ptr<platform::Bitmap> drawHostFrame(platform::Renderer& renderer, const DesktopWorld& world);

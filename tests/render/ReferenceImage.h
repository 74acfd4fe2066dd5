#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"

namespace render_test {

// Compares a frame with tests/render/reference/NAME.png. Pixels may differ by a few levels per
// channel (anti-aliasing of another pixman build); a handful may differ more. On a mismatch the
// frame and a picture of the differences are written to the build folder for a look.
// With COURIER_UPDATE_REFERENCES=1 in the environment the frame becomes the reference instead.
::testing::AssertionResult matchesReference(const platform::Bitmap& frame, const std::string& name);

std::filesystem::path referenceFolder();

}  // namespace render_test

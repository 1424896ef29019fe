#include "platform/graphics/text_engine.hpp"

namespace platform {

TextEngine::~TextEngine() = default;

}  // namespace platform
